#pragma once

#include <QString>
#include <QVariant>

class Recordset;

// What names one stored test across lists that share no row numbers: customer number,
// instrument, date and time, and whether it is still a new test. Two tests of one instrument
// may share all of these (two in one second, told apart by the instrument's measurement
// number, which is not stored): the row's key in Pruefungen, where the list has it, picks
// the right one of them.
struct TestIdentity
{
    QVariant kundenNr;
    QVariant fabNr;
    QVariant datum;
    bool newTest = false;
    qint64 rowKey = 0; // 0: not known

    // The current row of a list whose fields are the column captions.
    static TestIdentity ofCurrent(const Recordset &tests);

    // A filter text that keeps exactly the tests with this identity; quotes in the values
    // are literal, an empty value matches an empty one.
    QString filterText() const;
    // The position of the first row of tests with this identity, the one with the same row key
    // when there is one; -1 when none.
    int findIn(Recordset &tests) const;
    // Makes the row with the same row key current in tests narrowed by filterText(), else its
    // first row.
    void moveTo(Recordset &narrowed) const;
};
