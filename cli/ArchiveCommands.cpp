/*
 * Three command-line subcommands, each returning a process exit code: 0 on success or for --help,
 * 2 after printing usage for other arguments, 1 when an error was reported. archive and compact
 * open the program database and take a backup before changing it; archives only lists files.
 */
#include "cli/ArchiveCommands.h"

#include "cli/Command.h"
#include "database/Archive.h"
#include "database/Backup.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/ProgramDatabase.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Shows the exception's error and gives exit code 1.
int fail(const RuntimeErrorException &e)
{
    ErrorReport::ShowError(e.error());
    return 1;
}

} // namespace

int runArchiveCommand(const QStringList &arguments)
{
    QString target;
    bool force = false;
    for (int i = 0; i < arguments.size(); ++i) {
        // --to takes the next argument; a --to given last falls through to the usage text with
        // code 2.
        if (arguments[i] == QLatin1String("--to") && i + 1 < arguments.size()) {
            target = arguments[++i];
        } else if (arguments[i] == QLatin1String("--force-with-new-tests")) {
            force = true;
        } else {
            printLine(QStringLiteral(
                "Usage: lumetra4 archive [--to FILE] [--force-with-new-tests]\n"
                "Moves every test with its customers into a new archive database (by default\n"
                "\"Archiv vom DD_MM_YY.db\" in the archive folder) and empties the tests of the\n"
                "working database. Refuses while tests are still new, unless forced."));
            // Any other argument, --help included, prints usage.
            return arguments[i] == QLatin1String("--help") ? 0 : 2;
        }
    }
    const FileLocations where = programLocations();
    if (target.isEmpty()) {
        // The default target is the archive folder plus a name from today's date plus the archive
        // suffix.
        target = Archive::folder(where.homeFolder(), where.archiveFolder)
                 + Archive::defaultName(QDate::currentDate()) + Archive::fileSuffix;
    }
    try {
        DatabaseSession session;
        openProgramDatabase(session, programConnectionString(where));
        // Checked before the backup, so a refusal changes nothing; the two messages go to standard
        // error.
        if (!force && Archive::newTestCount(session) > 0) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(resString(TextId::ArchiveNewTestsLeft)),
                         qPrintable(resString(TextId::ArchiveAssignNewTestsFirst)));
            return 1;
        }
        // Backup precedes the archiving, so the database can be restored if archiving goes wrong.
        Backup::beforeChange(session.dbConnection,
                             Backup::Settings::read(where, IniFile(where.iniFile())));
        const Archive::Result result = Archive::archiveTests(session, target);
        // An interrupted run reports the file and the tests actually moved instead of the summary.
        if (result.finishedInterrupted) {
            printLine(resString(TextId::ArchiveFinishedInterrupted)
                          .arg(result.file)
                          .arg(result.tests));
        } else {
            printLine(QStringLiteral("%1: %2 tests, %3 customers")
                          .arg(target)
                          .arg(result.tests)
                          .arg(result.customers));
        }
    } catch (const RuntimeErrorException &e) {
        return fail(e);
    }
    return 0;
}

int runArchivesCommand(const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        printLine(QStringLiteral("Usage: lumetra4 archives\n"
                                 "Lists the archive databases in the archive folder."));
        // Any argument prints usage; the code is 0 only when --help is among them.
        return arguments.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const FileLocations where = programLocations();
    const QDir folder(Archive::folder(where.homeFolder(), where.archiveFolder));
    // Only files ending in the archive suffix, sorted by name.
    for (const QFileInfo &file :
         folder.entryInfoList({QLatin1Char('*') + Archive::fileSuffix}, QDir::Files, QDir::Name))
        printLine(file.absoluteFilePath());
    return 0;
}

int runCompactCommand(const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        printLine(QStringLiteral("Usage: lumetra4 compact\n"
                                 "Repairs and compacts the database; the database stays valid "
                                 "at every moment."));
        return arguments.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const FileLocations where = programLocations();
    try {
        DatabaseSession session;
        openProgramDatabase(session, programConnectionString(where));
        // Backup before the repair changes the file.
        Backup::beforeChange(session.dbConnection,
                             Backup::Settings::read(where, IniFile(where.iniFile())));
        Archive::RepairCompactDatabase(session, where.dbFile);
    } catch (const RuntimeErrorException &e) {
        return fail(e);
    }
    // Reached only when no exception was thrown.
    printLine(resString(TextId::CompactingCompleted));
    return 0;
}
