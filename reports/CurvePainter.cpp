/*
 * Draws a CurveChartData into a target rectangle with a QPainter. The font size comes from the
 * target's size; the title, the value labels and the axis titles are measured first and the plot
 * area is what remains. Grid lines, labels, the frame and then the curve are drawn in that order.
 * save() and restore() hand the painter back in its earlier state. sideBySide splits an area into
 * two equal rectangles for two charts.
 */
#include "reports/CurvePainter.h"

#include "reports/CurveChartData.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A step of 1, 2 or 5 times a power of ten that divides range into about `ticks` parts.
double niceStep(double range, int ticks)
{
    // For a range of 7 in 5 parts, the rough step 1.4 gives a power of 1 and a step of 2. For 0.4,
    // the rough step 0.08 passes 1, 2 and 5 times 0.01, so the step is 0.1. The range must be
    // positive.
    const double rough = range / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10 * power;
}

} // namespace

void paintCurve(QPainter &painter, const QRectF &target, const CurveChartData &chart)
{
    // The function returns before save() here, so there is nothing to restore.
    if (target.width() < 4 || target.height() < 4)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(target);
    painter.fillRect(target, Qt::white);
    // On white, whatever the palette: a widget's painter starts with the palette's text colour,
    // which a dark palette makes white.
    painter.setPen(Qt::black);

    QFont font = painter.font();
    // The pixel size is the smaller of height / 16 and width / 24, at least 1; a 480 × 320 target
    // gives 20.
    font.setPixelSize(std::max(1, int(std::min(target.height() / 16, target.width() / 24))));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height();
    // The line width grows with the font but never falls below half a pixel.
    const double pen = std::max(lineHeight / 14, 0.5);

    QFont titleFont = font;
    titleFont.setBold(true);
    const double titleHeight = chart.title.isEmpty() ? lineHeight / 2 : lineHeight * 1.4;
    const CurveAxis &axis = chart.axis;
    double labelWidth = 0;
    // Every major label is measured, so the left margin fits the widest one.
    for (int i = 0; i <= axis.majorDivisions; ++i) {
        const double value = axis.minimum + (axis.maximum - axis.minimum) * i
                                                / axis.majorDivisions;
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(chart.valueLabel(value)));
    }
    const double axisTitleWidth = chart.valueAxisTitle.isEmpty() ? 0 : lineHeight * 1.2;
    const double timeTitleHeight = chart.timeAxisTitle.isEmpty() ? 0 : lineHeight;
    // Left margin: value-axis title, labels and a gap. Top: the title. Right: one line. Bottom:
    // 1.6 lines for the time labels plus the time-axis title.
    const QRectF plot = target.adjusted(axisTitleWidth + labelWidth + lineHeight * 0.6,
                                        titleHeight, -lineHeight,
                                        -lineHeight * 1.6 - timeTitleHeight);
    // The title names the chart even when there is no room left for the curve.
    painter.setFont(titleFont);
    painter.drawText(QRectF(target.left(), target.top(), target.width(), titleHeight),
                     Qt::AlignCenter, chart.title);
    painter.setFont(font);
    // Every return after save() must restore the painter first.
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return;
    }
    if (!chart.valueAxisTitle.isEmpty()) {
        painter.save();
        // The axis title is drawn at the left edge, turned to read upwards, and centred on the
        // plot's height.
        painter.translate(target.left() + lineHeight * 0.2, plot.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), lineHeight),
                         Qt::AlignCenter, chart.valueAxisTitle);
        painter.restore();
    }

    const double span = axis.maximum - axis.minimum;
    // A time axis of 0 minutes is treated as 1, so toPlot never divides by zero.
    const double minutes = chart.timeAxisMinutes > 0 ? chart.timeAxisMinutes : 1.0;
    auto toPlot = [&](const QPointF &point) {
        return QPointF(plot.left() + point.x() / minutes * plot.width(),
                       plot.bottom() - (point.y() - axis.minimum) / span * plot.height());
    };

    // Value axis: major grid lines with labels, minor ticks between them.
    const int minorLines = axis.majorDivisions * axis.minorDivisions;
    // With 4 major and 2 minor divisions there are 9 lines from bottom to top, and every second
    // one is a labelled major line.
    for (int i = 0; i <= minorLines; ++i) {
        const double y = plot.bottom() - plot.height() * i / minorLines;
        const bool major = i % axis.minorDivisions == 0;
        painter.setPen(QPen(major ? QColor(200, 200, 200) : QColor(235, 235, 235), pen / 2));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (!major)
            continue;
        painter.setPen(QPen(Qt::black, pen));
        const double value = axis.minimum + span * i / minorLines;
        painter.drawText(QRectF(plot.left() - labelWidth - lineHeight * 0.4, y - lineHeight / 2,
                                labelWidth, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, chart.valueLabel(value));
    }

    // Time axis in minutes; without a measuring time it carries no numbers.
    if (chart.timeKnown) {
        const double step = niceStep(minutes, 5);
        // A thousandth of a step of tolerance keeps the last tick when the repeated additions fall
        // slightly short of the end; 5 minutes with a step of 1 gives ticks at 0 to 5.
        for (double t = 0; t <= minutes + step / 1000; t += step) {
            const double x = plot.left() + t / minutes * plot.width();
            painter.setPen(QPen(QColor(200, 200, 200), pen / 2));
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            painter.setPen(QPen(Qt::black, pen));
            // Each time label gets four label widths, centred on its tick.
            painter.drawText(QRectF(x - labelWidth * 2, plot.bottom() + lineHeight * 0.2,
                                    labelWidth * 4, lineHeight),
                             Qt::AlignHCenter | Qt::AlignTop, chart.timeLabel(t));
        }
    }
    painter.setPen(QPen(Qt::black, pen));
    if (!chart.timeAxisTitle.isEmpty()) {
        painter.drawText(QRectF(plot.left(), plot.bottom() + lineHeight * 1.3, plot.width(),
                                lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, chart.timeAxisTitle);
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    if (chart.points.size() >= 2) {
        QPainterPath path(toPlot(chart.points.first()));
        for (qsizetype i = 1; i < chart.points.size(); ++i)
            path.lineTo(toPlot(chart.points.at(i)));
        // The clip is widened by one pen width, so a curve running along the frame is not cut in
        // half, while points outside the axis range stay off the labels.
        painter.setClipRect(plot.adjusted(-pen, -pen, pen, pen));
        painter.setPen(QPen(QColor(0, 0, 192), pen * 2, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPath(path);
    }
    painter.restore();
}

std::pair<QRectF, QRectF> sideBySide(const QRectF &area)
{
    // The gap is a fiftieth of the width: 1000 gives a gap of 20 and two halves of 490, the second
    // starting 490 before the right edge.
    const double gap = area.width() / 50;
    const double half = (area.width() - gap) / 2;
    return {QRectF(area.left(), area.top(), half, area.height()),
            QRectF(area.right() - half, area.top(), half, area.height())};
}
