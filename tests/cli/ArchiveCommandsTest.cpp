#include "support/CliRun.h"
#include "support/FileBytes.h"
#include "support/Fixtures.h"
#include "support/InfraredFiles.h"
#include "support/TestDatabase.h"

#include "database/UserRoster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Archive and compaction run as programs, against other programs that use the same database
// meanwhile, and interrupted by a kill. The command line program pauses at a step of its own
// when told so by LUMETRA4_TEST_PAUSE_AT (see Archive::setStepHook).
class ArchiveCommandsTest : public QObject
{
    Q_OBJECT

    static constexpr int fillerTests = 300;

    // The home folder of the commands, with its database: a file there or, in the server
    // variant, a database on the test server that the folder's settings choose.
    struct Home
    {
        QTemporaryDir dir;
        QString connection;
        QString path() const { return dir.path(); }
        QString file(const QString &name) const { return dir.filePath(name); }
        QString dbFile() const { return file(QStringLiteral("Lumetra4Desktop.db")); }
    };

    static void makeHome(Home &home)
    {
        home.connection = freshProgramDatabase(home.path());
        Database db;
        openDatabaseConnection(db, home.connection); // makes a server database's tables
        Transaction fill(db);
        for (int customer = 0; customer < 10; ++customer) {
            db.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) VALUES (?, ?)"),
                       {QString::number(1000 + customer), QStringLiteral("Kunde %1").arg(customer)});
        }
        for (int i = 0; i < fillerTests; ++i) {
            db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, "
                                      "PFG_Datum, PFG_FabNr, PFG_NeuePruefung, PFG_Druckkurve) "
                                      "VALUES (?, 2, ?, '063 09 00001', 0, ?)"),
                       {QString::number(1000 + i % 10),
                        QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(60 * i),
                        QString(300, u'7')});
        }
        fill.commit();
    }

    static int count(const QString &connection, const QString &statement)
    {
        Database db;
        db.open(connection);
        QSqlQuery query = db.select(statement);
        return query.next() ? query.value(0).toInt() : -1;
    }
    static int tests(const QString &connection)
    {
        return count(connection, QStringLiteral("SELECT count(*) FROM Pruefungen"));
    }
    // The tests in an archive file, 0 when there is none.
    static int archived(const QString &file)
    {
        if (!QFileInfo::exists(file))
            return 0;
        const int found = tests(Database::BuildConnectionString(file));
        QFile::remove(UserRoster::rosterFile(file));
        return found;
    }
    // Starts the command line program on home, paused at step; returns once it is there.
    static bool startPaused(QProcess &process, const Home &home, const QStringList &arguments,
                            const QString &step, const QString &resumeFile = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMETRA4_HOME"), home.path());
        environment.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("de"));
        environment.insert(QStringLiteral("LUMETRA4_TEST_PAUSE_AT"), step);
        environment.insert(QStringLiteral("LUMETRA4_TEST_PAUSE_MS"), QStringLiteral("120000"));
        if (!resumeFile.isEmpty())
            environment.insert(QStringLiteral("LUMETRA4_TEST_RESUME_FILE"), resumeFile);
        process.setProcessEnvironment(environment);
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(LUMETRA4_CLI), arguments);
        QByteArray said;
        while (!said.contains("paused at " + step.toLatin1())) {
            if (!process.waitForReadyRead(60000) && process.state() == QProcess::NotRunning) {
                qWarning("%s", said.constData());
                return false;
            }
            said += process.readAllStandardError();
        }
        return true;
    }

    static void resume(const QString &resumeFile)
    {
        QFile file(resumeFile);
        file.open(QIODevice::WriteOnly);
    }

    // The infrared files of the demo fixture, settled, in a folder of their own.
    static QStringList copyInfraredFiles(const QString &folder)
    {
        QDir().mkpath(folder);
        const QDir demo(fixturePath(QStringLiteral("infrared/demo")));
        QStringList copied;
        for (const QString &name : demo.entryList({QStringLiteral("lu4_*")}, QDir::Files)) {
            QFile::copy(demo.filePath(name), folder + u'/' + name);
            InfraredFiles::settle(folder + u'/' + name);
            copied << name;
        }
        return copied;
    }

