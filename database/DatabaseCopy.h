#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class Database;

// Copies the program's tables from one database into another, engine to engine, with the same
// keys, and tells whether both hold the same: rows counted and summed up table by table.
namespace DatabaseCopy {

struct TableSummary
{
    QString table;
    qint64 rows = 0;
    QByteArray checksum; // SHA-256 over the rows in key order, values in one written form

    bool operator==(const TableSummary &other) const = default;
};

// True when no test, customer, client or inspector is stored (a new database holds its test
// kinds and version only).
bool isEmpty(Database &database);

// Copies every row of the program's tables from source into target, whose tables exist and
// hold nothing but what a new database holds, and compares both table by table before the
// target's transaction commits. progress, when given, hears the rows copied so far. Returns
// the tables' summaries. Throws RuntimeErrorException, also when the copy differs (3000); the
// target then stays as it was.
QList<TableSummary> copyTables(Database &source, Database &target,
                               const std::function<void(qint64 rows)> &progress = {});

// Row count and checksum of each of the program's tables, over the columns both databases
// have: a column one engine has and the other lacks does not count.
QList<TableSummary> summarise(Database &database, Database &other);

} // namespace DatabaseCopy
