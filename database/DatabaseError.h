#pragma once

#include "core/RuntimeError.h"

class QSqlError;

// Error numbers the database layer raises. They follow the numbers the original desktop engine
// used, so handlers that answer a condition by number (3001 for a filter text) keep working.
namespace DatabaseError {

enum Number : qint32 {
    General = 3000,
    InvalidArgument = 3001, // a filter or sort text that does not parse
    FileNotFound = 3024,
    ReadOnly = 3051,
    NotADatabase = 3343,
    Locked = 3260,
    ItemNotFound = 3265, // no field of that name
    NoCurrentRecord = 3021,
    NotUpdatable = 3027, // a read-only list or a computed column
    RowNotFound = 3197,  // the row changed or vanished since it was read
    NewerVersion = 3447,
    AlreadyExists = 3204,
    TransactionState = 3034,
    DiskFull = 3026,          // no space left on the disk of the file
    ServerUnavailable = 3151, // the server cannot be reached or refuses the login
    ConnectionLost = 3146,    // the server went away during the work
};

// The exception for a failed statement, with a description a user can act on.
RuntimeErrorException fromSql(const QSqlError &error, const QString &source,
                              const QString &filePath);
// The same for a statement a database server refused.
RuntimeErrorException fromServerSql(const QSqlError &error, const QString &source,
                                    const QString &server);
RuntimeErrorException make(Number number, const QString &source, const QString &description);

} // namespace DatabaseError
