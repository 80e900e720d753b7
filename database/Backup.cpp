/*
 * Makes dated, checked copies of the program's database in a backup folder, thins them out by day,
 * week and month, warns about old backups, and restores a chosen copy over the working database or
 * into a server. Every backup goes through makeCopy: the folder is prepared and cleared of
 * leftovers, the copy is written to a part file, checked with integrity_check and per-table row
 * counts, then given a note and its final name by rename. list and rotate count a copy as checked
 * only when its name holds a timestamp and its note records the same size. The clock and the
 * upgrade settings are process-wide state kept in function-local statics.
 */
#include "database/Backup.h"

#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "database/DatabaseError.h"
#include "database/DatabaseMove.h"
#include "database/Schema.h"
#include "database/TestPause.h"
#include "database/UserRoster.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "text/Localisation.h"
#include "text/StringTable.h"

#include <QDir>

#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

using Backup::fileSuffix;
using Backup::noteSuffix;
using Backup::partSuffix;

// Given as the source of every error that fail raises in this file.
const QString source = QStringLiteral("Backup");
// INI section that setting() reads the rotation counts from.
const QString section = QStringLiteral("Datensicherung");

// Pages copied per step of the online backup: between steps other programs may write.
constexpr int pagesPerStep = 1024;
// Milliseconds each SqliteFile connection waits on another connection's lock before a statement
// fails as busy.
constexpr int busyWaitMs = 30000;

// Empty until setClock stores a function; now() treats empty as the system clock.
std::function<QDateTime()> &backupClock()
{
    static std::function<QDateTime()> function;
    return function;
}

// nullopt at start and after setUpgradeSettings(nullopt), which makes beforeUpgrade do nothing.
std::optional<Backup::Settings> &upgradeSettings()
{
    static std::optional<Backup::Settings> settings;
    return settings;
}

// Matches the dated backup names, capturing the date and time in group 1 and allowing the "-2",
// "-3" suffix copyName adds when a name is taken; for any other name takenFrom gives no time.
const QRegularExpression &namePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^Lumetra4Desktop (\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2})(-\\d+)?\\.db$"));
    return pattern;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Never returns: each failure path in this file leaves by throwing the exception
// DatabaseError::make builds.
[[noreturn]] void fail(DatabaseError::Number number, const QString &description)
{
    throw DatabaseError::make(number, source, description);
}

[[noreturn]] void folderFails(const QString &folder, const QString &why)
{
    fail(DatabaseError::General, resString(TextId::ErrorBackupFolder).arg(native(folder), why));
}

// The defaults word a backup failure; restore passes ErrorRestoreFailed so the same paths speak of
// restoring.
[[noreturn]] void copyFails(const QString &folder, const QString &why,
                            DatabaseError::Number number = DatabaseError::General,
                            TextId failure = TextId::ErrorBackupFailed)
{
    fail(number, resString(failure).arg(native(folder), why));
}

QString diskFull(const QString &folder)
{
    return resString(TextId::ErrorDiskFull).arg(native(folder));
}

// Flushes a file's or a folder's content to the disk.
bool syncPath(const QString &path)
{
    // A read-only descriptor is enough for fsync on POSIX, for files and directories alike;
    // syncing a directory makes the renames in it durable. On false, errno holds the reason, which
    // callers read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = ::fsync(fd) == 0;
    ::close(fd);
    return done;
}

void removeCopy(const QString &file)
{
    // Also drops the SQLite rollback journal and the roster file of the copy; QFile::remove only
    // returns false for a file that is not there.
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    QFile::remove(UserRoster::rosterFile(file));
}

// The folder, made when missing and checked for writing; throws with the reason.
void prepareFolder(const QString &folder)
{
    // An empty folder is refused with the same reason as one that cannot be made.
    if (folder.isEmpty())
        folderFails(folder, resString(TextId::ErrorFolderNotCreated));
    if (!QDir().mkpath(folder))
        folderFails(folder, resString(TextId::ErrorFolderNotCreated));
    // mkpath also succeeds for a folder that already exists, so write and search rights are
    // checked here, and errno from access gives the reason.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        folderFails(folder, QString::fromLocal8Bit(std::strerror(errno)));
}

