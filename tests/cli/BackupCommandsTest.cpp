#include "support/CliRun.h"
#include "support/FileBytes.h"

#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "database/Schema.h"
#include "database/UserRoster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

// lumetra4 backup, backups and restore as a user runs them: a backup killed at any point
// leaves every earlier backup as it was and nothing that counts, and a restore gives back the
// database table by table.
class BackupCommandsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    QString dbFile() const { return m_home.filePath(QStringLiteral("Lumetra4Desktop.db")); }
    QString folder() const { return m_home.filePath(QStringLiteral("Sicherungen")); }

    // The files of the backup folder and their bytes.
    QMap<QString, QByteArray> backupFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, FileBytes::read(folder() + u'/' + name));
        return files;
    }

    // The copies `lumetra4 backups` lists: one line each after the heading.
    QStringList listed() const
    {
        const CliResult result = runCli(m_home.path(), {QStringLiteral("backups")});
        QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
        if (result.exitCode != 0 || lines.isEmpty())
            return {QStringLiteral("failed: ") + result.err};
        lines.removeFirst();
        return lines;
    }

    // Starts `lumetra4 backup`, paused at step once it is there.
    static bool startPaused(QProcess &process, const QString &home, const QString &step)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMETRA4_HOME"), home);
        environment.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("de"));
        environment.insert(QStringLiteral("LUMETRA4_TEST_PAUSE_AT"), step);
        environment.insert(QStringLiteral("LUMETRA4_TEST_PAUSE_MS"), QStringLiteral("120000"));
        process.setProcessEnvironment(environment);
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(LUMETRA4_CLI), {QStringLiteral("backup")});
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

