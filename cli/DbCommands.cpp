/*
 * Runs the init and db-info commands, neither of which takes an argument: any argument prints the
 * usage, exiting with 0 for --help and with 2 otherwise. init creates the empty database file or,
 * when a server is configured, opens a connection to it, which creates its tables. db-info opens
 * the database and prints its location, its schema version, the row count of each table and who
 * holds it open. Database failures are reported through ErrorReport and give 1.
 */
#include "cli/DbCommands.h"

#include "cli/Command.h"
#include "database/Database.h"
#include "database/DatabaseError.h"
#include "core/ErrorReport.h"
#include "settings/FileLocations.h"
#include "database/ProgramDatabase.h"
#include "database/Schema.h"
#include "database/ServerSessions.h"
#include "database/UserRoster.h"

#include <QSqlQuery>

namespace {

// Shared by both commands, so each failure is reported the same way and gives exit status 1.
int reportFailure(const RuntimeErrorException &exception)
{
    ErrorReport::ShowError(exception.error());
    return 1;
}

} // namespace

int runInitCommand(const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        printLine(QStringLiteral("Usage: lumetra4 init\n"
                                 "Creates the home folder ($LUMETRA4_HOME or the default) with "
                                 "an empty database of the current version, or the tables in "
                                 "the empty database of the chosen server. An existing "
                                 "database is never touched."));
        return arguments.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const FileLocations where = programLocations();
    try {
        // A configured server takes the place of the file, so no file is created in that case.
        if (where.server) {
            // The server's tables are made on the first connection.
            Database db;
            openDatabaseConnection(db, programConnectionString(where));
            printLine(QStringLiteral("ready %1").arg(db.filePath()));
            return 0;
        }
        // Only reached without a server; success is printed after the try block.
        Schema::createEmptyDatabase(where.dbFile);
    } catch (const RuntimeErrorException &exception) {
        return reportFailure(exception);
    }
    printLine(QStringLiteral("created %1").arg(where.dbFile));
    return 0;
}

int runDbInfoCommand(const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        printLine(QStringLiteral("Usage: lumetra4 db-info\n"
                                 "Prints the database (file or server), its schema version, the "
                                 "rows of each table and the connections that hold it open."));
        return arguments.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const FileLocations where = programLocations();
    try {
        Database db;
        openDatabaseConnection(db, programConnectionString(where));
        printLine(QStringLiteral("database: %1").arg(db.filePath()));
        printLine(QStringLiteral("version:  %1").arg(Schema::storedVersion(db)));
        for (const QString &table : Schema::tableNames()) {
            // Each table is counted on its own, with the name in brackets.
            QSqlQuery query = db.select(QStringLiteral("SELECT count(*) FROM [%1]").arg(table));
            // "-" is printed when the count query gives no row.
            printLine(QStringLiteral("  %1 %2").arg(table, -14)
                          .arg(query.next() ? query.value(0).toString() : QStringLiteral("-")));
        }
        // A server shows the other computers' sessions; a file shows its roster, which includes
        // this command's own connection.
        if (db.isServer()) {
            printLine(QStringLiteral("other computers connected:"));
            for (const QString &computer : ServerSessions::otherComputers(db))
                printLine(QStringLiteral("  ") + computer);
        } else {
            printLine(QStringLiteral("roster (this command included):"));
            for (const UserRoster::Entry &entry : UserRoster::entries(where.dbFile))
                printLine(QStringLiteral("  %1 (%2)").arg(entry.computerName, entry.userName));
        }
    } catch (const RuntimeErrorException &exception) {
        return reportFailure(exception);
    }
    return 0;
}
