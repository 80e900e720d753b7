#include "database/DatabaseMove.h"

#include "database/Database.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "database/ProgramDatabase.h"
#include "database/Schema.h"
#include "database/ServerSessions.h"
#include "database/UserRoster.h"
#include "text/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

const QString source = QStringLiteral("Move");

void requireEmpty(Database &target)
{
    if (!DatabaseCopy::isEmpty(target)) {
        throw DatabaseError::make(DatabaseError::AlreadyExists, source,
                                  resString(TextId::ErrorTargetNotEmpty).arg(target.filePath()));
    }
}

} // namespace

QList<DatabaseCopy::TableSummary> DatabaseMove::fileToServer(const QString &file,
                                                             const ServerAddress &server,
                                                             const Progress &progress)
{
    DatabaseSession from;
    openProgramDatabase(from, Database::BuildConnectionString(file));
    Database to;
    openDatabaseConnection(to, Database::BuildConnectionString(server));
    const ServerSessions::ExclusiveUse alone(to);
    requireEmpty(to);
    const auto summary = DatabaseCopy::copyTables(from.dbConnection, to, progress);
    // The server plans its first lists with figures of the tables as they are now, and counts
    // from indexes alone once it knows every row is visible, without waiting for autovacuum.
    for (const QString &table : Schema::tableNames())
        to.execute(QStringLiteral("VACUUM (ANALYZE) %1").arg(table));
    return summary;
}

QList<DatabaseCopy::TableSummary> DatabaseMove::serverToFile(const ServerAddress &server,
                                                             const QString &file,
                                                             const Progress &progress)
{
    DatabaseSession from;
    openProgramDatabase(from, Database::BuildConnectionString(server));
    // Nobody may write while the copy is read and compared.
    const ServerSessions::ExclusiveUse alone(from.dbConnection);
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
        throw DatabaseError::make(DatabaseError::AlreadyExists, source,
                                  resString(TextId::ErrorTargetNotEmpty).arg(file));
    }
    // Made under a name of its own and linked into place when complete: an interrupted move
    // leaves nothing that looks like a database.
    const QString partial = file + QStringLiteral(".part");
    const auto discard = [&partial] {
        QFile::remove(partial);
        QFile::remove(UserRoster::rosterFile(partial));
    };
    discard();
    QList<DatabaseCopy::TableSummary> summary;
    try {
        Schema::createEmptyDatabase(partial);
        Database to;
        to.open(Database::BuildConnectionString(partial));
        summary = DatabaseCopy::copyTables(from.dbConnection, to, progress);
        to.close();
        if (::link(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData())
            != 0) {
            throw DatabaseError::make(DatabaseError::AlreadyExists, source,
                                      resString(TextId::ErrorTargetNotEmpty).arg(file));
        }
    } catch (...) {
        discard();
        throw;
    }
    discard();
    return summary;
}