// Parts of copies whose runs were killed, and notes whose copy never got its name. A part
// younger than a day may belong to a run still going on in another program.
void removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    // The system clock, not Backup::now, because it is compared with file modification times.
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo &part : dir.entryInfoList(
             {QStringLiteral("Lumetra4Desktop *") + partSuffix + QLatin1Char('*')}, QDir::Files)) {
        if (part.lastModified() < dayAgo)
            QFile::remove(part.absoluteFilePath());
    }
    for (const QFileInfo &note : dir.entryInfoList(
             {QStringLiteral("Lumetra4Desktop *") + fileSuffix + noteSuffix}, QDir::Files)) {
        // A note's name without noteSuffix is the copy it describes; only notes whose copy is
        // missing are deleted.
        const QString copy = note.absoluteFilePath().chopped(noteSuffix.size());
        if (!QFileInfo::exists(copy))
            QFile::remove(note.absoluteFilePath());
    }
}

QString copyName(const QString &folder, const QDateTime &when)
{
    // The timestamp has seconds resolution, so two copies in one second get "-2", then "-3"; a
    // name counts as taken while its copy, its note or its part exists, so a new run never reuses
    // the files of one still going on.
    const QString base = QDir(folder).filePath(
        QLatin1String(FileLocations::programName) + u' '
        + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    QString name = base + fileSuffix;
    for (int number = 2; QFileInfo::exists(name) || QFileInfo::exists(name + noteSuffix)
                         || QFileInfo::exists(name + partSuffix);
         ++number)
        name = base + QStringLiteral("-%1").arg(number) + fileSuffix;
    return name;
}

// The program's tables a database file holds and their rows, read in one transaction.
using Counts = std::map<QString, qint64>;

// A table the file did not hold counts as 0 rows.
qint64 countOf(const Counts &counts, const char *table)
{
    const auto found = counts.find(QLatin1String(table));
    return found == counts.end() ? 0 : found->second;
}

// Owns one sqlite3 connection, closed in the destructor even when the open failed, since
// sqlite3_open_v2 usually still returns a handle to report the error; not copyable, so the handle
// is closed once.
class SqliteFile
{
public:
    SqliteFile(const QString &file, int flags)
    {
        m_result = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (m_db)
            sqlite3_busy_timeout(m_db, busyWaitMs);
    }
    ~SqliteFile() { sqlite3_close(m_db); }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    bool ok() const { return m_result == SQLITE_OK; }
    sqlite3 *handle() const { return m_db; }
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    // Before any handle exists, the open's result is the only code there is.
    int code() const { return m_db ? sqlite3_errcode(m_db) : m_result; }

    bool execute(const char *statement)
    {
        return sqlite3_exec(m_db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first column of each row; nullopt on failure.
    std::optional<QStringList> column(const QString &statement)
    {
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v2(m_db, statement.toUtf8().constData(), -1, &prepared, nullptr)
            != SQLITE_OK)
            return std::nullopt;
        QStringList values;
        int step = SQLITE_ROW;
        // A NULL column value becomes an empty QString.
        while ((step = sqlite3_step(prepared)) == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0)));
        sqlite3_finalize(prepared);
        // An error part way through the rows drops the rows read so far.
        if (step != SQLITE_DONE)
            return std::nullopt;
        return values;
    }
    std::optional<Counts> counts()
    {
        Counts counts;
        // Only tables named by Schema::tableNames that exist in the file are counted, compared
        // case-insensitively, so a file without one of them gives a smaller map instead of
        // failing.
        const auto tables = column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                  "'table'"));
        if (!tables)
            return std::nullopt;
        for (const QString &table : Schema::tableNames()) {
            if (!tables->contains(table, Qt::CaseInsensitive))
                continue;
            const auto rows = column(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
            if (!rows || rows->isEmpty())
                return std::nullopt;
            counts[table] = rows->first().toLongLong();
        }
        return counts;
    }

