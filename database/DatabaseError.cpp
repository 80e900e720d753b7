/*
 * Turns driver errors into RuntimeErrorException values that carry one of the program's error
 * numbers and a message a user can act on, naming the file or the server. make is the one place
 * where the database layer builds its exceptions; fromSql reads SQLite result codes and
 * fromServerSql reads the server's SQLSTATE text.
 */
#include "database/DatabaseError.h"
#include "text/StringTable.h"

#include <QSqlError>

namespace DatabaseError {

RuntimeErrorException make(Number number, const QString &source, const QString &description)
{
    return RuntimeErrorException(number, source, description);
}

RuntimeErrorException fromSql(const QSqlError &error, const QString &source,
                              const QString &filePath)
{
    // SQLite's primary result codes sit in the low byte of the extended code.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    // The driver's own text is preferred, and Qt's combined text stands in when the driver gave
    // none. Only the General case and the damaged-file message show this detail.
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // Any code not listed falls to General, so an unknown failure still throws, with the driver's
    // wording.
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return make(Locked, source,
                    resString(TextId::ErrorDatabaseLocked).arg(filePath));
    case 8: // SQLITE_READONLY
        return make(ReadOnly, source,
                    resString(TextId::ErrorDatabaseReadOnly).arg(filePath));
    case 13: // SQLITE_FULL
        return make(DiskFull, source, resString(TextId::ErrorDiskFull).arg(filePath));
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return make(NotADatabase, source,
                    resString(TextId::ErrorDatabaseDamaged).arg(filePath, detail));
    default:
        return make(General, source, detail);
    }
}

RuntimeErrorException fromServerSql(const QSqlError &error, const QString &source,
                                    const QString &server)
{
    // The server names its conditions by SQLSTATE.
    const QString state = error.nativeErrorCode();
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // These states share the number Locked with a busy file, so handlers that answer by number
    // treat both alike.
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01")
        || state == QLatin1String("40001"))
        return make(Locked, source, resString(TextId::ErrorDatabaseLocked).arg(server));
    if (state == QLatin1String("53100"))
        return make(DiskFull, source, resString(TextId::ErrorDiskFull).arg(server));
    if (state == QLatin1String("25006") || state == QLatin1String("42501"))
        return make(ReadOnly, source, resString(TextId::ErrorDatabaseReadOnly).arg(server));
    // Whole classes are matched by prefix: any state that starts with these letters counts as a
    // lost connection. These are tested after the exact states above.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return make(ConnectionLost, source, resString(TextId::ErrorServerLost).arg(server));
    return make(General, source, detail);
}

} // namespace DatabaseError
