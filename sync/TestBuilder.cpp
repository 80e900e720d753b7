/*
 * Turns a decoded instrument's memory blocks into test records. BuildTests walks the blocks in
 * main-table order, skips empty slots, and for each valid block with a measurement number calls
 * buildTest. buildTest merges the evaluated events, a duration derived from the sample bytes, and
 * the curves chosen by series unit. Blocks that yield no test are counted rather than failing the
 * pass. A stop request ends the walk with completed false, and records already appended stay in
 * the list.
 */
#include "sync/TestBuilder.h"

#include "sync/CurveText.h"
#include "sync/EventEvaluation.h"
#include "sync/InstrumentCatalogue.h"
#include "sync/NumberText.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Series unit codes that decide whether a series supplies the pressure curve or the flow curve.
constexpr uint8_t unitMbar = 9;
constexpr uint8_t unitBar = 10;
constexpr uint8_t unitLitresPerHour = 48;
// Pipe volume tests up to this firmware number assume 22 mbar, later ones 23 mbar.
constexpr uint32_t referencePressureFirmware = 3000;

bool isZeroOrEmpty(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("0");
}

// Test duration in seconds from the size of the samples; empty when it does not fit 16 bits.
std::optional<int16_t> duration(const DecodedBlock &block)
{
    const BlockHeader &header = block.header;
    // An empty or reversed value range gives a duration of 0 instead of a negative one.
    if (header.valuesEnd <= header.valuesStart)
        return int16_t(0);
    // The first series' sample size is used for all series. For example, 1200 bytes at 2 bytes per
    // sample over 2 series gives 300 samples; at a 500 ms interval that is 150 s.
    const double seconds = double(header.valuesEnd - header.valuesStart)
                           / block.series[0].bytesPerSample / header.seriesCount
                           * (header.sampleInterval / 1000.0);
    const double rounded = std::nearbyint(seconds);
    // The check is written negated so that a NaN result is also treated as not fitting.
    if (!(rounded <= std::numeric_limits<int16_t>::max()))
        return std::nullopt;
    return int16_t(rounded);
}

std::optional<Test> buildTest(const DecodedBlock &block, uint32_t firmwareNumber,
                                    const QString &fabText, const QLocale &locale)
{
    const EventSummary events = EvaluateEvents(block, locale);
    const auto seconds = duration(block);
    // Either failure gives no test, and BuildTests counts it in blocksWithoutTest.
    if (!events.plausible || !seconds)
        return std::nullopt;

    Test test = Test::fromInstrument();
    // Measurement number 42 becomes "M0042".
    test.measurementText = u'M' + QString::number(block.header.measurementNumber)
                                      .rightJustified(4, u'0');
    // With no customer number, or "0", the measurement text stands in; otherwise "4711" is padded
    // to "004711".
    test.customerNumber = isZeroOrEmpty(events.customerText)
                              ? test.measurementText
                              : events.customerText.rightJustified(6, u'0');
    test.meterNumber = (isZeroOrEmpty(events.meterText) ? QStringLiteral("0") : events.meterText)
                           .rightJustified(8, u'0');
    test.kind = events.testKind;
    test.date = events.date;
    float startPressure = events.startPressure;
    float endPressure = events.endPressure;
    // The last pressure series seen sets the pressures; without one, the event values are kept
    // unscaled.
    for (int s = 0; s < block.header.seriesCount; ++s) {
        const SeriesEntry &series = block.series[s];
        if (series.unitCode == unitMbar || series.unitCode == unitBar) {
            // The events record pressures in bar.
            startPressure = events.startPressure * 1000;
            endPressure = events.endPressure * 1000;
            test.pressureCurve = BuildCurve(block, s, locale);
        } else if (series.unitCode == unitLitresPerHour) {
            test.flowCurve = BuildCurve(block, s, locale);
            test.gasType = InstrumentCatalogue::gasType(series.nameCode);
        }
    }
    test.startPressure = startPressure;
    test.endPressure = endPressure;
    test.flow = events.flow;
    test.instrumentNumber = fabText;
    test.duration = *seconds;
    test.finding = events.finding;
    test.flowPressure = events.flowPressure;
    test.staticPressure = events.staticPressure;
    test.safetyValvePressure = events.safetyValvePressure;
    test.zeroShutOffFinding = events.zeroShutOffFinding;
    test.lowFlowSafetyFinding = events.lowFlowSafetyFinding;
    if (!events.pipeVolumeText.isEmpty()) {
        test.pipeVolume = events.pipeVolumeText;
        // The reference is 22 below firmware 3000 and 23 otherwise, and an end pressure above 30
        // replaces it. With reference 23, flow 2 and end pressure 20, the leak rate is 2.3; with
        // end pressure 0 it is the flow itself.
        double reference = firmwareNumber < referencePressureFirmware ? 22 : 23;
        if (endPressure > 30)
            reference = endPressure;
        test.referencePressure = NumberText::fromSingle(float(reference), locale);
        const double leakRate = endPressure != 0 ? reference * events.flow / endPressure
                                                 : events.flow;
        test.leakRate = NumberText::fromSingle(float(leakRate), locale);
    }
    // Measuring time is in minutes: 150 s gives 2.5.
    test.measuringTime = NumberText::fromSingle(float(test.duration / 60.0), locale);
    return test;
}

} // namespace

BuildOutcome BuildTests(const DecodedInstrument &instrument, const QString &fabText,
                        QList<Test> &records, const std::function<bool()> &stopRequested,
                        const QLocale &locale)
{
    BuildOutcome outcome;
    outcome.layoutFault = instrument.layoutFault;
    for (const DecodedBlock &block : instrument.blocks) {
        if (stopRequested && stopRequested()) {
            outcome.completed = false;
            return outcome;
        }
        if (block.address < 1)
            continue; // an empty slot holds no test
        std::optional<Test> test;
        // A block that fails its check or has measurement number 0 is counted below without
        // calling buildTest.
        if (block.blockValid && block.header.measurementNumber >= 1)
            test = buildTest(block, instrument.firmwareNumber, fabText, locale);
        if (!test) {
            ++outcome.blocksWithoutTest;
            continue;
        }
        records.append(*test);
        ++outcome.testsBuilt;
    }
    return outcome;
}
