#pragma once

#include <QString>

struct AutomaticFilingResult;

// One line on what an automatic filing did: "3 of 40 tests filed", and for the tests left new
// why ("0 of 40 tests filed: no customer holds their numbers"); with several reasons each
// carries its count in brackets.
QString automaticFilingSummary(const AutomaticFilingResult &result);
