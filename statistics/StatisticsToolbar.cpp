#include "statistics/StatisticsToolbar.h"

ToolbarState StatisticsToolbarState(const StatisticsSituation &s)
{
    ToolbarState state;
    state.Ende = true;
    state.DruckenStyle = ToolbarState::DropDown;
    const bool list = !s.dataTab && s.testsListed;
    state.Exportieren = list;
    if (s.customerSearch)
        return state;
    state.Drucken = list;
    state.LoeschMess = list && !s.archive;
    state.Vorschau = s.dataTab && s.testsListed;
    return state;
}
