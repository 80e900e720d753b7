/*
 * Runs the command-line program as a child process and checks its import of infrared test files:
 * exit codes, the summary on standard output, the messages on standard error, which files stay in
 * the folder, and how many new tests "tests --new" then counts. Each test gets a fresh temporary
 * home prepared by the program's own "init", with an empty infrared folder inside it. Fixtures are
 * copied in and aged first, and each call passes the language held in m_language, which the
 * data-driven tests change.
 */
#include "support/InfraredFiles.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Root of the fixture folders, one subfolder per set of files.
const QString fixtures = fixturePath(QStringLiteral("infrared"));

// What a finished child process gave; a default Run, with exit code -1 and empty texts, stands for
// a process that did not finish in time.
struct Run
{
    int exitCode = -1;
    QString output;
    QString errors;
};

} // namespace

// lumetra4 import-ir as a user runs it, on a home folder of its own.
class InfraredCliTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so no home, database or language carries from one test to
    // the next; English is set again because the data-driven tests switch to German.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_language = QStringLiteral("en");
        // The program must set up its home before the folder is made; a nonzero exit fails the
        // test here.
        QCOMPARE(lumetra4({"init"}).exitCode, 0);
        m_folder = m_home->filePath(QStringLiteral("infrared"));
        QVERIFY(QDir().mkpath(m_folder));
    }

    // The first run names the folder and deletes nothing, so all five fixture files stay. The
    // second run takes the folder and the deletion switch from the INI: its four tests are already
    // stored, yet they are deleted, and only the non-test file is left. The third run finds
    // nothing and must not report that as an error.
    void importsOnceThenDeletesAsConfigured()
    {
        copyFixture(QStringLiteral("demo"));
        Run run = lumetra4({"import-ir", "--folder", m_folder});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QStringLiteral("4 tests stored, 0 already present, 0 invalid\n"));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files).size(), 5);
        QVERIFY(lumetra4({"tests", "--new"}).output.endsWith("4 new test(s)\n"));

        // The configured folder, with deleting synchronised tests switched on.
        QFile ini(m_home->filePath(QStringLiteral("Lumetra4Desktop.ini")));
        // Append keeps what "init" wrote; the section uses CRLF line ends, and -1 is the value
        // that switches deletion on.
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("[frmMain]\r\nInfrarotPath=" + m_folder.toUtf8()
                  + "\r\nDeleteSyncedPruef=-1\r\n");
        ini.close();
        run = lumetra4({"import-ir"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QStringLiteral("0 tests stored, 4 already present, 0 invalid\n"));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{"notes.txt"});

        run = lumetra4({"import-ir"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.startsWith("No test files (LU4*.txt) were found"),
                 qPrintable(run.output));
        QVERIFY2(!run.errors.contains("Error"), qPrintable(run.errors));
    }

    // Files copied into the folder are as new as the copy; whole, they are imported by the
    // command that follows at once, as an installation check does.
    void justCopiedFilesAreImportedAtOnce()
    {
        const QDir source(fixtures + QStringLiteral("/demo"));
        for (const QString &file : source.entryList(QDir::Files)) {
            QFile copy(QDir(m_folder).filePath(file));
            QVERIFY(QFile::copy(source.filePath(file), copy.fileName()));
            QVERIFY(copy.open(QIODevice::ReadWrite));
            // The file must be open for setFileTime; the fresh time makes each file look as if it
            // had only just been written.
            QVERIFY(copy.setFileTime(QDateTime::currentDateTime(),
                                     QFileDevice::FileModificationTime));
        }
        const Run run = lumetra4({"import-ir", "--folder", m_folder});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QStringLiteral("4 tests stored, 0 already present, 0 invalid\n"));
        QVERIFY(lumetra4({"tests", "--new"}).output.endsWith("4 new test(s)\n"));
    }

    // The second column is a text the error must contain: in English the quoted path ending in
    // "gone", in German the folder's name.
    void failedRunStoresAndDeletesNothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("named");
        QTest::newRow("English") << "en" << "gone\"";
        QTest::newRow("German") << "de" << "Der Infrarotordner";
    }

    // The folder passed is never created, so the run fails with exit code 1. Even with --delete,
    // the real folder keeps its files and no test is stored.
    void failedRunStoresAndDeletesNothing()
    {
        QFETCH(QString, language);
        QFETCH(QString, named);
        copyFixture(QStringLiteral("demo"));
        const QStringList before = QDir(m_folder).entryList(QDir::Files);
        m_language = language;
        const Run run = lumetra4({"import-ir", "--delete", "--folder",
                                  m_home->filePath(QStringLiteral("gone"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(named), qPrintable(run.errors));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), before);
        QVERIFY(lumetra4({"tests", "--new"}).output.endsWith("0 new test(s)\n"));
    }

    // Damaged files are named with their reason and stay; the good one is stored and deleted;
    // the command fails, so a script notices.
    void damagedFilesStayTheGoodOneIsImported_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("English")
            << "en" << "1 tests stored, 0 already present, 2 invalid"
            << QStringList{"LU4_0002.TXT", "LU4_0003.TXT", "\"END:\" line is missing",
                           "not a text file"};
        QTest::newRow("German")
            << "de"
            << QString::fromUtf8("1 Prüfungen gespeichert, 0 bereits vorhanden, 2 ungültig")
            << QStringList{"LU4_0002.TXT", "LU4_0003.TXT", "bleibt im Ordner"};
    }

    // The "damaged" fixture holds one good file, LU4_0001, and two damaged ones. The exit code is
    // 1 although a test was stored; each damaged file is named with its reason and stays; the good
    // one is neither named nor left in the folder.
    void damagedFilesStayTheGoodOneIsImported()
    {
        QFETCH(QString, language);
        QFETCH(QString, summary);
        QFETCH(QStringList, named);
        copyFixture(QStringLiteral("damaged"));
        m_language = language;
        const Run run = lumetra4({"import-ir", "--delete", "--folder", m_folder});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.output, summary + u'\n');
        for (const QString &name : named)
            QVERIFY2(run.errors.contains(name), qPrintable(run.errors));
        QVERIFY2(!run.errors.contains("LU4_0001"), qPrintable(run.errors));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files),
                 QStringList({"LU4_0002.TXT", "LU4_0003.TXT"}));
        QVERIFY(lumetra4({"tests", "--new"}).output.endsWith("1 new test(s)\n"));
    }

    // An empty folder is no failure, but the user learns that it held no test file.
    void emptyFolderIsNamed()
    {
        const Run run = lumetra4({"import-ir", "--folder", m_folder});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, "No test files (LU4*.txt) were found in the infrared folder \""
                                 + QDir(m_folder).absolutePath() + "\".\n");
    }

    // Exit code 2 marks a usage error: --folder without a value, or an unknown option; --help
    // exits with 0.
    void refusesUnknownArguments()
    {
        QCOMPARE(lumetra4({"import-ir", "--folder"}).exitCode, 2);
        QCOMPARE(lumetra4({"import-ir", "--quick"}).exitCode, 2);
        const Run help = lumetra4({"import-ir", "--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.output.startsWith("Usage: lumetra4 import-ir"));
    }

private:
    // Starts the program at the path built in as LUMETRA4_CLI. The four locale variables are
    // removed so the host's locale cannot pick the language; LUMETRA4_LANG and LUMETRA4_HOME point
    // it at this test's language and home. After 30 s without an exit the default Run is returned,
    // and its -1 fails every exit-code comparison.
    Run lumetra4(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("LUMETRA4_LANG"), m_language);
        env.insert(QStringLiteral("LUMETRA4_HOME"), m_home->path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LUMETRA4_CLI), arguments);
        if (!process.waitForFinished(30000))
            return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The files arrived a minute ago: the transfer is done with them.
    void copyFixture(const QString &name)
    {
        // QFile::copy does not overwrite, so copying a fixture twice into the same folder fails
        // the test; settle must succeed for every file.
        const QDir source(fixtures + u'/' + name);
        for (const QString &file : source.entryList(QDir::Files)) {
            QVERIFY(QFile::copy(source.filePath(file), QDir(m_folder).filePath(file)));
            QVERIFY(InfraredFiles::settle(QDir(m_folder).filePath(file)));
        }
    }

    // Recreated in init for each test function; the temporary folder is removed along with it.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_folder;
    QString m_language;
};

QTEST_GUILESS_MAIN(InfraredCliTest)
#include "InfraredCliTest.moc"