private:
    sqlite3 *m_db = nullptr;
    int m_result = SQLITE_OK;
};

QString sqliteProblem(const QString &folder, int code, const QString &message)
{
    // The mask takes the primary code from an extended one, so every kind of SQLITE_FULL gets the
    // localised disk-full text with the engine's message in parentheses.
    return (code & 0xff) == SQLITE_FULL ? diskFull(folder) + QStringLiteral(" (") + message + u')'
                                        : message;
}

// Copies dbFile into partial through the online backup, within one read transaction on the
// source so that counts are what was copied.
Counts copyFile(const QString &dbFile, const QString &partial, const QString &folder,
               TextId failure = TextId::ErrorBackupFailed)
{
    // BEGIN on the read-only source makes the counts and the pages the backup copies come from one
    // read transaction, ended by the COMMIT below.
    SqliteFile from(dbFile, SQLITE_OPEN_READONLY);
    if (!from.ok() || !from.execute("BEGIN"))
        copyFails(folder, from.message(), DatabaseError::FileNotFound, failure);
    const std::optional<Counts> counts = from.counts();
    if (!counts)
        copyFails(folder, from.message(), DatabaseError::General, failure);
    try {
        // Any failure to make the empty target is reported as a full disk when errno is ENOSPC.
        Database::createEmptyFile(partial);
    } catch (const RuntimeErrorException &e) {
        copyFails(folder, errno == ENOSPC ? diskFull(folder) : e.error().description,
                  DatabaseError::General, failure);
    }
    int result = SQLITE_OK;
    QString message;
    {
        // Scoped so the target is closed before the source commits and before removeCopy deletes
        // its file.
        SqliteFile to(partial, SQLITE_OPEN_READWRITE);
        if (to.ok()) {
            sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(),
                                                         "main");
            if (!backup) {
                result = to.code();
            } else {
                bool first = true;
                do {
                    result = sqlite3_backup_step(backup, pagesPerStep);
                    // The test pause comes after the first successful step, with the copy only
                    // partly written.
                    if (first && result == SQLITE_OK) {
                        pauseForTestsAt("BackupCopying");
                        first = false;
                    }
                } while (result == SQLITE_OK);
                const int finished = sqlite3_backup_finish(backup);
                // When stepping ran to DONE, the result of finishing decides; otherwise the error
                // that stopped the steps stands, such as SQLITE_BUSY after the busy wait or
                // SQLITE_FULL.
                result = result == SQLITE_DONE ? finished : result;
            }
        } else {
            result = to.code();
        }
        // Read while the target is still open, since sqlite3_errmsg needs its handle.
        message = to.message();
        if (result != SQLITE_OK)
            message = sqliteProblem(folder, result, message);
    }
    from.execute("COMMIT");
    if (result != SQLITE_OK) {
        removeCopy(partial);
        copyFails(folder, message,
                  (result & 0xff) == SQLITE_FULL ? DatabaseError::DiskFull : DatabaseError::General,
                  failure);
    }
    // The counts read before the copy was made, which checkCopy then compares with the copy.
    return *counts;
}

// The engine's check of the copy and its rows against what the source held; the reason it
// fails, empty when it is sound.
QString checkCopy(const QString &partial, const Counts &expected)
{
    SqliteFile copy(partial, SQLITE_OPEN_READONLY);
    if (!copy.ok())
        return copy.message();
    // integrity_check gives the single row "ok" for a sound file, otherwise one row per problem
    // found.
    const auto integrity = copy.column(QStringLiteral("PRAGMA integrity_check"));
    if (!integrity)
        return copy.message();
    if (*integrity != QStringList{QStringLiteral("ok")})
        return integrity->join(u'\n');
    const auto counts = copy.counts();
    if (!counts)
        return copy.message();
    // Only tables the source held are compared; a table the copy alone has is not. Source Kunden
    // with 120 rows and copy with 118 gives "Kunden: 118 / 120".
    for (const auto &[table, rows] : expected) {
        const auto found = counts->find(table);
        if (found == counts->end() || found->second != rows)
            return QStringLiteral("%1: %2 / %3")
                .arg(table)
                .arg(found == counts->end() ? 0 : found->second)
                .arg(rows);
    }
    return {};
}

