#pragma once

#include <QString>
#include <QVariant>

class Recordset;

// What names one stored test across lists that share no row numbers: customer number,
// instrument, date and time, and whether it is still a new test.
struct TestIdentity
{
    QVariant kundenNr;
    QVariant fabNr;
    QVariant datum;
    bool newTest = false;

    // The current row of a list whose fields are the column captions.
    static TestIdentity ofCurrent(const Recordset &tests);

    // A filter text that keeps exactly the tests with this identity; quotes in the values
    // are literal, an empty value matches an empty one.
    QString filterText() const;
    // The position of the first row of tests with this identity; -1 when none.
    int findIn(Recordset &tests) const;
};
