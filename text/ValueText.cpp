/*
 * Turns stored values into text for people and for machines. plainNumber writes a double as the
 * shortest decimal text of its single-precision value, with a point, and withSeparator swaps in
 * the locale's separator. roundedText rounds such decimal text digit by digit, so fixed() rounds
 * the decimals that are shown, not the binary value. forPeople, forMachines and machineValue
 * choose a format by the QVariant's type, and parse reads number text written with either
 * separator.
 */
#include "text/ValueText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace ValueText {

namespace {

// Decimals beyond this are dropped by plainNumber.
constexpr int mostDecimals = 6;

// The shortest text that reads back as the same single, with a decimal point.
std::string shortestSingle(float value)
{
    char buffer[64];
    // Fixed format without a precision gives the shortest digits that read back as the same float,
    // never an exponent: 21.700000762939453 becomes 21.7f and then "21.7".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

// The value as number() writes it, with a decimal point.
std::string plainNumber(double value)
{
    // NaN and infinity give empty text, and so do number() and forMachines for them.
    if (!std::isfinite(value))
        return {};
    // Whole values below 1e15 are written from the double itself as an integer, so 16777217 keeps
    // a digit that a single would lose. 1050.0 gives "1050".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer,
                                           static_cast<long long>(value));
        return std::string(buffer, written.ptr);
    }
    const float single = float(value);
    // std::to_string writes six decimals with "%f", so such a value ends in ".000000".
    if (!std::isfinite(single)) // beyond a single's range: no single's noise to hide
        return std::to_string(value);
    std::string text = shortestSingle(single);
    const auto point = text.find('.');
    // More than six decimals are rounded to six and the trailing zeros trimmed: 0.0000001f gives
    // "0.000000", then "0.", then "0".
    if (point != std::string::npos && text.size() - point - 1 > mostDecimals) {
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, single,
                                           std::chars_format::fixed, mostDecimals);
        text.assign(buffer, written.ptr);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // Tiny negatives such as -0.0000001 trimmed to "-0" become "0".
    if (text == "-0")
        text = "0";
    return text;
}

QString withSeparator(const std::string &text, const QLocale &locale)
{
    // The text is plain ASCII digits, sign and point, so Latin-1 is enough. Only the point
    // changes, and nothing adds digit grouping.
    QString result = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const QString separator = locale.decimalPoint();
    if (separator != QLatin1String("."))
        result.replace(u'.', separator);
    return result;
}

// Rounds a plain decimal text to the decimals, halves away from zero, and pads it to them.
std::string roundedText(std::string text, int decimals)
{
    // The sign is taken off so that rounding works on the magnitude, which gives halves away from
    // zero. Short texts are padded: "3" with 2 decimals becomes "3.000", the last digit only
    // decides the rounding, and the result is "3.00".
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    auto point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    const std::size_t wanted = point + 1 + std::size_t(decimals) + 1; // and one to round by
    if (text.size() < wanted)
        text.append(wanted - text.size(), '0');
    const bool up = text[point + 1 + decimals] >= '5';
    text.resize(point + 1 + decimals);
    // Carries leftward past the point: "9.96" to 1 decimal becomes "9.9", then "9.0", then "0.0",
    // and at index 0 a leading 1 gives "10.0".
    if (up) {
        std::size_t i = text.size();
        while (i-- > 0) {
            if (text[i] == '.')
                continue;
            if (text[i] != '9') {
                ++text[i];
                break;
            }
            text[i] = '0';
            if (i == 0)
                text.insert(text.begin(), '1');
        }
    }
    // With 0 decimals, "2.5" becomes "3." and then loses its point to give "3".
    if (decimals == 0)
        text.pop_back(); // the point
    // A value that rounds to all zeros loses its minus: "-0.04" to 1 decimal gives "0.0".
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    return negative && !zero ? '-' + text : text;
}

} // namespace

QString number(double value, const QLocale &locale)
{
    return withSeparator(plainNumber(value), locale);
}

QString fixed(double value, int decimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        return {};
    const float single = float(value);
    // A non-whole value is rounded from its single's shortest text: 0.10499999672174454 gives
    // "0.105" and then "0.11" with 2 decimals. Whole values and those beyond a single's range go
    // through plainNumber. Negative decimals count as 0.
    const std::string exact = std::isfinite(single) && value != std::trunc(value)
                                  ? shortestSingle(single)
                                  : plainNumber(value);
    return withSeparator(roundedText(exact, std::max(0, decimals)), locale);
}

QString dateTime(const QDateTime &value, const QLocale &locale)
{
    if (!value.isValid())
        return {};
    // The time part is always HH:mm:ss whatever the locale; only the date follows it.
    return date(value.date(), locale) + u' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
}

QString date(const QDate &value, const QLocale &locale)
{
    return value.isValid() ? locale.toString(value, fixedShortDateFormat(locale)) : QString();
}

QString forPeople(const QVariant &stored, const QLocale &locale)
{
    if (stored.isNull())
        return {};
    // Integers are written by QString::number, without the locale, so they never get grouping.
    // Strings, booleans and other types use QVariant::toString.
    switch (stored.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return number(stored.toDouble(), locale);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(stored.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(stored.toULongLong());
    case QMetaType::QDateTime:
        return dateTime(stored.toDateTime(), locale);
    case QMetaType::QDate:
        return date(stored.toDate(), locale);
    case QMetaType::QTime:
        return stored.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return stored.toString();
    }
}

QString numberText(const QString &stored, const QLocale &locale)
{
    const std::optional<double> value = parse(stored);
    // Text that is not a number is returned unchanged, so a note stored in the field still shows.
    return value ? number(*value, locale) : stored;
}

std::optional<double> parse(QStringView text)
{
    // Both separators become '.'. toLatin1 turns a character outside Latin-1 into '?', and the '?'
    // check rejects such text. "1.234,5" becomes "1.234.5", which fails the full-length check
    // below.
    QByteArray latin = text.trimmed().toLatin1().replace(',', '.');
    if (latin.isEmpty() || latin.contains('?'))
        return std::nullopt;
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    // std::from_chars takes no leading '+', so it is skipped here.
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto read = std::from_chars(begin, end, value);
    // The whole text must be consumed, and the "inf" and "nan" that from_chars accepts are refused
    // as not finite.
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parse(const QVariant &stored)
{
    if (stored.isNull())
        return std::nullopt;
    switch (stored.typeId()) {
    case QMetaType::QString:
        // The stored QString is read in place through constData.
        return parse(QStringView(*static_cast<const QString *>(stored.constData())));
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return std::nullopt;
    default: {
        bool ok = false;
        const double value = stored.toDouble(&ok);
        return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    }
}

QString forMachines(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    // Doubles keep a point and the single's shortest digits; date-times become ISO text without
    // fraction or zone; anything else is written as forPeople writes it in the C locale.
    switch (stored.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::fromStdString(plainNumber(stored.toDouble()));
    case QMetaType::QDateTime:
        return stored.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::QDate:
        return stored.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return stored.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return forPeople(stored, QLocale::c());
    }
}

QVariant machineValue(const QVariant &stored)
{
    if (stored.isNull())
        return stored;
    switch (stored.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Reading the shortest text back gives the double nearest to it: 0.10499999672174454
        // becomes 0.105. For NaN or infinity the text is empty, from_chars leaves value untouched,
        // and the value passes through unchanged.
        const std::string text = plainNumber(stored.toDouble());
        double value = stored.toDouble();
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return forMachines(stored);
    default:
        return stored;
    }
}

} // namespace ValueText