private slots:
    // A database of some thousand tests with curves: a copy of it takes several steps of the
    // online backup.
    void initTestCase()
    {
        QVERIFY(runCli(m_home.path(), {QStringLiteral("init")}).exitCode == 0);
        Database db;
        db.open(Database::BuildConnectionString(dbFile()));
        Transaction fill(db);
        for (int customer = 0; customer < 50; ++customer) {
            db.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) VALUES (?, ?)"),
                       {QString::number(1000 + customer), QStringLiteral("Kunde %1").arg(customer)});
        }
        for (int i = 0; i < 6000; ++i) {
            db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, "
                                      "PFG_Datum, PFG_FabNr, PFG_NeuePruefung, PFG_Druckkurve) "
                                      "VALUES (?, 2, ?, '063 09 00001', 0, ?)"),
                       {QString::number(1000 + i % 50),
                        QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(60 * i),
                        QString(1200, QChar(u'0' + i % 10))});
        }
        fill.commit();
        QVERIFY(QFileInfo(dbFile()).size() > 5 * 1024 * 1024);
    }

    // Backed up, changed, restored from the command line: every table holds what it held at
    // the backup (rows and checksums, as the moving benchmarks compare databases).
    void backupAndRestoreRoundTrip()
    {
        QList<DatabaseCopy::TableSummary> atBackup;
        {
            Database a;
            a.open(Database::BuildConnectionString(dbFile()));
            Database b;
            b.open(Database::BuildConnectionString(dbFile()));
            atBackup = DatabaseCopy::summarise(a, b);
        }
        const CliResult backup = runCli(m_home.path(), {QStringLiteral("backup")});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        QVERIFY2(backup.out.startsWith(QStringLiteral("Datensicherung geschrieben und geprüft: ")
                                       + folder()),
                 qPrintable(backup.out));
        QVERIFY(backup.out.contains(QStringLiteral("(6000 Prüfungen, 50 Kunden)")));
        const QStringList copies = listed();
        QCOMPARE(copies.size(), 1);
        QVERIFY2(copies.first().contains(QStringLiteral(" 6000 ")) && copies.first().contains(
                     QStringLiteral(" 50  yes ")),
                 qPrintable(copies.first()));
        const QString copy = QDir(folder()).entryList({QStringLiteral("*.db")}).first();
        {
            Database db;
            db.open(Database::BuildConnectionString(dbFile()));
            db.execute(QStringLiteral("DELETE FROM Pruefungen WHERE PFG_ID % 3 = 0"));
            db.execute(QStringLiteral("UPDATE Kunden SET ADS_Name1 = 'geändert'"));
        }
        const CliResult restore =
            runCli(m_home.path(), {QStringLiteral("restore"), folder() + u'/' + copy});
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        QVERIFY2(restore.out.contains(QStringLiteral("wurde wiederhergestellt (6000 Prüfungen, "
                                                     "50 Kunden)")),
                 qPrintable(restore.out));
        Database a;
        a.open(Database::BuildConnectionString(dbFile()));
        Database b;
        b.open(Database::BuildConnectionString(dbFile()));
        QCOMPARE(DatabaseCopy::summarise(a, b), atBackup);
    }

    // Killed while copying, after the copy and after its note: the earlier copies stay byte for
    // byte, nothing new is listed as checked, and the next backup works.
    void killedAtAnyPoint_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("while copying") << "BackupCopying";
        QTest::newRow("copied, not checked") << "BackupCopied";
        QTest::newRow("checked, not named") << "BackupNoted";
        QTest::newRow("at random moments") << QString();
    }
    void killedAtAnyPoint()
    {
        QFETCH(QString, step);
        QVERIFY(runCli(m_home.path(), {QStringLiteral("backup")}).exitCode == 0);
        const QMap<QString, QByteArray> before = backupFiles();
        const QStringList listedBefore = listed();
        if (step.isEmpty()) {
            QRandomGenerator random(4711);
            for (int kill = 0; kill < 8; ++kill) {
                QProcess process;
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("LUMETRA4_HOME"), m_home.path());
                process.setProcessEnvironment(environment);
                process.start(QStringLiteral(LUMETRA4_CLI), {QStringLiteral("backup")});
                QVERIFY(process.waitForStarted());
                QThread::msleep(random.bounded(10, 600));
                ::kill(pid_t(process.processId()), SIGKILL);
                process.waitForFinished();
                // A run that finished before the kill made a complete copy, which then is the
                // day's copy; every copy listed is complete and checked.
                const QStringList copies = listed();
                QCOMPARE(copies.size(), 1);
                QVERIFY2(copies.first().contains(QStringLiteral(" 6000 ")) && copies.first().contains(
                             QStringLiteral(" yes ")),
                         qPrintable(copies.first()));
                const QString file = copies.first().section(QStringLiteral("  "), -1).trimmed();
                Database copy;
                copy.open(Database::BuildConnectionString(file));
                QCOMPARE(copy.integrityProblems(), QString());
                copy.close();
                QFile::remove(UserRoster::rosterFile(file));
            }
        } else {
            QProcess process;
            QVERIFY(startPaused(process, m_home.path(), step));
            ::kill(pid_t(process.processId()), SIGKILL);
            QVERIFY(process.waitForFinished());
            QMap<QString, QByteArray> after = backupFiles();
            // What the killed run left is a part or a note without a copy, never a copy.
            for (const QString &name : after.keys()) {
                if (!before.contains(name)) {
                    QVERIFY2(name.endsWith(QStringLiteral(".part"))
                                 || name.endsWith(QStringLiteral(".part-journal"))
                                 || name.endsWith(QStringLiteral(".geprueft")),
                             qPrintable(name));
                    QVERIFY(!after.contains(name.section(QStringLiteral(".db"), 0, 0)
                                            + QStringLiteral(".db")));
                } else {
                    QCOMPARE(after.value(name), before.value(name));
                }
            }
            QCOMPARE(listed(), listedBefore);
        }
        // The database is as sound as before, and the next backup is checked and counted.
        QVERIFY(UserRoster::entries(dbFile()).isEmpty());
        const CliResult next = runCli(m_home.path(), {QStringLiteral("backup")});
        QVERIFY2(next.exitCode == 0, qPrintable(next.err));
        for (const QString &line : listed())
            QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
    }

    // While another program works on the database it is not replaced; bad input is refused
    // with a message and the exit status 1, and changes nothing.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments"); // @ stands for a folder of the test
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("restore while in use") << QStringList{"restore", "@/copy.db"}
                                              << "von einem anderen Programm verwendet" << 1;
        QTest::newRow("restore a text file")
            << QStringList{"restore", "@/text.db"} << "keine Datensicherung dieses Programms" << 1;
        QTest::newRow("restore a newer schema")
            << QStringList{"restore", "@/newer.db"} << "V9.00.00" << 1;
        QTest::newRow("restore a missing file")
            << QStringList{"restore", "@/missing.db"} << "nicht gefunden" << 1;
        QTest::newRow("backup into a folder below a file")
            << QStringList{"backup", "--to", "@/text.db/Sicherungen"} << "kann nicht angelegt"
            << 1;
        QTest::newRow("restore without a file") << QStringList{"restore"} << "" << 2;
        QTest::newRow("backup with an unknown option")
            << QStringList{"backup", "--nach", "x"} << "" << 2;
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QFETCH(int, exitCode);
        QTemporaryDir inputs;
        QVERIFY(QFile::copy(dbFile(), inputs.filePath(QStringLiteral("copy.db"))));
        QFile text(inputs.filePath(QStringLiteral("text.db")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Nr;Name\n1;Müller\n");
        text.close();
        Schema::createEmptyDatabase(inputs.filePath(QStringLiteral("newer.db")));
        {
            Database newer;
            newer.open(Database::BuildConnectionString(inputs.filePath(QStringLiteral("newer.db"))));
            newer.execute(QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = 'V9.00.00'"));
        }
        arguments.replaceInStrings(QStringLiteral("@"), inputs.path());
        // A second program holds the database while the restore is tried.
        std::unique_ptr<Database> second;
        if (QTest::currentDataTag() == QLatin1String("restore while in use")) {
            second = std::make_unique<Database>();
            second->open(Database::BuildConnectionString(dbFile()));
        }
        const QByteArray database = FileBytes::read(dbFile());
        const QMap<QString, QByteArray> backups = backupFiles();
        const QStringList homeFiles = QDir(m_home.path()).entryList(QDir::Files);
        const CliResult result = runCli(m_home.path(), arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(said), qPrintable(result.err));
        QCOMPARE(FileBytes::read(dbFile()), database);
        QVERIFY(backupFiles() == backups);
        QCOMPARE(QDir(m_home.path()).entryList(QDir::Files), homeFiles);
    }
};

QTEST_GUILESS_MAIN(BackupCommandsTest)
#include "BackupCommandsTest.moc"
