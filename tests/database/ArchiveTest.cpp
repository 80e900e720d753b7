/*
 * Checks Archive on a v3 fixture database held open in one shared DatabaseSession. Archiving moves
 * every Pruefungen row into a new file while customers and other master data stay. Compaction
 * shrinks the file and keeps every row, and failures or competing connections leave the working
 * database unchanged. Before each test, init deletes every file in the temporary folder, makes a
 * fresh fixture and reopens the session on it. cleanup clears the step hook that several tests set
 * to act at Archive's intermediate steps. count and content read files through their own handles,
 * apart from the session.
 */
#include "DbFixture.h"

#include "database/Archive.h"
#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "core/RuntimeError.h"
#include "text/StringTable.h"
#include "database/UserRoster.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class ArchiveTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString dbFile;
    // One session serves every test; init closes it before the files are deleted and reopens it on
    // the new fixture, and cleanupTestCase closes it at the end.
    DatabaseSession session;

    // Opens the file on its own Database and returns the first value of the first row, or -1 when
    // there is no row.
    static int count(const QString &file, const QString &statement)
    {
        Database db;
        db.open(Database::BuildConnectionString(file));
        QSqlQuery query = db.select(statement);
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Reads the whole file; if it cannot be opened, the result is an empty array.
    static QByteArray content(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // Three customers, two of them with tests (one test new), a client and an inspector.
    void fill(int tests)
    {
        Database &db = session.dbConnection;
        for (const char *customer : {"100", "200", "300"}) {
            db.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) VALUES (?, ?)"),
                       {QString::fromLatin1(customer), QStringLiteral("Name ") + customer});
        }
        db.execute(QStringLiteral("INSERT INTO Auftraggeber (Auftraggeber) VALUES ('Stadtwerke')"));
        db.execute(QStringLiteral("INSERT INTO Pruefer (PFU_Name) VALUES ('Meier')"));
        // Rows alternate between customer 200 for even i and 100 for odd i, so customer 300 never
        // gets one. Only i == 0 has PFG_NeuePruefung = 1, and 400 characters in PFG_Druckkurve
        // give each row bulk. The minute is i % 60, so i = 75 gives 10:15:00.
        for (int i = 0; i < tests; ++i) {
            db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, "
                                      "PFG_Datum, PFG_FabNr, PFG_NeuePruefung, PFG_Druckkurve) "
                                      "VALUES (?, 2, ?, '063 01 00001', ?, ?)"),
                       {i % 2 ? QStringLiteral("100") : QStringLiteral("200"),
                        QStringLiteral("2024-01-01 10:%1:00").arg(i % 60, 2, 10, QChar(u'0')),
                        i == 0 ? 1 : 0, QString(400, u'7')});
        }
    }

