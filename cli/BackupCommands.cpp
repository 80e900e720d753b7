/*
 * Runs the backup, backups and restore subcommands of the command line front end. Each command
 * checks its arguments by hand and prints its usage text, with exit code 0 when the argument is
 * exactly --help and 2 otherwise. It then hands the work to Backup and prints the result. The
 * database location comes from programLocations(): a server entry selects the server variants,
 * otherwise the database file is used. Any RuntimeErrorException ends a command through fail()
 * with exit code 1.
 */
#include "cli/BackupCommands.h"

#include "cli/Command.h"
#include "core/ErrorReport.h"
#include "database/Backup.h"
#include "database/Database.h"
#include "database/ProgramDatabase.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"

#include <QDir>
#include <QLocale>

namespace {

// Shared error exit of all three commands: the error is shown through ErrorReport and the exit
// code is 1.
int fail(const RuntimeErrorException &e)
{
    ErrorReport::ShowError(e.error());
    return 1;
}

// Reads the backup settings through the ini file that the given locations name.
Backup::Settings settingsOf(const FileLocations &where)
{
    return Backup::Settings::read(where, IniFile(where.iniFile()));
}

// The C locale keeps the text independent of the user's language. The traditional format counts in
// powers of 1024 with one decimal, so 1536 bytes prints as 1.5 KB.
QString sizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

int runBackupCommand(const QStringList &arguments)
{
    QString folder;
    // --to takes the next argument, and a later --to replaces an earlier one. Any other argument,
    // including a --to with nothing after it, ends the command with the usage text.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--to") && i + 1 < arguments.size()) {
            folder = arguments[++i];
        } else {
            printLine(QStringLiteral(
                "Usage: lumetra4 backup [--to DIR]\n"
                "Writes a copy of the database into the backup folder (by default \"Sicherungen\"\n"
                "in the home folder, or the one the options chose), or into DIR. The copy counts\n"
                "only once it has been checked (integrity, every table's rows); then the older\n"
                "copies the settings do not keep are deleted ([Datensicherung] Taeglich=7,\n"
                "Woechentlich=4, Monatlich=12). With a server database the copy is a database\n"
                "file of the server's content."));
            // Only an argument that is exactly --help counts as a request for help; 'backup --to'
            // alone, for example, returns 2.
            return arguments[i] == QLatin1String("--help") ? 0 : 2;
        }
    }
    const FileLocations where = programLocations();
    try {
        Backup::Settings settings = settingsOf(where);
        // A relative DIR is made absolute against the current working directory before it replaces
        // the configured folder.
        if (!folder.isEmpty())
            settings.folder = QDir(folder).absolutePath();
        // With a server in the locations the copy is taken from the server's content, otherwise
        // from the database file.
        const Backup::Copy copy =
            where.server ? Backup::createFromServer(*where.server, settings.folder)
                         : Backup::createFromFile(where.dbFile, settings.folder);
        // Rotation runs only after the copy was made without an exception, so a failed backup does
        // not lead to old copies being deleted.
        Backup::rotate(settings);
        // The text's placeholders get the copy's file, then its test count, then its customer
        // count.
        printLine(resString(TextId::BackupWritten)
                      .arg(QDir::toNativeSeparators(copy.file))
                      .arg(copy.tests)
                      .arg(copy.customers));
    } catch (const RuntimeErrorException &e) {
        return fail(e);
    }
    return 0;
}

int runBackupsCommand(const QStringList &arguments)
{
    QString folder;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--in") && i + 1 < arguments.size()) {
            folder = arguments[++i];
        } else {
            printLine(QStringLiteral(
                "Usage: lumetra4 backups [--in DIR]\n"
                "Lists the copies in the backup folder (or DIR), newest first: date, size, tests,\n"
                "customers, whether the copy was checked, file."));
            return arguments[i] == QLatin1String("--help") ? 0 : 2;
        }
    }
    try {
        // The settings, and with them the program locations, are read only when --in is not given.
        if (folder.isEmpty())
            folder = settingsOf(programLocations()).folder;
        // Header and rows use the same field widths. Negative widths pad on the right and positive
        // ones on the left; 19 is the length of a 'yyyy-MM-dd HH:mm:ss' date.
        printLine(QStringLiteral("%1  %2  %3  %4  %5  %6")
                      .arg(QStringLiteral("date"), -19)
                      .arg(QStringLiteral("size"), 10)
                      .arg(QStringLiteral("tests"), 9)
                      .arg(QStringLiteral("customers"), 9)
                      .arg(QStringLiteral("checked"), -7)
                      .arg(QStringLiteral("file")));
        for (const Backup::Copy &copy : Backup::list(folder)) {
            // Counts of an unchecked copy print as '-' instead of a number.
            const auto number = [&copy](qint64 value) {
                return copy.checked ? QString::number(value) : QStringLiteral("-");
            };
            printLine(QStringLiteral("%1  %2  %3  %4  %5  %6")
                          .arg(copy.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), -19)
                          .arg(sizeText(copy.size), 10)
                          .arg(number(copy.tests), 9)
                          .arg(number(copy.customers), 9)
                          .arg(copy.checked ? QStringLiteral("yes") : QStringLiteral("no"), -7)
                          .arg(QDir::toNativeSeparators(copy.file)));
        }
    } catch (const RuntimeErrorException &e) {
        return fail(e);
    }
    return 0;
}

int runRestoreCommand(const QStringList &arguments)
{
    // Exactly one argument that does not begin with '--' is accepted. A FILE whose name starts
    // with '--' therefore cannot be given, and 'restore --help' lands in the usage branch.
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--"))) {
        printLine(QStringLiteral(
            "Usage: lumetra4 restore FILE\n"
            "Puts the backup FILE in the place of the database. Refuses while another program\n"
            "uses the database, and a file that is no sound backup of this program, before\n"
            "anything is changed. The database that was there is kept under a dated name in\n"
            "its folder. With a server database, FILE goes into the server's database, which\n"
            "must be empty."));
        // Exit code 0 only for the single argument --help; no argument, two arguments or another
        // option give 2.
        return arguments == QStringList{QStringLiteral("--help")} ? 0 : 2;
    }
    const FileLocations where = programLocations();
    try {
        // With a server in the locations the backup goes into the server; otherwise it takes the
        // database file's place.
        const Backup::Restored restored =
            where.server ? Backup::restoreToServer(arguments.first(), *where.server)
                         : Backup::restore(arguments.first(), where.dbFile);
        const QString file = QDir::toNativeSeparators(restored.copy.file);
        // An empty kept path selects the message without a kept file; otherwise that path fills
        // the fourth placeholder.
        if (restored.kept.isEmpty()) {
            printLine(resString(TextId::RestoreDoneNothingKept)
                          .arg(file)
                          .arg(restored.copy.tests)
                          .arg(restored.copy.customers));
        } else {
            printLine(resString(TextId::RestoreDone)
                          .arg(file)
                          .arg(restored.copy.tests)
                          .arg(restored.copy.customers)
                          .arg(QDir::toNativeSeparators(restored.kept)));
        }
    } catch (const RuntimeErrorException &e) {
        return fail(e);
    }
    return 0;
}
