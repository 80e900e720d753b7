/*
 * Maps each ColumnId to its stored column and its string-table text through one constexpr table
 * indexed by the id's value, and keeps the translated titles in an array indexed the same way. Two
 * static_asserts stop the build when the table's length or order drifts from the enum, which lets
 * storedColumn and columnCaption index directly instead of searching. LoadColumnCaptions must run
 * before columnCaption and columnIdOfCaption see anything but empty titles. columnIdOfCaption is a
 * backward linear search over those titles.
 */
#include "database/ColumnId.h"

#include "text/StringTable.h"

#include <array>

namespace {

// One row of the table: the id, the "Table.Column" it reads, and the text id of its title.
struct Column
{
    ColumnId id;
    QLatin1String stored; // empty for a computed column
    TextId caption;
};

// In the order of the ids.
constexpr Column columns[] = {
    {ColumnId::CustomerName1, StoredColumn::CustomerName1, TextId::ColumnName1},
    {ColumnId::CustomerName2, StoredColumn::CustomerName2, TextId::ColumnName2},
    {ColumnId::CustomerStreet, StoredColumn::CustomerStreet, TextId::ColumnStreet},
    {ColumnId::CustomerPostcode, StoredColumn::CustomerPostcode, TextId::ColumnZipCode},
    {ColumnId::CustomerTown, StoredColumn::CustomerTown, TextId::ColumnTown},
    {ColumnId::CustomerPhone, StoredColumn::CustomerPhone, TextId::ColumnPhone},
    {ColumnId::CustomerFax, StoredColumn::CustomerFax, TextId::ColumnFax},
    {ColumnId::CustomerNumber, StoredColumn::CustomerNumber, TextId::ColumnCustomerNumber},
    {ColumnId::CustomerMeterNumber, StoredColumn::CustomerMeterNumber,
     TextId::ColumnCurrentMeterNumber},
    {ColumnId::CustomerOldMeterNumber, StoredColumn::CustomerOldMeterNumber,
     TextId::ColumnPreviousMeterNumber},
    {ColumnId::ClientName, StoredColumn::ClientName, TextId::ColumnClient},
    {ColumnId::TestKindNumber, StoredColumn::TestKindNumber, TextId::ColumnTestTypeCode},
    {ColumnId::TestKindName, StoredColumn::TestKindName, TextId::ColumnTestType},
    {ColumnId::InspectorName, StoredColumn::InspectorName, TextId::ColumnName},
    {ColumnId::TestCustomerNumber, StoredColumn::TestCustomerNumber, TextId::ColumnCustomerNumber},
    {ColumnId::MeasurementOrCustomerNumber, QLatin1String(), TextId::ColumnTestOrCustomerNumber},
    {ColumnId::TestKind, StoredColumn::TestKind, TextId::ColumnTestType},
    {ColumnId::Pressure, StoredColumn::Pressure, TextId::ColumnStartPressure},
    {ColumnId::EndPressure, StoredColumn::EndPressure, TextId::ColumnEndPressure},
    {ColumnId::Flow, StoredColumn::Flow, TextId::ColumnFlow},
    {ColumnId::TestDate, StoredColumn::TestDate, TextId::ColumnTestDate},
    {ColumnId::Inspector, StoredColumn::Inspector, TextId::ColumnInspector},
    {ColumnId::PressureCurve, StoredColumn::PressureCurve, TextId::ColumnPressureCurve},
    {ColumnId::FlowCurve, StoredColumn::FlowCurve, TextId::ColumnFlowCurve},
    {ColumnId::Client, StoredColumn::Client, TextId::ColumnClient},
    {ColumnId::FactoryNumber, StoredColumn::FactoryNumber, TextId::ColumnSerialNumber},
    {ColumnId::Duration, StoredColumn::Duration, TextId::ColumnTestDuration},
    {ColumnId::Remark, StoredColumn::Remark, TextId::ColumnRemarks},
    {ColumnId::Finding, StoredColumn::Finding, TextId::ColumnFinding},
    {ColumnId::GasType, StoredColumn::GasType, TextId::ColumnGasType},
    {ColumnId::NewTest, StoredColumn::NewTest, TextId::ColumnNewTest},
    {ColumnId::FlowPressure, StoredColumn::FlowPressure, TextId::ColumnFlowPressure},
    {ColumnId::StaticPressure, StoredColumn::StaticPressure, TextId::ColumnStaticPressure},
    {ColumnId::RegulatorPressure, StoredColumn::RegulatorPressure, TextId::ColumnSafetyShutOffTest},
    {ColumnId::ZeroShutOffFinding, StoredColumn::ZeroShutOffFinding, TextId::ColumnLockUp},
    {ColumnId::GasShortageFinding, StoredColumn::GasShortageFinding,
     TextId::ColumnLowPressureCutoff},
    {ColumnId::TestMeterNumber, StoredColumn::TestMeterNumber, TextId::ColumnTestMeterNumber},
    {ColumnId::PipeVolume, StoredColumn::PipeVolume, TextId::PipeVolume},
    {ColumnId::MeasuringTime, StoredColumn::MeasuringTime, TextId::MeasuringTime},
    {ColumnId::ReferencePressure, StoredColumn::ReferencePressure, TextId::ReferencePressure},
    {ColumnId::LeakRate, StoredColumn::LeakRate, TextId::LeakRate},
};
constexpr int columnCount = int(std::size(columns));
// Ties the table length to lastColumnId: 41 rows for ids 0 to 40. An id added to the enum without
// a row, or after LeakRate without moving lastColumnId, fails here.
static_assert(columnCount == int(lastColumnId) + 1);

// Evaluated at compile time. Row i must hold the id whose value is i; for example, row 15 must be
// MeasurementOrCustomerNumber. A moved or skipped row then fails the build instead of making
// storedColumn return another column's name.
constexpr bool inIdOrder()
{
    for (int i = 0; i < columnCount; ++i) {
        if (int(columns[i].id) != i)
            return false;
    }
    return true;
}
static_assert(inIdOrder());

// Titles by id value: empty until LoadColumnCaptions, then overwritten whole on each call.
std::array<QString, columnCount> captions;

} // namespace

void LoadColumnCaptions()
{
    // Writes every slot, so after a language switch no title of the previous language remains.
    for (const Column &column : columns)
        captions[std::size_t(column.id)] = resString(column.caption);
}

QLatin1String storedColumn(ColumnId id)
{
    // No range check, so id must be one of the enum's values. MeasurementOrCustomerNumber yields
    // the empty QLatin1String of its row.
    return columns[int(id)].stored;
}

const QString &columnCaption(ColumnId id)
{
    // A reference into the file's array; its text changes when LoadColumnCaptions runs again.
    return captions[std::size_t(id)];
}

std::optional<ColumnId> columnIdOfCaption(const QString &caption)
{
    // From the last id to the first, so that a title shared by a customer and a test column
    // names the test's.
    for (int id = int(lastColumnId); id >= 0; --id) {
        // Exact, case-sensitive comparison. Example: ColumnCustomerNumber is the title of both
        // CustomerNumber (7) and TestCustomerNumber (14); walking down from 40 meets 14 first, so
        // the test's column is returned.
        if (captions[std::size_t(id)] == caption)
            return ColumnId(id);
    }
    // Reached for a title no column carries, and for any non-empty text before the titles are
    // loaded.
    return std::nullopt;
}
