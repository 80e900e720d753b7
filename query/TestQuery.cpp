/*
 * Turns the statistics criteria into three things. filterText builds a filter text in which every
 * term after the first starts with " AND ". listHeaderLines builds the lines above a printed list.
 * exportLines builds the semicolon-separated criteria block of the export files. problem flags the
 * criteria filterText would silently drop or that cannot be met. flowValue is the one place where
 * a typed flow becomes the text the filter reads.
 */
#include "query/TestQuery.h"

#include "database/RecordsetColumns.h"
#include "database/RecordsetFilter.h"
#include "model/TestTexts.h"
#include "text/StringTable.h"
#include "text/ValueText.h"

#include <cmath>

namespace {

// Every optional term is joined with AND to the new-test term, which always comes first in the
// filter.
QString column(ColumnId id)
{
    return QStringLiteral(" AND ") + filterField(id);
}

// A value chosen from a list matches as it is: LIKE would read * and ? in it as wildcards.
QString literalTerm(ColumnId id, const QString &value)
{
    // Only a value with *, ? or % is compared with "="; any other value uses LIKE, which acts as
    // equality when there are no wildcards. So "AB*1" gives "= 'AB*1'" and "Meier" gives "LIKE
    // 'Meier'".
    const bool hasWildcard = value.contains(u'*') || value.contains(u'?')
                             || value.contains(u'%');
    return column(id) + (hasWildcard ? QStringLiteral(" = ") : QStringLiteral(" LIKE "))
           + RecordsetFilter::quoted(value);
}

// "Messabbruch" is shown for both aborted codes, so choosing it finds both.
QString findingTerm(int code)
{
    const QString field = filterField(ColumnId::Finding) + QStringLiteral(" LIKE '");
    const std::optional<Finding> chosen = findingOf(code);
    // The two alternatives are put in parentheses, so the OR cannot bind across the other AND
    // terms of the filter.
    if (chosen && isAborted(*chosen))
        return QStringLiteral(" AND (%1%2' OR %1%3')")
            .arg(field)
            .arg(storedCode(Finding::Aborted))
            .arg(storedCode(Finding::Unstable));
    // Any other code is matched as its number inside the quoted pattern.
    return QStringLiteral(" AND ") + field + QString::number(code) + u'\'';
}

QString dateText(const QDate &date, const QLocale &locale)
{
    // The date is written in the locale's fixed short format, so the filter has to be read with
    // the same locale.
    return u'#' + locale.toString(date, fixedShortDateFormat(locale)) + u'#';
}

} // namespace

QString TestQuery::filterText(const QLocale &locale) const
{
    // This term is never left out, so the filter is never empty and the next term can always start
    // with AND.
    QString f = filterField(ColumnId::NewTest)
                + (newTests ? QStringLiteral(" =  TRUE") : QStringLiteral(" = FALSE"));
    if (kind)
        f += column(ColumnId::TestKind) + QStringLiteral(" = ") + QString::number(*kind);
    // The customer number goes in with LIKE and is not escaped, so the * and ? a user types act as
    // wildcards.
    if (!customer.trimmed().isEmpty())
        f += column(ColumnId::TestCustomerNumber) + QStringLiteral(" LIKE ")
             + RecordsetFilter::quoted(customer.trimmed());
    if (finding)
        f += findingTerm(*finding);
    if (from.isValid())
        f += column(ColumnId::TestDate) + QStringLiteral(" >= ") + dateText(from, locale);
    if (to.isValid())
        f += column(ColumnId::TestDate) + QStringLiteral(" <= ") + dateText(to.addDays(1), locale);
    // A flow that is empty or not a number adds no term; problem() reports the case where it is
    // not a number.
    const QString min = flowValue(flowMin, locale);
    if (!min.isEmpty())
        f += column(ColumnId::Flow) + QStringLiteral(" >= ") + min;
    const QString max = flowValue(flowMax, locale);
    if (!max.isEmpty())
        f += column(ColumnId::Flow) + QStringLiteral(" <= ") + max;
    if (!inspector.isEmpty())
        f += literalTerm(ColumnId::Inspector, inspector);
    if (!client.isEmpty())
        f += literalTerm(ColumnId::Client, client);
    if (!instrument.isEmpty())
        f += literalTerm(ColumnId::FactoryNumber, instrument);
    return f;
}

std::optional<TextId> TestQuery::problem(const QLocale &locale) const
{
    // An end date equal to the start date is allowed.
    if (from.isValid() && to.isValid() && to < from)
        return TextId::ErrorEndDateBeforeStartDate;
    for (const QString *flow : {&flowMin, &flowMax}) {
        // A blank flow means no bound; only a text that is not blank and is not a number is an
        // error.
        if (!flow->trimmed().isEmpty() && flowValue(*flow, locale).isEmpty())
            return TextId::ErrorFlowNotNumber;
    }
    return std::nullopt;
}

QString TestQuery::flowValue(const QString &text, const QLocale &locale)
{
    QString value = text.trimmed();
    // With "," as the decimal separator, "12,5" becomes "12.5". "1.234,5" becomes "1.234.5", which
    // does not parse, so the result is empty.
    value.replace(DecimalSeparator(locale), QStringLiteral("."));
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The trimmed text is returned as it was typed, so "12.50" stays "12.50". A result that is
    // infinite or NaN counts as no number.
    return ok && std::isfinite(number) ? value : QString();
}