private slots:
    void init()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        session.close();
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        dbFile = DbFixture::v3(dir);
        session.dbConnection.open(Database::BuildConnectionString(dbFile));
        CheckDatabaseVersion(session);
    }
    // Clearing the hook after every test keeps a lambda that captured a finished test's locals
    // from being called by the next test.
    void cleanup() { Archive::setStepHook({}); }
    void cleanupTestCase() { session.close(); }

    void names_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("folder");
        // An empty base puts Archiv below the data folder passed in, and a trailing slash on the
        // base does not double the separator.
        QTest::newRow("no base folder") << "" << "/home/u/.local/share/L4/Archiv/";
        QTest::newRow("base folder") << "/srv/archive" << "/srv/archive/Archiv/";
        QTest::newRow("root") << "/" << "/Archiv/";
        QTest::newRow("trailing slash") << "/mnt/usb/" << "/mnt/usb/Archiv/";
    }
    void names()
    {
        QFETCH(QString, base);
        QFETCH(QString, folder);
        QCOMPARE(Archive::folder(QStringLiteral("/home/u/.local/share/L4"), base), folder);
        // 11 March 2015 becomes 11_03_15: day, month, two-digit year.
        QCOMPARE(Archive::defaultName(QDate(2015, 3, 11)), QStringLiteral("Archiv vom 11_03_15"));
    }

    void archiveMovesTestsAndKeepsMasterData()
    {
        fill(10);
        // Of the ten rows from fill, only the one written at i == 0 is flagged new.
        QCOMPARE(Archive::newTestCount(session), 1);
        const QString archive = dir.filePath(QStringLiteral("Archiv/Archiv vom 11_03_15.db"));
        const Archive::Result result = Archive::archiveTests(session, archive);
        QCOMPARE(result.tests, 10);
        QCOMPARE(result.customers, 2); // only customers with tests
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefungen")), 0);
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Kunden")), 3);
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Auftraggeber")), 1);
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefer")), 1);
        QCOMPARE(count(archive, QStringLiteral("SELECT count(*) FROM Pruefungen")), 10);
        // The archive file holds no Auftraggeber or Pruefer table at all.
        QCOMPARE(count(archive, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                               "name IN ('Auftraggeber', 'Pruefer')")), 0);
        QCOMPARE(session.rsPruefungen->recordCount(), 0); // the lists were reread
        // The archive file must have no read bit for others.
        QCOMPARE(QFileInfo(archive).permissions() & QFile::ReadOther, QFile::Permissions());
    }

    // Another program stores a test while the archive holds the working database: the archive
    // keeps its write lock to the end, so the other program waits and its test stays in the
    // working database; nothing is deleted that the archive did not copy.
    void testStoredMeanwhileIsKept()
    {
        fill(5);
        QProcess other;
        // Only at Step::BeforeReplace is STORE_ONE_TEST started on the working database, while the
        // archive is still running.
        Archive::setStepHook([&](Archive::Step step, const QString &) {
            if (step != Archive::Step::BeforeReplace)
                return;
            other.start(QStringLiteral(STORE_ONE_TEST),
                        {dbFile, QStringLiteral("2024-06-01 12:00:00")});
            QVERIFY(other.waitForStarted());
            // Time for the other program to store, if it could; it must wait instead.
            other.waitForFinished(3000);
        });
        const QString archive = dir.filePath(QStringLiteral("raced.db"));
        const Archive::Result result = Archive::archiveTests(session, archive);
        // If the other program was still waiting after 3 s, it gets up to 60 s more once the
        // archive has let go of the database.
        QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(result.tests, 5);
        QCOMPARE(count(archive, QStringLiteral("SELECT count(*) FROM Pruefungen")), 5);
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefungen "
                                              "WHERE PFG_FabNr = '063 01 00002'")), 1);
        // Its row is the only one left: the five copied rows were deleted and the one stored later
        // was not.
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefungen")), 1);
        QCOMPARE(session.dbConnection.integrityProblems(), QString());
    }

    // Archive and compaction copies hold customers' data: never readable by others, not even
    // while they are written.
    void copiesAreOwnerOnlyFromTheStart_data()
    {
        QTest::addColumn<bool>("compaction");
        QTest::newRow("archive") << false;
        QTest::newRow("compaction") << true;
    }

    void copiesAreOwnerOnlyFromTheStart()
    {
        QFETCH(bool, compaction);
        fill(3);
        // The database is owner-only, and umask 022 would still leave new files readable by group
        // and others, so a mode of 600 on every copy must come from Archive itself.
        QFile::setPermissions(dbFile, QFile::ReadOwner | QFile::WriteOwner);
        const mode_t previous = ::umask(022);
        QStringList modes;
        Archive::setStepHook([&](Archive::Step, const QString &file) {
            struct stat status {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
            // Each hook call records the permission bits of the file it is given in octal, so 0600
            // is stored as "600".
            modes << QString::number(status.st_mode & 0777, 8);
        });
        if (compaction)
            Archive::RepairCompactDatabase(session, dbFile);
        else
            Archive::archiveTests(session, dir.filePath(QStringLiteral("modes.db")));
        ::umask(previous);
        // The archive's copy is seen once more after the tests have left the database.
        QCOMPARE(modes, compaction ? QStringList({"600", "600"})
                                   : QStringList({"600", "600", "600"}));
    }

    void existingArchiveIsNeverOverwritten()
    {
        fill(3);
        const QString archive = dir.filePath(QStringLiteral("taken.db"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("someone else's file");
        file.close();
        // Archiving onto a file that already exists must throw, and that file's bytes and the
        // three rows stay as they were.
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException, Archive::archiveTests(session, archive));
        QCOMPARE(content(archive), QByteArray("someone else's file"));
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefungen")), 3);
    }

    void failedArchiveLeavesTheDatabaseUnchanged()
    {
        fill(3);
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A folder that cannot be made: a file stands where it would be.
        const QString archive = dir.filePath(QStringLiteral("blocker/Archiv/a.db"));
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException, Archive::archiveTests(session, archive));
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefungen")), 3);
        QVERIFY(!session.dbConnection.inTransaction());
        // The session still works and can archive afterwards.
        Archive::archiveTests(session, dir.filePath(QStringLiteral("ok.db")));
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefungen")), 0);
    }

    void compactionShrinksAndKeepsEveryRow()
    {
        // Deleting customer 200's rows removes the 200 even-numbered rows and frees pages, so
        // there is something for compaction to shrink.
        fill(400);
        session.dbConnection.execute(
            QStringLiteral("DELETE FROM Pruefungen WHERE PFG_KundenNr = '200'"));
        const qint64 before = QFileInfo(dbFile).size();
        const int remaining = count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefungen"));
        // A target left over from an interrupted run is replaced.
        QFile leftover(Archive::compactionTarget(dbFile));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("junk");
        leftover.close();

        Archive::RepairCompactDatabase(session, dbFile);
        QVERIFY(QFileInfo(dbFile).size() < before);
        // Neither the compaction target nor its roster file is left behind after a successful run.
        QVERIFY(!QFile::exists(Archive::compactionTarget(dbFile)));
        QVERIFY(!QFile::exists(UserRoster::rosterFile(Archive::compactionTarget(dbFile))));
        QCOMPARE(count(dbFile, QStringLiteral("SELECT count(*) FROM Pruefungen")), remaining);
        QCOMPARE(session.rsPruefungen->recordCount(), remaining);
        // The target name puts neu just before the .db extension.
        QCOMPARE(Archive::compactionTarget(QStringLiteral("/d/Lumetra4Desktop.db")),
                 QStringLiteral("/d/Lumetra4Desktopneu.db"));
    }

    void compactionRefusesWhileAnotherConnectionWorks()
    {
        fill(3);
        Database other;
        // A second connection open on the same file makes compaction throw; the file's bytes stay
        // identical and the session stays open.
        other.open(Database::BuildConnectionString(dbFile));
        const QByteArray before = content(dbFile);
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException,
                                 Archive::RepairCompactDatabase(session, dbFile));
        QCOMPARE(content(dbFile), before);
        QVERIFY(session.dbConnection.isOpen());
    }
};

QTEST_GUILESS_MAIN(ArchiveTest)
#include "ArchiveTest.moc"
