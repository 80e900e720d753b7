/*
 * Builds the protocol export of one grid row as text lines. ProtocolExportLines starts from the
 * query's criteria and hands a Writer the grid, the row and that list, and the Writer appends
 * sections in a fixed order. First comes the customer block, when the row has a customer number,
 * then the leak rate block, when a pipe volume is given. The measured values follow, and last the
 * values and curve points of the row's test kind. Every value is read as the grid shows it, and
 * most sections close with empty lines.
 */
#include "export/ProtocolExport.h"

#include "text/StringTable.h"
#include "text/ValueText.h"
#include "model/CurveDecoder.h"
#include "model/TestTexts.h"
#include "export/ExportGrid.h"
#include "query/TestQuery.h"
#include "reports/ProtocolTemplateChoice.h"

#include <optional>

namespace {

// Every exported value ends in ";", so a line of n fields holds n separators, the last one
// trailing.
QString field(const QString &text)
{
    return text + u';';
}

QString withUnit(const QString &text, TextId unit)
{
    return text + QStringLiteral(" (") + resString(unit) + u')';
}

// 23 or 22 mbar: the rule that chooses between the G5952 and VP952 protocol templates.
int referencePressure(const QVariant &refDruck)
{
    // Only a reference pressure that maps to the G5952 method gives 23; every other result gives
    // 22.
    return LeakMethodOf(ValueText::parse(refDruck)) == ProtocolTemplateChoice::LeakMethod::G5952
               ? 23
               : 22;
}

// The points of a stored curve text in stored order, each in the unit; nullopt for a point
// that is no number.
QList<std::optional<double>> curvePoints(const QString &text)
{
    // A trailing ":" leaves an empty last part, which is dropped so that it does not count as an
    // unreadable point.
    QStringList parts = text.split(u':');
    if (!parts.isEmpty() && parts.constLast().trimmed().isEmpty())
        parts.removeLast();
    QList<std::optional<double>> points;
    // The first three parts are skipped, and points start at the fourth. Each is stored in tenths,
    // so "98" gives 9.8. A part that does not parse stays as nullopt, so the later points keep
    // their positions.
    for (qsizetype i = 3; i < parts.size(); ++i) {
        const std::optional<double> tenths = ValueText::parse(parts.at(i));
        points << (tenths ? std::optional<double>(*tenths / 10) : std::nullopt);
    }
    return points;
}

// Appends the sections of one grid row to a line list it does not own. Cells are read from that
// row by ColumnId, so a column the grid lacks reads as an empty text.
class Writer
{
public:
    Writer(const ExportGrid &grid, int row, QStringList &lines)
        : m_grid(grid), m_row(row), m_lines(lines)
    {
    }

    QString cell(ColumnId column) const { return m_grid.cell(m_row, column); }
    QString caption(ColumnId column) const { return m_grid.captionOf(column); }
    std::optional<double> number(ColumnId column) const
    {
        return ValueText::parse(cell(column));
    }
    // A point in tenths divided by ten reads with the decimals the curve carries: the single's
    // shortest text drops the division's binary noise (9.8 gives 0.98, not 0.9800000000000001).
    QString point(const std::optional<double> &value) const
    {
        // A missing point gives an empty text with no ";".
        return value ? field(ValueText::number(*value, m_grid.locale())) : QString();
    }