// Writes the note of a checked copy and then gives the copy its name, both flushed to the disk.
Backup::Copy nameCopy(const QString &partial, const QString &name, const QString &folder,
                      const Counts &counts)
{
    Backup::Copy copy;
    copy.file = name;
    // The taken time is when the copy is named, not when the copy began.
    copy.taken = Backup::now();
    copy.size = QFileInfo(partial).size();
    copy.tests = countOf(counts, "Pruefungen");
    copy.customers = countOf(counts, "Kunden");
    copy.checked = true;
    // The copy's data reaches the disk before its note exists, so no note describes data still in
    // the cache.
    if (!syncPath(partial)) {
        const QString why = errno == ENOSPC ? diskFull(folder)
                                            : QString::fromLocal8Bit(std::strerror(errno));
        removeCopy(partial);
        copyFails(folder, why);
    }
    const QString note = name + noteSuffix;
    const QString notePart = note + partSuffix;
    QFile file(notePart);
    // NewOnly refuses to write over a note part that another run still has open; owner-only rights
    // follow.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (written) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // One key=value per line, read back by readNote; list treats the copy as checked only
        // while size still matches the file.
        const QByteArray text = QStringLiteral("size=%1\ntests=%2\ncustomers=%3\nchecked=%4\n")
                                    .arg(copy.size)
                                    .arg(copy.tests)
                                    .arg(copy.customers)
                                    .arg(copy.taken.toString(Qt::ISODate))
                                    .toUtf8();
        written = file.write(text) == text.size() && file.flush() && ::fsync(file.handle()) == 0;
        file.close();
    }
    // The note is in place before the copy gets its name, so a named copy always has its complete
    // note; a crash between the two renames leaves a note without copy, which removeLeftovers
    // deletes.
    if (!written || std::rename(QFile::encodeName(notePart).constData(),
                                QFile::encodeName(note).constData())
                        != 0) {
        // Qt reports a write to a full disk as ResourceError; a failed rename sets errno.
        const QString why = file.error() == QFileDevice::ResourceError || errno == ENOSPC
                                ? diskFull(folder)
                                : file.errorString();
        QFile::remove(notePart);
        removeCopy(partial);
        copyFails(folder, why);
    }
    pauseForTestsAt("BackupNoted");
    // rename replaces atomically, so the final name never points at a half-written copy.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(name).constData())
        != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(note);
        removeCopy(partial);
        copyFails(folder, why);
    }
    // Flushes the folder entries of both renames; its result is not checked.
    syncPath(folder);
    return copy;
}

