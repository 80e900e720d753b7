/*
 * Folds the event records of a decoded block into one summary of its test. Date events set the
 * test kind and time, and value events fill pressures, flow, findings and texts. A later event of
 * the same code overwrites an earlier one. A date or finding out of range marks the summary
 * implausible but does not stop the walk.
 */
#include "sync/EventEvaluation.h"

#include "sync/NumberText.h"
#include "model/TestKind.h"
#include "protocol/MemoryLayout.h"

#include <cmath>

namespace {

// Each date event also sets the test kind, so the last date event decides both; a day that no
// calendar has leaves an invalid date and clears plausible.
void setDate(EventSummary &summary, TestKind kind, const EventRecord &event)
{
    summary.testKind = uint8_t(storedCode(kind));
    summary.date = Test::wallClock(QDate(event.year, event.month, event.day),
                                   QTime(event.hour, event.minute, event.second));
    if (!summary.date.isValid())
        summary.plausible = false;
}

// A finding must round to a byte: 254.6 rounds to 255 and is kept, while 255.5 rounds to 256 and
// gives noFindingCode with plausible cleared.
uint8_t findingCodeOf(EventSummary &summary, double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded < 0 || rounded > 255) {
        summary.plausible = false;
        return noFindingCode;
    }
    return uint8_t(rounded);
}

// Codes 0 to 5 give the texts "50" to "500" (code 2 gives "200"); any other value, a fraction such
// as 2.5 included, keeps the text already held.
QString pipeVolumeText(double value, const QString &unchanged)
{
    static const char *const volumes[] = {"50", "100", "200", "300", "400", "500"};
    for (int code = 0; code < 6; ++code) {
        if (value == code)
            return QString::fromLatin1(volumes[code]);
    }
    return unchanged;
}

} // namespace

EventSummary EvaluateEvents(const DecodedBlock &block, const QLocale &locale)
{
    EventSummary summary;
    bool pressureSeen = false;
    // Only slots that are both announced and present are read, so a count above the array size
    // reads no further than the array.
    const int count = std::min<int>(block.eventCount, int(block.events.size()));
    for (int slot = 0; slot < count; ++slot) {
        const EventRecord &event = block.events[slot];
        const double v = event.value;
        switch (event.code) {
        case EventCode::RegulatorTest:
            setDate(summary, TestKind::Regulator, event);
            break;
        case EventCode::FlowPressure:
            summary.flowPressure = float(v);
            break;
        case EventCode::StaticPressure:
            summary.staticPressure = float(v);
            break;
        case EventCode::SafetyValvePressure:
            summary.safetyValvePressure = float(v);
            break;
        case EventCode::ZeroShutOffFinding:
            summary.zeroShutOffFinding = findingCodeOf(summary, v);
            break;
        case EventCode::LowFlowSafetyFinding:
            summary.lowFlowSafetyFinding = findingCodeOf(summary, v);
            break;
        case EventCode::ServiceabilityTest:
            setDate(summary, TestKind::Serviceability, event);
            break;
        case EventCode::TightnessTest:
            setDate(summary, TestKind::Tightness, event);
            break;
        case EventCode::LoadTest:
            setDate(summary, TestKind::Load, event);
            break;
        case EventCode::Flow:
            summary.flow = float(v);
            break;
        case EventCode::Pressure:
            // A serviceability test records only its end pressure.
            if (testKindOf(summary.testKind) != TestKind::Serviceability && !pressureSeen)
                summary.startPressure = float(v);
            else
                summary.endPressure = float(v);
            pressureSeen = true;
            break;
        case EventCode::Finding:
            summary.finding = findingCodeOf(summary, v);
            break;
        case EventCode::CustomerNumber:
            summary.customerText = NumberText::fromDouble(v, locale);
            break;
        case EventCode::MeterNumber:
            summary.meterText = NumberText::fromDouble(v, locale);
            break;
        case EventCode::PipeVolume:
            // The current text is passed as the fallback, so an unknown code leaves an earlier
            // volume in place.
            summary.pipeVolumeText = pipeVolumeText(v, summary.pipeVolumeText);
            break;
        // Unknown event codes are skipped.
        default:
            break;
        }
    }
    return summary;
}
