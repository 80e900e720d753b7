#pragma once

#include "model/Test.h"

#include <QList>

#include <functional>

class Database;

struct StoreCounts
{
    int stored = 0;
    int skipped = 0; // already in the database: same test date, instrument number and
                     // measured values
};

// Stores test records in Pruefungen as new tests, in one transaction, skipping every record
// that is already there (also from earlier in the list): a stored test of the same test date
// and instrument number with the same measured values. A record that shares only date and
// instrument number with a stored test is another test and is stored, so nothing read is ever
// taken for stored when it is not.
// afterEach runs after each record, stored or skipped. On a database error the error is
// reported (ErrorReport::ShowError), the transaction rolled back and the result is false:
// nothing of the list is stored.
bool StoreTests(Database &database, const QList<Test> &records,
                StoreCounts *counts = nullptr, const std::function<void()> &afterEach = {});
