/*
 * Turns a curve into colon-separated text in tenths: maximum, minimum, sample count, then every
 * sample. BuildCurve takes one series out of a decoded block, and CurveTextOfTenths formats any
 * list of tenths.
 */
#include "sync/CurveText.h"

#include "sync/InstrumentCatalogue.h"
#include "sync/NumberText.h"

QString BuildCurve(const DecodedBlock &block, int s, const QLocale &locale)
{
    // A block without values, or a series index outside seriesCount, yields an empty curve.
    if (block.header.valuesEnd == block.header.valuesStart || s < 0
        || s >= block.header.seriesCount)
        return QString();
    const bool bar = InstrumentCatalogue::isBar(block.series[s].unitCode);
    const int count = block.sampleCount();
    QList<double> tenths;
    tenths.reserve(count);
    for (int j = 0; j < count; ++j) {
        double value = NumberText::roundToThousandths(block.sample(s, j));
        // A bar series is scaled by 1000 after rounding, so 0.0236 becomes 0.024, then 24, then
        // 240 tenths.
        if (bar)
            value *= 1000;
        tenths.append(value * 10);
    }
    return CurveTextOfTenths(tenths, locale);
}

QString CurveTextOfTenths(const QList<double> &tenths, const QLocale &locale)
{
    const auto text = [&locale](double value) {
        return NumberText::fromSingle(float(value), locale) + u':';
    };
    QString samples;
    samples.reserve(tenths.size() * 8);
    // The maximum starts at 0, so an all-negative curve reports 0 as its maximum; an empty list
    // reports 0 for both and a count of 0.
    double maximum = 0;
    double minimum = tenths.isEmpty() ? 0 : tenths.first();
    for (const double value : tenths) {
        if (value > maximum)
            maximum = value;
        else if (value < minimum)
            minimum = value;
        samples += text(value);
    }
    return text(maximum) + text(minimum) + QString::number(tenths.size()) + u':' + samples;
}
