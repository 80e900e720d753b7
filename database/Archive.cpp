#include "database/Archive.h"

#include "database/DatabaseCopy.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "database/Schema.h"
#include "database/SelectLists.h"
#include "database/ServerSessions.h"
#include "text/StringTable.h"
#include "database/TestPause.h"
#include "database/UserRoster.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString source = QStringLiteral("Archive");

int count(Database &database, const QString &table)
{
    QSqlQuery query = database.select(QStringLiteral("SELECT count(*) FROM [%1]").arg(table));
    return query.next() ? query.value(0).toInt() : 0;
}

[[noreturn]] void fail(const QString &description)
{
    throw DatabaseError::make(DatabaseError::General, source, description);
}

std::function<void(Archive::Step, const QString &)> &stepHook()
{
    static std::function<void(Archive::Step, const QString &)> hook;
    return hook;
}

const char *stepName(Archive::Step step)
{
    switch (step) {
    case Archive::Step::CopyWritten:
        return "CopyWritten";
    case Archive::Step::BeforeReplace:
        return "BeforeReplace";
    case Archive::Step::TestsRemoved:
        return "TestsRemoved";
    }
    return "";
}

void reached(Archive::Step step, const QString &file)
{
    if (stepHook())
        stepHook()(step, file);
    pauseForTestsAt(stepName(step));
}

// An archive whose tests have left the working database before its file has its name: one
// row per archive in this table of the working database, written in the same transaction that
// removes the tests, so the next archive knows whether to finish it. The table exists only
// while such a row does.
const QString pendingTable = QStringLiteral("ArchivOffen");

void removePartial(const QString &partial)
{
    QFile::remove(partial);
    QFile::remove(UserRoster::rosterFile(partial));
}

int tableCount(const QString &file, const QString &table)
{
    Database archive;
    archive.open(Database::BuildConnectionString(file));
    const int rows = count(archive, table);
    archive.close();
    QFile::remove(UserRoster::rosterFile(file));
    return rows;
}

[[noreturn]] void failUnnamed(const QString &partial, const QString &archiveFile, int error)
{
    throw DatabaseError::make(DatabaseError::General, source,
                              resString(TextId::ErrorArchiveNotNamed)
                                  .arg(partial, archiveFile,
                                       QString::fromLocal8Bit(std::strerror(error))));
}

// Gives the complete archive partial its name archiveFile; never replaces a file of that name.
void giveName(const QString &partial, const QString &archiveFile)
{
    if (::link(QFile::encodeName(partial).constData(), QFile::encodeName(archiveFile).constData())
        != 0) {
        const int error = errno;
        // Linked already by a run that was interrupted right after: the same file.
        struct stat linked {}, named {};
        if (error != EEXIST || ::stat(QFile::encodeName(partial).constData(), &linked) != 0
            || ::stat(QFile::encodeName(archiveFile).constData(), &named) != 0
            || linked.st_ino != named.st_ino || linked.st_dev != named.st_dev) {
            failUnnamed(partial, archiveFile, error);
        }
    }
    removePartial(partial);
}

void forgetPending(Database &working, const QString &partial)
{
    Transaction transaction(working);
    working.execute(QStringLiteral("DELETE FROM %1 WHERE ARO_Teildatei = ?").arg(pendingTable),
                    {partial});
    if (count(working, pendingTable) == 0)
        working.execute(QStringLiteral("DROP TABLE %1").arg(pendingTable));
    transaction.commit();
}

// The server keeps its own files sound; it only reclaims the space of deleted rows and renews
// its planner's figures, which it does outside a transaction.
void compactOnServer(Database &database)
{
    const ServerSessions::ExclusiveUse alone(database);
    for (const QString &table : Schema::tableNames())
        database.execute(QStringLiteral("VACUUM (ANALYZE) %1").arg(table));
}

} // namespace

QString Archive::folder(const QString &homeFolder, const QString &archiveBaseFolder)
{
    const QString base = archiveBaseFolder.isEmpty() ? homeFolder : archiveBaseFolder;
    return QDir::cleanPath(base + QStringLiteral("/Archiv")) + u'/';
}

QString Archive::createFolder(const QString &homeFolder, const QString &archiveBaseFolder)
{
    const QString path = folder(homeFolder, archiveBaseFolder);
    return QDir().mkpath(path) ? path : QString();
}

