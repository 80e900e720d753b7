/*
 * Runs the database file commands for the main window. Most of them ask through file dialogs and
 * yes/no questions, do their work under a busy cursor, then report in both the status bar and a
 * message box. The work catches RuntimeErrorException and shows it through ErrorReport. Archiving
 * and repair call backUpBeforeChange first and stop when it fails. Restore, and a failed repair,
 * may leave the session without an open database, and then the application ends with exit code 1.
 * The Program reference supplies the session, file locations, backup settings and main window, and
 * it must outlive this object.
 */
#include "app/DatabaseCommands.h"

#include "widgets/BusyCursor.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "database/Archive.h"
#include "database/Backup.h"
#include "database/Database.h"
#include "database/UserRoster.h"
#include "database/Recordset.h"
#include "database/Schema.h"
#include "statistics/StatisticsWindow.h"
#include "core/ErrorReport.h"
#include "text/StringTable.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Keeps only the reference; nothing is read from Program until a command runs.
DatabaseCommands::DatabaseCommands(Program &program)
    : m_program(program)
{}

// Loops until the user picks a usable new name or cancels; an empty string means cancelled. The
// proposal is the archive folder plus a default name built from today's date and the archive
// suffix.
QString DatabaseCommands::chooseArchiveFile()
{
    const FileLocations &where = m_program.locations();
    // A dialog given a folder that does not exist starts wherever the program happens to be.
    Archive::createFolder(where.homeFolder(), where.archiveFolder);
    QString proposed = Archive::folder(where.homeFolder(), where.archiveFolder)
                       + Archive::defaultName(QDate::currentDate()) + Archive::fileSuffix;
    while (true) {
        const QString name = FileDialogs::instance().saveFileName(
            m_program.mainWindow(), resString(TextId::ArchiveSaveTitle), proposed,
            resString(TextId::FileFilterArchives));
        if (name.isEmpty())
            return {};
        const QFileInfo file(name);
        // A name without the archive suffix (compared in any case), or with an empty base name,
        // reopens the dialog without a word.
        if (!name.endsWith(Archive::fileSuffix, Qt::CaseInsensitive)
            || file.completeBaseName().isEmpty())
            continue;
        // An existing file is never overwritten: the user is told, and the dialog reopens
        // proposing the name just typed.
        if (file.exists()) {
            showInformation(m_program.mainWindow(),
                            resString(TextId::ErrorFileExists) + u'\n'
                                + resString(TextId::EnterDifferentFileName));
            proposed = name; // the user's own name, to be changed
            continue;
        }
        return name;
    }
}

// Same loop for opening. Cancel returns an empty string, and the working database is refused with
// a message. A name that lacks the suffix, has an empty base name or is not a regular file reopens
// the dialog silently.
QString DatabaseCommands::chooseArchiveToOpen()
{
    const FileLocations &where = m_program.locations();
    Archive::createFolder(where.homeFolder(), where.archiveFolder);
    const QString folder = Archive::folder(where.homeFolder(), where.archiveFolder);
    while (true) {
        const QString name = FileDialogs::instance().openFileName(
            m_program.mainWindow(), resString(TextId::ArchiveOpenTitle), folder,
            resString(TextId::FileFilterArchives));
        if (name.isEmpty())
            return {};
        const QFileInfo file(name);
        // Opened as an archive, the working database would be changed behind the program.
        if (Archive::isWorkingDatabase(name, where.dbFile)) {
            showInformation(m_program.mainWindow(),
                            resString(TextId::ErrorWorkingDatabaseIsNoArchive)
                                .arg(QDir::toNativeSeparators(file.absoluteFilePath())));
            continue;
        }
        if (name.endsWith(Archive::fileSuffix, Qt::CaseInsensitive)
            && !file.completeBaseName().isEmpty() && file.isFile())
            return name;
    }
}

// Returns nullptr when the user cancels or the archive cannot be opened or upgraded; the error is
// shown in the second case.
ChildWindow *DatabaseCommands::openArchive(MainWindow &mainWindow)
{
    const QString file = chooseArchiveToOpen();
    if (file.isEmpty())
        return nullptr;
    // The connection lives as long as the window that shows the archive. Nobody else keeps
    // an archive open for long, so the roster it needed goes with the last connection.
    auto archive = std::shared_ptr<Database>(new Database, [](Database *connection) {
        // The path is read before delete, since the connection object is gone afterwards; an empty
        // path skips the roster check.
        const QString file = connection->filePath();
        delete connection;
        try {
            // When the roster read for this file holds no entries, its roster file is removed; a
            // RuntimeErrorException from that check is swallowed, so the deleter never throws.
            if (!file.isEmpty() && UserRoster::entries(file).isEmpty())
                QFile::remove(UserRoster::rosterFile(file));
        } catch (const RuntimeErrorException &) {
            // An unreadable roster is left as it is.
        }
    });
    // If opening or upgrading fails, the only shared_ptr goes out of scope on return, so the
    // deleter runs at once.
    try {
        archive->open(Database::BuildConnectionString(file));
        // The archive gets the same schema upgrade before the window reads it.
        Schema::upgrade(*archive);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return nullptr;
    }
    auto *window = new StatisticsWindow(*archive, WindowKind::ArchiveStatistics, m_program.ini(),
                                   mainWindow);
    window->setLocations(m_program.locations());
    // The empty lambda holds a copy of archive. That connection, and with it the copy, lasts until
    // the window is destroyed, so the Database the window refers to outlives the window.
    QObject::connect(window, &QObject::destroyed, window, [archive] {});
    return window;
}

