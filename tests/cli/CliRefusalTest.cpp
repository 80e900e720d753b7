#include "support/CliRun.h"
#include "support/FileBytes.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// What the command line refuses, and that a refusal leaves every file as it was.
class CliRefusalTest : public QObject
{
    Q_OBJECT

    static constexpr int IniFileLimit = 511; // characters of a value the settings file gives back

    static void setVersion(const QString &dbFile, const QString &version)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("version"));
            db.setDatabaseName(dbFile);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = '%1'")
                                   .arg(version)));
            QVERIFY(query.exec(QStringLiteral("UPDATE Pruefarten SET PRF_Pruefbezeichnung = "
                                              "'written by a newer program'")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("version"));
    }

    // A home folder with a database holding a few new tests and a customer.
    static void fillHome(const QString &home)
    {
        QVERIFY(runCli(home, {"init"}).exitCode == 0);
        const CliResult imported = runCli(home, {"import-ir", "--folder",
                                                 fixturePath(QStringLiteral("infrared/demo"))});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        FileBytes::write(home + QStringLiteral("/Kunden.csv"), "Nr;Name\n000101;Erika\n");
        const CliResult customers = runCli(home, {"import-customers", home + "/Kunden.csv",
                                                  "--map", "Kunden-Nr=Nr,Name1=Name"});
        QVERIFY2(customers.exitCode == 0, qPrintable(customers.err));
    }

    QTemporaryDir m_seed; // a filled home folder, copied for each case

