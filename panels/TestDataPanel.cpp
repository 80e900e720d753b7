/*
 * Turns the current test's fields into a TestDataPanel of strings and colours, so TestDataView can
 * show it without reading the recordset. The test kind picks which fields fill the rows and with
 * how many decimals. number() formats stored values, measured() and regulatorRow() build millibar
 * rows, and checkRow() maps a stored check code to a text and a marker colour.
 */
#include "panels/TestDataPanel.h"

#include "database/RecordsetColumns.h"
#include "database/Recordset.h"
#include "text/StringTable.h"
#include "text/ValueText.h"
#include "model/StoredCode.h"
#include "model/Finding.h"
#include "model/NotMeasured.h"
#include "model/TestKind.h"
#include "model/TestTexts.h"

namespace {


// The patterns "0" and "0.0": measured values never carry digit grouping (1050 mbar reads
// "1050", not "1.050"). A stored text that is no number shows as it is.
QString number(const QVariant &value, int decimals, const QLocale &locale)
{
    // A value that parses as a number is written with the given decimals in the given locale;
    // otherwise its trimmed text is shown, so a non-numeric entry stays readable.
    const std::optional<double> v = ValueText::parse(value);
    return v ? ValueText::fixed(*v, decimals, locale) : value.toString().trimmed();
}

TestDataPanel::Row measured(TextId labelString, const QVariant &value, int decimals,
                            const QLocale &locale)
{
    // Every measured row carries the millibar unit, a white marker and a border.
    return {resString(labelString), number(value, decimals, locale),
            resString(TextId::UnitMillibar), Qt::white, true};
}

// A value of a regulator test, which may be marked as not measured.
TestDataPanel::Row regulatorRow(TextId labelString, const QVariant &value, const QLocale &locale)
{
    // A null value skips the not-measured test and goes through measured() like any other value. A
    // value marked as not measured keeps only its label, with a bordered marker in the frame's
    // colour.
    if (!value.isNull() && !isMeasured(value.toDouble()))
        return {resString(labelString), {}, {}, QColor(), true};
    return measured(labelString, value, 1, locale);
}

// Zero shut-off and low-flow safety device: 0 OK, 2 nOK, 3 the given text (not applicable or
// missing), anything else nothing.
TestDataPanel::Row checkRow(TextId labelString, const QVariant &code, TextId thirdString)
{
    // An unrecognised code returns this default: label only, no border, and a marker in the
    // frame's colour.
    TestDataPanel::Row row{resString(labelString), {}, {}, QColor(), false};
    const std::optional<CheckFinding> check = checkFindingOf(storedCodeOrZero(code));
    if (!check)
        return row;
    switch (*check) {
    case CheckFinding::Ok:
        row.value = resString(TextId::StatisticsFindingOk);
        row.marker = QColor(0, 255, 0);
        break;
    case CheckFinding::NotOk:
        row.value = resString(TextId::StatisticsFindingNotOk);
        row.marker = QColor(255, 0, 0);
        break;
    case CheckFinding::Omitted: row.value = resString(thirdString); row.marker = Qt::white; break;
    }
    // Only a recognised finding gets a bordered marker.
    row.border = true;
    return row;
}

} // namespace

