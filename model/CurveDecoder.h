#pragma once

#include "model/Curve.h"
#include "text/Localisation.h"

#include <QLocale>
#include <QString>

// Decodes a stored curve text and appends the end value (a pressure curve ends at the test's
// end pressure, a flow curve at its flow); the end value widens maximum and minimum.
//
// Stored texts are hand-editable, so a text that lies about itself is read for what it holds:
// unreadable maximum or minimum fields come from the points, bounds that do not hold every
// point widen to them, a count above the points present shrinks to them, an unreadable point
// ends the list. A curve of fewer than two samples gives no points but keeps its maximum and
// minimum.
Curve DecodeCurve(const QString &text, float endValue, const QLocale &locale = programLocale());

// Reads one stored number written with either decimal separator, whichever language wrote it;
// then by the locale's rules without digit grouping. Returns false for anything else.
bool parseCurveNumber(const QString &text, const QLocale &locale, double *value);

// Rounds to the given decimals with halves to the even neighbour; values within a rounding
// error of a half count as the half, as decimal arithmetic would see them.
double roundHalfEven(double value, int decimals);
