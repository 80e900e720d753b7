#pragma once

#include <QList>
#include <QString>

class Database;
class Progress;
class Recordset;
struct StoredRow;

// The filter of a customer's filed tests (new tests are not the customer's yet: they stay in
// the new tests list with their number). The number goes in quoted, whatever it holds.
QString FiledTestsFilter(const QString &kundenNr);

// How many filed tests carry the customer number; tests is a list of tests with the captions
// of the shared tests recordset. Its filter is left as it was.
int CountFiledTests(Recordset &tests, const QString &kundenNr);

// Deletes the customers of the bookmarks (rows of customers) and the filed tests of each, in
// one transaction on connection, one progress step per customer, then rereads both lists. A
// customer that another program changed or deleted since the list was read refuses the whole
// deletion. A failure rolls customers and tests back together, rereads both lists so they show
// what the database holds, and throws.
void DeleteCustomers(Database &connection, Recordset &customers, Recordset &tests,
                     const QList<int> &bookmarks, Progress *progress);

// Deletes the customer row of key, provided it still holds before, and the filed tests of its
// number, inside the caller's transaction. Throws on failure, so the caller can roll back.
void DeleteCustomerAndFiledTests(Database &connection, qint64 key, const StoredRow &before);