    void customer();
    void leakRate(const QVariant &refDruck);
    void measuredValues(bool customerWritten);
    void kindValues(std::optional<TestKind> rowKind, std::optional<TestKind> chosenKind);
    void curveTable(bool withFlow);

private:
    const ExportGrid &m_grid;
    int m_row;
    QStringList &m_lines;
};

void Writer::customer()
{
    // Five label and value lines, with the town after the postcode and a blank between them, then
    // two empty lines that close the block.
    m_lines << field(resString(TextId::ListHeaderCustomerNumber))
                   + field(cell(ColumnId::TestCustomerNumber));
    m_lines << field(resString(TextId::ProtocolName1)) + field(cell(ColumnId::CustomerName1));
    m_lines << field(resString(TextId::ProtocolName2)) + field(cell(ColumnId::CustomerName2));
    m_lines << field(resString(TextId::ProtocolStreet)) + field(cell(ColumnId::CustomerStreet));
    m_lines << field(resString(TextId::ProtocolZipCodeAndTown))
                   + field(cell(ColumnId::CustomerPostcode) + u' ' + cell(ColumnId::CustomerTown));
    m_lines << QString() << QString();
}

void Writer::leakRate(const QVariant &refDruck)
{
    // The same reference pressure also picks the heading: G5952 for 23, VP952 for 22.
    const int reference = referencePressure(refDruck);
    m_lines << field(
        resString(reference == 23 ? TextId::MeasuredValuesG5952 : TextId::MeasuredValuesVp952));
    // The pipe volume is written as an upper bound: "< " before the trimmed cell and the litres
    // unit after it.
    m_lines << field(caption(ColumnId::PipeVolume))
                   + field(QStringLiteral("< ") + cell(ColumnId::PipeVolume).trimmed() + u' '
                           + resString(TextId::UnitLitres));
    m_lines << field(caption(ColumnId::MeasuringTime))
                   + field(cell(ColumnId::MeasuringTime).trimmed() + u' '
                           + resString(TextId::UnitMinutes));
    m_lines << field(resString(TextId::ReferencePressureShort))
                   + field(QString::number(reference) + u' ' + resString(TextId::UnitMillibar));
    QString line = field(caption(ColumnId::LeakRate));
    const std::optional<double> flow = number(ColumnId::Flow);
    const std::optional<double> endPressure = number(ColumnId::EndPressure);
    // The rate is flow times reference over end pressure, rounded half to even to one decimal:
    // flow 12, end pressure 20 and reference 23 give 13.8. Without both numbers, or with an end
    // pressure of zero, the line holds only its caption.
    if (flow && endPressure && *endPressure != 0) {
        const double rate = roundHalfEven(*flow * reference / *endPressure, 1);
        line += field(ValueText::number(rate, m_grid.locale()) + u' '
                      + resString(TextId::UnitLitresPerHour));
    }
    m_lines << line << QString() << QString();
}

void Writer::measuredValues(bool customerWritten)
{
    QList<int> exported;
    // The duration column is exported even when it is hidden.
    const int duration = m_grid.columnOf(ColumnId::Duration);
    for (const int column : m_grid.columns()) {
        if (!m_grid.visible(column) && column != duration)
            continue;
        // When customer() has already written the number and both names, their columns are left
        // out here so that they do not appear twice. Street, postcode and town columns stay.
        if (customerWritten
            && (column == m_grid.columnOf(ColumnId::TestCustomerNumber)
                || column == m_grid.columnOf(ColumnId::CustomerName1)
                || column == m_grid.columnOf(ColumnId::CustomerName2)))
            continue;
        exported << column;
    }
    QString headings;
    QString values;
    for (const int column : exported) {
        const QString heading = m_grid.caption(column);
        // The duration caption gets the seconds unit only when the customer block was written.
        headings += field(column == duration && customerWritten
                              ? withUnit(heading, TextId::UnitSeconds)
                              : heading);
        values += field(m_grid.text(m_row, column));
    }
    m_lines << headings << values << QString() << QString();
}

void Writer::curveTable(bool withFlow)
{
    // Without flow, the flow list stays empty, and every line holds pressure points alone.
    const QList<std::optional<double>> pressure = curvePoints(cell(ColumnId::PressureCurve));
    const QList<std::optional<double>> flow =
        withFlow ? curvePoints(cell(ColumnId::FlowCurve)) : QList<std::optional<double>>();
    QString heading = field(withUnit(caption(ColumnId::PressureCurve), TextId::UnitMillibar));
    if (withFlow)
        heading += field(withUnit(caption(ColumnId::FlowCurve), TextId::UnitLitresPerHour));
    m_lines << heading;
    // The longer curve sets the number of lines. A pressure curve that ends first leaves a lone
    // ";" in its place, so flow stays in the second field; a flow curve that ends first just
    // shortens the line.
    const qsizetype count = std::max(pressure.size(), flow.size());
    for (qsizetype i = 0; i < count; ++i) {
        QString line = i < pressure.size() ? point(pressure.at(i)) : QStringLiteral(";");
        if (i < flow.size())
            line += point(flow.at(i));
        m_lines << line;
    }
}

void Writer::kindValues(std::optional<TestKind> rowKind, std::optional<TestKind> chosenKind)
{
    // A row whose cells name no test kind gets no kind section.
    if (!rowKind)
        return;
    switch (*rowKind) {
    case TestKind::Serviceability:
        // The pressure and flow summary is written only when the query's chosen kind differs from
        // the row's, which includes the case where no kind is chosen.
        if (chosenKind != rowKind) {
            m_lines << field(withUnit(resString(TextId::ProtocolPressure), TextId::UnitMillibar))
                           + field(withUnit(resString(TextId::ProtocolFlowRate),
                                            TextId::UnitLitresPerHour));
            m_lines << field(cell(ColumnId::EndPressure)) + field(cell(ColumnId::Flow));
            m_lines << QString();
        }
        // The curve table follows only when at least one of the two curves holds text.
        if (!cell(ColumnId::PressureCurve).isEmpty() || !cell(ColumnId::FlowCurve).isEmpty())
            curveTable(true);
        break;
    case TestKind::Load:
    case TestKind::Tightness:
        if (chosenKind != rowKind) {
            m_lines << field(caption(ColumnId::Pressure)) + field(caption(ColumnId::EndPressure));
            m_lines << field(cell(ColumnId::Pressure)) + field(cell(ColumnId::EndPressure));
            m_lines << QString();
        }
        // Load and tightness tests always get a curve table, with pressure only.
        curveTable(false);
        break;
    case TestKind::Regulator:
        // Regulator rows get one heading line and one value line of five fields, with no empty
        // line after them and no curve table.
        if (chosenKind != rowKind) {
            QString headings;
            QString values;
            for (ColumnId column : {ColumnId::FlowPressure, ColumnId::StaticPressure,
                                    ColumnId::RegulatorPressure, ColumnId::ZeroShutOffFinding,
                                    ColumnId::GasShortageFinding}) {
                headings += field(caption(column));
                values += field(cell(column));
            }
            m_lines << headings << values;
        }
        break;
    }
}

// The test kind whose name text is; nothing when it is none.
std::optional<TestKind> kindNamed(const QString &text)
{
    // Codes 0 to 3 are tried, and the texts must match exactly, so a cell with extra blanks names
    // no kind.
    for (int code = 0; code <= 3; ++code) {
        if (text == resString(testKindName(TestKind(code))))
            return TestKind(code);
    }
    return std::nullopt;
}

// The test kind of a row: the last cell, over all columns, that reads as a test kind's name.
std::optional<TestKind> rowKind(const ExportGrid &grid, int row)
{
    std::optional<TestKind> kind;
    // Every column is scanned, hidden ones too. A later match replaces an earlier one, so the
    // rightmost matching cell in grid order decides.
    for (const int column : grid.columns()) {
        if (const std::optional<TestKind> named = kindNamed(grid.text(row, column)))
            kind = named;
    }
    return kind;
}

} // namespace

QStringList ProtocolExportLines(const TestQuery &query, const ExportGrid &grid, int row,
                                const QVariant &refDruck)
{
    // The lines start as the query's criteria, and the Writer appends to this same list.
    QStringList lines = query.exportLines(TestQuery::Export::Protocol);
    Writer writer(grid, row, lines);
    // Whether the customer block is written depends on the customer number cell alone, and that
    // same flag is passed on to measuredValues.
    const bool customerWritten = !writer.cell(ColumnId::TestCustomerNumber).isEmpty();
    if (customerWritten)
        writer.customer();
    // A pipe volume made only of blanks counts as none and skips the leak rate block.
    if (!writer.cell(ColumnId::PipeVolume).trimmed().isEmpty())
        writer.leakRate(refDruck);
    writer.measuredValues(customerWritten);
    writer.kindValues(rowKind(grid, row), query.chosenKind());
    return lines;
}