bool Archive::isWorkingDatabase(const QString &file, const QString &dbFile)
{
    const QFileInfo chosen(file);
    for (const QString &working : {dbFile, compactionTarget(dbFile)}) {
        const QFileInfo info(working);
        if (chosen.absoluteFilePath() == info.absoluteFilePath()
            || (chosen.exists() && chosen.canonicalFilePath() == info.canonicalFilePath()))
            return true;
    }
    return false;
}

QString Archive::defaultName(const QDate &date)
{
    return QStringLiteral("Archiv vom ") + date.toString(QStringLiteral("dd_MM_yy"));
}

int Archive::newTestCount(DatabaseSession &session)
{
    QSqlQuery query = session.dbConnection.select(
        QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_NeuePruefung <> 0"));
    return query.next() ? query.value(0).toInt() : 0;
}

std::optional<Archive::Result> Archive::finishInterrupted(DatabaseSession &session)
{
    Database &working = session.dbConnection;
    if (!working.hasTable(pendingTable))
        return std::nullopt;
    QList<QPair<QString, QString>> pending;
    {
        QSqlQuery rows = working.select(
            QStringLiteral("SELECT ARO_Datei, ARO_Teildatei FROM %1 WHERE ARO_Computer = ?")
                .arg(pendingTable),
            {QSysInfo::machineHostName()});
        while (rows.next())
            pending.append({rows.value(0).toString(), rows.value(1).toString()});
    }
    std::optional<Result> finished;
    for (const auto &[archiveFile, partial] : pending) {
        // Without the partial file the archive has its name already (or was moved away by
        // hand): there is nothing left to finish.
        if (QFileInfo::exists(partial)) {
            Result result;
            result.tests = tableCount(partial, QStringLiteral("Pruefungen"));
            result.customers = tableCount(partial, QStringLiteral("Kunden"));
            giveName(partial, archiveFile);
            result.file = archiveFile;
            result.finishedInterrupted = true;
            finished = result;
        }
        try {
            forgetPending(working, partial);
        } catch (const RuntimeErrorException &) {
            // The archive is in place; the next run finds that and drops the row then.
        }
    }
    return finished;
}

Archive::Result Archive::archiveTests(DatabaseSession &session, const QString &fileName)
{
    // Noted in the database for a later run, which may start in another folder.
    const QString archiveFile = QFileInfo(fileName).absoluteFilePath();
    Database &working = session.dbConnection;
    // An archive interrupted after its tests left the database is finished first; its tests are
    // not archived a second time.
    if (const std::optional<Result> finished = finishInterrupted(session))
        return *finished;
    Result result;
    result.file = archiveFile;
    if (!QDir().mkpath(QFileInfo(archiveFile).absolutePath()))
        fail(resString(TextId::ErrorDatabaseNotCreated)
                 .arg(archiveFile, resString(TextId::ErrorFolderNotCreated)));
    if (QFileInfo::exists(archiveFile))
        throw DatabaseError::make(DatabaseError::AlreadyExists, source,
                                  resString(TextId::ErrorDatabaseExists).arg(archiveFile));
    // The archive is made and checked under a name of its own and gets its real name only
    // when its tests have left the working database, so an interrupted run never leaves
    // something that looks like an archive while its tests are still in the database.
    const QString partial = archiveFile + QStringLiteral(".part");
    removePartial(partial); // left over from a run interrupted before the tests were removed
    // On a server the other computers must have ended the program: they would go on working
    // on lists of tests that are gone.
    std::optional<ServerSessions::ExclusiveUse> alone;
    if (working.isServer())
        alone.emplace(working);
    // The working connection takes the write lock first, so no other program adds or removes
    // tests until they are deleted here; a second connection reads the copy meanwhile.
    Transaction hold(working);
    const int tests = count(working, QStringLiteral("Pruefungen"));
    try {
        if (working.isServer()) {
            // An archive is a file that "open archive" reads on any computer.
            Schema::createEmptyDatabase(partial);
            Database archive;
            archive.open(Database::BuildConnectionString(partial));
            DatabaseCopy::copyTables(working, archive);
        } else {
            Database reader;
            reader.open(Database::BuildConnectionString(working.filePath()));
            reader.backupTo(partial);
        }
        reached(Step::CopyWritten, partial);
        {
            Database archive;
            archive.open(Database::BuildConnectionString(partial));
            Transaction reduce(archive);
            archive.execute(SqlDeleteKundenOhnePruefung());
            archive.execute(SqlDropAuftraggeber());
            archive.execute(SqlDropPruefer());
            archive.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(pendingTable));
            reduce.commit();
            const QString problems = archive.integrityProblems();
            result.tests = count(archive, QStringLiteral("Pruefungen"));
            result.customers = count(archive, QStringLiteral("Kunden"));
            if (!problems.isEmpty() || result.tests != tests)
                fail(resString(TextId::ErrorArchiveDiscarded).arg(archiveFile));
        }
        QFile::remove(UserRoster::rosterFile(partial)); // the archive's connections have ended
        reached(Step::BeforeReplace, partial);
        // The tests leave the database together with the note of where they went.
        working.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ARO_Datei VARCHAR(255), "
                                       "ARO_Teildatei VARCHAR(255), ARO_Computer VARCHAR(255))")
                            .arg(pendingTable));
        working.execute(QStringLiteral("INSERT INTO %1 (ARO_Datei, ARO_Teildatei, ARO_Computer) "
                                       "VALUES (?, ?, ?)")
                            .arg(pendingTable),
                        {archiveFile, partial, QSysInfo::machineHostName()});
        working.execute(SqlDeletePruefungen());
        hold.commit();
    } catch (const RuntimeErrorException &) {
        removePartial(partial);
        throw;
    }
    session.RequeryRecordsets();
    reached(Step::TestsRemoved, partial);
    // link() refuses a name that appeared meanwhile: an archive is never overwritten.
    giveName(partial, archiveFile);
    try {
        forgetPending(working, partial);
    } catch (const RuntimeErrorException &) {
        // The archive is complete and has its name; the next archive drops the note.
    }
    return result;
}

