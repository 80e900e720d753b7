#pragma once

#include "database/Recordset.h"

#include <QBitArray>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

class ListQuery;
struct sqlite3;

// The rows that a recordset and its clones share, and their way to and from the database.
class RecordsetData
{
public:
    struct Row
    {
        enum class Status { Unchanged, Modified, Added, Deleted, Gone };
        QList<QVariant> values;   // stored form (SqlDialect)
        QList<qint64> keys;       // one per key table; 0 where the row has none
        QList<QVariant> edited;   // non-empty while an edit is pending
        QBitArray changed;
        Status status = Status::Unchanged;
        bool editing = false;     // edited since the last update()
    };

    RecordsetData(Database *database, const QString &selectText, LockType lockType);

    // How a long list is read a page at a time (RecordsetPages): set for a plain select of
    // table columns on a database, with no grouping, when rows are written back at once.
    struct Paging
    {
        QStringList fieldSql;                  // each field's expression, long texts too
        QString from;                          // "FROM ..." with the joins
        QString where;                         // the select's own condition; empty when it has none
        QList<std::pair<QString, bool>> order; // the select's own ORDER BY: term, descending
        QStringList keyColumns;                // each key table's rowid
    };
    std::optional<Paging> paging;

    void load();
    // Keeps the row a page statement stands on (fields, then the keys) and returns its slot. A
    // row already kept keeps its pending change.
    int storeRow(const ListQuery &query);
    // Lets go of the rows no view holds, once more are kept than a few screens need.
    void releaseUnused();
    // The current stored value of a field of a row; reads long texts on demand.
    QVariant stored(int row, int field);
    void setStored(int row, int field, const QVariant &value);
    bool isVisible(int row) const;
    // Writes the pending change of the given rows; rows keep their state until all succeed.
    void write(const QList<int> &rows);
    void cancel(int row);
    void markGone(int row);

    Database *database = nullptr;
    QString selectText;
    LockType lockType = LockType::ReadOnly;
    QList<RecordsetField> fields;
    QHash<QString, int> fieldByName; // lower-case name
    QStringList keyTables;
    std::vector<Row> rows;
    QList<Recordset *> views;
    QHash<QList<qint64>, int> slotByKeys; // paged lists: the slot of each row kept
    std::vector<int> freeSlots;

private:
    void prepare();
    void preparePaging(const QStringList &fieldSql);
    void loadThroughQt();
    void loadWithKeysThroughQt();
    [[noreturn]] void sqliteFailed(sqlite3 *connection) const;
    QString loadStatement() const;
    void writeRow(Row &row);
    void resync(Row &row, int slot);
    [[noreturn]] void notUpdatable(const QString &what) const;

    QString m_prefix;
    QStringList m_expressions;
    QString m_tail;
    bool m_parsed = false;
    QHash<int, QSqlQuery> m_lazyQueries;
};