// Each step here can end the command, in this order: finish an interrupted archive, warn about
// unassigned new tests, choose the file, confirm, take the backup before the change, then archive.
void DatabaseCommands::archive()
{
    MainWindow *window = m_program.mainWindow();
    DatabaseSession &session = m_program.session();
    try {
        // An archive interrupted after its tests had left the database is finished first.
        if (const auto finished = Archive::finishInterrupted(session)) {
            const QString done = resString(TextId::ArchiveFinishedInterrupted)
                                     .arg(QDir::toNativeSeparators(finished->file))
                                     .arg(finished->tests);
            window->showResult(done);
            showInformation(window, done);
            return;
        }
        // Asks only when newTestCount is above zero; answering no ends the command.
        if (Archive::newTestCount(session) > 0
            && !askYesNo(window, resString(TextId::ArchiveNewTestsLeft) + u'\n'
                                     + resString(TextId::ArchiveAssignNewTestsFirst) + u'\n'
                                     + resString(TextId::ArchiveNewTestsNotEditable)
                                     + QStringLiteral("\n\n")
                                     + resString(TextId::AskArchiveAnyway))) {
            return;
        }
        const QString archiveFile = chooseArchiveFile();
        // Said plainly: the tests do not stay where the user works with them.
        if (archiveFile.isEmpty()
            || !askYesNo(window, resString(TextId::ArchiveExplained) + u'\n'
                                     + resString(TextId::ArchiveTestsLeaveDatabase)
                                     + QStringLiteral("\n\n") + resString(TextId::AskArchive)))
            return;
        if (!backUpBeforeChange())
            return;
        Archive::Result result;
        {
            // The busy cursor is scoped to the work alone, so it is gone before the result box
            // opens.
            BusyCursor busy;
            result = Archive::archiveTests(session, archiveFile);
        }
        // The result can itself report that an interrupted archive was finished; then that text is
        // used, with the file's absolute path and the test count.
        const QString done =
            (result.finishedInterrupted ? resString(TextId::ArchiveFinishedInterrupted)
                                        : resString(TextId::ArchiveWritten))
                .arg(QDir::toNativeSeparators(QFileInfo(result.file).absoluteFilePath()))
                .arg(result.tests);
        window->showResult(done);
        showInformation(window, done);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
}

// Asks about the database the session has open, takes the backup, then repairs the file named in
// the locations.
void DatabaseCommands::repairCompact()
{
    MainWindow *window = m_program.mainWindow();
    const QString dbFile = m_program.locations().dbFile;
    // The file, or the server database, that the program works on.
    const QString database = m_program.session().dbConnection.filePath();
    if (!askYesNo(window, resString(TextId::AskCompactDatabase) + QStringLiteral("\n\"") + database
                              + QStringLiteral("\"\n") + resString(TextId::AskCompactDatabaseNow),
                  false))
        return;
    if (!backUpBeforeChange())
        return;
    try {
        BusyCursor busy;
        Archive::RepairCompactDatabase(m_program.session(), dbFile);
    } catch (const RuntimeErrorException &e) {
        // The status bar tells this command's end, not the one before.
        window->showResult(resString(TextId::ErrorCompactingDatabase));
        ErrorReport::ShowError(e.error());
        // The repair can leave the session closed. In that case the user gets a critical message
        // and the event loop is told to end with code 1; exit does not return at once, hence the
        // return that follows.
        if (!m_program.session().dbConnection.isOpen()) {
            // Without its database the program cannot go on.
            showCritical(window, resString(TextId::ErrorCompactingDatabase) + u'\n'
                                     + resString(TextId::ContactAdministrator));
            QApplication::exit(1);
        }
        return;
    }
    window->showResult(resString(TextId::CompactingCompleted));
    showInformation(window, resString(TextId::CompactingCompleted));
}

// Either way the backup warning is refreshed, so the status bar reflects the backup just tried.
bool DatabaseCommands::backUpBeforeChange()
{
    try {
        BusyCursor busy;
        Backup::beforeChange(m_program.session().dbConnection, m_program.backupSettings());
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        m_program.updateBackupWarning();
        return false;
    }
    m_program.updateBackupWarning();
    return true;
}

// The copy is made inside the busy-cursor scope and reported after it. The warning is refreshed on
// success and on failure.
void DatabaseCommands::backUp()
{
    MainWindow *window = m_program.mainWindow();
    try {
        Backup::Copy copy;
        {
            BusyCursor busy;
            copy = Backup::createAndRotate(m_program.session().dbConnection,
                                           m_program.backupSettings());
        }
        const QString done = resString(TextId::BackupWritten)
                                 .arg(QDir::toNativeSeparators(copy.file))
                                 .arg(copy.tests)
                                 .arg(copy.customers);
        m_program.updateBackupWarning();
        window->showResult(done);
        showInformation(window, done);
    } catch (const RuntimeErrorException &e) {
        m_program.updateBackupWarning();
        ErrorReport::ShowError(e.error());
    }
}

// Does nothing without an open connection or on a server database; otherwise it backs up at most
// once a day, as takenToday reports. Errors are shown and swallowed, so the caller cannot tell
// whether a copy was made.
void DatabaseCommands::backUpAtClose()
{
    DatabaseSession &session = m_program.session();
    if (!session.dbConnection.isOpen() || session.dbConnection.isServer())
        return;
    try {
        const Backup::Settings settings = m_program.backupSettings();
        if (Backup::takenToday(settings))
            return;
        BusyCursor busy;
        Backup::createAndRotate(session.dbConnection, settings);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
}

// Cancel returns an empty string, and the working database file itself is refused with a message.
// A name that is not a regular file reopens the dialog silently.
QString DatabaseCommands::chooseBackupToRestore()
{
    const QString folder = m_program.backupSettings().folder;
    const QString dbFile = m_program.locations().dbFile;
    while (true) {
        const QString name = FileDialogs::instance().openFileName(
            m_program.mainWindow(), resString(TextId::RestoreOpenTitle), folder,
            resString(TextId::FileFilterBackups));
        if (name.isEmpty())
            return {};
        if (Archive::isWorkingDatabase(name, dbFile)) {
            showInformation(m_program.mainWindow(),
                            resString(TextId::ErrorRestoreWorkingDatabase)
                                .arg(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath())));
            continue;
        }
        if (QFileInfo(name).isFile())
            return name;
    }
}

void DatabaseCommands::restore()
{
    MainWindow *window = m_program.mainWindow();
    const QString file = chooseBackupToRestore();
    if (file.isEmpty()
        || !askYesNo(window,
                     resString(TextId::AskRestore).arg(QDir::toNativeSeparators(file))
                         + QStringLiteral("\n\n") + resString(TextId::AskRestoreNow),
                     false))
        return;
    const FileLocations &where = m_program.locations();
    DatabaseSession &session = m_program.session();
    // Result and failure are kept apart so the error box appears only after the busy cursor is
    // gone, and so the reopen below runs whether or not restoring threw.
    std::optional<Backup::Restored> restored;
    std::optional<RuntimeError> failure;
    {
        BusyCursor busy;
        // This program's own connection lets go of the file too; it comes back on the database
        // in place afterwards, restored or not.
        session.close();
        try {
            // A server in the locations selects the server restore; otherwise the backup is put in
            // place of the database file.
            restored = where.server ? Backup::restoreToServer(file, *where.server)
                                    : Backup::restore(file, where.dbFile);
        } catch (const RuntimeErrorException &e) {
            failure = e.error();
        }
    }
    if (failure)
        ErrorReport::ShowError(*failure);
    // Reopened in every case, restored or not; if that fails, the program ends with code 1.
    if (!m_program.reopenDatabase()) {
        // Without its database the program cannot go on.
        showCritical(window, resString(TextId::ContactAdministrator));
        QApplication::exit(1);
        return;
    }
    // The database's contents may have changed, so the empty-database hint is checked again.
    window->updateStartHint();
    // After a failure, already reported above, nothing more is shown.
    if (!restored)
        return;
    const QString shown = QDir::toNativeSeparators(restored->copy.file);
    // An empty kept chooses the shorter message; otherwise its path is added as a fourth argument.
    const QString done =
        restored->kept.isEmpty()
            ? resString(TextId::RestoreDoneNothingKept)
                  .arg(shown)
                  .arg(restored->copy.tests)
                  .arg(restored->copy.customers)
            : resString(TextId::RestoreDone)
                  .arg(shown)
                  .arg(restored->copy.tests)
                  .arg(restored->copy.customers)
                  .arg(QDir::toNativeSeparators(restored->kept));
    window->showResult(done);
    showInformation(window, done);
}
