#include "database/DatabaseCopy.h"

#include "database/Database.h"
#include "database/DatabaseError.h"
#include "database/Schema.h"
#include "text/StringTable.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Rows per INSERT: fewer statements, far below either engine's limit of bound values.
constexpr int rowsPerInsert = 100;

// The key column of table in the target's tables; a file names the same column rowid too.
QString keyColumn(const QString &table)
{
    return SqlDialect::rowKey(table, SqlEngine::Postgres).section(u'.', 1);
}

// The columns both databases have, by lower-case name, key first, the rest sorted.
QStringList commonColumns(Database &one, Database &other, const QString &table)
{
    const auto first = one.declaredTypes(table);
    const auto second = other.declaredTypes(table);
    const QString key = keyColumn(table).toLower();
    QStringList columns;
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (it.key() != key && second.contains(it.key()))
            columns << it.key();
    }
    std::sort(columns.begin(), columns.end());
    return columns;
}

// The key as the database reads it: a file of an older release may lack the key column, but
// every file row has its rowid.
QString keyExpression(Database &database, const QString &table)
{
    const QString key = keyColumn(table);
    return database.declaredTypes(table).contains(key.toLower()) ? key : QStringLiteral("rowid");
}

QString selectRows(Database &database, const QString &table, const QStringList &columns)
{
    const QString key = keyExpression(database, table);
    // The key's order as the engine's key index gives it, so that neither engine sorts the table.
    return QStringLiteral("SELECT %1%2 FROM %3 ORDER BY %1%4")
        .arg(key,
             columns.isEmpty() ? QString()
                               : QStringLiteral(", ") + columns.join(QStringLiteral(", ")),
             table, SqlDialect::direction(true, database.engine(), false));
}

// One written form for a value, whichever engine read it: whole numbers without a point,
// other numbers with every digit that tells them apart.
void addValue(QCryptographicHash &hash, const QVariant &value)
{
    if (value.isNull()) {
        hash.addData(QByteArrayView("\x01N", 2));
        return;
    }
    QByteArray text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        text = std::floor(number) == number && std::abs(number) < 1e15
                   ? QByteArray::number(qint64(number))
                   : QByteArray::number(number, 'g', 17);
        break;
    }
    default: text = value.toString().toUtf8();
    }
    hash.addData(QByteArrayView("\x01V", 2));
    hash.addData(text);
}

void copyTable(Database &source, Database &target, const QString &table, qint64 &copied,
               const std::function<void(qint64)> &progress)
{
    const QStringList columns = commonColumns(source, target, table);
    const int width = int(columns.size()) + 1;
    QSqlQuery rows = source.select(selectRows(source, table, columns));
    const QString head = QStringLiteral("INSERT INTO %1 (%2%3) VALUES ")
                             .arg(table, keyColumn(table),
                                  columns.isEmpty()
                                      ? QString()
                                      : QStringLiteral(", ") + columns.join(QStringLiteral(", ")));
    const QString oneRow = u'(' + QStringLiteral("?, ").repeated(width).chopped(2) + u')';
    QVariantList values;
    int pending = 0;
    const auto flush = [&] {
        if (pending == 0)
            return;
        QStringList marks(pending, oneRow);
        target.execute(head + marks.join(QStringLiteral(", ")), values);
        copied += pending;
        values.clear();
        pending = 0;
        if (progress)
            progress(copied);
    };
    while (rows.next()) {
        for (int i = 0; i < width; ++i)
            values << rows.value(i);
        if (++pending == rowsPerInsert)
            flush();
    }
    flush();
    if (target.isServer() && keyColumn(table) != QLatin1String("PRF_Pruefart")) {
        // The server's key counter goes on after the keys copied in (1 = 0 is false, written so
        // because the dialect takes the word false for a yes/no column's 0).
        target.execute(
            QStringLiteral("SELECT setval(CAST(pg_get_serial_sequence(?, ?) AS regclass), "
                           "coalesce((SELECT max(%1) FROM %2), 0) + 1, 1 = 0)")
                .arg(keyColumn(table), table),
            {table.toLower(), keyColumn(table).toLower()});
    }
}

// The tables a new database already fills: the test kinds and the version.
bool isProgramsOwn(const QString &table)
{
    return table == QLatin1String("Pruefarten") || table == QLatin1String("DatenbankINI");
}

} // namespace

bool DatabaseCopy::isEmpty(Database &database)
{
    for (const QString &table : Schema::tableNames()) {
        if (isProgramsOwn(table) || !database.hasTable(table))
            continue;
        QSqlQuery any = database.select(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table));
        if (any.next())
            return false;
    }
    return true;
}

QList<DatabaseCopy::TableSummary> DatabaseCopy::copyTables(
    Database &source, Database &target, const std::function<void(qint64)> &progress)
{
    Transaction transaction(target);
    for (const QString &table : Schema::tableNames()) {
        if (isProgramsOwn(table))
            target.execute(QStringLiteral("DELETE FROM %1").arg(table));
    }
    qint64 copied = 0;
    for (const QString &table : Schema::tableNames())
        copyTable(source, target, table, copied, progress);
    const QList<TableSummary> copiedSummary = summarise(target, source);
    const QList<TableSummary> sourceSummary = summarise(source, target);
    for (qsizetype i = 0; i < sourceSummary.size(); ++i) {
        const TableSummary &expected = sourceSummary.at(i);
        const TableSummary &found = copiedSummary.at(i);
        if (expected != found) {
            throw DatabaseError::make(DatabaseError::General, QStringLiteral("Copy"),
                                      resString(TextId::ErrorCopyDiffers)
                                          .arg(target.filePath(), expected.table)
                                          .arg(expected.rows)
                                          .arg(found.rows));
        }
    }
    transaction.commit();
    return sourceSummary;
}

QList<DatabaseCopy::TableSummary> DatabaseCopy::summarise(Database &database, Database &other)
{
    QList<TableSummary> summaries;
    for (const QString &table : Schema::tableNames()) {
        TableSummary summary{table, 0, {}};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const QStringList columns = commonColumns(database, other, table);
        QSqlQuery rows = database.select(selectRows(database, table, columns));
        while (rows.next()) {
            for (int i = 0; i <= columns.size(); ++i)
                addValue(hash, rows.value(i));
            ++summary.rows;
        }
        summary.checksum = hash.result();
        summaries << summary;
    }
    return summaries;
}
