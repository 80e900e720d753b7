#pragma once

#include "database/DatabaseCopy.h"
#include "settings/ServerAddress.h"

#include <QList>
#include <QString>

#include <functional>

// Moves the program's database between a file and a server, for a firm that starts to share
// its database or stops. The source's tests, customers, clients and inspectors stay as they were
// (it is opened as every start opens it: brought to the current version, the test kinds named in
// the running language); the target must hold nothing yet, and is written only when the copy
// compares equal to the source table by table.
namespace DatabaseMove {

using Progress = std::function<void(qint64 rows)>;

// Copies the database file to the server's database, which must be empty (its tables are made
// when missing). Refuses a file another computer holds open and a server database other
// computers are connected to. Throws RuntimeErrorException.
QList<DatabaseCopy::TableSummary> fileToServer(const QString &file, const ServerAddress &server,
                                               const Progress &progress = {});

// Copies the server's database into the new file, which must not exist yet. Refuses while
// other computers are connected to the server. Throws RuntimeErrorException; no file is left
// then.
QList<DatabaseCopy::TableSummary> serverToFile(const ServerAddress &server, const QString &file,
                                               const Progress &progress = {});

} // namespace DatabaseMove
