#include "reports/ListHeader.h"

#include "text/Localisation.h"
#include "text/StringTable.h"

#include <QStringList>

QString MakeHeader(const ListHeaderCriteria &criteria, const QLocale &locale)
{
    const QString format = fixedShortDateFormat(locale);
    const auto date = [&](const QDate &d) { return locale.toString(d, format); };
    const QString flowMin = criteria.flowMin.trimmed();
    const QString flowMax = criteria.flowMax.trimmed();
    const QString unit = QStringLiteral(" L/h");

    QStringList lines;
    if (!criteria.testKind.isEmpty())
        lines << resString(TextId::ListHeaderTestType) + criteria.testKind;
    if (criteria.startDate.isValid() && criteria.endDate.isValid())
        lines << resString(TextId::ListHeaderTestDateFrom) + date(criteria.startDate) + resString(TextId::ListHeaderDateTo)
                     + date(criteria.endDate.addDays(1));
    else if (criteria.startDate.isValid())
        lines << resString(TextId::ListHeaderTestDateAfter) + date(criteria.startDate);
    else if (criteria.endDate.isValid())
        lines << resString(TextId::ListHeaderTestDateBefore) + date(criteria.endDate.addDays(1));
    if (!criteria.finding.isEmpty())
        lines << resString(TextId::ListHeaderFinding) + criteria.finding;
    if (!flowMin.isEmpty() && !flowMax.isEmpty())
        lines << resString(TextId::ListHeaderFlowAtLeast) + flowMin + QStringLiteral(" L/h <= ") + flowMax + unit;
    else if (!flowMin.isEmpty())
        lines << resString(TextId::ListHeaderFlowAtLeast) + flowMin + unit;
    else if (!flowMax.isEmpty())
        lines << resString(TextId::ListHeaderFlowAtMost) + flowMax + unit;
    if (!criteria.customer.isEmpty())
        lines << resString(TextId::ListHeaderCustomerNumber) + criteria.customer;
    if (!criteria.inspector.isEmpty())
        lines << resString(TextId::ListHeaderInspector) + criteria.inspector;
    if (!criteria.client.isEmpty())
        lines << resString(TextId::ListHeaderClient) + criteria.client;
    if (!criteria.fabNr.isEmpty())
        lines << resString(TextId::ListHeaderInstrumentSerialNumber) + criteria.fabNr;

    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("&R&D") + crlf + QStringLiteral("&L&B&12") + resString(TextId::ListHeaderDataSource)
           + QLatin1Char('"') + resString(criteria.newTests ? TextId::ListHeaderNewTests : TextId::ListHeaderAssignedTests) + QLatin1Char('"')
           + QStringLiteral("&\"Letter Gothic\"&10") + crlf + crlf + lines.join(crlf);
}