std::optional<QHash<QString, QString>> readNote(const QString &note)
{
    QFile file(note);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QHash<QString, QString> values;
    // Lines without "=" or with nothing before it are skipped; a key given twice keeps its last
    // value.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)),
                          QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

QDateTime takenFrom(const QFileInfo &file)
{
    const auto match = namePattern().match(file.fileName());
    if (!match.hasMatch())
        return {};
    // An invalid QDateTime when the name does not match; list then falls back to the modification
    // time.
    return QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

bool canWriteTo(const QString &folder)
{
    // A folder not yet made counts as writable when the nearest folder that exists is.
    QFileInfo info(folder);
    // Walks up until a path exists; a path that is its own parent is the root, reached without
    // finding one.
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    // For a backup folder not yet made below the home folder, this checks the home folder.
    return info.isDir()
           && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

int setting(const IniFile &ini, const char *key, int fallback)
{
    bool ok = false;
    const int value = ini.read(section, QLatin1String(key), QString::number(fallback)).toInt(&ok);
    // Negative or non-numeric values keep the default.
    return ok && value >= 0 ? value : fallback;
}

} // namespace

QString Backup::defaultFolder(const QString &homeFolder)
{
    return QDir(homeFolder).filePath(QStringLiteral("Sicherungen"));
}

Backup::Settings Backup::Settings::read(const FileLocations &locations, const IniFile &ini)
{
    Settings settings;
    // A backup folder set in FileLocations wins over the default below the home folder.
    settings.folder = locations.backupFolder.isEmpty() ? defaultFolder(locations.homeFolder())
                                                       : locations.backupFolder;
    settings.daily = setting(ini, "Taeglich", settings.daily);
    settings.weekly = setting(ini, "Woechentlich", settings.weekly);
    settings.monthly = setting(ini, "Monatlich", settings.monthly);
    // int max means keepNewest never reaches its limit, so rotate keeps every checked copy.
    if (!ini.lastError().isEmpty()) {
        // Numbers that could not be read delete nothing.
        settings.daily = settings.weekly = settings.monthly = std::numeric_limits<int>::max();
    }
    return settings;
}

void Backup::setClock(std::function<QDateTime()> clock)
{
    backupClock() = std::move(clock);
}

QDateTime Backup::now()
{
    return backupClock() ? backupClock()() : QDateTime::currentDateTime();
}

QString Backup::datedName(const QString &folder, const QDateTime &when)
{
    QString stamp = when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // Dots and colons become underscores, giving "dd_MM_yyyy HH_mm_ss".
    stamp.replace(u':', u'_').replace(u'.', u'_');
    const QString base = QDir(folder).filePath(QLatin1String(FileLocations::programName) + u' '
                                               + stamp);
    QString name = base + fileSuffix;
    // A dangling symlink counts as taken: QFileInfo::exists follows links and finds nothing,
    // isSymLink still sees the link. Clashes get "_2", "_3".
    for (int number = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++number)
        name = base + QStringLiteral("_%1").arg(number) + fileSuffix;
    return name;
}

namespace {

// The steps every backup shares: a fresh name in a usable folder, the copy into its part file
// (made by copy, which returns the source's row counts), the check, then the name.
Backup::Copy makeCopy(const QString &folder,
                      const std::function<Counts(const QString &partial)> &copy)
{
    // Order matters: the folder must exist before leftovers are cleared and a free name is chosen
    // there.
    prepareFolder(folder);
    removeLeftovers(folder);
    // The absolute folder gives the copy an absolute file name, whatever the working directory.
    const QString name = copyName(QFileInfo(folder).absoluteFilePath(), Backup::now());
    const QString partial = name + partSuffix;
    const Counts counts = copy(partial);
    pauseForTestsAt("BackupCopied");
    // Checked on the part file, so a copy that fails the check never gets a name that list would
    // show.
    const QString problem = checkCopy(partial, counts);
    if (!problem.isEmpty()) {
        removeCopy(partial);
        copyFails(folder, resString(TextId::ErrorBackupCheck).arg(problem));
    }
    return nameCopy(partial, name, folder, counts);
}

} // namespace

Backup::Copy Backup::createFromFile(const QString &dbFile, const QString &folder)
{
    return makeCopy(folder, [&](const QString &partial) {
        return copyFile(dbFile, partial, folder);
    });
}

Backup::Copy Backup::createFromServer(const ServerAddress &server, const QString &folder)
{
    return makeCopy(folder, [&](const QString &partial) {
        // The counts are the export's own row counts per table, so the check compares the file
        // with what the export says it wrote; a failed export keeps its error number.
        Counts counts;
        try {
            for (const DatabaseCopy::TableSummary &table :
                 DatabaseMove::serverToFile(server, partial))
                counts[table.table] = table.rows;
        } catch (const RuntimeErrorException &e) {
            removeCopy(partial);
            copyFails(folder, e.error().description, DatabaseError::Number(e.error().number));
        }
        return counts;
    });
}

Backup::Copy Backup::create(Database &database, const QString &folder)
{
    // A connection string naming a server is exported; any other is taken as a file.
    if (const auto server = Database::serverOf(database.connectionString()))
        return createFromServer(*server, folder);
    return createFromFile(database.filePath(), folder);
}

QList<Backup::Copy> Backup::list(const QString &folder)
{
    QList<Copy> copies;
    const QDir dir(folder);
    for (const QFileInfo &file :
         dir.entryInfoList({QLatin1Char('*') + fileSuffix}, QDir::Files | QDir::Hidden)) {
        Copy copy;
        copy.file = file.absoluteFilePath();
        copy.size = file.size();
        copy.taken = takenFrom(file);
        const auto note = readNote(copy.file + noteSuffix);
        // Checked only when the name holds a timestamp and the note's size equals the file's;
        // otherwise tests and customers stay 0.
        if (copy.taken.isValid() && note && note->value(QStringLiteral("size")).toLongLong()
                                                == copy.size) {
            copy.checked = true;
            copy.tests = note->value(QStringLiteral("tests")).toLongLong();
            copy.customers = note->value(QStringLiteral("customers")).toLongLong();
        }
        if (!copy.taken.isValid())
            copy.taken = file.lastModified();
        copies << copy;
    }
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        // Newest first; equal times are ordered by file name, descending, so the order is fixed.
        return a.taken != b.taken ? a.taken > b.taken : a.file > b.file;
    });
    return copies;
}

