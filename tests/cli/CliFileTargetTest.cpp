/*
 * Checks the files the command line writes on the user's request: PDF lists, protocols and
 * template checks, the list and protocol exports, and the bus communication log. Each test copies
 * a seed home folder into a fresh temporary folder, runs the command line there and compares a
 * recursive snapshot of every file before and after the run. The seed is built once by
 * initTestCase, and each test receives it through copySeed, so no test sees another's changes. The
 * data functions cross each command with each kind of target: a database file, a link, an existing
 * file or an existing log. A last test feeds malformed server ports through the settings file and
 * checks that they are refused, not replaced.
 */
#include "support/CliRun.h"
#include "support/FileBytes.h"
#include "support/Fixtures.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The files the command line writes at the user's word: PDF files, exports and the bus
// library's communication log. None of them is ever the database or one of its files, none is
// written through a link, and an existing file is replaced only when asked for.
class CliFileTargetTest : public QObject
{
    Q_OBJECT

    static QString shippedTemplate()
    {
        // The path is fixed at compile time from the source tree, so template-check always gets a
        // template that exists without the test creating one.
        return QStringLiteral(LUMETRA4_SOURCE_DIR "/templates/Leckmengen1_G5952.vts");
    }

    // Every file of the home folder and its subfolders (links as links) with its bytes.
    static QMap<QString, QByteArray> snapshot(const QString &home)
    {
        // Keys are paths relative to the given folder, joined with '/', for example
        // "Ablage/Liste.pdf", so snapshots of two runs compare entry by entry.
        QMap<QString, QByteArray> files;
        QDir dir(home);
        // System adds FIFOs, sockets and device files, Hidden adds dot files, AllDirs lists
        // folders whatever the filter, and NoDotAndDotDot keeps the recursion from walking into
        // "." or "..".
        const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::Hidden
                                                | QDir::AllDirs | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            const QFileInfo info(dir.filePath(name));
            // A link is tested before the folder case, so a link to a folder is recorded as its
            // target and never descended. A run that replaces a link, or writes through one,
            // therefore changes the recorded value.
            if (info.isSymLink())
                files.insert(name, "-> " + info.symLinkTarget().toUtf8());
            else if (info.isDir())
                for (auto [sub, bytes] : snapshot(info.filePath()).asKeyValueRange())
                    files.insert(name + u'/' + sub, bytes);
            else
                files.insert(name, FileBytes::read(info.filePath()));
        }
        // The roster records who has the database open; opening it may touch it.
        files.remove(QStringLiteral("Lumetra4Desktop.db.roster"));
        // The roster is left out even when a file under that name was the target, so a change to
        // it is caught only through the error checks of the test.
        return files;
    }

    QTemporaryDir m_seed; // a home folder with a database holding the demo's new tests

    // Copies only the top-level *.db and *.ini files of the seed, so names such as
    // Lumetra4Desktop.db-journal or -wal do not exist in the new home.
    void copySeed(const QString &home)
    {
        for (const QString &name : QDir(m_seed.path()).entryList({"*.db", "*.ini"}))
            QVERIFY(QFile::copy(m_seed.filePath(name), QDir(home).filePath(name)));
        QVERIFY(QDir(home).mkpath(QStringLiteral("Ablage")));
        // An empty roster is written so that the roster rows point at a file that exists.
        FileBytes::write(QDir(home).filePath(QStringLiteral("Lumetra4Desktop.db.roster")), "");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(runCli(m_seed.path(), {"init"}).exitCode == 0);
        // The import fills the seed with new tests, which print-list --new and the --test 1
        // commands then have to work on.
        const CliResult imported = runCli(
            m_seed.path(), {"import-ir", "--folder", fixturePath(QStringLiteral("infrared/demo"))});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    }

    // Every command that writes a file, aimed at the database, at a file beside it or at a
    // link to one of them: refused with the name given, exit code not 0, every file as it was.
    void databaseFilesAreNeverWritten_data()
    {
        QTest::addColumn<QStringList>("arguments"); // @ stands for the target
        QTest::addColumn<QString>("target");        // in the home folder
        QTest::addColumn<QString>("link");          // a link to the target, given instead
        // The --overwrite variants are listed as well, so an explicit request to replace a file
        // still may not reach a database file.
        const QList<QStringList> commands{
            {"print-list", "--new", "--pdf", "@"},
            {"print-list", "--new", "--pdf", "@", "--overwrite"},
            {"print-protocol", "--test", "1", "--pdf", "@"},
            {"print-protocol", "--test", "1", "--pdf", "@", "--overwrite"},
            {"template-check", shippedTemplate(), "--pdf", "@"},
            {"template-check", shippedTemplate(), "--pdf", "@", "--overwrite"},
            {"export-list", "@", "--new"},
            {"export-protocol", "--test", "1", "@"},
        };
        for (const QStringList &command : commands) {
            // The tag is the command name plus " --overwrite" when present, for example
            // "print-list --overwrite: link to Lumetra4Desktop.db-wal". This keeps all 64 row
            // names distinct.
            const QString tag = command.first()
                                + (command.contains(QStringLiteral("--overwrite"))
                                       ? QStringLiteral(" --overwrite")
                                       : QString());
            // The journal and WAL are not copied by copySeed, so for them the target is a name
            // with no file behind it, and a link to them dangles. The refusal has to follow from
            // the name alone.
            for (const char *target : {"Lumetra4Desktop.db", "Lumetra4Desktop.db-journal",
                                       "Lumetra4Desktop.db-wal", "Lumetra4Desktop.db.roster"}) {
                QTest::addRow("%s: %s", qPrintable(tag), target)
                    << command << QString::fromLatin1(target) << QString();
                QTest::addRow("%s: link to %s", qPrintable(tag), target)
                    << command << QString::fromLatin1(target) << "Ablage/Liste.pdf";
            }
        }
    }
    void databaseFilesAreNeverWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        QFETCH(QString, link);
        QTemporaryDir home;
        copySeed(home.path());
        // When a link is given, the command receives the path of the link, not the path of the
        // database file.
        const QString given = home.filePath(link.isEmpty() ? target : link);
        if (!link.isEmpty())
            QVERIFY(QFile::link(home.filePath(target), given));
        const QMap<QString, QByteArray> before = snapshot(home.path());
        // The anchored pattern replaces only an argument that is exactly "@", so the template path
        // and the other arguments are left as they are.
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), given);

        const CliResult result = runCli(home.path(), arguments);
        QVERIFY2(result.exitCode != 0, qPrintable(result.out));
        // The message must quote the path exactly as given, which is the link itself in the link
        // rows.
        QVERIFY2(result.err.contains(given), qPrintable(result.err));
        QVERIFY2(!result.out.contains(QStringLiteral("written")), qPrintable(result.out));
        // The whole tree is compared, including link targets, so a partial write, a temporary file
        // or a replaced link all fail the test.
        QCOMPARE(snapshot(home.path()), before);
    }

    // An existing file is replaced only with --overwrite (the exports never replace one); a
    // link under the name is replaced itself, the file it points to is left alone.
    void existingFileIsReplacedOnlyWhenAsked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("viaLink");
        QTest::addColumn<bool>("written");
        // For each PDF command there are four rows: over a file or over a link, each without and
        // with --overwrite. Only the --overwrite rows expect a write.
        const QList<QStringList> pdfCommands{
            {"print-list", "--new", "--pdf", "@"},
            {"print-protocol", "--test", "1", "--pdf", "@"},
            {"template-check", shippedTemplate(), "--pdf", "@"},
        };
        for (const QStringList &command : pdfCommands) {
            const QString name = command.first();
            for (bool viaLink : {false, true}) {
                const char *what = viaLink ? "link" : "file";
                QTest::addRow("%s over a %s", qPrintable(name), what)
                    << command << viaLink << false;
                QTest::addRow("%s --overwrite over a %s", qPrintable(name), what)
                    << command + QStringList{"--overwrite"} << viaLink << true;
            }
        }
        // The exports get no --overwrite row, so both of their rows, over a file and over a link,
        // expect a refusal.
        for (bool viaLink : {false, true}) {
            QTest::addRow("export-list over a %s", viaLink ? "link" : "file")
                << QStringList{"export-list", "@", "--new"} << viaLink << false;
            QTest::addRow("export-protocol over a %s", viaLink ? "link" : "file")
                << QStringList{"export-protocol", "--test", "1", "@"} << viaLink << false;
        }
    }
    void existingFileIsReplacedOnlyWhenAsked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, viaLink);
        QFETCH(bool, written);
        QTemporaryDir home;
        copySeed(home.path());
        const QString given = home.filePath(QStringLiteral("Ablage/Liste.pdf"));
        // The link target lies outside Ablage, so the final listing of Ablage never counts it.
        const QString other = home.filePath(QStringLiteral("Notizen.txt"));
        FileBytes::write(other, "notes that are no list");
        if (viaLink)
            QVERIFY(QFile::link(other, given));
        else
            FileBytes::write(given, "an older list");
        // Over a link this reads the bytes of Notizen.txt through the link.
        const QByteArray before = FileBytes::read(given);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), given);

        const CliResult result = runCli(home.path(), arguments);
        // The file behind the link must stay untouched in every row, whether the run wrote or
        // refused.
        QCOMPARE(FileBytes::read(other), QByteArray("notes that are no list"));
        if (!written) {
            QVERIFY2(result.exitCode != 0, qPrintable(result.out));
            QVERIFY2(result.err.contains(given), qPrintable(result.err));
            QCOMPARE(FileBytes::read(given), before);
            // After a refusal the name is still a link exactly when it was one before.
            QCOMPARE(QFileInfo(given).isSymLink(), viaLink);
            return;
        }
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // With --overwrite the link itself is replaced by a regular file holding the PDF, instead
        // of the PDF being written through the link.
        QVERIFY(!QFileInfo(given).isSymLink());
        QVERIFY(FileBytes::read(given).startsWith("%PDF"));
        // Hidden files are listed too, so a leftover temporary or backup file beside Liste.pdf
        // fails this comparison.
        QCOMPARE(
            QDir(home.filePath(QStringLiteral("Ablage"))).entryList(QDir::Files | QDir::Hidden),
            QStringList{"Liste.pdf"});
    }

    // --log appends to a log, makes a new one owner-only and refuses a link, a file that is
    // no log and the database's files, before anything runs.
    void communicationLog_data()
    {
        QTest::addColumn<QString>("command"); // sync or bus
        QTest::addColumn<QString>("present"); // what is under the name given
        QTest::addColumn<bool>("accepted");
        // Each command gets eight rows; only "new log" and "earlier log" are accepted.
        for (const char *command : {"sync", "bus"}) {
            QTest::addRow("%s: new log", command) << command << "nothing" << true;
            QTest::addRow("%s: earlier log", command) << command << "log" << true;
            QTest::addRow("%s: link to a log", command) << command << "link to log" << false;
            QTest::addRow("%s: other file", command) << command << "other file" << false;
            QTest::addRow("%s: database", command) << command << "database" << false;
            QTest::addRow("%s: link to the database", command)
                << command << "link to database" << false;
            QTest::addRow("%s: journal", command) << command << "journal" << false;
            QTest::addRow("%s: roster", command) << command << "roster" << false;
        }
    }
    void communicationLog()
    {
        QFETCH(QString, command);
        QFETCH(QString, present);
        QFETCH(bool, accepted);
        QTemporaryDir home;
        copySeed(home.path());
        const QString earlier = home.filePath(QStringLiteral("earlier.log"));
        // The first line matches the header that a new log must start with, and the later check
        // for a second header relies on that.
        const QByteArray earlierLog = "Debug print from 'VLM_BUS.DLL'\nMon Jan  1 10:00:00 2024\n"
                                      "\nFunction: StartCommunication - an earlier run\n";
        FileBytes::write(earlier, earlierLog);
        // Ablage/bus.log does not exist yet, which is the case "nothing".
        QString given = home.filePath(QStringLiteral("Ablage/bus.log"));
        if (present == QLatin1String("log"))
            given = earlier;
        else if (present == QLatin1String("link to log"))
            QVERIFY(QFile::link(earlier, given));
        else if (present == QLatin1String("other file"))
            FileBytes::write(given, "the minutes of the last meeting\n");
        else if (present == QLatin1String("database"))
            given = home.filePath(QStringLiteral("Lumetra4Desktop.db"));
        else if (present == QLatin1String("link to database"))
            QVERIFY(QFile::link(home.filePath(QStringLiteral("Lumetra4Desktop.db")), given));
        else if (present == QLatin1String("journal"))
            given = home.filePath(QStringLiteral("Lumetra4Desktop.db-journal"));
        else if (present == QLatin1String("roster"))
            given = home.filePath(QStringLiteral("Lumetra4Desktop.db.roster"));
        const QMap<QString, QByteArray> before = snapshot(home.path());
        // Port 1 leads nowhere: the run fails after the log was started.
        const QStringList environment{
            "VLM_BUS_COM1=" + home.filePath(QStringLiteral("no-such-port")),
            "XDG_RUNTIME_DIR=" + home.path(), "XDG_CONFIG_HOME=" + home.path(),
            QStringLiteral("LUMETRA4_VLM_MEM=" VLM_MEM_FILE)};
        const QStringList arguments = command == QLatin1String("sync")
                                          ? QStringList{"sync", "--port", "1", "--log", given}
                                          : QStringList{"bus", "scan",  "--port",
                                                        "1",   "--log", given};

        const CliResult result = runCli(home.path(), arguments, environment);
        // Every row fails, the accepted ones only because the port leads nowhere, so the exit code
        // alone does not tell acceptance apart.
        QVERIFY2(result.exitCode != 0, qPrintable(result.out));
        if (!accepted) {
            // Exit status 2 marks a refused option and sets it apart from the failure on the port.
            QCOMPARE(result.exitCode, 2);
            QVERIFY2(result.err.contains(given), qPrintable(result.err));
            QMap<QString, QByteArray> after = snapshot(home.path());
            QCOMPARE(after, before);
            return;
        }
        const QByteArray log = FileBytes::read(given);
        // This entry shows that the run really logged, after the log was opened.
        QVERIFY2(log.contains("Function: SetCommPort"), log.constData());
        if (present == QLatin1String("log")) {
            // The earlier content stays at the start, and a second header found after offset 0
            // shows that the new run appended its own.
            QVERIFY(log.startsWith(earlierLog));
            QVERIFY(log.indexOf("Debug print from 'VLM_BUS.DLL'", 1) > 0);
        } else {
            QVERIFY(log.startsWith("Debug print from 'VLM_BUS.DLL'\n"));
            struct stat status = {};
            QCOMPARE(::stat(QFile::encodeName(given).constData(), &status), 0);
            // The mask 0777 drops the file type bits, so only owner read and write may remain.
            QCOMPARE(status.st_mode & 0777, mode_t(0600));
        }
        // Even a run that is accepted must not change the database, compared byte for byte with
        // the seed.
        QCOMPARE(FileBytes::read(home.filePath(QStringLiteral("Lumetra4Desktop.db"))),
                 FileBytes::read(m_seed.filePath(QStringLiteral("Lumetra4Desktop.db"))));
    }

    // A damaged server port is refused with the setting named, never replaced by the default
    // port, which may be another server's database; choosing the server again mends it.
    void damagedServerPortIsRefused_data()
    {
        QTest::addColumn<QString>("port");
        // The values cover non-numeric text, empty, negative, zero, one above 65535, trailing text
        // and a number too large for an int.
        for (const char *port : {"abc", "", "-1", "0", "65536", "5432x", "99999999999"})
            QTest::addRow("Port=%s", port) << QString::fromLatin1(port);
    }
    void damagedServerPortIsRefused()
    {
        QFETCH(QString, port);
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("Lumetra4Desktop.ini"));
        // Aktiv=1 makes every command depend on the server setting, so each of them must hit the
        // bad port.
        const QByteArray settings = "[Datenbankserver]\nAktiv=1\nHost=127.0.0.1\nPort="
                                    + port.toUtf8() + "\nDatenbank=lumetra4\nBenutzer=l4\n";
        FileBytes::write(ini, settings);
        for (const QStringList &arguments :
             {QStringList{"tests", "--new"}, QStringList{"config"}, QStringList{"db-info"},
              QStringList{"print-list", "--new", "--pdf", home.filePath("list.pdf")}}) {
            const CliResult result = runCli(home.path(), arguments);
            QVERIFY2(result.exitCode != 0, qPrintable(result.out));
            // The port is followed by a space, so an empty value must appear as "Port= ", and a
            // message that printed a default port instead would not match.
            QVERIFY2(result.err.contains(QStringLiteral("[Datenbankserver] Port=") + port + u' ')
                         && result.err.contains(ini),
                     qPrintable(result.err));
            QCOMPARE(FileBytes::read(ini), settings);
            // No local database or other file may appear, so a refused command did not fall back
            // to a local database.
            QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{"Lumetra4Desktop.ini"});
        }
        // Setting the server anew by URL rewrites the damaged port, and reading the setting back
        // gives the URL form.
        const CliResult mended = runCli(
            home.path(), {"config", "Datenbankserver", "postgresql://l4@127.0.0.1:5433/lumetra4"});
        QVERIFY2(mended.exitCode == 0, qPrintable(mended.err));
        QCOMPARE(runCli(home.path(), {"config", "Datenbankserver"}).out.trimmed(),
                 QStringLiteral("Datenbankserver=postgresql://l4@127.0.0.1:5433/lumetra4"));
    }
};

QTEST_GUILESS_MAIN(CliFileTargetTest)
#include "CliFileTargetTest.moc"
