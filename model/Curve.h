#pragma once

#include <QList>
#include <QString>

// A curve of a test, read from its stored text "MAX:MIN:N:V1:V2:...:" (every number in tenths of
// the unit) with the test's end value appended.
struct Curve
{
    bool valid = false;      // false for an empty or unreadable text; nothing else is set then
    double maximum = 0;      // unit values, four decimals
    double minimum = 0;
    int count = 0;           // points in the list, the appended end value included
    QList<double> points;    // unit values in text order, the end value last
    QString pointList;       // the values part as text ("240:247:254:250:")
};