QStringList Backup::rotate(const Settings &settings)
{
    // Only checked copies take part, so an unchecked copy is never deleted here.
    QList<Copy> checked;
    for (const Copy &copy : list(settings.folder)) {
        if (copy.checked)
            checked << copy;
    }
    // Newest first: the first copy met in a period is the one that period keeps.
    QSet<QString> keep;
    // Keeps the newest copy of each period until periods distinct periods are met; periods without
    // copies do not count. With daily 7, the newest copy of each of the 7 latest days that have
    // copies is kept. A periods of 0 keeps nothing by that rule, and the union of all three rules
    // is kept.
    const auto keepNewest = [&](int periods, const std::function<qint64(const QDate &)> &period) {
        QSet<qint64> seen;
        for (const Copy &copy : std::as_const(checked)) {
            if (seen.size() >= periods)
                break;
            const qint64 key = period(copy.taken.date());
            if (!seen.contains(key)) {
                seen.insert(key);
                keep.insert(copy.file);
            }
        }
    };
    keepNewest(settings.daily, [](const QDate &date) { return date.toJulianDay(); });
    keepNewest(settings.weekly, [](const QDate &date) {
        int year = 0;
        // ISO weeks with their own year, so days at the turn of the year fall in the right week:
        // 2020 week 53 gives key 202053.
        const int week = date.weekNumber(&year);
        return qint64(year) * 100 + week;
    });
    keepNewest(settings.monthly,
               [](const QDate &date) { return qint64(date.year()) * 100 + date.month(); });
    if (!checked.isEmpty())
        keep.insert(checked.first().file); // the newest copy is never deleted
    QStringList deleted;
    for (const Copy &copy : std::as_const(checked)) {
        if (keep.contains(copy.file))
            continue;
        // The copy goes first: a note without its copy is a leftover, a copy without its note
        // would be listed unchecked and kept for ever.
        if (QFile::remove(copy.file)) {
            QFile::remove(copy.file + noteSuffix);
            deleted << copy.file;
        }
    }
    return deleted;
}

Backup::Copy Backup::createAndRotate(Database &database, const Settings &settings)
{
    // Rotation runs after the new copy exists, so it counts as the newest; rotate's list of
    // deleted files is dropped.
    const Copy copy = create(database, settings.folder);
    rotate(settings);
    return copy;
}

bool Backup::takenToday(const Settings &settings)
{
    const QDate today = now().date();
    for (const Copy &copy : list(settings.folder)) {
        // Only checked copies count; the day is taken from now(), which setClock can replace.
        if (copy.checked && copy.taken.date() == today)
            return true;
    }
    return false;
}

QString Backup::warning(const Settings &settings)
{
    if (!canWriteTo(settings.folder))
        return resString(TextId::WarningBackupFolder).arg(native(settings.folder));
    // The list is newest first, so only the newest checked copy decides, by calendar days.
    for (const Copy &copy : list(settings.folder)) {
        if (!copy.checked)
            continue;
        if (copy.taken.daysTo(now()) > warnAfterDays) {
            return resString(TextId::WarningBackupOld)
                .arg(programLocale().toString(copy.taken.date(),
                                              fixedShortDateFormat(programLocale())))
                .arg(warnAfterDays);
        }
        return {};
    }
    return {};
}