private slots:
    void initTestCase() { fillHome(m_seed.path()); }

    // A database of a newer program, or with a version text of no known form, is refused by
    // every command before anything is written: the file keeps every byte.
    void unknownDatabaseStaysByteIdentical_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("arguments");
        const QString demo = fixturePath(QStringLiteral("infrared/demo"));
        const QList<QStringList> commands{
            {"tests", "--new"},
            {"tests", "--filed"},
            {"file", "--auto"},
            {"customers"},
            {"print-list", "--new", "--pdf", "@/list.pdf"},
            {"print-protocol", "--new", "--pdf", "@/protocol.pdf"},
            {"export-list", "@/list.csv", "--new"},
            {"export-protocol", "--test", "1", "@/protocol.csv"},
            {"import-ir", "--folder", demo},
            {"import-customers", "@/Kunden.csv", "--map", "Kunden-Nr=Nr", "--update"},
            {"archive", "--force-with-new-tests"},
            {"compact"},
            {"sync", "--port", "1"},
        };
        for (const char *version : {"V4.00.00", "V4.0", "3.00.00", "V3.00.00-beta"}) {
            for (const QStringList &command : commands) {
                QTest::addRow("%s %s", version, qPrintable(command.first()))
                    << QString::fromLatin1(version) << command;
            }
        }
    }
    void unknownDatabaseStaysByteIdentical()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        for (const QString &name : QDir(m_seed.path()).entryList({"*.db", "*.csv", "*.ini"}))
            QVERIFY(QFile::copy(m_seed.filePath(name), home.filePath(name)));
        const QString dbFile = home.filePath(QStringLiteral("Lumetra4Desktop.db"));
        setVersion(dbFile, version);
        const QByteArray before = FileBytes::read(dbFile);
        const QStringList filesBefore = QDir(home.path()).entryList(QDir::Files);
        // Opening the database enters the command into the roster beside it.
        const QString roster = QStringLiteral("Lumetra4Desktop.db.roster");
        arguments.replaceInStrings(QStringLiteral("@"), home.path());

        const CliResult result = runCli(home.path(), arguments);
        QVERIFY2(result.exitCode != 0, qPrintable(result.out));
        QVERIFY2(result.err.contains(version) && result.err.contains(dbFile),
                 qPrintable(result.err));
        QVERIFY(FileBytes::read(dbFile) == before);
        // No output file, archive or copy appeared beside it.
        QStringList filesAfter = QDir(home.path()).entryList(QDir::Files);
        filesAfter.removeAll(roster);
        QCOMPARE(filesAfter, filesBefore);
    }

    // A settings file that exists but cannot be read stops every command with its name: the
    // defaults would point at another database.
    void unreadableSettingsStopTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("config") << QStringList{"config"};
        QTest::newRow("init") << QStringList{"init"};
        QTest::newRow("tests") << QStringList{"tests", "--new"};
        QTest::newRow("import-ir")
            << QStringList{"import-ir", "--folder", fixturePath(QStringLiteral("infrared/demo"))};
        QTest::newRow("archives") << QStringList{"archives"};
    }
    void unreadableSettingsStopTheCommand()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        // A folder in place of the file cannot be read, not even by root.
        const QString ini = home.filePath(QStringLiteral("Lumetra4Desktop.ini"));
        QVERIFY(QDir().mkpath(ini));
        const CliResult result = runCli(home.path(), arguments);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(ini), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("kann nicht gelesen werden")),
                 qPrintable(result.err));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Lumetra4Desktop.db"))));
    }

    // A folder the settings file could not give back as it is set is refused, and the
    // setting keeps its value.
    void settingThatCannotBeStoredIsRefused_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("reason");
        QString longPath;
        for (int i = 0; i < 3; ++i)
            longPath += QString(200, QChar(u'a' + i)) + u'/';
        QTest::newRow("longer than 511") << longPath << "höchstens 511 Zeichen";
        QTest::newRow("line break") << "two\nlines" << "Zeilenumbruch";
    }
    void settingThatCannotBeStoredIsRefused()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, reason);
        QTemporaryDir home;
        const QString folder = home.filePath(folderName);
        QVERIFY(QDir().mkpath(folder));
        const QString kept = home.filePath(QStringLiteral("ir"));
        QVERIFY(QDir().mkpath(kept));
        QCOMPARE(runCli(home.path(), {"config", "InfrarotPath", kept}).exitCode, 0);
        const QByteArray ini = FileBytes::read(home.filePath(QStringLiteral("Lumetra4Desktop.ini")));

        const CliResult result = runCli(home.path(), {"config", "InfrarotPath", folder});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("InfrarotPath"))
                     && result.err.contains(reason),
                 qPrintable(result.err));
        QCOMPARE(FileBytes::read(home.filePath(QStringLiteral("Lumetra4Desktop.ini"))), ini);
        QCOMPARE(runCli(home.path(), {"config", "InfrarotPath"}).out.trimmed(),
                 QStringLiteral("InfrarotPath=") + kept);
    }

    // A folder written by hand longer than the settings file gives back is not used cut
    // short: the folder its first 511 characters name keeps its files.
    void settingReadCutShortIsNotUsed()
    {
        QTemporaryDir home;
        QVERIFY(runCli(home.path(), {"init"}).exitCode == 0);
        // A folder of exactly the characters the settings file gives back, in parts a file
        // system takes.
        QString cut = home.path();
        while (IniFileLimit - cut.size() > 201)
            cut += u'/' + QString(200, u'a');
        if (IniFileLimit - cut.size() == 1) {
            cut.chop(1);
            cut += QStringLiteral("/b");
        } else {
            cut += u'/' + QString(IniFileLimit - cut.size() - 1, u'b');
        }
        QCOMPARE(cut.size(), IniFileLimit);
        const QString configured = cut + u'/' + QString(100, u'c');
        QVERIFY(QDir().mkpath(configured));
        const QString demo = fixturePath(QStringLiteral("infrared/demo/LU4_0001.TXT"));
        QVERIFY(QFile::copy(demo, cut + QStringLiteral("/LU4_0001.TXT")));
        FileBytes::write(home.filePath(QStringLiteral("Lumetra4Desktop.ini")),
                  "[frmMain]\nInfrarotPath=" + configured.toUtf8() + "\n");

        const CliResult result = runCli(home.path(), {"import-ir", "--delete"});
        QVERIFY2(result.exitCode != 0, qPrintable(result.out));
        QVERIFY2(result.err.contains(QStringLiteral("InfrarotPath"))
                     && result.err.contains(QStringLiteral("gekürzt")),
                 qPrintable(result.err));
        QVERIFY(QFile::exists(cut + QStringLiteral("/LU4_0001.TXT")));
        QVERIFY(!result.out.contains(QStringLiteral("1 Prüfungen gespeichert")));
    }

    // A criterion the option check lets through is one the filter can use: the user hears
    // which option is wrong, not a fault of the filter's syntax.
    void criteriaOptionsAreCheckedWhole_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<int>("exitCode"); // 2: refused by the option check
        QTest::newRow("flow with a plus sign") << QStringList{"--flow-min", "+1"} << 2;
        QTest::newRow("flow with an exponent") << QStringList{"--flow-min", "1e-5"} << 2;
        QTest::newRow("flow max with a signed exponent") << QStringList{"--flow-max", "2E+3"} << 2;
        QTest::newRow("flow infinite") << QStringList{"--flow-max", "inf"} << 2;
        QTest::newRow("last day of 9999") << QStringList{"--to", "9999-12-31"} << 2;
        QTest::newRow("no date") << QStringList{"--from", "2024-02-30"} << 2;
        // A flow is a criterion of serviceability tests, the only ones the export states it for.
        QTest::newRow("plain flow") << QStringList{"--kind", "0", "--flow-min", "1.5"} << 0;
        QTest::newRow("negative flow") << QStringList{"--kind", "0", "--flow-max", "-1"} << 0;
        QTest::newRow("day before the last") << QStringList{"--to", "9999-12-30"} << 0;
        QTest::newRow("first day") << QStringList{"--from", "0001-01-01"} << 0;
    }
    void criteriaOptionsAreCheckedWhole()
    {
        QFETCH(QStringList, criteria);
        QFETCH(int, exitCode);
        QTemporaryDir home;
        QVERIFY(runCli(home.path(), {"init"}).exitCode == 0);
        for (const QString &command : {QStringLiteral("tests"), QStringLiteral("print-list"),
                                       QStringLiteral("export-list")}) {
            QStringList arguments{command, "--new"};
            if (command == QLatin1String("print-list"))
                arguments << "--pdf" << home.filePath(QStringLiteral("list.pdf"));
            if (command == QLatin1String("export-list"))
                arguments << home.filePath(QStringLiteral("list.csv"));
            const CliResult result = runCli(home.path(), arguments + criteria);
            const QString said = result.out + result.err;
            QVERIFY2(!said.contains(QStringLiteral("wrong type")), qPrintable(said));
            if (exitCode == 2) {
                QCOMPARE(result.exitCode, 2);
                QVERIFY2(result.err.contains(criteria.first() + QStringLiteral(": '")
                                             + criteria.last() + u'\''),
                         qPrintable(result.err));
            } else {
                // Accepted; the empty database has no test to print or export.
                QVERIFY2(result.exitCode == 0 || (command != QLatin1String("tests")
                                                  && result.exitCode == 1),
                         qPrintable(said));
            }
        }
    }
};

QTEST_GUILESS_MAIN(CliRefusalTest)
#include "CliRefusalTest.moc"
