/*
 * Moves the database file to another folder, or points the program at a database file already
 * there. run checks the folder, asks, calls Backup::beforeChange and then change. Each step that
 * alters the disk or the settings (staged copy, rename, INI write) registers its undo with a
 * Rollback, which run dismisses on success or runs when a RuntimeErrorException arrives, then
 * reopening the old file if needed. The old file is kept, renamed to a name Backup::datedName
 * builds from m_clock().
 */
#include "options/DatabasePathChange.h"

#include "database/Backup.h"
#include "database/Database.h"
#include "database/DatabaseSession.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "database/ProgramDatabase.h"
#include "database/Schema.h"
#include "text/StringTable.h"
#include "options/OptionsQuestions.h"
#include "options/Rollback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace {

constexpr qint32 diskFull = 61;
constexpr qint32 fileAccessError = 75;
constexpr qint32 pathNotFound = 76;
const QString source = QStringLiteral("frmOptions");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Canonical paths are empty for paths that do not exist; then the cleaned texts are compared
// instead.
bool sameFolder(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QString databaseIn(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(FileLocations::databaseFileName));
}

} // namespace

DatabasePathChange::DatabasePathChange(DatabaseSession &session, FileLocations &locations,
                                       IniFile &ini, OptionsQuestions &questions)
    : m_session(session)
    , m_locations(locations)
    , m_ini(ini)
    , m_questions(questions)
{}

QString DatabasePathChange::backupName(const QString &folder, const QDateTime &when)
{
    return Backup::datedName(folder, when);
}

QString DatabasePathChange::changeQuestion(const QString &target) const
{
    return resString(TextId::AskChangeDatabasePath) + u'"'
           + QLatin1String(FileLocations::databaseFileName) + QStringLiteral("\" ")
           + resString(TextId::DatabasePathFrom) + QStringLiteral("\n\n")
           + native(m_locations.dbFolder) + QStringLiteral("\n\n")
           + resString(TextId::DatabasePathTo) + QStringLiteral("\n\n") + native(target)
           + resString(TextId::DatabasePathNow);
}

// Throws at the first problem: a path the INI file cannot store under Datenbank, a missing path, a
// path that is not a folder, or a folder where no file can be created.
void DatabasePathChange::checkFolder(const QString &folder) const
{
    const QString unstorable = IniFile::valueProblem(QStringLiteral("Datenbank"), folder);
    if (!unstorable.isEmpty())
        throw RuntimeErrorException(fileAccessError, source, unstorable);
    const QFileInfo info(folder);
    if (!info.exists())
        throw RuntimeErrorException(pathNotFound, source,
                                    resString(TextId::ErrorFolderMissing).arg(native(folder)));
    if (!info.isDir())
        throw RuntimeErrorException(pathNotFound, source,
                                    resString(TextId::ErrorNotAFolder).arg(native(folder)));
    // Asking the file system is the only reliable test (access lists, read-only mounts).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".lumetra4-XXXXXX")));
    if (!probe.open())
        throw RuntimeErrorException(fileAccessError, source,
                                    resString(TextId::ErrorFolderNotWritable).arg(native(folder)));
}

DatabasePathChange::Outcome DatabasePathChange::run(const QString &newFolder)
{
    const QString target = QDir::cleanPath(newFolder);
    if (target.isEmpty() || sameFolder(target, m_locations.dbFolder))
        return Outcome::NotChanged;
    // Kept for recover: by the time an exception arrives, change may have moved m_locations to the
    // new folder.
    const QString oldFile = m_locations.dbFile;
    Rollback rollback;
    try {
        checkFolder(target);
        if (!m_questions.ask(changeQuestion(target)))
            return Outcome::NotChanged;
        Backup::beforeChange(m_session.dbConnection, Backup::Settings::read(m_locations, m_ini));
        const Outcome outcome = change(target, rollback);
        rollback.dismiss();
        return outcome;
    } catch (const RuntimeErrorException &e) {
        // Undo first, then reopen the old file, then report, so the message comes after the
        // program has tried to get back to its old file.
        rollback.run();
        recover(oldFile);
        m_questions.fail(e.error());
        return Outcome::NotChanged;
    }
}

