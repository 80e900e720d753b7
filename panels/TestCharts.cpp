/*
 * Builds a test's optional pressure and flow charts from the fields of the current record.
 */
#include "panels/TestCharts.h"

#include "database/RecordsetColumns.h"
#include "text/StringTable.h"

TestCharts TestCharts::fromCurrentTest(const Recordset &tests)
{
    const auto value = [&tests](ColumnId column) { return fieldValue(tests, column); };
    TestCharts charts;
    const QString pressure = value(ColumnId::PressureCurve).toString();
    // Without a pressure curve neither chart is made, even when a flow curve is stored.
    if (pressure.isEmpty())
        return charts;
    // The duration and the test kind are read once and given to both charts.
    const auto duration = qint16(value(ColumnId::Duration).toInt());
    const int kind = value(ColumnId::TestKind).toInt();
    charts.pressure = PressureChart(pressure, duration, resString(TextId::ChartPressureCurve),
                                    kind, value(ColumnId::EndPressure).toFloat());
    const QString flow = value(ColumnId::FlowCurve).toString();
    // A flow chart is only ever made beside a pressure chart.
    if (!flow.isEmpty())
        charts.flow = FlowChart(flow, duration, resString(TextId::ChartFlowCurve), kind,
                                value(ColumnId::Flow).toFloat());
    return charts;
}
