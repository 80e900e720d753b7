/*
 * Builds the criteria block at the top of the statistics exports. Every label and value is its own
 * field ended by ';', and unset values show as '-'. Which lines appear depends on the chosen test
 * kind's string number and on whether a list or a protocol is exported.
 */
#include "export/ExportCriteria.h"

#include "text/StringTable.h"

#include <algorithm>

namespace {

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString field(const QString &text)
{
    return text + u';';
}

// An empty date box still reads as the separators of its input mask ("..").
QString dateOrDash(const QString &text)
{
    // Any digit counts as typed: "..", left by an empty mask, becomes "-", while a partly typed
    // "1." is kept as it is.
    const bool typed = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    return typed ? text : QStringLiteral("-");
}

} // namespace

int TestKindString(const QString &text)
{
    // Compares the text with strings 203 to 206 in the running language; a name in another
    // language matches none and gives 0.
    for (int number = 203; number <= 206; ++number) {
        if (text == resString(number))
            return number;
    }
    return 0;
}

int ExportCriteria::testKindString() const
{
    return testKind.isEmpty() ? 0 : TestKindString(testKind);
}

QStringList ExportCriteria::lines(Export kind) const
{
    const int chosen = testKindString();
    QStringList out;
    out << field(resString(TextId::StatisticsDataSource)) + field(dataBase);
    out << field(resString(TextId::CriterionTestType)) + field(orDash(testKind));
    out << field(resString(TextId::ListHeaderTestDateAfter)) + field(dateOrDash(dateFrom)) + field(resString(TextId::ListHeaderTestDateBefore))
               + field(dateOrDash(dateTo));
    // Kinds 203 to 205 get a finding line; kind 206, or no chosen kind, leaves it out.
    if (chosen >= 203 && chosen <= 205)
        out << field(resString(TextId::CriterionFinding)) + field(orDash(finding));
    // Flow bounds are written only for kind 203; a list uses the list headers' captions, while a
    // protocol uses the criterion caption with comparison texts.
    if (chosen == 203) {
        if (kind == Export::List) {
            out << field(resString(TextId::ListHeaderFlowAtLeast)) + field(orDash(flowMin)) + field(resString(TextId::ListHeaderFlowAtMost))
                       + field(orDash(flowMax)) + field(resString(TextId::UnitLitresPerHour));
        } else {
            out << field(resString(TextId::CriterionFlowRate) + QStringLiteral(" >= ")) + field(orDash(flowMin))
                       + field(QStringLiteral(" <  = ")) + field(orDash(flowMax))
                       + field(resString(TextId::UnitLitresPerHour));
        }
    }
    if (customerShown)
        out << field(resString(TextId::CriterionCustomerNumber)) + field(orDash(customer));
    out << field(resString(TextId::ListHeaderInspector)) + field(orDash(inspector));
    out << field(resString(TextId::ListHeaderClient)) + field(orDash(client));
    out << field(resString(TextId::CriterionSerialNumber)) + field(orDash(fabNr));
    // One empty line ends a list's block; a protocol's block gets a second one.
    out << QString();
    if (kind == Export::Protocol)
        out << QString();
    return out;
}
