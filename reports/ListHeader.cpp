#include "reports/ListHeader.h"

#include "query/TestQuery.h"
#include "text/StringTable.h"

// Puts the date at the right, then a bold 12-point left line naming the data source and the quoted
// test kind, then a blank line and the query's lines in Letter Gothic at 10 points.
QString MakeHeader(const TestQuery &query, const QLocale &locale)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("&R&D") + crlf + QStringLiteral("&L&B&12")
           + resString(TextId::ListHeaderDataSource) + QLatin1Char('"')
           + resString(query.newTests ? TextId::ListHeaderNewTests
                                      : TextId::ListHeaderAssignedTests)
           + QLatin1Char('"') + QStringLiteral("&\"Letter Gothic\"&10") + crlf + crlf
           + query.listHeaderLines(locale).join(crlf);
}
