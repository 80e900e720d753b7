/*
 * Tests DatabasePathChange, which moves the working database to a folder the user names, by
 * scripting the answers to its yes/no questions and recording what it reports. Each change_data
 * row describes one state of the new folder. change() builds a temporary home, an old folder
 * holding a database marked "old", and a settings file. It then prepares the new folder, opens a
 * session with some rows and runs the change with a fixed clock. Afterwards it checks the outcome,
 * the single reported failure, the folder in FileLocations and in the settings file, the session's
 * database, and where the old database ended up.
 */
#include "OptionsFixture.h"
#include "support/DatabaseSnapshot.h"
#include "ScriptedQuestions.h"

#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "database/ProgramDatabase.h"
#include "text/StringTable.h"
#include "options/DatabasePathChange.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using Outcome = DatabasePathChange::Outcome;

namespace {

// A fixed moment for the clock injected in change(), and the backup file name DatabasePathChange
// is expected to build from it. Both tests compare against this exact name.
const QDateTime fixedTime(QDate(2024, 2, 1), QTime(10, 11, 12));
const QString backupFile = QStringLiteral("Lumetra4Desktop 01_02_2024 10_11_12.db");

} // namespace

class DatabasePathChangeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LoadColumnCaptions(); }

    // The plain dated name is used while it is free. Once a file by that name exists, the next
    // call puts "_2" before the extension, so a second backup in the same second does not land on
    // the first.
    void backupNames()
    {
        QTemporaryDir dir;
        const QString first = DatabasePathChange::backupName(dir.path(), fixedTime);
        QCOMPARE(first, dir.filePath(backupFile));
        // Opening for writing creates the empty file that occupies the first name.
        QFile(first).open(QIODevice::WriteOnly);
        QCOMPARE(DatabasePathChange::backupName(dir.path(), fixedTime),
                 dir.filePath(QStringLiteral("Lumetra4Desktop 01_02_2024 10_11_12_2.db")));
    }

    // target picks how change() prepares the new folder. answers are the replies in the order the
    // questions are asked. iniBroken makes the settings file unusable, and outcome is an Outcome
    // cast to int. The three markers name the database expected in the session, in the new
    // folder's file and in a dated backup in the new folder; empty means none. failure is the
    // number of the one failure expected to be reported, 0 for none.
    void change_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("iniBroken");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("sessionMarker"); // empty: the session stays closed
        QTest::addColumn<QString>("newFileMarker");
        QTest::addColumn<QString>("newBackupMarker");
        QTest::addColumn<int>("failure");

        // The first answer decides the change itself. A second answer decides about a database
        // found in the new folder: yes takes it over, no puts the working database in its place
        // and keeps the found one under the dated backup name.
        const QList<bool> yes{true}, no{false}, yesYes{true, true}, yesNo{true, false};
        const int notChanged = int(Outcome::NotChanged), changed = int(Outcome::Changed);
        // The working database is "old"; a database found in the new folder is "there".
        QTest::newRow("empty folder, copied") << "empty" << yes << false << changed << "old"
                                              << "old" << "" << 0;
        // Refusing the first question leaves nothing in the new folder.
        QTest::newRow("empty folder, refused") << "empty" << no << false << notChanged << "old"
                                               << "" << "" << 0;
        QTest::newRow("own database, adopted") << "own" << yesYes << false << changed << "there"
                                               << "there" << "" << 0;
        QTest::newRow("own database, replaced") << "own" << yesNo << false << changed << "old"
                                                << "old" << "there" << 0;
        // A found database held open by another computer ends the program once it is taken over.
        // The session is left closed, and the user also gets the message naming the other
        // computer.
        QTest::newRow("other computer, adopted") << "other" << yesYes << false
                                                 << int(Outcome::EndProgram) << "" << "there"
                                                 << "" << 0;
        // Declining the database held elsewhere changes nothing: it is neither taken over nor
        // replaced.
        QTest::newRow("other computer, refused") << "other" << yesNo << false << notChanged
                                                 << "old" << "there" << "" << 0;
        // The old folder with a trailing slash still counts as the same folder, and no question is
        // asked.
        QTest::newRow("same folder") << "same" << yes << false << notChanged << "old" << "old"
                                     << "" << 0;
        // From here on every row expects NotChanged, the session still on "old", and exactly one
        // failure with the given number. The new folder's file keeps whatever was put there before
        // the run.
        QTest::newRow("missing folder") << "missing" << yes << false << notChanged << "old" << ""
                                        << "" << 76;
        QTest::newRow("a file, not a folder") << "file" << yes << false << notChanged << "old"
                                              << "" << "" << 76;
        QTest::newRow("folder not writable") << "readOnly" << yes << false << notChanged << "old"
                                             << "" << "" << 75;
        // A file of plain bytes under the database name is not taken over and is left as it was.
        QTest::newRow("no database there") << "garbage" << yesYes << false << notChanged << "old"
                                           << "garbage" << "" << 3343;
        // The found database carries a different version string; taking it over is refused, but
        // the file is kept.
        QTest::newRow("newer database adopted") << "newer" << yesYes << false << notChanged
                                                << "old" << "there" << "" << 3447;
        // A directory under the ".part" name beside the target file stops the copy, so no database
        // file appears.
        QTest::newRow("copy blocked") << "partBlocked" << yes << false << notChanged << "old"
                                      << "" << "" << 3204;
        QTest::newRow("folder too long to store") << "long" << yes << false << notChanged
                                                  << "old" << "" << "" << 75;
        // When the settings file cannot take the new folder, neither the copy nor the replacement
        // takes effect. In the replace row the found database stays under its own name, and no
        // backup appears.
        QTest::newRow("settings not writable, copy") << "empty" << yes << true << notChanged
                                                     << "old" << "" << "" << 75;
        QTest::newRow("settings not writable, replace") << "own" << yesNo << true << notChanged
                                                        << "old" << "there" << "" << 75;
    }

    void change()
    {
        QFETCH(QString, target);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, iniBroken);
        QFETCH(int, outcome);
        QFETCH(QString, sessionMarker);
        QFETCH(QString, newFileMarker);
        QFETCH(QString, newBackupMarker);
        QFETCH(int, failure);

        // Everything lives under one temporary root, which is removed when the slot ends.
        QTemporaryDir root;
        const QString home = root.filePath(QStringLiteral("home"));
        const QString oldFolder = root.filePath(QStringLiteral("old"));
        QString newFolder = root.filePath(QStringLiteral("new"));
        QDir().mkpath(home);
        QDir().mkpath(oldFolder);
        // FileLocations starts at home and is pointed at the old folder, so locations.dbFile is
        // the old database that the session will open.
        FileLocations locations(home);
        locations.setDbFolder(oldFolder);
        OptionsFixture::createDatabase(locations.dbFile, QStringLiteral("old"));
        const QString iniPath = home + QStringLiteral("/Lumetra4Desktop.ini");
        // A settings file that cannot be read is never written over.
        QVERIFY(iniBroken ? QDir().mkpath(iniPath) : true);
        IniFile ini(iniPath);
        if (!iniBroken)
            QVERIFY(ini.write(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), oldFolder));

        const QString newFile = newFolder + QStringLiteral("/Lumetra4Desktop.db");
        // A descriptor held by the fixture on behalf of another computer, or -1 when no row needs
        // one. It stays open for the whole run.
        int otherComputer = -1;
        // For "missing" and "file" no folder is made, so the path is either absent or, further
        // down, an ordinary file.
        if (target != QLatin1String("missing") && target != QLatin1String("file"))
            QDir().mkpath(newFolder);
        if (target == QLatin1String("own") || target == QLatin1String("other")
            || target == QLatin1String("newer"))
            OptionsFixture::createDatabase(newFile, QStringLiteral("there"));
        if (target == QLatin1String("newer")) {
            // The found database gets a different version string written into its DatenbankINI
            // table.
            Database there;
            there.open(Database::BuildConnectionString(newFile));
            there.execute(QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = 'V9.00.00'"));
        }
        if (target == QLatin1String("other")) {
            otherComputer = OptionsFixture::holdOpenOnOtherComputer(newFile, "OTHER-PC");
            QVERIFY(otherComputer >= 0);
        }
        if (target == QLatin1String("file"))
            QFile(newFolder).open(QIODevice::WriteOnly);
        if (target == QLatin1String("garbage")) {
            QFile file(newFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("garbage");
        }
        // A non-empty directory takes the ".part" name beside the target file. The final check
        // requires that this name does not end up as a file.
        if (target == QLatin1String("partBlocked"))
            QDir().mkpath(newFile + QStringLiteral(".part/inside"));
        if (target == QLatin1String("readOnly")) {
            // Root ignores missing write permission, so the row runs as an unprivileged user
            // before the owner's write bit is dropped.
            RUN_AS_UNPRIVILEGED_USER();
            QFile::setPermissions(newFolder, QFile::ReadOwner | QFile::ExeOwner);
        }
        if (target == QLatin1String("same"))
            newFolder = oldFolder + u'/';
        if (target == QLatin1String("long")) {
            // The settings file would give back only its first 511 characters.
            newFolder += u'/' + QString(250, u'a') + u'/' + QString(250, u'b');
            // The long folder must really exist, so that only the settings file's length limit can
            // refuse it.
            QVERIFY(QDir().mkpath(newFolder));
        }

        DatabaseSession session;
        openProgramDatabase(session, Database::BuildConnectionString(locations.dbFile));
        // One customer and one test row give the snapshot content, so a lost or altered row would
        // show up in before.changes().
        session.dbConnection.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) "
                                                    "VALUES ('000001', 'Müller')"));
        session.dbConnection.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, "
                                                    "PFG_Druck, PFG_NeuePruefung) VALUES "
                                                    "('000001', 0.5, 0)"));
        const DatabaseSnapshot before(session.dbConnection);
        ScriptedQuestions questions;
        questions.answers = answers;
        DatabasePathChange change(session, locations, ini, questions);
        // The injected clock makes every backup name equal backupFile.
        change.setClock([] { return fixedTime; });
        QCOMPARE(int(change.run(newFolder)), outcome);
        if (otherComputer >= 0)
            ::close(otherComputer);
        // Write permission is given back so the read-only folder can be checked and removed along
        // with the temporary root.
        QFile::setPermissions(newFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The failure that was reported, and nothing else.
        QCOMPARE(questions.failures.size(), failure ? 1 : 0);
        if (failure)
            QCOMPARE(questions.failures.first().number, failure);

        // The session works on the folder the settings name.
        const bool moved = outcome != int(Outcome::NotChanged);
        const QString expectedFolder = moved ? QDir::cleanPath(newFolder) : oldFolder;
        QCOMPARE(locations.dbFolder, expectedFolder);
        // With a directory in its place, the settings file cannot be read back.
        if (!iniBroken)
            QCOMPARE(ini.read(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), {}),
                     expectedFolder);
        if (sessionMarker.isEmpty()) {
            QVERIFY(!session.dbConnection.isOpen());
        } else {
            QVERIFY(session.rsKunden);
            // Canonical paths keep symlinks in the temporary path from spoiling the comparison.
            QCOMPARE(QFileInfo(session.dbConnection.filePath()).canonicalFilePath(),
                     QFileInfo(locations.dbFile).canonicalFilePath());
            QCOMPARE(OptionsFixture::markerOf(session.dbConnection), sessionMarker);
            // Carried over or kept, the working database holds every row it held.
            if (sessionMarker == QLatin1String("old"))
                QCOMPARE(before.changes(), QStringList{});
        }
        session.close();

        // The old database is never lost: in place, or under its dated backup name.
        const QString oldFile = oldFolder + QStringLiteral("/Lumetra4Desktop.db");
        const QString oldBackup = oldFolder + u'/' + backupFile;
        // In the same folder the old file is also the new one, so only its survival and the
        // absence of questions are checked.
        if (target != QLatin1String("same")) {
            // After a move, the old file is gone and its database sits under the dated backup
            // name. Without a move it is the other way round: the file stays and no backup exists.
            QCOMPARE(OptionsFixture::markerOf(moved ? oldBackup : oldFile), QStringLiteral("old"));
            QVERIFY(!QFile::exists(moved ? oldFile : oldBackup));
            QCOMPARE(OptionsFixture::markerOf(newFile), newFileMarker);
            QCOMPARE(OptionsFixture::markerOf(newFolder + u'/' + backupFile), newBackupMarker);
            // No copy in progress may be left behind as a file.
            QVERIFY(!QFileInfo(newFile + QStringLiteral(".part")).isFile());
        } else {
            QCOMPARE(OptionsFixture::markerOf(oldFile), QStringLiteral("old"));
            QVERIFY(questions.asked.isEmpty());
        }
        // A move informs the user that the path changed; EndProgram adds the message naming the
        // other computer.
        if (outcome == int(Outcome::EndProgram))
            QCOMPARE(questions.informed, QStringList({resString(TextId::DatabasePathChanged),
                                                      otherComputerMessage("OTHER-PC")}));
        else if (outcome == int(Outcome::Changed))
            QCOMPARE(questions.informed, QStringList{resString(TextId::DatabasePathChanged)});
    }

    void questionTexts()
    {
        // Runs in German so the exact question texts can be compared. The database folder is the
        // temporary root itself, and a database already waits in the new folder, so both questions
        // are asked.
        StringTable::setLanguage(QStringLiteral("de"));
        QTemporaryDir root;
        FileLocations locations(root.path());
        OptionsFixture::createDatabase(locations.dbFile, QStringLiteral("old"));
        const QString newFolder = root.filePath(QStringLiteral("neu"));
        QDir().mkpath(newFolder);
        OptionsFixture::createDatabase(newFolder + QStringLiteral("/Lumetra4Desktop.db"),
                                       QStringLiteral("there"));
        IniFile ini(root.filePath(QStringLiteral("Lumetra4Desktop.ini")));
        DatabaseSession session;
        openProgramDatabase(session, Database::BuildConnectionString(locations.dbFile));
        ScriptedQuestions questions;
        // Yes to the change, then no to taking over the found database. Only the question texts
        // are checked, not what the run does.
        questions.answers = {true, false};
        DatabasePathChange(session, locations, ini, questions).run(newFolder);
        QCOMPARE(questions.asked,
                 QStringList({QStringLiteral("Möchten Sie den Datenbankpfad der Datenbank "
                                             "\"Lumetra4Desktop.db\" von:\n\n%1\n\nnach:\n\n%2"
                                             " ändern?").arg(root.path(), newFolder),
                              QStringLiteral("In dem von Ihnen angegebenen Verzeichnis liegt "
                                             "bereits eine gleichlautende Datenbank.\nMöchten "
                                             "Sie diese Datenbank für Ihre Anwendung "
                                             "übernehmen?")}));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(DatabasePathChangeTest)
#include "DatabasePathChangeTest.moc"
