/*
 * Entry point of the command line front end. The command is looked up from the first argument
 * before the application object exists. Commands flagged to paint need a QGuiApplication on the
 * offscreen platform with a runtime folder, while the others get a QCoreApplication. Then --help
 * and --version are answered, the backup settings for database upgrades are loaded, and the
 * command runs on the remaining arguments. Exit codes are 0 for success, 1 for a failure and 2 for
 * misuse.
 */
#include "cli/ArchiveCommands.h"
#include "cli/BackupCommands.h"
#include "cli/BusCommand.h"
#include "cli/Command.h"
#include "cli/ConfigCommand.h"
#include "cli/CustomersCommand.h"
#include "cli/DbCommands.h"
#include "cli/ImportCustomersCommand.h"
#include "cli/ImportIrCommand.h"
#include "cli/MigrateCommand.h"
#include "cli/NewTestsCommands.h"
#include "cli/ExportCommands.h"
#include "cli/PrintCommands.h"
#include "cli/StringsCommand.h"
#include "cli/SyncCommand.h"
#include "cli/TemplateCheckCommand.h"
#include "core/ErrorReport.h"
#include "database/Backup.h"
#include "database/ProgramDatabase.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fourth value of true marks a command that paints, and makeApplication builds a QGuiApplication
// for it. The help text lists the commands in this order.
const Command commands[] = {
    {"strings", "print string-table texts by number", runStringsCommand},
    {"config", "read or set the program's settings", runConfigCommand},
    {"init", "create the home folder and an empty database", runInitCommand},
    {"db-info", "database file, version, rows per table, users", runDbInfoCommand},
    {"template-check", "check a protocol template, render it to PDF", runTemplateCheckCommand,
     true},
    {"print-protocol", "protocols of tests into a PDF file", runPrintProtocolCommand, true},
    {"print-list", "the list of tests into a PDF file", runPrintListCommand, true},
    {"export-list", "the list of tests into a semicolon-separated file", runExportListCommand},
    {"export-protocol", "one test's protocol into a semicolon-separated file",
     runExportProtocolCommand},
    {"tests", "list the new tests (--new)", runTestsCommand},
    {"file", "file new tests under customers automatically (--auto)", runFileCommand},
    {"bus", "serial ports and instruments: ports, scan, param, dump, decode", runBusCommand},
    {"sync", "read the instruments on the serial line into the database", runSyncCommand},
    {"import-ir", "import the test files of the infrared folder", runImportIrCommand},
    {"customers", "list the customers (--search, --format table|csv|json)", runCustomersCommand},
    {"import-customers", "import customers from a text, workbook, Access or dBase file",
     runImportCustomersCommand},
    {"migrate", "add the records of a database of the Windows program", runMigrateCommand},
    {"archive", "move every test into a new archive database", runArchiveCommand},
    {"archives", "list the archive databases", runArchivesCommand},
    {"compact", "repair and compact the database", runCompactCommand},
    {"backup", "a checked copy of the database into the backup folder", runBackupCommand},
    {"backups", "list the copies in the backup folder", runBackupsCommand},
    {"restore", "put a backup in the database's place", runRestoreCommand},
};

void printHelp()
{
    printLine(QStringLiteral("Usage: lumetra4 COMMAND [ARGUMENTS]\n"
                             "The command line front end of Lumetra 4 Desktop.\n\n"
                             "Commands:"));
    // Names are padded on the right to ten characters. A longer name such as template-check is not
    // cut, so it pushes its summary to the right.
    for (const Command &command : commands)
        printLine(QStringLiteral("  %1  %2").arg(QLatin1String(command.name), -10)
                      .arg(QLatin1String(command.summary)));
    printLine(QStringLiteral("\n  --version   print the program version\n"
                             "Every command answers --help."));
}

} // namespace

// Writes the text as UTF-8 to stdout, followed by a newline.
void printLine(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

// Returns 2, so a command can end with return usageError(...) and misuse gets its own exit code.
int usageError(const QString &message)
{
    std::fprintf(stderr, "lumetra4: %s\n", message.toUtf8().constData());
    return 2;
}

namespace {

const Command *findCommand(const char *name)
{
    // Compares exactly and case-sensitively; no match gives nullptr, which main reports as an
    // unknown command.
    for (const Command &command : commands) {
        if (std::strcmp(name, command.name) == 0)
            return &command;
    }
    return nullptr;
}

// Qt's GUI start looks up the session's runtime folder. Run from cron or ssh there is none, so
// the command gets a private one of its own, as a desktop session would give it.
void provideRuntimeFolder()
{
    // An existing runtime folder of the session is kept.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray folder = QFile::encodeName(
        QDir::tempPath() + QStringLiteral("/lumetra4-runtime-%1").arg(getuid()));
    ::mkdir(folder.constData(), 0700);
    struct stat status {};
    if (::stat(folder.constData(), &status) == 0 && status.st_uid == getuid())
        qputenv("XDG_RUNTIME_DIR", folder);
}

std::unique_ptr<QCoreApplication> makeApplication(const Command *command, int &argc, char *argv[])
{
    // No command, or an unknown one, needs only the core application to print the help or the
    // error.
    if (command == nullptr || !command->paints)
        return std::make_unique<QCoreApplication>(argc, argv);
    // A platform set in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts and painting for PDF, never a display
    provideRuntimeFolder();
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    // argc goes by reference because Qt removes the options it handles from argc and argv.
    const Command *command = argc > 1 ? findCommand(argv[1]) : nullptr;
    const std::unique_ptr<QCoreApplication> app = makeApplication(command, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumetra4"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMETRA4_VERSION));

    // mid(1) drops the program name, leaving the command name first.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help")) {
        printHelp();
        // A bare call prints the help but exits 2, as misuse; an explicit --help exits 0.
        return arguments.isEmpty() ? 2 : 0;
    }
    if (arguments.first() == QLatin1String("--version")) {
        printLine(QStringLiteral(LUMETRA4_VERSION));
        return 0;
    }
    // This is checked after --help and --version, so those two work without a command.
    if (command == nullptr) {
        return usageError(
            QStringLiteral("unknown command '%1'; see lumetra4 --help").arg(arguments.first()));
    }
    // The command sees only its own arguments.
    arguments.removeFirst();
    try {
        // A database that opening upgrades is backed up first, where the settings say.
        const FileLocations where = programLocations();
        Backup::setUpgradeSettings(Backup::Settings::read(where, IniFile(where.iniFile())));
    } catch (const RuntimeErrorException &) {
        // The command meets the unreadable settings itself and says so.
    }
    try {
        return command->run(arguments);
    } catch (const RuntimeErrorException &e) {
        // What no command handles itself, such as a settings file that cannot be read.
        ErrorReport::ShowError(e.error());
        return 1;
    }
}