private slots:
    void initTestCase() { StringTable::setLanguage(QStringLiteral("de")); }

    // Another program opens the database while the compaction runs and stores tests: it must
    // never report them stored (and delete their files) and then lose them to the compacted
    // file. It waits until the new file is in place, or is refused and deletes nothing.
    void compactionHoldsOffAWriterUntilTheNewFileIsInPlace_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("after the copy") << QStringLiteral("CopyWritten");
        QTest::newRow("before the rename") << QStringLiteral("BeforeReplace");
    }
    void compactionHoldsOffAWriterUntilTheNewFileIsInPlace()
    {
        QFETCH(QString, step);
        if (TestServer::wanted())
            QSKIP("a server database is compacted in place, not replaced");
        Home home;
        makeHome(home);
        const QString folder = home.file(QStringLiteral("ir"));
        const QStringList files = copyInfraredFiles(folder);
        QVERIFY(!files.isEmpty());
        const QString resumeFile = home.file(QStringLiteral("resume"));

        QProcess compact;
        QVERIFY(startPaused(compact, home, {"compact"}, step, resumeFile));
        QProcess import;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMETRA4_HOME"), home.path());
        environment.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("de"));
        import.setProcessEnvironment(environment);
        import.start(QStringLiteral(LUMETRA4_CLI), {"import-ir", "--folder", folder, "--delete"});
        QVERIFY(import.waitForStarted());
        // Time for the import to finish if it could get in; it must wait instead.
        import.waitForFinished(5000);
        resume(resumeFile);
        QVERIFY(compact.waitForFinished(120000));
        QVERIFY(import.state() == QProcess::NotRunning || import.waitForFinished(180000));
        const QString compactSaid = QString::fromUtf8(compact.readAllStandardError());
        QVERIFY2(compact.exitCode() == 0, qPrintable(compactSaid));
        const QString importSaid = QString::fromUtf8(import.readAllStandardOutput()
                                                     + import.readAllStandardError());

        // Every test that was there is there; the import's tests are there exactly when it
        // deleted their files.
        const QString filler = QStringLiteral("SELECT count(*) FROM Pruefungen "
                                              "WHERE PFG_FabNr = '063 09 00001'");
        QCOMPARE(count(home.connection, filler), fillerTests);
        const QStringList left = QDir(folder).entryList({QStringLiteral("lu4_*")}, QDir::Files);
        const int imported = tests(home.connection) - fillerTests;
        if (import.exitCode() == 0) {
            QVERIFY2(left.isEmpty(), qPrintable(importSaid));
            QVERIFY2(imported == files.size(), qPrintable(importSaid));
        } else {
            QVERIFY2(importSaid.contains(home.dbFile()), qPrintable(importSaid));
            QCOMPARE(left, files);
            QCOMPARE(imported, 0);
        }
        QCOMPARE(count(home.connection, QStringLiteral("SELECT count(*) FROM Kunden")), 10);
        Database check;
        check.open(home.connection);
        QCOMPARE(check.integrityProblems(), QString());
    }

    // An archive killed at each of its steps: the next archive neither loses a test nor copies
    // one a second time. Killed after the tests left the database, the next archive finishes
    // the first one instead of writing another.
    void interruptedArchiveIsNotRepeated_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("firstFinished");
        QTest::newRow("copy written") << QStringLiteral("CopyWritten") << false;
        QTest::newRow("copy checked") << QStringLiteral("BeforeReplace") << false;
        QTest::newRow("tests removed") << QStringLiteral("TestsRemoved") << true;
    }
    void interruptedArchiveIsNotRepeated()
    {
        QFETCH(QString, step);
        QFETCH(bool, firstFinished);
        Home home;
        makeHome(home);
        const QString first = home.file(QStringLiteral("Archiv/first.db"));
        const QString second = home.file(QStringLiteral("Archiv/second.db"));

        QProcess archive;
        QVERIFY(startPaused(archive, home, {"archive", "--force-with-new-tests", "--to", first},
                            step));
        archive.kill();
        QVERIFY(archive.waitForFinished(10000));

        const CliResult again =
            runCli(home.path(), {"archive", "--force-with-new-tests", "--to", second});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QCOMPARE(archived(first), firstFinished ? fillerTests : 0);
        QCOMPARE(archived(second), firstFinished ? 0 : fillerTests);
        QCOMPARE(tests(home.connection), 0);
        QCOMPARE(count(home.connection, QStringLiteral("SELECT count(*) FROM Kunden")), 10);
        if (firstFinished) {
            QVERIFY2(again.out.contains(first) && again.out.contains(QString::number(fillerTests)),
                     qPrintable(again.out));
            QVERIFY(!QFileInfo::exists(first + QStringLiteral(".part")));
        }
        // Nothing is left to finish: a third archive writes a new, empty one.
        const QString third = home.file(QStringLiteral("Archiv/third.db"));
        const CliResult last =
            runCli(home.path(), {"archive", "--force-with-new-tests", "--to", third});
        QVERIFY2(last.exitCode == 0, qPrintable(last.err));
        QCOMPARE(archived(third), 0);
        QVERIFY(QFileInfo::exists(third));
        QCOMPARE(archived(first) + archived(second), fillerTests);
        const CliResult listed = runCli(home.path(), {"archives"});
        QCOMPARE(listed.out.count(QStringLiteral(".db\n")), 2);
    }

    // The archive cannot take its name after its tests have left the database (a file of that
    // name appeared meanwhile): the message says where the tests are, nothing is overwritten,
    // and once the name is free the next archive gives it.
    void failureAfterTheTestsLeftSaysWhereTheyAre()
    {
        Home home;
        makeHome(home);
        const QString first = home.file(QStringLiteral("Archiv/first.db"));
        const QString partial = first + QStringLiteral(".part");
        const QString resumeFile = home.file(QStringLiteral("resume"));
        QProcess archive;
        QVERIFY(startPaused(archive, home, {"archive", "--force-with-new-tests", "--to", first},
                            QStringLiteral("TestsRemoved"), resumeFile));
        {
            QFile other(first);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("someone else's file");
        }
        resume(resumeFile);
        QVERIFY(archive.waitForFinished(60000));
        const QString said = QString::fromUtf8(archive.readAllStandardError());
        QVERIFY2(archive.exitCode() != 0, qPrintable(said));
        QVERIFY2(said.contains(partial) && said.contains(first), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("nichts geändert")), qPrintable(said));
        QCOMPARE(FileBytes::read(first), QByteArray("someone else's file"));
        QCOMPARE(archived(partial), fillerTests);
        QCOMPARE(tests(home.connection), 0);

        QVERIFY(QFile::remove(first));
        const QString second = home.file(QStringLiteral("Archiv/second.db"));
        const CliResult again =
            runCli(home.path(), {"archive", "--force-with-new-tests", "--to", second});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains(first), qPrintable(again.out));
        QCOMPARE(archived(first), fillerTests);
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(!QFileInfo::exists(second));
    }

    // Refusals name the file, exit non-zero and leave the database and the files as they were.
    void refusalNamesTheFileAndChangesNothing_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("archive name taken") << QStringLiteral("taken");
        QTest::newRow("archive folder cannot be made") << QStringLiteral("folder");
        if (!TestServer::wanted())
            QTest::newRow("compaction while an archive runs") << QStringLiteral("busy");
    }
    void refusalNamesTheFileAndChangesNothing()
    {
        QFETCH(QString, refusal);
        Home home;
        makeHome(home);
        QStringList arguments;
        QString named;
        QProcess holder;
        const QString resumeFile = home.file(QStringLiteral("resume"));
        if (refusal == QLatin1String("taken")) {
            named = home.file(QStringLiteral("taken.db"));
            QFile file(named);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
            arguments = QStringList{"archive", "--force-with-new-tests", "--to", named};
        } else if (refusal == QLatin1String("folder")) {
            QFile blocker(home.file(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            named = home.file(QStringLiteral("blocker/Archiv/a.db"));
            arguments = QStringList{"archive", "--force-with-new-tests", "--to", named};
        } else {
            named = home.dbFile();
            QVERIFY(startPaused(holder, home,
                                {"archive", "--force-with-new-tests", "--to",
                                 home.file(QStringLiteral("held.db"))},
                                QStringLiteral("CopyWritten"), resumeFile));
            arguments = QStringList{"compact"};
        }
        const QByteArray dbBefore = TestServer::wanted() ? QByteArray() : FileBytes::read(home.dbFile());
        QStringList filesBefore = QDir(home.path()).entryList(QDir::Files);
        const CliResult result = runCli(home.path(), arguments);
        QStringList filesAfter = QDir(home.path()).entryList(QDir::Files);
        if (holder.state() != QProcess::NotRunning) {
            resume(resumeFile);
            QVERIFY(holder.waitForFinished(60000));
            QCOMPARE(holder.exitCode(), 0);
        }
        QVERIFY2(result.exitCode != 0, qPrintable(result.out));
        QVERIFY2(result.err.contains(named), qPrintable(result.err));
        if (refusal != QLatin1String("busy")) {
            if (!TestServer::wanted())
                QVERIFY(FileBytes::read(home.dbFile()) == dbBefore);
            QCOMPARE(tests(home.connection), fillerTests);
            filesAfter.removeAll(QStringLiteral("Lumetra4Desktop.db.roster"));
            filesBefore.removeAll(QStringLiteral("Lumetra4Desktop.db.roster"));
            QCOMPARE(filesAfter, filesBefore);
        }
        if (refusal == QLatin1String("taken"))
            QCOMPARE(FileBytes::read(named), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(ArchiveCommandsTest)
#include "ArchiveCommandsTest.moc"
