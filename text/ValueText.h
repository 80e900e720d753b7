#pragma once

#include "text/Localisation.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// How stored values read: for people in grids, printed lists and protocols, exports and the
// command line's table; for machines in the command line's csv and json. Everything that writes
// a stored number or date goes through here, so a value reads the same wherever it is shown.
//
// The measured values are single-precision numbers. The database hands them over as doubles
// (21.7 arrives as 21.700000762939453); they are written as the shortest text that reads back as
// the same single, so the binary noise never shows.
namespace ValueText {

// A number for people: the shortest text of the single, the locale's decimal separator, no
// digit grouping and a plain "-": 21.7 gives "21,7" in German, 1050 gives "1050". Whole numbers
// keep all their digits. At most six decimals: beyond them a single holds only noise.
QString number(double value, const QLocale &locale = programLocale());

// A number rounded to the decimals (halves away from zero, as read from its shortest text), the
// locale's separator and no digit grouping: the patterns "0" and "0.0".
QString fixed(double value, int decimals, const QLocale &locale = programLocale());

// Date and time in the locale's numeric form with four-digit year and seconds:
// "15.06.2009 09:05:00" in German, "06/15/2009 09:05:00" in American English.
QString dateTime(const QDateTime &value, const QLocale &locale = programLocale());
QString date(const QDate &value, const QLocale &locale = programLocale());

// Any stored value for people: numbers and dates as above, texts as they are, null as empty.
QString forPeople(const QVariant &stored, const QLocale &locale = programLocale());

// A number stored as text (line volume, measuring time, reference pressure, leak rate) for
// people: the number it holds as number() writes it, whichever separator it was stored with; a
// text that is no number stays as it is.
QString numberText(const QString &stored, const QLocale &locale = programLocale());

// Reads a stored number text written with either decimal separator, blanks around it allowed;
// nothing for an empty text or one that is no finite number.
std::optional<double> parse(QStringView text);
inline std::optional<double> parse(const QString &text)
{
    return parse(QStringView(text));
}
// The same for a stored value of any type: numbers as they are, texts read as above.
std::optional<double> parse(const QVariant &stored);

// For machines: a number with a decimal point and the shortest text of the single ("0.105");
// date and time in ISO 8601 ("2009-06-15T09:05:00"); other values as text.
QString forMachines(const QVariant &stored);
// The value a machine format holds: a single as the double nearest its shortest text (0.105,
// not 0.10499999672174454), a date as ISO 8601 text, anything else unchanged.
QVariant machineValue(const QVariant &stored);

} // namespace ValueText