void Archive::setStepHook(std::function<void(Step, const QString &)> hook)
{
    stepHook() = std::move(hook);
}

QString Archive::compactionTarget(const QString &dbFile)
{
    const QFileInfo info(dbFile);
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("neu")
           + (info.suffix().isEmpty() ? QString() : u'.' + info.suffix());
}

void Archive::RepairCompactDatabase(DatabaseSession &session, const QString &dbFile)
{
    if (session.dbConnection.isServer()) {
        compactOnServer(session.dbConnection);
        return;
    }
    // Another program working on the file would go on writing into the replaced one. From the
    // check until the new file is in place no program may open the file: it would write into
    // the old one, which the rename then throws away with what it wrote.
    UserRoster::ExclusiveEntry alone(dbFile);
    if (UserRoster::entries(dbFile).size() > 1)
        fail(resString(TextId::ErrorDatabaseInUse).arg(dbFile));
    const QString target = compactionTarget(dbFile);
    QFile::remove(target); // left over from an interrupted run
    // The engine fills an empty file that is the owner's only from the start.
    Database::createEmptyFile(target);
    try {
        session.dbConnection.execute(QStringLiteral("VACUUM INTO ?"), {target});
    } catch (const RuntimeErrorException &) {
        QFile::remove(target); // a full disk leaves a cut-off copy behind
        throw;
    }
    reached(Step::CopyWritten, target);
    {
        Database check;
        check.open(Database::BuildConnectionString(target));
        const QString problems = check.integrityProblems();
        if (!problems.isEmpty()) {
            check.close();
            QFile::remove(target);
            fail(resString(TextId::ErrorCompactingDatabase) + u'\n' + problems);
        }
    }
    QFile::remove(UserRoster::rosterFile(target)); // the check's connection has ended
    QFile::setPermissions(target, QFile::permissions(dbFile));
    reached(Step::BeforeReplace, target);
    session.close();
    // rename() replaces the file in one step: at every moment one complete database is there.
    if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(dbFile).constData())
        != 0) {
        QFile::remove(target);
        alone.release(); // this program's own connection enters through the gate too
        session.dbConnection.open(Database::BuildConnectionString(dbFile));
        CheckDatabaseVersion(session);
        fail(resString(TextId::ErrorCompactingDatabase) + u'\n' + dbFile);
    }
    alone.release();
    session.dbConnection.open(Database::BuildConnectionString(dbFile));
    CheckDatabaseVersion(session);
}
