#include "statistics/StatisticsColumns.h"

namespace StatisticsColumns {

bool shownByDefault(std::optional<ColumnId> column, bool newTests)
{
    if (!column)
        return false;
    switch (*column) {
    case ColumnId::CustomerName1:
    case ColumnId::CustomerName2:
    case ColumnId::CustomerMeterNumber:
        return !newTests;
    case ColumnId::TestMeterNumber:
        return newTests;
    case ColumnId::TestCustomerNumber:
    case ColumnId::TestKind:
    case ColumnId::TestDate:
    case ColumnId::Finding:
    case ColumnId::Inspector:
    case ColumnId::Client:
    case ColumnId::FactoryNumber:
    case ColumnId::Remark:
        return true;
    default:
        return false;
    }
}

QList<std::pair<ColumnId, bool>> forTestKind(std::optional<TestKind> kind)
{
    // Prüfart, Befund, Druck Anfang, Druck Ende, Fluss, then the regulator columns.
    bool pruefart = false, befund = true, druck = false, endDruck = false, fluss = false,
         regulator = false;
    if (!kind) {
        pruefart = true;
    } else {
        switch (*kind) {
        case TestKind::Serviceability: endDruck = fluss = true; break;
        case TestKind::Load:
        case TestKind::Tightness: druck = endDruck = true; break;
        case TestKind::Regulator: befund = false; regulator = true; break;
        }
    }
    return {{ColumnId::TestKind, pruefart},
            {ColumnId::Finding, befund},
            {ColumnId::Pressure, druck},
            {ColumnId::EndPressure, endDruck},
            {ColumnId::Flow, fluss},
            {ColumnId::FlowPressure, regulator},
            {ColumnId::StaticPressure, regulator},
            {ColumnId::RegulatorPressure, regulator},
            {ColumnId::ZeroShutOffFinding, regulator},
            {ColumnId::GasShortageFinding, regulator}};
}

QList<ColumnId> hiddenFor(bool newTests)
{
    if (newTests)
        return {ColumnId::CustomerMeterNumber, ColumnId::CustomerOldMeterNumber};
    return {ColumnId::TestMeterNumber};
}

int widthTwips(std::optional<ColumnId> column)
{
    if (!column)
        return 0;
    switch (*column) {
    case ColumnId::TestCustomerNumber:
    case ColumnId::TestMeterNumber:
    case ColumnId::CustomerMeterNumber:
    case ColumnId::CustomerOldMeterNumber:
        return 2500;
    case ColumnId::TestKind:
        return 2100;
    case ColumnId::Finding:
        return 1200;
    // Room for the date with its century and seconds on one line.
    case ColumnId::TestDate:
        return 2400;
    default:
        return 0;
    }
}

bool centred(std::optional<ColumnId> column)
{
    if (!column)
        return false;
    switch (*column) {
    case ColumnId::Finding:
    case ColumnId::Pressure:
    case ColumnId::EndPressure:
    case ColumnId::Flow:
    case ColumnId::FlowPressure:
    case ColumnId::StaticPressure:
    case ColumnId::RegulatorPressure:
    case ColumnId::ZeroShutOffFinding:
    case ColumnId::GasShortageFinding:
        return true;
    default:
        return false;
    }
}

} // namespace StatisticsColumns
