/*
 * Builds the data for a curve chart from a stored curve text without drawing anything. DrawCurve
 * decodes the text, chooses the value-axis range and the label decimals by test kind, and places
 * the samples at equal steps in minutes. PressureChart and FlowChart run DrawCurve and then add
 * the axis titles. valueLabel and timeLabel format numbers with the chart's decimal separator.
 */
#include "reports/CurveChartData.h"

#include "text/StringTable.h"
#include "model/CurveDecoder.h"
#include "model/TestKind.h"

#include <algorithm>

namespace {

QString formatNumber(double value, int decimals, QChar separator)
{
    // A negative decimals value rounds to four places and prints up to ten significant digits, so
    // 2 becomes "2" and 0.5 becomes "0.5". Mapping 0 to 0.0 keeps "-0,0" off the axis. With 1
    // decimal, 1.25 rounds half-even to "1,2".
    const double shown = roundHalfEven(value, decimals >= 0 ? decimals : 4);
    QString text = decimals >= 0 ? QString::number(shown == 0 ? 0.0 : shown, 'f', decimals)
                                 : QString::number(shown == 0 ? 0.0 : shown, 'g', 10);
    return text.replace(u'.', separator);
}

} // namespace

QString CurveChartData::valueLabel(double value) const
{
    return formatNumber(value, labelDecimals, decimalSeparator);
}

QString CurveChartData::timeLabel(double minutes) const
{
    return formatNumber(minutes, -1, decimalSeparator);
}

CurveChartData DrawCurve(const QString &curveText, qint16 measuringTime, const QString &title,
                         int testKind, float endValue, const QLocale &locale)
{
    CurveChartData chart;
    chart.title = title;
    chart.decimalSeparator = locale.decimalPoint().at(0);
    const std::optional<TestKind> kind = testKindOf(testKind);
    chart.labelDecimals = kind == TestKind::Load ? 0 : kind == TestKind::Regulator ? -1 : 1;

    const Curve curve = DecodeCurve(curveText, endValue, locale);
    // A curve that cannot be decoded leaves the default axis and no points.
    if (!curve.valid)
        return chart;
    // The axis is set before the sample count is checked, so a curve with a single sample still
    // gets its range.
    chart.axis = curveAxisRange(testKind, curve.maximum, curve.minimum);

    const int n = int(curve.points.size());
    if (n < 2)
        return chart;
    chart.timeKnown = measuringTime > 0;
    // For 300 s and 11 samples the step is 300 / 60 / 10 = 0.5 minutes. Without a measuring time
    // the points span 0 to 1.
    chart.xStep = chart.timeKnown ? roundHalfEven(measuringTime / 60.0 / (n - 1), 4)
                                  : 1.0 / (n - 1);
    for (int c = 0; c < n; ++c)
        chart.points.append(QPointF(c * chart.xStep, curve.points.at(c)));
    // The four-decimal step can carry the last point a hair past the measuring time.
    chart.timeAxisMinutes = std::max(chart.timeKnown ? measuringTime / 60.0 : 1.0,
                                     chart.points.last().x());
    return chart;
}

namespace {

CurveChartData chartWithUnits(CurveChartData chart, TextId valueUnit)
{
    chart.valueAxisTitle = resString(valueUnit);
    // Without a measuring time the time axis has no numbers, so it gets no unit either.
    if (chart.timeKnown)
        chart.timeAxisTitle = resString(TextId::UnitMinutes);
    return chart;
}

} // namespace

CurveChartData PressureChart(const QString &curveText, qint16 measuringTime, const QString &title,
                             int testKind, float endPressure, const QLocale &locale)
{
    return chartWithUnits(DrawCurve(curveText, measuringTime, title, testKind, endPressure, locale),
                          TextId::UnitMillibar);
}

CurveChartData FlowChart(const QString &curveText, qint16 measuringTime, const QString &title,
                         int testKind, float endFlow, const QLocale &locale)
{
    return chartWithUnits(DrawCurve(curveText, measuringTime, title, testKind, endFlow, locale),
                          TextId::UnitLitresPerHour);
}
