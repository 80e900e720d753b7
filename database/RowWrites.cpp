#include "database/RowWrites.h"

#include "database/Database.h"
#include "database/DatabaseError.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/SqlDialect.h"
#include "text/StringTable.h"

#include <QSqlQuery>

namespace {

const QString source = QStringLiteral("RowWrites");

QString bracketed(const QString &name)
{
    return u'[' + name + u']';
}

// "rowid = ? AND [a] IS ? AND [b] IS ?": the row of the key as it was read.
QString unchangedSince(const StoredRow &before, QVariantList &parameters, qint64 key)
{
    QStringList terms{QStringLiteral("rowid = ?")};
    parameters << key;
    for (int i = 0; i < before.columns.size(); ++i) {
        terms << bracketed(before.columns.at(i)) + QStringLiteral(" IS ?");
        parameters << before.values.value(i);
    }
    return terms.join(QStringLiteral(" AND "));
}

[[noreturn]] void changedMeanwhile()
{
    throw DatabaseError::make(DatabaseError::RowNotFound, source,
                              resString(TextId::ErrorRowChangedMeanwhile));
}

} // namespace

StoredRow StoredRow::ofList(const Recordset &list, const QString &table,
                            const QVariantList &values)
{
    StoredRow row{table, {}, {}};
    for (int i = 0; i < list.fieldCount() && i < values.size(); ++i) {
        const RecordsetField &field = list.field(i);
        if (field.table.compare(table, Qt::CaseInsensitive) != 0 || field.lazy)
            continue;
        row.columns << field.column;
        row.values << values.at(i);
    }
    return row;
}

StoredRow StoredRow::current(const Recordset &list, const QString &table)
{
    QVariantList values;
    for (int i = 0; i < list.fieldCount(); ++i)
        values << list.value(i);
    return ofList(list, table, values);
}

StoredRow StoredRow::of(const Recordset &list, std::initializer_list<ColumnId> ids)
{
    StoredRow row;
    for (ColumnId id : ids) {
        const int index = fieldIndex(list, id);
        const RecordsetField &field = list.field(index);
        row.table = field.table;
        row.columns << field.column;
        row.values << list.value(index);
    }
    return row;
}

qint64 RowWrites::insert(Database &database, const StoredRow &row)
{
    QStringList columns;
    for (const QString &column : row.columns)
        columns << bracketed(column);
    database.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(bracketed(row.table), columns.join(QStringLiteral(", ")),
                              QStringList(columns.size(), QStringLiteral("?"))
                                  .join(QStringLiteral(", "))),
                     row.values);
    QSqlQuery key = database.select(SqlDialect::lastInsertedKey(database.engine()));
    return key.next() ? key.value(0).toLongLong() : 0;
}

void RowWrites::update(Database &database, qint64 key, const StoredRow &before,
                       const StoredRow &after)
{
    QStringList assignments;
    QVariantList parameters;
    for (int i = 0; i < after.columns.size(); ++i) {
        assignments << bracketed(after.columns.at(i)) + QStringLiteral(" = ?");
        parameters << after.values.value(i);
    }
    const QString where = unchangedSince(before, parameters, key);
    const QString statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(bracketed(after.table),
                                       assignments.join(QStringLiteral(", ")), where);
    if (database.execute(statement, parameters) != 1)
        changedMeanwhile();
}

void RowWrites::remove(Database &database, qint64 key, const StoredRow &before)
{
    QVariantList parameters;
    const QString where = unchangedSince(before, parameters, key);
    if (database.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(bracketed(before.table),
                                                                       where),
                         parameters)
        != 1)
        changedMeanwhile();
}
