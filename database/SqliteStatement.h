#pragma once

#include "database/RecordsetFilter.h"

#include <QString>
#include <QVariant>

#include <vector>

class Database;
struct sqlite3_stmt;

// One statement run straight through SQLite on a connection of the program: for reading long
// lists without Qt SQL's row cache, and for binding filter terms (RecordsetFilter::sql) that the
// database hands back to the program. Failures throw as every database error does.
class SqliteStatement
{
public:
    SqliteStatement(Database &database, const QString &text,
                    const std::vector<RecordsetFilter::SqlParameter> &parameters = {});
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Steps to the next row; false after the last.
    bool next();
    // A column of the current row in its stored form: integer, real, text or null.
    QVariant value(int column) const;
    qint64 integer(int column) const;
    sqlite3_stmt *handle() const { return m_statement; }

private:
    [[noreturn]] void failed() const;

    Database &m_database;
    sqlite3_stmt *m_statement = nullptr;
};
