/*
 * Turns the statistics window's criteria into a filter text of terms joined with AND, adding each
 * optional term only when its criterion is set, and checks the criteria beforehand. problem and
 * filterText both read flows through flowValue, so a flow that problem accepts is exactly what the
 * filter receives.
 */
#include "query/QueryCriteria.h"

#include "database/ColumnCaptions.h"
#include "text/Localisation.h"
#include "database/RecordsetFilter.h"

#include <cmath>

namespace {

QString column(const QString &caption)
{
    // Every term starts with " AND ", so only the new-tests term, which is always present, can
    // come first.
    return QStringLiteral(" AND [") + caption + u']';
}

// A value chosen from a list matches as it is: LIKE would read * and ? in it as wildcards.
QString literalTerm(const QString &caption, const QString &value)
{
    const bool hasWildcard = value.contains(u'*') || value.contains(u'?')
                             || value.contains(u'%');
    return column(caption) + (hasWildcard ? QStringLiteral(" = ") : QStringLiteral(" LIKE "))
           + RecordsetFilter::quoted(value);
}

QString dateText(const QDate &date, const QLocale &locale)
{
    // Dates go between "#" in the locale's fixed short date format.
    return u'#' + locale.toString(date, fixedShortDateFormat(locale)) + u'#';
}

} // namespace

QString QueryCriteria::filterText(const QLocale &locale) const
{
    const ColumnCaptions &c = columnCaptions();
    QString f = u'[' + c.capNeuePruefung
                + (newTests ? QStringLiteral("] =  TRUE") : QStringLiteral("] = FALSE"));
    if (pruefart)
        f += column(c.capPruefart) + QStringLiteral(" = ") + QString::number(*pruefart);
    if (!kundenNr.trimmed().isEmpty())
        f += column(c.capKundenNr) + QStringLiteral(" LIKE ")
             + RecordsetFilter::quoted(kundenNr.trimmed());
    if (befund)
        f += column(c.capBefund) + QStringLiteral(" LIKE '") + QString::number(*befund) + u'\'';
    if (from.isValid())
        f += column(c.capDatum) + QStringLiteral(" >= ") + dateText(from, locale);
    if (to.isValid())
        f += column(c.capDatum) + QStringLiteral(" <= ") + dateText(to.addDays(1), locale);
    const QString min = flowValue(flowMin, locale);
    if (!min.isEmpty())
        f += column(c.capFluss) + QStringLiteral(" >= ") + min;
    const QString max = flowValue(flowMax, locale);
    if (!max.isEmpty())
        f += column(c.capFluss) + QStringLiteral(" <= ") + max;
    if (!pruefer.isEmpty())
        f += literalTerm(c.capPruefer, pruefer);
    if (!auftraggeber.isEmpty())
        f += literalTerm(c.capAuftraggeber, auftraggeber);
    if (!fabNr.isEmpty())
        f += literalTerm(c.capFabNr, fabNr);
    return f;
}

int QueryCriteria::problem(const QLocale &locale) const
{
    // A date order is only checked when both bounds are set.
    if (from.isValid() && to.isValid() && to < from)
        return 25180;
    for (const QString *flow : {&flowMin, &flowMax}) {
        // An empty text means no bound; a text that flowValue turns into an empty string is no
        // number.
        if (!flow->trimmed().isEmpty() && flowValue(*flow, locale).isEmpty())
            return 25181;
    }
    return 0;
}

QString QueryCriteria::flowValue(const QString &text, const QLocale &locale)
{
    QString value = text.trimmed();
    // With a comma as the decimal separator, "1,5" becomes "1.5".
    value.replace(DecimalSeparator(locale), QStringLiteral("."));
    bool ok = false;
    const double number = value.toDouble(&ok);
    // isfinite keeps an infinite or NaN result out of the filter text.
    return ok && std::isfinite(number) ? value : QString();
}
