#pragma once

#include "reports/CurveChartData.h"

#include <optional>

class Recordset;

// The pressure and flow charts the data tabs of the new tests and statistics windows show for
// the current test: none without a pressure curve, no flow chart without a flow curve.
struct TestCharts
{
    std::optional<CurveChartData> pressure;
    std::optional<CurveChartData> flow;

    // Throws RuntimeErrorException as Recordset::value() does for a list without the columns.
    static TestCharts fromCurrentTest(const Recordset &tests);
};
