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
    const bool typed = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    return typed ? text : QStringLiteral("-");
}

} // namespace

int TestKindString(const QString &text)
{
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
    out << field(resString(25011)) + field(dataBase);
    out << field(resString(25013)) + field(orDash(testKind));
    out << field(resString(25046)) + field(dateOrDash(dateFrom)) + field(resString(25047))
               + field(dateOrDash(dateTo));
    if (chosen >= 203 && chosen <= 205)
        out << field(resString(25073)) + field(orDash(finding));
    if (chosen == 203) {
        if (kind == Export::List) {
            out << field(resString(25048)) + field(orDash(flowMin)) + field(resString(25049))
                       + field(orDash(flowMax)) + field(resString(26955));
        } else {
            out << field(resString(25015) + QStringLiteral(" >= ")) + field(orDash(flowMin))
                       + field(QStringLiteral(" <  = ")) + field(orDash(flowMax))
                       + field(resString(26955));
        }
    }
    if (customerShown)
        out << field(resString(25027)) + field(orDash(customer));
    out << field(resString(25053)) + field(orDash(inspector));
    out << field(resString(25054)) + field(orDash(client));
    out << field(resString(25023)) + field(orDash(fabNr));
    out << QString();
    if (kind == Export::Protocol)
        out << QString();
    return out;
}