QString TestQuery::kindName() const
{
    return kind ? TestKindText(*kind) : QString();
}

QString TestQuery::findingName() const
{
    // Finding::Unstable gets no name, so it adds no header line and shows as "-" in the exports.
    const std::optional<Finding> chosen = findingOf(finding);
    return chosen && !(*chosen == Finding::Unstable) ? resString(gridFindingName(*chosen))
                                                     : QString();
}

QStringList TestQuery::listHeaderLines(const QLocale &locale) const
{
    const auto date = [&](const QDate &d) { return ValueText::date(d, locale); };
    const QString min = flowMin.trimmed();
    const QString max = flowMax.trimmed();
    const QString unit = QStringLiteral(" L/h");

    QStringList lines;
    if (!kindName().isEmpty())
        lines << resString(TextId::ListHeaderTestType) + kindName();
    // The end date is stated as the filter reads it: before midnight of the next day.
    if (from.isValid() && to.isValid())
        lines << resString(TextId::ListHeaderTestDateFrom) + date(from)
                     + resString(TextId::ListHeaderDateTo) + date(to.addDays(1));
    else if (from.isValid())
        lines << resString(TextId::ListHeaderTestDateAfter) + date(from);
    else if (to.isValid())
        lines << resString(TextId::ListHeaderTestDateBefore) + date(to.addDays(1));
    if (!findingName().isEmpty())
        lines << resString(TextId::ListHeaderFinding) + findingName();
    // The header shows the flows as the user typed them, with the locale's separator, and not in
    // flowValue's form.
    if (!min.isEmpty() && !max.isEmpty())
        lines << resString(TextId::ListHeaderFlowAtLeast) + min + QStringLiteral(" L/h <= ") + max
                     + unit;
    else if (!min.isEmpty())
        lines << resString(TextId::ListHeaderFlowAtLeast) + min + unit;
    else if (!max.isEmpty())
        lines << resString(TextId::ListHeaderFlowAtMost) + max + unit;
    // The customer number is trimmed the same way as in filterText.
    const QString number = customer.trimmed();
    if (!number.isEmpty())
        lines << resString(TextId::ListHeaderCustomerNumber) + number;
    if (!inspector.isEmpty())
        lines << resString(TextId::ListHeaderInspector) + inspector;
    if (!client.isEmpty())
        lines << resString(TextId::ListHeaderClient) + client;
    if (!instrument.isEmpty())
        lines << resString(TextId::ListHeaderInstrumentSerialNumber) + instrument;
    return lines;
}

QStringList TestQuery::exportLines(Export file, const QLocale &locale) const
{
    // Each criterion becomes one line of fields, each field closed by ";". An empty value is
    // written as "-".
    const auto orDash = [](const QString &text) {
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    const auto field = [](const QString &text) { return text + u';'; };
    const auto date = [&](const QDate &d) { return orDash(ValueText::date(d, locale)); };
    const std::optional<TestKind> chosen = chosenKind();
    QStringList out;
    out << field(resString(TextId::StatisticsDataSource))
               + field(resString(newTests ? TextId::DataSourceNewTests
                                          : TextId::DataSourceAssignedTests));
    out << field(resString(TextId::CriterionTestType)) + field(orDash(kindName()));
    out << field(resString(TextId::ListHeaderTestDateAfter)) + field(date(from))
               + field(resString(TextId::ListHeaderTestDateBefore)) + field(date(to));
    // The finding line appears only when a test kind other than Regulator is chosen; with no kind
    // chosen there is no finding line.
    if (chosen && chosen != TestKind::Regulator)
        out << field(resString(TextId::CriterionFinding)) + field(orDash(findingName()));
    // Flow bounds are written only for a serviceability test. The list and protocol files lay out
    // the same values differently.
    if (chosen == TestKind::Serviceability) {
        const QString min = orDash(flowMin.trimmed());
        const QString max = orDash(flowMax.trimmed());
        if (file == Export::List) {
            out << field(resString(TextId::ListHeaderFlowAtLeast)) + field(min)
                       + field(resString(TextId::ListHeaderFlowAtMost)) + field(max)
                       + field(resString(TextId::UnitLitresPerHour));
        } else {
            out << field(resString(TextId::CriterionFlowRate) + QStringLiteral(" >= ")) + field(min)
                       + field(QStringLiteral(" <  = ")) + field(max)
                       + field(resString(TextId::UnitLitresPerHour));
        }
    }
    // The customer number is a criterion of the filed tests only.
    if (!newTests)
        out << field(resString(TextId::CriterionCustomerNumber))
                   + field(orDash(customer.trimmed()));
    out << field(resString(TextId::ListHeaderInspector)) + field(orDash(inspector));
    out << field(resString(TextId::ListHeaderClient)) + field(orDash(client));
    out << field(resString(TextId::CriterionSerialNumber)) + field(orDash(instrument));
    // One empty line closes the block; the protocol file gets a second one.
    out << QString();
    if (file == Export::Protocol)
        out << QString();
    return out;
}
