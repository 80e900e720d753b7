#include "support/CliRun.h"
#include "support/Fixtures.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the command line front end as a user would.
class CliTest : public QObject
{
    Q_OBJECT
private slots:
    void run_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("version") << QStringList{"--version"} << QStringList{} << 0 << "1.12.0\n";
        QTest::newRow("German strings")
            << QStringList{"strings", "203", "26953"} << QStringList{"LUMETRA4_LANG=de"} << 0
            << "Gebrauchsfähigkeitsprüfung\nmbar\n";
        QTest::newRow("English test kind")
            << QStringList{"strings", "203"} << QStringList{"LUMETRA4_LANG=en"} << 0
            << "Test of Working Order\n";
        QTest::newRow("British language number")
            << QStringList{"strings", "5"} << QStringList{"LANG=en_GB.UTF-8"} << 0 << "2\n";
        QTest::newRow("German from the locale")
            << QStringList{"strings", "5"} << QStringList{"LANG=de_DE.UTF-8"} << 0 << "1\n";
        QTest::newRow("unknown language is English")
            << QStringList{"strings", "203"} << QStringList{"LANG=fr_FR.UTF-8"} << 0
            << "Test of Working Order\n";
        QTest::newRow("missing number is empty")
            << QStringList{"strings", "99999"} << QStringList{"LUMETRA4_LANG=de"} << 0 << "\n";
        QTest::newRow("not a number") << QStringList{"strings", "x"} << QStringList{} << 2 << "";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << QStringList{} << 2 << "";
    }
    void run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LUMETRA4_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QLatin1String(name));
        for (const QString &assignment : environment)
            env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LUMETRA4_CLI), arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), exitCode);
        if (exitCode == 0)
            QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), output);
        else
            QVERIFY(!process.readAllStandardError().isEmpty());
    }

    // The program run from where it was built finds its shipped templates, as installed.
    void protocolWithTheShippedTemplates()
    {
        QTemporaryDir home;
        QVERIFY(runCli(home.path(), {"init"}).exitCode == 0);
        const CliResult imported = runCli(
            home.path(), {"import-ir", "--folder", fixturePath(QStringLiteral("infrared/demo"))});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        const QString pdf = home.filePath(QStringLiteral("protocol.pdf"));
        const CliResult printed = runCli(home.path(), {"print-protocol", "--new", "--pdf", pdf});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    // The tests of the home's database, a file or the chosen server, into protocols, a printed
    // list and an export.
    void printsAndExportsWhereverTheDatabaseIs()
    {
        QTemporaryDir home;
        freshProgramDatabase(home.path());
        const CliResult imported = runCli(
            home.path(), {"import-ir", "--folder", fixturePath(QStringLiteral("infrared/demo"))});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        const CliResult info = runCli(home.path(), {"db-info"});
        QVERIFY(info.out.contains(TestServer::wanted() ? QStringLiteral("other computers connected")
                                                       : QStringLiteral("roster")));
        const QString protocols = home.filePath(QStringLiteral("protocols.pdf"));
        const QString list = home.filePath(QStringLiteral("list.pdf"));
        const QString csv = home.filePath(QStringLiteral("list.csv"));
        for (const QStringList &arguments :
             {QStringList{"print-protocol", "--new", "--pdf", protocols},
              QStringList{"print-list", "--new", "--pdf", list},
              QStringList{"export-list", csv, "--new"}}) {
            const CliResult result = runCli(home.path(), arguments);
            QVERIFY2(result.exitCode == 0, qPrintable(arguments.join(u' ') + u' ' + result.err));
        }
        QVERIFY(QFileInfo(protocols).size() > 1000);
        QVERIFY(QFileInfo(list).size() > 1000);
        QFile exported(csv);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(exported.readAll().count('\n') > 3);
    }

    // Run from cron or ssh (no display, no session runtime folder), a command that succeeds
    // writes nothing to stderr: scripts take any output there for a fault.
    void headlessCommandsKeepStderrEmpty()
    {
        QTemporaryDir home;
        const QString pdf = home.filePath(QStringLiteral("protocols.pdf"));
        const QList<QStringList> commands = {
            {"--version"},
            {"strings", "203"},
            {"init"},
            {"db-info"},
            {"import-ir", "--folder", fixturePath(QStringLiteral("infrared/demo"))},
            {"tests", "--new", "--format", "csv"},
            {"print-protocol", "--new", "--pdf", pdf},
        };
        const QStringList session = {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY",
                                     "QT_QPA_PLATFORM"};
        for (const QStringList &arguments : commands) {
            const CliResult result = runCli(home.path(), arguments, session);
            const QString command = arguments.join(u' ');
            QVERIFY2(result.exitCode == 0, qPrintable(command + QStringLiteral(": ") + result.err));
            QVERIFY2(result.err.isEmpty(),
                     qPrintable(command + QStringLiteral(" wrote: ") + result.err));
        }
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    void configReadsAndSetsWithTheDialogsChecks()
    {
        QTemporaryDir home;
        const auto config = [&home](const QStringList &arguments, int *exitCode) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LUMETRA4_HOME"), home.path());
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(LUMETRA4_CLI), QStringList{"config"} + arguments);
            process.waitForFinished(30000);
            *exitCode = process.exitCode();
            return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        };
        int exitCode = -1;
        QCOMPARE(config({"TimeOut"}, &exitCode), QStringLiteral("TimeOut=3000"));
        QCOMPARE(config({"timeout", "200"}, &exitCode), QStringLiteral("TimeOut=500"));
        QCOMPARE(config({"TimeOut", "45000"}, &exitCode), QStringLiteral("TimeOut=30000"));
        QCOMPARE(config({"TimeOut", "abc"}, &exitCode), QStringLiteral("TimeOut=3000"));
        QCOMPARE(config({"AutoCommPort", "no"}, &exitCode), QStringLiteral("AutoCommPort=0"));
        config({"CommPort", "9"}, &exitCode);
        QCOMPARE(exitCode, 2);
        config({"Archiv", home.filePath(QStringLiteral("missing"))}, &exitCode);
        QCOMPARE(exitCode, 2);
        QCOMPARE(config({"Archiv", ""}, &exitCode), QStringLiteral("Archiv="));
        QVERIFY(config({}, &exitCode).contains(QStringLiteral("CommPort=0")));
    }

    // A damaged value is reported once, in the running language, whichever keys are listed.
    void damagedSettingIsReportedOnce()
    {
        QTemporaryDir home;
        QFile ini(home.filePath(QStringLiteral("Lumetra4Desktop.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[frmMain]\nTimeOut=abc\n");
        ini.close();
        const CliResult all = runCli(home.path(), {QStringLiteral("config")});
        QCOMPARE(all.exitCode, 0);
        QVERIFY(all.out.contains(QStringLiteral("TimeOut=3000")));
        QCOMPARE(all.err.count(QStringLiteral("TimeOut=abc")), 1);
        QVERIFY2(all.err.contains(QStringLiteral("ist keine Zahl; es wird 3000 verwendet.")),
                 qPrintable(all.err));
    }

    // A server URL with a password is refused without printing the password back.
    void refusedServerUrlKeepsItsPassword()
    {
        QTemporaryDir home;
        for (const QString &url : {QStringLiteral("postgresql://anna:geheim99@host:5432/firma"),
                                   QStringLiteral("postgres://anna:geheim99@host/firma x")}) {
            const CliResult result = runCli(
                home.path(), {QStringLiteral("config"), QStringLiteral("Datenbankserver"), url});
            QCOMPARE(result.exitCode, 2);
            QVERIFY2(!result.err.contains(QStringLiteral("geheim99"))
                         && result.err.contains(QStringLiteral("anna:***@host")),
                     qPrintable(result.err));
        }
    }

    void everyCommandAnswersHelp()
    {
        QProcess process;
        process.start(QStringLiteral(LUMETRA4_CLI), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString &line : help.split(u'\n')) {
            if (!line.startsWith(QLatin1String("  ")) || line.startsWith(QLatin1String("  --")))
                continue;
            const QString command = line.trimmed().section(u' ', 0, 0);
            QProcess sub;
            sub.start(QStringLiteral(LUMETRA4_CLI), {command, QStringLiteral("--help")});
            QVERIFY(sub.waitForFinished(30000));
            QVERIFY2(sub.exitCode() == 0 && !sub.readAllStandardOutput().isEmpty(),
                     qPrintable(command));
        }
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "CliTest.moc"