Backup::Restored Backup::restore(const QString &file, const QString &dbFile)
{
    const QFileInfo chosen(file);
    if (!chosen.isFile())
        fail(DatabaseError::FileNotFound, resString(TextId::ErrorBackupNotFound).arg(native(file)));
    const QFileInfo working(dbFile);
    // The plain absolute paths are compared, and when the database exists also the canonical ones,
    // so a link to the working database is refused too.
    if (chosen.absoluteFilePath() == working.absoluteFilePath()
        || (working.exists() && chosen.canonicalFilePath() == working.canonicalFilePath())) {
        fail(DatabaseError::InvalidArgument,
             resString(TextId::ErrorRestoreWorkingDatabase).arg(native(file)));
    }
    const QString folder = working.absolutePath();
    // No program may open the database from the check until the copy is in place.
    UserRoster::ExclusiveEntry alone(dbFile);
    // Any entry in the roster means another connection has the database, and the restore stops as
    // Locked.
    if (!UserRoster::entries(dbFile).isEmpty())
        fail(DatabaseError::Locked, resString(TextId::ErrorDatabaseInUse).arg(native(dbFile)));
    // The copy is made beside the database first, so that the rename puts it in place in one
    // step, and it is that copy which is checked.
    const QString partial = dbFile + QStringLiteral(".restore") + partSuffix;
    // A part left by an earlier failed restore goes first.
    removeCopy(partial);
    Counts counts;
    {
        // The chosen file is opened and counted first so that a file that is no database is
        // reported as NotADatabase with the engine's message, before any copy is made.
        SqliteFile from(file, SQLITE_OPEN_READONLY);
        std::optional<Counts> read;
        if (from.ok() && from.execute("BEGIN"))
            read = from.counts();
        if (!read) {
            fail(DatabaseError::NotADatabase,
                 resString(TextId::ErrorNotABackup).arg(native(file), from.message()));
        }
        from.execute("COMMIT");
    }
    try {
        counts = copyFile(file, partial, folder, TextId::ErrorRestoreFailed);
    } catch (const RuntimeErrorException &) {
        removeCopy(partial);
        throw;
    }
    Restored restored;
    try {
        {
            // Scoped so the connection is closed before the file checks; a schema this program
            // cannot use throws here, NewerVersion among others.
            Database copy;
            copy.open(Database::BuildConnectionString(partial));
            Schema::checkedVersion(copy);
        }
        // The roster file of the copy is removed so that only the copy itself is renamed into
        // place.
        QFile::remove(UserRoster::rosterFile(partial));
        // The check runs after the open, so the opened copy must still hold as many rows per table
        // as the chosen file.
        const QString problem = checkCopy(partial, counts);
        if (!problem.isEmpty())
            fail(DatabaseError::NotADatabase,
                 resString(TextId::ErrorNotABackup)
                     .arg(native(file), resString(TextId::ErrorBackupCheck).arg(problem)));
        // Flushed before the link and the rename.
        if (!syncPath(partial))
            copyFails(folder, QString::fromLocal8Bit(std::strerror(errno)),
                      DatabaseError::General, TextId::ErrorRestoreFailed);
    } catch (const RuntimeErrorException &e) {
        removeCopy(partial);
        // Said of the file the user chose, not of the copy made of it.
        QString why = e.error().description;
        // Both spellings of the part path are replaced.
        why.replace(partial, file).replace(native(partial), native(file));
        // NewerVersion keeps its number; any other failure becomes NotADatabase naming the chosen
        // file.
        if (e.error().number == DatabaseError::NewerVersion)
            fail(DatabaseError::NewerVersion, why);
        fail(DatabaseError::NotADatabase,
             resString(TextId::ErrorNotABackup).arg(native(file), why));
    }
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    restored.copy.file = chosen.absoluteFilePath();
    restored.copy.size = chosen.size();
    restored.copy.tests = countOf(counts, "Pruefungen");
    restored.copy.customers = countOf(counts, "Kunden");
    restored.copy.checked = true;
    pauseForTestsAt("RestoreChecked");
    if (working.exists()) {
        // The database that was there keeps a name of its own, linked before the copy replaces
        // it: at every moment a complete database lies under dbFile.
        restored.kept = datedName(folder, now());
        // A hard link gives the old database a second name without copying it; on failure the old
        // file is untouched. The dated name lies in the database's folder, hence on the same file
        // system.
        if (::link(QFile::encodeName(dbFile).constData(),
                   QFile::encodeName(restored.kept).constData())
            != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            removeCopy(partial);
            copyFails(folder, why, DatabaseError::General, TextId::ErrorRestoreFailed);
        }
    }
    // The rename replaces dbFile atomically; afterwards only the kept link holds the old database.
    // On failure the extra link is removed and dbFile still holds the old database.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(dbFile).constData())
        != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        removeCopy(partial);
        if (!restored.kept.isEmpty())
            QFile::remove(restored.kept);
        copyFails(folder, why, DatabaseError::General, TextId::ErrorRestoreFailed);
    }
    syncPath(folder);
    return restored;
}