TestDataPanel TestDataPanel::fromCurrentTest(const Recordset &tests, const QLocale &locale)
{
    const auto value = [&tests](ColumnId column) { return fieldValue(tests, column); };
    TestDataPanel panel;
    const QVariant befund = value(ColumnId::Finding);
    // The finding row is bordered only when FindingColour gives a valid colour; otherwise its
    // marker takes the frame's colour without a border.
    panel.finding = {resString(TextId::PanelFinding),
                     FindingText(befund),
                     {},
                     FindingColour(befund),
                     FindingColour(befund).isValid()};
    const QVariant storedKind = value(ColumnId::TestKind);
    panel.title = GridTestKindText(storedKind);
    // A kind that testKindOf does not recognise keeps the title from GridTestKindText and adds no
    // rows; the padding below then makes four empty rows.
    const std::optional<TestKind> kind = testKindOf(storedCodeOrZero(storedKind));
    if (kind) {
        switch (*kind) {
        case TestKind::Serviceability:
            panel.title += QStringLiteral(" (") + value(ColumnId::GasType).toString() + u')';
            panel.rows << measured(TextId::PanelPressure, value(ColumnId::EndPressure), 1, locale)
                       << Row{resString(TextId::PanelFlowRate),
                              number(value(ColumnId::Flow), 1, locale),
                              resString(TextId::UnitLitresPerHour), Qt::white, true};
            break;
        case TestKind::Load:
            // Load tests show whole millibars (0 decimals), tightness tests one decimal.
            panel.rows << measured(TextId::PanelStartPressure, value(ColumnId::Pressure), 0, locale)
                       << measured(TextId::PanelEndPressure, value(ColumnId::EndPressure), 0,
                                   locale);
            break;
        case TestKind::Tightness:
            panel.rows << measured(TextId::PanelStartPressure, value(ColumnId::Pressure), 1, locale)
                       << measured(TextId::PanelEndPressure, value(ColumnId::EndPressure), 1,
                                   locale);
            break;
        case TestKind::Regulator:
            panel.rows << regulatorRow(TextId::PanelFlowPressure,
                                       value(ColumnId::FlowPressure), locale)
                       << regulatorRow(TextId::PanelStaticPressure,
                                       value(ColumnId::StaticPressure), locale)
                       << regulatorRow(TextId::PanelSafetyShutOffTest,
                                       value(ColumnId::RegulatorPressure), locale)
                       << checkRow(TextId::PanelLockUp, value(ColumnId::ZeroShutOffFinding),
                                   TextId::ValueNotApplicable);
            // Regulator tests replace the finding row with the low-flow safety device check, whose
            // third state reads as missing rather than not applicable.
            panel.finding = checkRow(TextId::PanelLowPressureCutoff,
                                     value(ColumnId::GasShortageFinding), TextId::ValueMissing);
            break;
        }
    }
    // Serviceability, load and tightness tests fill two rows and regulator tests four. This pads
    // up to the four rows TestDataView expects; Row{} shows empty in the frame's colour, without a
    // border.
    while (panel.rows.size() < 4)
        panel.rows << Row{};

    const QString pipeVolume = value(ColumnId::PipeVolume).toString().trimmed();
    // The further values appear only for serviceability tests that have a non-empty pipe volume.
    panel.extraShown = kind == TestKind::Serviceability && !pipeVolume.isEmpty();
    if (panel.extraShown) {
        // The line volume reads as "0.0"; the other three show the number as stored, since a
        // rounded leak rate or reference pressure is another statement than the instrument's.
        const QString refDruck = value(ColumnId::ReferencePressure).toString().trimmed();
        // Only the exact trimmed text "23" picks the first title; any other reference pressure,
        // empty included, picks the second.
        panel.extraTitle = resString(refDruck == QLatin1String("23") ? TextId::MeasuredValuesG5952
                                                                     : TextId::MeasuredValuesVp952);
        // The pipe volume reads as an upper bound with one decimal: "< " before the formatted
        // number. These rows have no border, and the view hides their markers.
        panel.extraRows << Row{resString(TextId::PipeVolume) + u':',
                               QStringLiteral("< ") + number(pipeVolume, 1, locale),
                               resString(TextId::UnitLitres),
                               {},
                               false}
                        << Row{resString(TextId::MeasuringTime) + u':',
                               ValueText::numberText(value(ColumnId::MeasuringTime).toString(), locale),
                               resString(TextId::UnitMinutes),
                               {},
                               false}
                        << Row{resString(TextId::ReferencePressureShort) + u':',
                               ValueText::numberText(refDruck, locale),
                               resString(TextId::UnitMillibar),
                               {},
                               false}
                        << Row{resString(TextId::LeakRate) + u':',
                               ValueText::numberText(value(ColumnId::LeakRate).toString(), locale),
                               resString(TextId::UnitLitresPerHour),
                               {},
                               false};
    }
    return panel;
}
