#include "export/ProtocolExport.h"

#include "text/StringTable.h"
#include "text/ValueText.h"
#include "model/CurveDecoder.h"
#include "export/ExportGrid.h"
#include "query/TestQuery.h"
#include "reports/ProtocolTemplateChoice.h"

#include <optional>

namespace {

QString field(const QString &text)
{
    return text + u';';
}

QString withUnit(const QString &text, int unitString)
{
    return text + QStringLiteral(" (") + resString(unitString) + u')';
}

// 23 or 22 mbar: the rule that chooses between the G5952 and VP952 protocol templates.
int referencePressure(const QVariant &refDruck)
{
    return LeakMethodOf(ValueText::parse(refDruck)) == ProtocolTemplateChoice::LeakMethod::G5952
               ? 23
               : 22;
}

// The points of a stored curve text in stored order, each in the unit; nullopt for a point
// that is no number.
QList<std::optional<double>> curvePoints(const QString &text)
{
    QStringList parts = text.split(u':');
    if (!parts.isEmpty() && parts.constLast().trimmed().isEmpty())
        parts.removeLast();
    QList<std::optional<double>> points;
    for (qsizetype i = 3; i < parts.size(); ++i) {
        const std::optional<double> tenths = ValueText::parse(parts.at(i));
        points << (tenths ? std::optional<double>(*tenths / 10) : std::nullopt);
    }
    return points;
}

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
        return value ? field(ValueText::number(*value, m_grid.locale())) : QString();
    }

    void customer();
    void leakRate(const QVariant &refDruck);
    void measuredValues(bool customerWritten);
    void kindValues(int rowKind, int chosenKind);
    void curveTable(bool withFlow);

private:
    const ExportGrid &m_grid;
    int m_row;
    QStringList &m_lines;
};

void Writer::customer()
{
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
    const int reference = referencePressure(refDruck);
    m_lines << field(
        resString(reference == 23 ? TextId::MeasuredValuesG5952 : TextId::MeasuredValuesVp952));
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
    const int duration = m_grid.columnOf(ColumnId::Duration);
    for (const int column : m_grid.columns()) {
        if (!m_grid.visible(column) && column != duration)
            continue;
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
        headings += field(column == duration && customerWritten ? withUnit(heading, 26956)
                                                                : heading);
        values += field(m_grid.text(m_row, column));
    }
    m_lines << headings << values << QString() << QString();
}

void Writer::curveTable(bool withFlow)
{
    const QList<std::optional<double>> pressure = curvePoints(cell(ColumnId::PressureCurve));
    const QList<std::optional<double>> flow =
        withFlow ? curvePoints(cell(ColumnId::FlowCurve)) : QList<std::optional<double>>();
    QString heading = field(withUnit(caption(ColumnId::PressureCurve), 26953));
    if (withFlow)
        heading += field(withUnit(caption(ColumnId::FlowCurve), 26955));
    m_lines << heading;
    const qsizetype count = std::max(pressure.size(), flow.size());
    for (qsizetype i = 0; i < count; ++i) {
        QString line = i < pressure.size() ? point(pressure.at(i)) : QStringLiteral(";");
        if (i < flow.size())
            line += point(flow.at(i));
        m_lines << line;
    }
}

void Writer::kindValues(int rowKind, int chosenKind)
{
    switch (rowKind) {
    case 203:
        if (chosenKind != 203) {
            m_lines << field(withUnit(resString(TextId::ProtocolPressure), 26953))
                           + field(withUnit(resString(TextId::ProtocolFlowRate), 26955));
            m_lines << field(cell(ColumnId::EndPressure)) + field(cell(ColumnId::Flow));
            m_lines << QString();
        }
        if (!cell(ColumnId::PressureCurve).isEmpty() || !cell(ColumnId::FlowCurve).isEmpty())
            curveTable(true);
        break;
    case 204:
    case 205:
        if (chosenKind != rowKind) {
            m_lines << field(caption(ColumnId::Pressure)) + field(caption(ColumnId::EndPressure));
            m_lines << field(cell(ColumnId::Pressure)) + field(cell(ColumnId::EndPressure));
            m_lines << QString();
        }
        curveTable(false);
        break;
    case 206:
        if (chosenKind != 206) {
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
    default:
        break;
    }
}

// The names of the test kinds, strings 203-206; 0 when text is none of them.
int kindString(const QString &text)
{
    for (int number = 203; number <= 206; ++number) {
        if (text == resString(number))
            return number;
    }
    return 0;
}

// The test kind of a row: the last cell, over all columns, that reads as a test kind's name.
int rowKind(const ExportGrid &grid, int row)
{
    int kind = 0;
    for (const int column : grid.columns()) {
        if (const int number = kindString(grid.text(row, column)))
            kind = number;
    }
    return kind;
}

} // namespace

QStringList ProtocolExportLines(const TestQuery &query, const ExportGrid &grid, int row,
                                const QVariant &refDruck)
{
    QStringList lines = query.exportLines(TestQuery::Export::Protocol);
    Writer writer(grid, row, lines);
    const bool customerWritten = !writer.cell(ColumnId::TestCustomerNumber).isEmpty();
    if (customerWritten)
        writer.customer();
    if (!writer.cell(ColumnId::PipeVolume).trimmed().isEmpty())
        writer.leakRate(refDruck);
    writer.measuredValues(customerWritten);
    writer.kindValues(rowKind(grid, row), query.kindString());
    return lines;
}
