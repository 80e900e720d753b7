#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// The engines a database of the program lives in: the file on this computer, or a server.
enum class SqlEngine { Sqlite, Postgres };

// Turns the program's statement texts, written in the desktop database dialect of the original
// program ([name] quoting, First(), #date#, =True, * and ? wildcards, DELETE * FROM, TOP n),
// into SQLite or PostgreSQL, and converts values between their C++ form and the stored form.
// Everything the two engines write differently is here.
//
// Only fixed statement texts go through translate(); values from users or files are bound as
// parameters and never become part of a statement text.
class SqlDialect
{
public:
    static QString translate(const QString &statement, SqlEngine engine = SqlEngine::Sqlite);

    // The column that names a row of table for writing it back: SQLite's rowid, which every
    // file has, or the key column the server's tables are made with.
    static QString rowKey(const QString &table, SqlEngine engine);
    // The statement that reads the key the last insert of this connection gave its row.
    static QString lastInsertedKey(SqlEngine engine);

    // expression as lists order and compare texts: ignoring the case of letters (SQLite's NOCASE
    // folds ASCII letters; the server folds every letter). Compared values go in through
    // caselessValue().
    static QString caseless(const QString &expression, SqlEngine engine);
    static QString caselessValue(SqlEngine engine);
    // " ASC" or " DESC", with nulls before every value going up as SQLite places them; for a term
    // that is never null (a key) the server's own place, so that its key index serves it.
    static QString direction(bool ascending, SqlEngine engine, bool mayBeNull = true);
    // expression as a column of an index that serves such an order.
    static QString indexColumn(const QString &expression, SqlEngine engine);
    // A condition that holds for no row.
    static QString never() { return QStringLiteral("1 = 0"); }

    // Dates are stored as "yyyy-MM-dd HH:mm:ss" text, so they sort and compare as text;
    // yes/no values as 0 and 1.
    static QVariant toStorage(const QVariant &value);
    static QString dateTimeToStorage(const QDateTime &dateTime);
    // Accepts the stored form, the ISO form with 'T' and a bare date; invalid on anything else.
    static QDateTime dateTimeFromStorage(QStringView text);

    // A date literal as the user's locale writes it (short date, optionally with time), or in
    // ISO form. Two-digit years fall into 1930..2029. Invalid when the text is no date.
    static QDateTime parseDateLiteral(const QString &text, const QLocale &locale = QLocale());
};
