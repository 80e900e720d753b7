#include "reports/ListHeader.h"

#include "query/TestQuery.h"
#include "text/StringTable.h"

QString MakeHeader(const TestQuery &query, const QLocale &locale)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("&R&D") + crlf + QStringLiteral("&L&B&12") + resString(25056)
           + QLatin1Char('"') + resString(query.newTests ? 25057 : 25058) + QLatin1Char('"')
           + QStringLiteral("&\"Letter Gothic\"&10") + crlf + crlf
           + query.listHeaderLines(locale).join(crlf);
}
