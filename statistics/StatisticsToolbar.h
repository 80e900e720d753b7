#pragma once

#include "widgets/ToolbarState.h"

// Where the statistics window stands, as far as its toolbar buttons depend on it.
struct StatisticsSituation
{
    bool archive = false;        // an opened archive: its tests cannot be deleted
    bool dataTab = false;        // the data / graphic tab, else the list
    bool customerSearch = false; // choosing a customer number from the customer list
    bool testsListed = false;    // the filtered list holds at least one test
};

// The buttons the statistics window offers. A command that would find nothing to work on
// (printing, exporting or deleting an empty list) is not offered.
ToolbarState StatisticsToolbarState(const StatisticsSituation &situation);
