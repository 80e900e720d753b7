/*
 * Converts the value bytes of a ParameterRecord to display text and back, choosing by the record's
 * type code. Single-byte reads and U8 writes handle the byte directly, while wider numbers and S8
 * writes pass through the library's memoryToData and dataToMemory. Floats are formatted and parsed
 * by NumberText, and strings use the Windows-1252 code page.
 */
#include "sync/ParameterValues.h"

#include "sync/NumberText.h"
#include "sync/VlmMemLibrary.h"
#include "protocol/Telegram.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The instruments' strings are in the Windows ANSI code page of the office computers.
const char *const ansiCodePage = "windows-1252";

QString decodeAnsi(const uint8_t *bytes, qsizetype count)
{
    const QByteArray data(reinterpret_cast<const char *>(bytes), count);
    QStringDecoder decoder(ansiCodePage);
    // When Qt offers no Windows-1252 codec, Latin-1 is used instead, which differs from it only in
    // the range 0x80 to 0x9F.
    if (!decoder.isValid())
        return QString::fromLatin1(data);
    return decoder.decode(data);
}

QByteArray encodeAnsi(const QString &text)
{
    QStringEncoder encoder(ansiCodePage);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

template<typename Integer>
QString integerText(const ParameterRecord &record, uint8_t count)
{
    Integer value{};
    if (!VlmMemLibrary::instance().memoryToData(&value, record.value, count))
        return QStringLiteral("0");
    return QString::number(value);
}

// The text as a whole number within [low, high], halves to even; empty when it is none.
std::optional<qint64> wholeNumber(const QString &text, qint64 low, qint64 high)
{
    const auto number = NumberText::parse(text);
    if (!number)
        return std::nullopt;
    // std::nearbyint under the default rounding mode sends 2.5 to 2 and 3.5 to 4. The range is
    // checked after rounding, so for U8 the text 255.4 is accepted as 255, while 255.5, which
    // rounds to 256, is not.
    const double rounded = std::nearbyint(*number);
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    return qint64(rounded);
}

template<typename Native>
bool writeNative(ParameterRecord &record, Native value, uint8_t count)
{
    return VlmMemLibrary::instance().dataToMemory(&value, record.value, count);
}

} // namespace

QString ParameterValueText(const ParameterRecord &record, const QLocale &locale)
{
    switch (record.typeCode()) {
    case ParameterType::U8:
        return QString::number(record.value[0]);
    case ParameterType::S8:
        return QString::number(int(int8_t(record.value[0])));
    case ParameterType::U16: {
        int16_t value = 0;
        if (!VlmMemLibrary::instance().memoryToData(&value, record.value, 2))
            return QStringLiteral("0");
        // The two bytes are read as int16_t and shifted back into the unsigned range, so a stored
        // -1 shows as 65535.
        return QString::number(value < 0 ? int(value) + 65536 : int(value));
    }
    case ParameterType::S16:
        return integerText<int16_t>(record, 2);
    case ParameterType::U32:
    case ParameterType::S32:
        return integerText<int32_t>(record, 4);
    case ParameterType::Float: {
        float value = 0;
        if (!VlmMemLibrary::instance().memoryToData(&value, record.value, 4))
            return QStringLiteral("0");
        return NumberText::fromSingle(value, locale);
    }
    case ParameterType::String:
        // All 256 value bytes are decoded, whatever length says.
        return decodeAnsi(record.value, sizeof record.value);
    default:
        return QString();
    }
}

ParameterRecord TextToParameterValue(const ParameterRecord &record, const QString &text,
                                     bool *exact)
{
    // Starting from a copy keeps the record's number, type and description; only the value bytes
    // and, for strings, the length change.
    ParameterRecord result = record;
    bool fits = false;
    constexpr qint64 int16Min = std::numeric_limits<int16_t>::min();
    constexpr qint64 int16Max = std::numeric_limits<int16_t>::max();
    constexpr qint64 int32Min = std::numeric_limits<int32_t>::min();
    constexpr qint64 int32Max = std::numeric_limits<int32_t>::max();

    switch (record.typeCode()) {
    case ParameterType::U8:
        if (const auto value = wholeNumber(text, 0, 255)) {
            result.value[0] = uint8_t(*value);
            fits = true;
        }
        break;
    case ParameterType::S8: {
        const auto value = wholeNumber(text, int16Min, int16Max);
        // The bytes are written before the checks, so a text that is no number leaves 0 in the
        // record with exact false.
        fits = writeNative(result, int16_t(value.value_or(0)), 1) && value && *value >= -128
               && *value <= 127;
        break;
    }
    case ParameterType::U16: {
        const auto value = wholeNumber(text, int32Min, int32Max);
        // Negative text is mapped into 0..65535 before two bytes are written, but only 0 to 65535
        // counts as exact. "-1" stores 65535 with exact false, while "65535" stores 65535 with
        // exact true.
        const qint64 stored = value ? (*value < 0 ? *value + 65536 : *value) : 0;
        fits = writeNative(result, int32_t(stored), 2) && value && *value >= 0 && *value <= 65535;
        break;
    }
    case ParameterType::S16: {
        const auto value = wholeNumber(text, int16Min, int16Max);
        fits = writeNative(result, int16_t(value.value_or(0)), 2) && value;
        break;
    }
    case ParameterType::U32:
    case ParameterType::S32: {
        const auto value = wholeNumber(text, int32Min, int32Max);
        fits = writeNative(result, int32_t(value.value_or(0)), 4) && value
               && (record.typeCode() == ParameterType::S32 || *value >= 0);
        break;
    }
    case ParameterType::Float: {
        const auto number = NumberText::parse(text);
        // A number beyond the float range is not converted: 0 is written and exact is false.
        const bool inRange = number && std::fabs(*number) <= std::numeric_limits<float>::max();
        fits = writeNative(result, inRange ? float(*number) : 0.0f, 4) && inRange;
        break;
    }
    case ParameterType::String: {
        const QByteArray bytes = encodeAnsi(text);
        const qsizetype count = std::min<qsizetype>(bytes.size(), sizeof result.value);
        std::memcpy(result.value, bytes.constData(), count);
        if (count < qsizetype(sizeof result.value))
            result.value[count] = 0;
        // length counts the terminator; for strings of 255 bytes or more it keeps the record's
        // earlier value.
        if (bytes.size() < 255)
            result.length = uint8_t(bytes.size() + 1);
        // A parameter holds at most 251 bytes; a longer string does not arrive whole.
        fits = size_t(bytes.size()) + 1 <= Telegram::maxServiceData;
        break;
    }
    // An unknown type code returns the record unchanged with exact false.
    default:
        break;
    }
    if (exact)
        *exact = fits;
    return result;
}
