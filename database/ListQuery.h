#pragma once

#include "database/RecordsetFilter.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class Database;
struct sqlite3_stmt;

// One statement of a long list: run straight through SQLite on a file, without Qt SQL's row
// cache, binding filter terms (RecordsetFilter::sql) that SQLite hands back to the program; on
// a server through Qt SQL, reading forward only. Failures throw as every database error does.
class ListQuery
{
public:
    ListQuery(Database &database, const QString &text,
              const std::vector<RecordsetFilter::SqlParameter> &parameters = {});
    ~ListQuery();
    ListQuery(const ListQuery &) = delete;
    ListQuery &operator=(const ListQuery &) = delete;

    // Steps to the next row; false after the last.
    bool next();
    // A column of the current row in its stored form: integer, real, text or null.
    QVariant value(int column) const;
    qint64 integer(int column) const;

private:
    [[noreturn]] void failed() const;

    Database &m_database;
    sqlite3_stmt *m_statement = nullptr;
    std::optional<QSqlQuery> m_serverQuery;
};
