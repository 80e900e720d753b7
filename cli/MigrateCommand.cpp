/*
 * Runs the migrate command in one of three modes. With a FILE it adds the contents of a Windows
 * program database to the current database; --to-server copies this installation's database file
 * to a PostgreSQL server, and --to-file copies a server's database into a new file. The two copies
 * print a table-by-table summary and report progress to standard error through reportProgress.
 * Failures are shown through ErrorReport and give 1.
 */
#include "cli/MigrateCommand.h"

#include "cli/Command.h"
#include "database/DatabaseMove.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/ProgramDatabase.h"
#include "masterdata/import/DatabaseMigration.h"
#include "masterdata/import/MdbSource.h"
#include "settings/FileLocations.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

// Every so many rows the copy says how far it is.
constexpr qint64 progressStep = 50000;

void printSummary(const QList<DatabaseCopy::TableSummary> &summary, const QString &target)
{
    for (const DatabaseCopy::TableSummary &table : summary) {
        // The checksum is shortened to its first 16 hex characters for display.
        printLine(QStringLiteral("  %1 %2 rows, checksum %3")
                      .arg(table.table, -14)
                      .arg(table.rows)
                      .arg(QString::fromLatin1(table.checksum.toHex().left(16))));
    }
    // Printed only once the copy has returned its summary.
    printLine(QStringLiteral("done: %1 holds the same as the source, table by table").arg(target));
}

void reportProgress(qint64 rows)
{
    // reported keeps the last count across calls, so a line is printed each time the count crosses
    // a multiple of 50000: going from 49990 to 50010 prints "50010 rows copied".
    static qint64 reported = 0;
    if (rows / progressStep != reported / progressStep)
        std::fprintf(stderr, "%lld rows copied\n", static_cast<long long>(rows));
    reported = rows;
}

} // namespace

int runMigrateCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds the tests, customers, clients and inspectors of FILE, a database of the Windows "
        "program (.mdb, any version), to the current database. Tests with a date and "
        "instrument number already present, customers with a number already present and "
        "names already listed are skipped, so running it twice adds nothing.\n"
        "With --to-server, copies the database file of this installation to an empty database "
        "on a PostgreSQL server; with --to-file, copies the server's database (the one the "
        "settings choose, or --from-server) into a new database file. Both compare row counts "
        "and checksums table by table before they say done, and refuse a target that holds "
        "data or other computers working on the server. The source stays as it is. The "
        "password comes from the URL or from the password file ~/.pgpass."));
    parser.addHelpOption();
    const QCommandLineOption toServer(QStringLiteral("to-server"),
                                      QStringLiteral("copy the database file to the server"),
                                      QStringLiteral("postgresql://user@host:port/database"));
    const QCommandLineOption toFile(QStringLiteral("to-file"),
                                    QStringLiteral("copy the server's database to a new file"),
                                    QStringLiteral("FILE"));
    const QCommandLineOption fromServer(
        QStringLiteral("from-server"),
        QStringLiteral("the server to copy from with --to-file (default: the settings' server)"),
        QStringLiteral("URL"));
    parser.addOptions({toServer, toFile, fromServer});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the .mdb file"));
    if (!parser.parse(QStringList{QStringLiteral("lumetra4 migrate")} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        printLine(parser.helpText().trimmed());
        return 0;
    }
    // A copy mode and a FILE exclude each other, and exactly one of them is needed: "--to-file x
    // a.mdb" and no argument at all are both refused.
    const bool moving = parser.isSet(toServer) || parser.isSet(toFile);
    if (parser.isSet(toServer) && parser.isSet(toFile))
        return usageError(QStringLiteral("give either --to-server or --to-file"));
    if (moving != parser.positionalArguments().isEmpty() || parser.positionalArguments().size() > 1)
        return usageError(QStringLiteral("give exactly one FILE, or --to-server or --to-file"));
    try {
        if (parser.isSet(toServer)) {
            const auto server = ServerAddress::fromUrl(parser.value(toServer));
            // A URL that ServerAddress cannot read is refused before anything is copied.
            if (!server)
                return usageError(
                    QStringLiteral("not a server URL: %1").arg(parser.value(toServer)));
            printSummary(
                DatabaseMove::fileToServer(programLocations().dbFile, *server, reportProgress),
                server->url());
            return 0;
        }
        if (parser.isSet(toFile)) {
            // Uses the settings' server unless --from-server is given; an unreadable --from-server
            // URL leaves no server, which is refused.
            std::optional<ServerAddress> server = programLocations().server;
            if (parser.isSet(fromServer))
                server = ServerAddress::fromUrl(parser.value(fromServer));
            if (!server)
                return usageError(QStringLiteral("no server: choose one in the settings or give "
                                                 "--from-server URL"));
            printSummary(DatabaseMove::serverToFile(*server, parser.value(toFile), reportProgress),
                         parser.value(toFile));
            return 0;
        }
        // The .mdb source is opened before the program database.
        MdbSource source(parser.positionalArguments().first());
        DatabaseSession session;
        openProgramDatabase(session, programConnectionString(programLocations()));
        printLine(MigrationMessage(MigrateDatabase(session.dbConnection, source)));
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return 1;
    }
    return 0;
}
