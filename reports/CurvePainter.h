#pragma once

#include <QRectF>

#include <utility>

class QPainter;
struct CurveChartData;

// Draws a curve chart into a rectangle of any painter: a window, an image, a printed page or a
// PDF (as vectors). Fonts and lines scale with the rectangle, so the same chart reads alike on
// screen and paper.
void paintCurve(QPainter &painter, const QRectF &target, const CurveChartData &chart);

// Two charts side by side in one area (the pressure and the flow chart of a protocol): the two
// halves, equally large, with a small gap between them.
std::pair<QRectF, QRectF> sideBySide(const QRectF &area);