Backup::Restored Backup::restoreToServer(const QString &file, const ServerAddress &server)
{
    const QFileInfo chosen(file);
    if (!chosen.isFile())
        fail(DatabaseError::FileNotFound, resString(TextId::ErrorBackupNotFound).arg(native(file)));
    // Opening a file brings it to the current version: a private copy is moved, the backup
    // stays as it is.
    const QString staging = QDir::tempPath() + QStringLiteral("/lumetra4-restore-%1%2")
                                                   .arg(::getpid())
                                                   .arg(fileSuffix);
    removeCopy(staging);
    Restored restored;
    try {
        // Copied, opened and checked as in restore, then moved into the server; any exception
        // removes the staging file and is rethrown unchanged.
        const Counts counts =
            copyFile(file, staging, QDir::tempPath(), TextId::ErrorRestoreFailed);
        {
            Database copy;
            copy.open(Database::BuildConnectionString(staging));
            Schema::checkedVersion(copy);
        }
        const QString problem = checkCopy(staging, counts);
        if (!problem.isEmpty())
            fail(DatabaseError::NotADatabase,
                 resString(TextId::ErrorNotABackup)
                     .arg(native(file), resString(TextId::ErrorBackupCheck).arg(problem)));
        DatabaseMove::fileToServer(staging, server);
        restored.copy.file = chosen.absoluteFilePath();
        restored.copy.size = chosen.size();
        restored.copy.tests = countOf(counts, "Pruefungen");
        restored.copy.customers = countOf(counts, "Kunden");
        restored.copy.checked = true;
    } catch (...) {
        removeCopy(staging);
        throw;
    }
    removeCopy(staging);
    return restored;
}

void Backup::beforeChange(Database &database, const Settings &settings)
{
    // Server databases get no backup here.
    if (database.isServer())
        return;
    try {
        createAndRotate(database, settings);
    } catch (const RuntimeErrorException &e) {
        // The same error number, with the backup's message followed by a line saying the backup
        // before the change failed.
        fail(DatabaseError::Number(e.error().number),
             e.error().description + u'\n' + resString(TextId::BackupBeforeChangeFailed));
    }
}

void Backup::setUpgradeSettings(std::optional<Settings> settings)
{
    upgradeSettings() = std::move(settings);
}

void Backup::beforeUpgrade(Database &database)
{
    // Runs only when setUpgradeSettings gave settings and the database is a file, and then only
    // for a stored version older than the current one.
    if (!upgradeSettings() || database.isServer())
        return;
    QString version;
    try {
        version = Schema::storedVersion(database);
    } catch (const RuntimeErrorException &) {
        return; // the upgrade refuses it with its own message
    }
    if (Schema::isOlderVersion(version))
        beforeChange(database, *upgradeSettings());
}