// Three cases: no database in the target yet, one there that otherComputerHolding names a computer
// for, and one there without. The last two ask first.
DatabasePathChange::Outcome DatabasePathChange::change(const QString &target, Rollback &rollback)
{
    const QString oldFile = m_locations.dbFile;
    const QString targetFile = databaseIn(target);
    // No file there: the copy is written under a .part name and renamed to the real name only when
    // complete, so an interrupted copy never carries the database name.
    if (!QFileInfo::exists(targetFile)) {
        const QString copy = stageCopy(target, rollback);
        rename(copy, targetFile, rollback);
        switchTo(target, oldFile, rollback);
        return Outcome::Changed;
    }

    QString otherComputer;
    {
        // Only to read its roster; closed before anything happens to the file.
        Database probe;
        probe.open(Database::BuildConnectionString(targetFile));
        otherComputer = otherComputerHolding(probe);
    }
    if (!otherComputer.isEmpty()) {
        if (!m_questions.ask(resString(TextId::DatabasePathTargetExists) + u'\n'
                             + resString(TextId::DatabaseInUseComputer) + otherComputer
                             + resString(TextId::DatabaseInUseByComputer) + u'\n'
                             + resString(TextId::AskUseExistingDatabase))) {
            m_questions.inform(resString(TextId::DatabasePathNotChanged));
            return Outcome::NotChanged;
        }
        // Settings point at the found file and the old one is renamed away, but the session is not
        // reopened: EndProgram leaves the restart to the caller.
        pointSettingsAt(target, rollback);
        m_session.close();
        rename(oldFile, backupName(QFileInfo(oldFile).path(), m_clock()), rollback);
        m_questions.inform(resString(TextId::DatabasePathChanged));
        m_questions.inform(otherComputerMessage(otherComputer));
        return Outcome::EndProgram;
    }

    if (!m_questions.ask(resString(TextId::DatabasePathTargetExists) + u'\n'
                         + resString(TextId::AskUseExistingDatabase))) {
        // Replace the database there with the working one; it stays there as a backup.
        const QString copy = stageCopy(target, rollback);
        rename(targetFile, backupName(target, m_clock()), rollback);
        rename(copy, targetFile, rollback);
    }
    switchTo(target, oldFile, rollback);
    return Outcome::Changed;
}

// Removes a leftover .part file, checks the target volume has room for a file the size of the
// current database, then writes the copy through the open connection's backupTo.
QString DatabasePathChange::stageCopy(const QString &target, Rollback &rollback)
{
    const QString copy = databaseIn(target) + QStringLiteral(".part");
    QFile::remove(copy); // left by an earlier change that was cut short
    const qint64 needed = QFileInfo(m_locations.dbFile).size();
    const QStorageInfo storage(target);
    // Skipped when storage is invalid or reports a negative count; the size needed is shown in
    // whole MiB rounded up, e.g. 1,500,000 bytes gives (1,500,000 + 1,048,575) / 1,048,576 = 2.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < needed) {
        throw RuntimeErrorException(diskFull, source,
                                    resString(TextId::ErrorNotEnoughSpace).arg(native(target)).arg(
                                        (needed + 1048575) / 1048576));
    }
    // Registered before the copy starts, so a copy that fails halfway is still removed.
    rollback.add([copy] { QFile::remove(copy); });
    // A consistent copy also while other programs on this computer use the database.
    m_session.dbConnection.backupTo(copy);
    return copy;
}

// Throws with QFile's own error text on failure; only a completed rename registers its undo, which
// renames the file back.
void DatabasePathChange::rename(const QString &from, const QString &to, Rollback &rollback)
{
    QFile file(from);
    if (!file.rename(to)) {
        throw RuntimeErrorException(fileAccessError, source,
                                    resString(TextId::ErrorFileNotRenamed)
                                        .arg(native(from), native(to), file.errorString()));
    }
    rollback.add([from, to] { QFile::rename(to, from); });
}

// The INI file is written before m_locations changes, so a failed write leaves both as they were.
void DatabasePathChange::pointSettingsAt(const QString &folder, Rollback &rollback)
{
    const QString oldFolder = m_locations.dbFolder;
    if (!m_ini.write(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), folder))
        throw RuntimeErrorException(
            fileAccessError, source,
            resString(TextId::ErrorSettingsNotSaved).arg(m_ini.lastError()));
    m_locations.setDbFolder(folder);
    rollback.add([this, oldFolder] {
        m_ini.write(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), oldFolder);
        m_locations.setDbFolder(oldFolder);
    });
}

// Settings first so m_locations.dbFile names the new file, then the session closes so the old file
// is not held open while it is renamed, then the new file opens and its version is checked.
void DatabasePathChange::switchTo(const QString &target, const QString &oldFile,
                                  Rollback &rollback)
{
    pointSettingsAt(target, rollback);
    m_session.close();
    rename(oldFile, backupName(QFileInfo(oldFile).path(), m_clock()), rollback);
    reopen(m_locations.dbFile);
    m_questions.inform(resString(TextId::DatabasePathChanged));
}

void DatabasePathChange::reopen(const QString &file)
{
    m_session.close();
    m_session.dbConnection.open(Database::BuildConnectionString(file));
    CheckDatabaseVersion(m_session);
}

// Returns at once when the session is still open on the old file with rsKunden set; otherwise it
// reopens the old file and reports a failure there on its own.
void DatabasePathChange::recover(const QString &oldFile)
{
    if (m_session.dbConnection.isOpen() && m_session.dbConnection.filePath() == oldFile
        && m_session.rsKunden)
        return;
    try {
        reopen(oldFile);
    } catch (const RuntimeErrorException &e) {
        m_questions.fail(e.error());
    }
}
