/*
 * Turns a stored value of a tests column into the text the grid or a printed list shows.
 * columnFormatOf picks a format from a column id, and knownText turns the codes a format names
 * into text: findings, check findings, test kinds, the NotMeasured marker and noFindingCode.
 * GridText falls back to the stored value as written for people; numbers kept as text are written
 * again in the locale. PrintText uses that fallback only for the None, MissingValue and
 * StoredNumber formats. A null stored value reads as empty in every format.
 */
#include "model/ColumnFormat.h"

#include "model/Finding.h"
#include "model/NotMeasured.h"
#include "model/TestKind.h"
#include "model/TestTexts.h"
#include "text/StringTable.h"
#include "text/ValueText.h"

#include <optional>

namespace {

// The text of a known code; nothing when the format has no text for it.
std::optional<QString> knownText(ColumnFormat format, const QVariant &stored)
{
    if (stored.isNull())
        return QString();
    // These formats have no codes, so nothing is returned and the caller writes the value itself.
    if (format == ColumnFormat::None || format == ColumnFormat::StoredNumber)
        return std::nullopt;
    bool ok = false;
    const double number = stored.toDouble(&ok);
    // Only the NotMeasured marker turns empty: -99999 gives an empty text, 12.5 gives nothing and
    // is written as a number.
    if (format == ColumnFormat::MissingValue) {
        if (ok && !isMeasured(number))
            return QString();
        return std::nullopt;
    }
    const int code = int(number);
    // A code must be a whole number: 2.5 gives code 2, but 2 != 2.5, so it gets no text, and
    // neither does a text that is no number.
    if (!ok || code != number)
        return std::nullopt;
    switch (format) {
    case ColumnFormat::Finding:
        if (const std::optional<Finding> finding = findingOf(code)) {
            return resString(gridFindingName(*finding));
        }
        break;
    case ColumnFormat::GasMeterSafety:
    case ColumnFormat::ZeroClosure:
        if (const std::optional<CheckFinding> check = checkFindingOf(code)) {
            // Code 3 reads differently per check: missing for the low-flow safety device, not
            // applicable for zero shut-off.
            if (*check == CheckFinding::Omitted)
                return resString(format == ColumnFormat::GasMeterSafety
                                     ? TextId::ValueMissing
                                     : TextId::ValueNotApplicable);
            return resString(gridCheckFindingName(*check));
        }
        break;
    case ColumnFormat::TestKind:
        if (const std::optional<TestKind> kind = testKindOf(code))
            return resString(testKindName(*kind));
        // Returns before the noFindingCode test, so 255 in a test-kind column is not blanked.
        return std::nullopt;
    case ColumnFormat::None:
    case ColumnFormat::MissingValue:
    case ColumnFormat::StoredNumber:
        return std::nullopt;
    }
    // Reached only by unknown finding and check codes: 255 becomes empty, while 7 gives nothing,
    // so the grid shows 7 and print shows nothing.
    if (code == noFindingCode)
        return QString();
    return std::nullopt;
}

} // namespace

ColumnFormat columnFormatOf(std::optional<ColumnId> column)
{
    if (!column)
        return ColumnFormat::None;
    switch (*column) {
    case ColumnId::Finding:
        return ColumnFormat::Finding;
    case ColumnId::TestKind:
        return ColumnFormat::TestKind;
    case ColumnId::GasShortageFinding:
        return ColumnFormat::GasMeterSafety;
    case ColumnId::ZeroShutOffFinding:
        return ColumnFormat::ZeroClosure;
    case ColumnId::FlowPressure:
    case ColumnId::StaticPressure:
    case ColumnId::RegulatorPressure:
        return ColumnFormat::MissingValue;
    case ColumnId::PipeVolume:
    case ColumnId::MeasuringTime:
    case ColumnId::ReferencePressure:
    case ColumnId::LeakRate:
        return ColumnFormat::StoredNumber;
    default:
        return ColumnFormat::None;
    }
}

QString GridText(ColumnFormat format, const QVariant &stored, const QLocale &locale)
{
    if (const std::optional<QString> text = knownText(format, stored))
        return *text;
    // Only values held as QString take this path; a StoredNumber held as a number type goes
    // through forPeople.
    if (format == ColumnFormat::StoredNumber && stored.typeId() == QMetaType::QString)
        return ValueText::numberText(stored.toString(), locale);
    return ValueText::forPeople(stored, locale);
}

QString PrintText(ColumnFormat format, const QVariant &stored, const QLocale &locale)
{
    if (format == ColumnFormat::None || format == ColumnFormat::MissingValue
        || format == ColumnFormat::StoredNumber)
        return GridText(format, stored, locale);
    // For code formats knownText alone decides, so any code it has no text for prints as an empty
    // string.
    return knownText(format, stored).value_or(QString());
}
