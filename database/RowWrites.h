#pragma once

#include "database/ColumnId.h"

#include <QStringList>
#include <QVariantList>

class Database;
class Recordset;

// One row of one table as the program writes it: stored columns and their values.
struct StoredRow
{
    QString table;
    QStringList columns;
    QVariantList values;

    // The columns of table that the list's fields read, with values (in the fields' order).
    static StoredRow ofList(const Recordset &list, const QString &table,
                            const QVariantList &values);
    // The same columns with the list's current values, as read.
    static StoredRow current(const Recordset &list, const QString &table);
    // The stored columns of these ids (all of one table) with the list's current values.
    static StoredRow of(const Recordset &list, std::initializer_list<ColumnId> ids);
};

// Single-row writes by key. Each states the row's previous state in its WHERE, so a row that
// another program changed or deleted since it was read is reported (3197) and never
// overwritten. They run inside the caller's transaction.
namespace RowWrites {

// Adds the row; returns its key.
qint64 insert(Database &database, const StoredRow &row);
// Changes the row of key that still holds before (same table and columns) to after.
void update(Database &database, qint64 key, const StoredRow &before, const StoredRow &after);
// Deletes the row of key that still holds before.
void remove(Database &database, qint64 key, const StoredRow &before);

} // namespace RowWrites
