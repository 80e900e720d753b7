#pragma once

#include "model/Test.h"

#include <QList>

#include <functional>

class Database;

struct StoreCounts
{
    int stored = 0;
    int skipped = 0; // already in the database (see StoreTests)
};

// Stores test records in Pruefungen as new tests, in one transaction, skipping every record
// that is already there (also from earlier in the list).
//
// A stored test is the record's test when it agrees in everything the instrument gave it:
// test date, instrument number, measured values and curves, meter number, and, while the test
// is still new, customer number (filing writes the customer's number there). Numbers are
// compared as values, so a test written in one language ("215,5") is found by a program
// running in another ("215.5"). The instrument's measurement number is not stored: within one
// run, a stored test stands for one measurement number only, so two tests of the same second
// and the same values that the instrument numbers apart are both stored. Whatever is in doubt
// is stored: a test taken for stored when it is not would be deleted on the instrument.
//
// afterEach runs after each record, stored or skipped. On a database error the error is
// reported (ErrorReport::ShowError), the transaction rolled back and the result is false:
// nothing of the list is stored.
bool StoreTests(Database &database, const QList<Test> &records,
                StoreCounts *counts = nullptr, const std::function<void()> &afterEach = {});

// Whether two texts of a number the synchronisation writes (measuring time, reference pressure,
// leak rate, pipe volume, one field of a curve) hold the same value, whichever decimal
// separator each was written with; texts that are no numbers are compared as texts.
bool SameNumberText(const QString &a, const QString &b);

// Whether two curve texts hold the same samples, field by field as SameNumberText.
bool SameCurveText(const QString &a, const QString &b);
