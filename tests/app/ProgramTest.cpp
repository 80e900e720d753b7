/*
 * Qt Test suite that runs Program::Main against throwaway home folders and checks start-up,
 * refusals and the File and Edit menu actions through what the program shows. Each test builds its
 * recorders (message boxes, error presenter, file dialogs) before the Program and inspects them
 * afterwards; answers queued on them beforehand stand in for the user, in the order the program
 * asks. Every test takes a fresh home from newHome below one QTemporaryDir, so no test sees
 * another's database or settings. initTestCase sets German so expected texts can be compared word
 * for word, and the one test that switches language sets German back after its dialog closes.
 */
#include "app/Program.h"
#include "app/MainWindow.h"
#include "newtests/NewTestsWindow.h"
#include "statistics/StatisticsWindow.h"

#include <QLabel>
#include <QMdiArea>
#include "database/Backup.h"
#include "database/Database.h"
#include "support/DatabaseSnapshot.h"
#include "settings/IniFile.h"
#include "database/Schema.h"
#include "text/Localisation.h"
#include "text/StringTable.h"
#include "database/UserRoster.h"
#include "settings/RunningProgramCall.h"
#include "support/CapturingPresenter.h"
#include "support/InfraredFiles.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "support/Fixtures.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QSqlQuery>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <unistd.h>

class ProgramTest : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    // Counts the homes handed out so far; besides naming homes it also makes other per-test folder
    // names unique, such as the infrared folders and the archive bases.
    int homes = 0;

    // Returns only a path such as home1, then home2 on the next call; nothing is created, so a
    // test that needs the folder before the start calls mkpath itself or lets Program make it.
    QString newHome() { return root.filePath(QStringLiteral("home%1").arg(++homes)); }

    // Writes the settings file before a Program is built, so the start reads these values; the
    // content is raw bytes, given by the callers as section and key lines.
    static void writeIni(const QString &home, const QByteArray &content)
    {
        // A home from newHome does not exist yet, so the folder must be made before the file can
        // be opened.
        QDir().mkpath(home);
        QFile file(home + QStringLiteral("/Lumetra4Desktop.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // SHA-1 of the whole file, compared before and after a refused or cancelled action to show
    // that the file was not touched at all.
    static QByteArray digest(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }

private slots:
    // Runs once before every test; all expected message texts below are the German ones.
    void initTestCase() { StringTable::setLanguage(QStringLiteral("de")); }

    // A fresh home gets a new empty database, a usable Edit menu and no message at all.
    void firstStartCreatesHomeAndEmptyDatabase()
    {
        RecordingMessageBoxes boxes;
        const QString home = newHome();
        Program program(home);
        // Main returns true only when the start went through and a main window exists.
        QVERIFY(program.Main());
        QVERIFY(QFile::exists(home + QStringLiteral("/Lumetra4Desktop.db")));
        QVERIFY(program.mainWindow()->menuItem(QStringLiteral("mnuEdit"))->isEnabled());
        QVERIFY(program.session().rsPruefungen);
        QVERIFY(boxes.shown.isEmpty());

        // The empty database shows the first-start hint until it holds a test.
        MainWindow &main = *program.mainWindow();
        // The hint is tied to the database holding no test; the row inserted below changes that.
        QVERIFY(main.startHint()->isVisible());
        // Inserted behind the program's back, so the hint can only change when the window next
        // updates, here by opening the customers window.
        program.session().dbConnection.execute(QStringLiteral(
            "INSERT INTO Pruefungen (PFG_KundenNr, PFG_NeuePruefung, PFG_FabNr) "
            "VALUES ('1', 1, '063 01 00001')"));
        main.menuItem(QStringLiteral("mnuEditKunden"))->trigger();
        QVERIFY(!main.startHint()->isVisible());
        // Closed sub-windows are deleted later, so deferred deletes and pending events are flushed
        // before the hint is checked again; it must stay hidden because the database still holds
        // the test.
        main.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(!main.startHint()->isVisible());
    }

    // A home folder that cannot be made (here: below a file, which stops even root) ends the
    // start with the reason, not with a crash or a half-made home.
    void homeThatCannotBeMadeIsReportedAndEnds()
    {
        // Both recorders are live because the reason may go out as a message box or through the
        // error presenter.
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        const QString blocker = root.filePath(QStringLiteral("a-file"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The home path lies below a regular file, so making the folder must fail.
        Program program(blocker + QStringLiteral("/home"));
        QVERIFY(!program.Main());
        QVERIFY(!program.mainWindow());
        // Box texts and presented errors are joined into one text, and the check only asks that
        // the blocking path appears somewhere in it.
        const QStringList said = boxes.texts() + errors.messages;
        QVERIFY2(said.join(u'\n').contains(blocker), qPrintable(said.join(u'\n')));
    }

    // The settings point the database at a folder that holds none; the start must say so and stop
    // without creating one.
    void missingDatabaseIsReportedAndEnds()
    {
        RecordingMessageBoxes boxes;
        const QString home = newHome();
        const QString elsewhere = root.filePath(QStringLiteral("no-database-here"));
        // Datenbank names a folder; the message below shows that folder with the database file
        // name appended.
        writeIni(home, "[Pfade]\nDatenbank=" + elsewhere.toUtf8() + "\n");
        Program program(home);
        QVERIFY(!program.Main());
        QVERIFY(!program.mainWindow());
        // Exactly one critical box; no other box may precede it.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Lumetra4Desktop - Error"));
        QCOMPARE(boxes.shown[0].text,
                 QStringLiteral("Datenbank nicht gefunden:\n%1/Lumetra4Desktop.db\n"
                                "Bitte prüfen Sie den Datenbankpfad in der INI-Datei.\n"
                                "Das Programm wird beendet.").arg(elsewhere));
        // The configured path stays in the settings as written and is not replaced by a default.
        QCOMPARE(program.ini().read("Pfade", "Datenbank", {}), elsewhere);
        // Reporting the missing database must not create one at the configured place.
        QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/Lumetra4Desktop.db")));
    }

    // The database exists before the start, so only the roster entry can make the start fail.
    void refusesADatabaseOpenOnAnotherComputer()
    {
        RecordingMessageBoxes boxes;
        const QString home = newHome();
        QDir().mkpath(home);
        const QString db = home + QStringLiteral("/Lumetra4Desktop.db");
        // Makes the database file ahead of the start; the roster file name is derived from its
        // path.
        Schema::createEmptyDatabase(db);

        // Another computer's connection: a roster record held under its lock.
        const int fd = ::open(QFile::encodeName(UserRoster::rosterFile(db)).constData(),
                              O_RDWR | O_CREAT, 0600);
        // Opened directly with POSIX calls rather than QFile, so that the lock below can be taken
        // on this descriptor.
        QVERIFY(fd >= 0);
        // One roster record: the computer name padded with zero bytes to UserRoster::recordSize,
        // written at offset 0, the first slot.
        QByteArray record("OTHER-PC");
        record.resize(UserRoster::recordSize, '\0');
        QCOMPARE(::pwrite(fd, record.constData(), record.size(), 0), qint64(record.size()));
        // A write lock over exactly that first record, as held by a program that is running.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = UserRoster::recordSize;
        // An open-file-description lock belongs to this descriptor rather than to the process, so
        // it conflicts with the lock the Program takes in this same process through its own open;
        // a classic per-process POSIX lock would not. F_OFD_SETLK does not wait and returns 0 on
        // success.
        QCOMPARE(fcntl(fd, F_OFD_SETLK, &lock), 0);

        Program program(home);
        // The start fails while the lock is held; only after that is the descriptor closed, which
        // releases the lock.
        QVERIFY(!program.Main());
        ::close(fd);
        QCOMPARE(boxes.shown.size(), 1);
        // The text names the computer read from the locked record.
        QCOMPARE(boxes.shown[0].text,
                 QStringLiteral("Die Anwendung wird zur Zeit von dem Rechner \nOTHER-PC verwendet "
                                "und kann daher\nkein zweites Mal gestartet werden."));
        QVERIFY(!program.mainWindow());
    }

    // Two programs of one computer share a database, each with its own home folder.
    void twoProgramsOnThisComputerShareTheDatabase()
    {
        // Both programs run at once in this process, and neither may show a box.
        RecordingMessageBoxes boxes;
        const QString home = newHome();
        Program first(home);
        QVERIFY(first.Main());
        const QString otherHome = newHome();
        // The second home's settings point its database folder at the first home.
        writeIni(otherHome, "[Pfade]\nDatenbank=" + home.toUtf8() + "\n");
        Program second(otherHome);
        QVERIFY(second.Main());
        // Both end up on the same database file while keeping separate homes.
        QCOMPARE(second.locations().dbFile, first.locations().dbFile);
        QVERIFY(boxes.shown.isEmpty());
    }

    // A second start on the same home folder would file the same tests twice and overwrite
    // the first one's settings: it says where the program runs already and ends. A program
    // that ended, or was killed, leaves the folder free.
    void secondStartOnOneHomeFolderIsRefused()
    {
        RecordingMessageBoxes boxes;
        const QString home = newHome();
        {
            // first and second share this scope so that first still holds the home while second
            // starts.
            Program first(home);
            QVERIFY(first.Main());
            // The refusal is an information box naming the folder, and first's window stays on
            // screen.
            Program second(home);
            QVERIFY(!second.Main());
            QVERIFY(!second.mainWindow());
            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown[0].icon, MessageBoxes::Icon::Information);
            QCOMPARE(boxes.shown[0].text,
                     QStringLiteral("Lumetra 4 Desktop läuft bereits mit dem Ordner %1. Bitte "
                                    "verwenden Sie das geöffnete Fenster.").arg(home));
            QVERIFY(first.mainWindow()->isVisible());
        }
        // Leaving the scope destroyed both programs, which must release the home so that a new
        // start succeeds.
        Program afterTheFirstEnded(home);
        QVERIFY(afterTheFirstEnded.Main());
    }

    // A second start while the program runs brings the running window to the front, and
    // ends without a message: the user sees the window they are looking for.
    void secondStartBringsTheRunningWindowForward()
    {
        RecordingMessageBoxes boxes;
        const QString home = newHome();
        QDir().mkpath(home);
        QProcess running;
        // HOLD_HOME_FOLDER names a helper program that prints "locked" once it holds the given
        // home; with --answer it also prints "shown" once a second start has asked it to show its
        // window.
        running.start(QStringLiteral(HOLD_HOME_FOLDER), {home, QStringLiteral("--answer")});
        // Waits up to 30 s for the helper's first line before relying on the lock.
        QVERIFY(running.waitForReadyRead(30000));
        QCOMPARE(running.readLine().trimmed(), QByteArray("locked"));
        {
            // The in-process second start must fail without creating a window and without a
            // message box.
            Program second(home);
            QVERIFY(!second.Main());
            QVERIFY(!second.mainWindow());
        }
        // QTRY_VERIFY polls while processing events, until the helper has written its next line.
        QTRY_VERIFY(running.canReadLine());
        QCOMPARE(running.readLine().trimmed(), QByteArray("shown"));
        QVERIFY(boxes.shown.isEmpty());
        // The helper never ends on its own, so it is killed and reaped before the in-process part.
        running.kill();
        QVERIFY(running.waitForFinished(30000));

        // The program's own answer: its minimised window comes back.
        Program first(newHome());
        // A started program of this process, which answers the call itself.
        QVERIFY(first.Main());
        first.mainWindow()->showMinimized();
        // ask is made on a separate thread because the answer comes from first, whose events run
        // on this thread; std::launch::async forces that new thread.
        std::future<bool> answered = std::async(std::launch::async, [&first] {
            return RunningProgramCall::ask(first.locations().homeFolder());
        });
        // QTRY_VERIFY keeps this thread's events flowing while polling the future with a zero
        // wait, so first can answer and ask can return.
        QTRY_VERIFY(answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        // ask reports that the running program answered, and the minimised window is restored.
        QVERIFY(answered.get());
        QVERIFY(!first.mainWindow()->isMinimized());
    }

    // The kernel drops the helper's lock when the process dies, even though it can run no code of
    // its own at its end.
    void killedProgramLeavesTheHomeFolderFree()
    {
        RecordingMessageBoxes boxes;
        const QString home = newHome();
        QDir().mkpath(home);
        QProcess holder;
        // Without --answer the helper only holds the home.
        holder.start(QStringLiteral(HOLD_HOME_FOLDER), {home});
        QVERIFY(holder.waitForReadyRead(30000));
        // Reads everything printed so far, which must be just the "locked" line.
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));
        {
            Program program(home);
            // This refused start shows the one information box counted at the end.
            QVERIFY(!program.Main());
        }
        holder.kill(); // SIGKILL: no chance to clean anything up
        QVERIFY(holder.waitForFinished(30000));
        // The lock file is still on disk after the kill, so the next start must not take its mere
        // presence as a running program.
        QVERIFY(QFile::exists(home + QStringLiteral("/Lumetra4Desktop.lock")));
        Program program(home);
        QVERIFY(program.Main());
        // Still one box: the start after the kill shows none.
        QCOMPARE(boxes.shown.size(), 1);
    }

    // Settings that exist but cannot be read end the start with their name, rather than a
    // start with the default database in which tests would land in the wrong place.
    void unreadableSettingsEndTheStart()
    {
        // Settings that exist but cannot be read must stop the start with their path and a reason
        // text.
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        const QString home = newHome();
        const QString ini = home + QStringLiteral("/Lumetra4Desktop.ini");
        QVERIFY(QDir().mkpath(ini)); // a folder in its place: unreadable even for root
        Program program(home);
        QVERIFY(!program.Main());
        QVERIFY(!program.mainWindow());
        const QString said = (boxes.texts() + errors.messages).join(u'\n');
        QVERIFY2(said.contains(ini) && said.contains(QStringLiteral("kann nicht gelesen werden")),
                 qPrintable(said));
        // Ending early also means no database is created in the home.
        QVERIFY(!QFile::exists(home + QStringLiteral("/Lumetra4Desktop.db")));
    }

    // A damaged setting is reported before the splash shows, which stays on top of every
    // window and would hide the message; the program then starts with the default.
    void damagedSettingIsReportedBeforeTheSplash()
    {
        // Records, at every error, whether a visible top-level widget of class SplashScreen
        // existed; inherits checks the class name through the meta-object.
        struct SplashWatcher : CapturingPresenter
        {
            bool splashWasShown = false;
            void presentError(const QString &title, const QString &message) override
            {
                // Checked at the moment of each error, so a splash shown only afterwards does not
                // count.
                for (QWidget *widget : QApplication::topLevelWidgets())
                    splashWasShown |= widget->inherits("SplashScreen") && widget->isVisible();
                // Passes the error on so that messages are still recorded for the checks below.
                CapturingPresenter::presentError(title, message);
            }
        } errors;
        const QString home = newHome();
        {
            // The first start creates the home and its settings file, so that the next write
            // changes an existing file.
            Program first(home);
            QVERIFY(first.Main());
        }
        // A non-numeric value for a setting that must be a number.
        IniFile(home + QStringLiteral("/Lumetra4Desktop.ini"))
            .write(QStringLiteral("frmMain"), QStringLiteral("TimeOut"), QStringLiteral("abc"));
        Program program(home);
        QVERIFY(program.Main());
        // Exactly one error, naming the key, its value and why it was rejected.
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY2(errors.messages[0].contains(QStringLiteral("TimeOut=abc"))
                     && errors.messages[0].contains(QStringLiteral("ist keine Zahl")),
                 qPrintable(errors.messages[0]));
        QVERIFY(!errors.splashWasShown);
        // The damaged value is dropped and the setting holds the value this test expects as the
        // default.
        QCOMPARE(program.mainWindow()->settings().timeOut, qint16(3000));
    }

    // Datei > Datensicherung writes a checked copy; Datei > Wiederherstellen puts it back,
    // after the user confirms, and keeps the database it replaces.
    void backupAndRestoreFromTheFileMenu()
    {
        // boxes records every box and supplies the yes/no answers; dialogs supplies the chosen
        // file names and records each dialog's title and start folder.
        RecordingMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        const QString home = newHome();
        Program program(home);
        QVERIFY(program.Main());
        Database &db = program.session().dbConnection;
        db.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) VALUES ('1', 'Erika')"));
        db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_NeuePruefung, "
                                  "PFG_FabNr) VALUES ('1', 0, '063 01 00001')"));
        // Snapshot of the database content at this point; changes() later lists how the content
        // differs from it.
        const DatabaseSnapshot atBackup(db);
        MainWindow &main = *program.mainWindow();

        // Writes a copy into the Sicherungen folder below the home, which must then hold exactly
        // one .db file.
        main.menuItem(QStringLiteral("mnuDateiSicherung"))->trigger();
        const QString folder = home + QStringLiteral("/Sicherungen");
        const QStringList copies = QDir(folder).entryList({QStringLiteral("*.db")});
        QCOMPARE(copies.size(), 1);
        const QString copy = folder + u'/' + copies.first();
        const QString written = QStringLiteral("Datensicherung geschrieben und geprüft: %1 "
                                               "(1 Prüfungen, 1 Kunden).")
                                    .arg(copy);
        // The same text goes to a box and to the main window's last result; the counts match the
        // one test and one customer inserted above.
        QCOMPARE(boxes.texts().last(), written);
        QCOMPARE(main.lastResult(), written);
        // A backup just made leaves no warning about old backups.
        QVERIFY(main.backupWarning().isEmpty());

        // Two changes after the backup: the test row is deleted and the customer is renamed.
        db.execute(QStringLiteral("DELETE FROM Pruefungen"));
        db.execute(QStringLiteral("UPDATE Kunden SET ADS_Name1 = 'Max'"));
        const QStringList changed = atBackup.changes();
        // The snapshot reports them as two entries, which the restore must undo.
        QCOMPARE(changed.size(), 2);

        // The dialog starts in the backup folder; "No" changes nothing.
        QAction *restore = main.menuItem(QStringLiteral("mnuDateiWiederherstellen"));
        // The dialog picks the copy, but the confirmation is answered No.
        dialogs.answers = {copy};
        boxes.answers = {false};
        restore->trigger();
        QCOMPARE(dialogs.titles.last(), QStringLiteral("Datensicherung wiederherstellen"));
        // cleanPath evens out separators or a trailing slash, so only the folder itself is
        // compared.
        QCOMPARE(QDir::cleanPath(dialogs.folders.last()), folder);
        QVERIFY(boxes.questions.last().contains(copy));
        // Declining the confirmation leaves the changed content as it was.
        QCOMPARE(atBackup.changes(), changed);

        // The working database offered as a backup is refused; then the copy is put back.
        dialogs.answers = {home + QStringLiteral("/Lumetra4Desktop.db"), copy};
        // The first dialog answer is the working database, which is refused with a box, and the
        // dialog opens again and takes the copy; the single Yes confirms the restore.
        boxes.answers = {true};
        restore->trigger();
        QVERIFY(boxes.texts().contains(
            QStringLiteral("'%1/Lumetra4Desktop.db' ist die Datenbank, mit der das Programm "
                           "arbeitet, keine Datensicherung.")
                .arg(home)));
        // The connection must be open again after the database file was replaced.
        QVERIFY(program.session().dbConnection.isOpen());
        // No difference from the snapshot: the content is that of the backup again.
        QCOMPARE(atBackup.changes(), QStringList());
        // Only the start of the message is compared because the name of the kept database
        // continues with a part not fixed by this test.
        QVERIFY2(main.lastResult().startsWith(
                     QStringLiteral("Die Datensicherung '%1' wurde wiederhergestellt (1 Prüfungen, "
                                    "1 Kunden). Die bisherige Datenbank liegt unter '%2/Lumetra4Desktop ")
                         .arg(copy, home)),
                 qPrintable(main.lastResult()));
        // Exactly one replaced database is kept beside the working one, matched by the name
        // pattern with a space.
        QCOMPARE(QDir(home).entryList({QStringLiteral("Lumetra4Desktop *.db")}).size(), 1);
        // The lists show the restored tests.
        QCOMPARE(program.session().rsPruefungen->recordCount(), 1);
    }

    // The start and the status bar say when the newest checked backup is older than seven
    // days; the close of the day makes today's copy, once.
    void warningWhenTheNewestBackupIsOldAndABackupAtTheClose()
    {
        // The first block makes a backup dated ten days back; the second start must then warn
        // about it.
        const QString home = newHome();
        const QString folder = home + QStringLiteral("/Sicherungen");
        {
            RecordingMessageBoxes boxes;
            Program program(home);
            QVERIFY(program.Main());
            QVERIFY(boxes.shown.isEmpty());
            const QDateTime old = QDateTime::currentDateTime().addDays(-10);
            // Backup::setClock replaces the time source, so the copy is dated ten days ago.
            Backup::setClock([old] { return old; });
            Backup::create(program.session().dbConnection, folder);
            // An empty function restores the real clock, so the backup at the close below is dated
            // today.
            Backup::setClock({});
        }
        RecordingMessageBoxes boxes;
        Program program(home);
        QVERIFY(program.Main());
        MainWindow &main = *program.mainWindow();
        // Built from the same text resource, locale and date format the program uses, with the
        // backup's date and 7 as the age limit in days.
        const QString warning = resString(TextId::WarningBackupOld)
                                    .arg(programLocale().toString(QDate::currentDate().addDays(-10),
                                                                  fixedShortDateFormat()))
                                    .arg(7);
        // The warning is the only box of this start.
        QCOMPARE(boxes.texts(), QStringList{warning});
        // The status bar label named StatusBackup carries the same text and is not hidden.
        auto *label = main.findChild<QLabel *>(QStringLiteral("StatusBackup"));
        QVERIFY(label);
        QCOMPARE(label->text(), warning);
        QVERIFY(!label->isHidden());

        // close returns true once the window has closed; closing is where the copy of the day is
        // taken.
        QVERIFY(main.close());
        QList<Backup::Copy> copies = Backup::list(folder);
        // Two copies now: the old one and today's; the first entry of the list is today's and is
        // marked as checked.
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.first().taken.date(), QDate::currentDate());
        QVERIFY(copies.first().checked);
    }

    // Archiving moves filed tests into a new database file, opening an archive shows it in a
    // statistics window, and compacting keeps the connection open.
    void archiveAndCompactFromTheFileMenu()
    {
        RecordingMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        const QString home = newHome();
        Program program(home);
        QVERIFY(program.Main());
        Database &db = program.session().dbConnection;
        db.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr) VALUES ('1')"));
        db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_NeuePruefung, "
                                  "PFG_FabNr) VALUES ('1', 1, '063 01 00001')"));
        // Counts the rows in Pruefungen, or returns -1 when the query yields no row.
        auto tests = [&db] {
            QSqlQuery query = db.select(QStringLiteral("SELECT count(*) FROM Pruefungen"));
            // Checked after every step to see whether tests left the working database.
            return query.next() ? query.value(0).toInt() : -1;
        };
        QAction *archive = program.mainWindow()->menuItem(QStringLiteral("mnuDateiArchivieren"));

        // Unfiled tests, and the user answers No: nothing happens, no dialog.
        archive->trigger();
        // The test was inserted with PFG_NeuePruefung 1, which makes the archive ask about unfiled
        // tests first.
        QCOMPARE(boxes.questions.size(), 1);
        QVERIFY(boxes.questions[0].startsWith(QStringLiteral("Es sind noch neue Prüfungen")));
        // Answering No ends before any dialog opens, and the test stays in the database.
        QVERIFY(dialogs.titles.isEmpty());
        QCOMPARE(tests(), 1);

        // Yes; a wrong extension and an existing name open the dialog again.
        const QString taken = home + QStringLiteral("/taken.db");
        // An existing file, so that choosing its name is refused.
        QFile(taken).open(QIODevice::WriteOnly);
        const QString target = home + QStringLiteral("/Archiv/first.db");
        // Three names in turn: a.txt, refused for its extension; taken.db, refused as existing;
        // and the target below an Archiv folder.
        dialogs.answers = {home + QStringLiteral("/a.txt"), taken, target};
        // Two Yes answers: one to the question about unfiled tests, one to the question about
        // moving the tests.
        boxes.answers = {true, true};
        archive->trigger();
        // The save dialog opened three times, each time with the same title.
        QCOMPARE(dialogs.titles, QStringList(3, QStringLiteral("Archiv speichern")));
        // The first proposal lies in the Archiv folder below the home and starts with a fixed
        // prefix followed by a part not fixed here.
        QVERIFY(dialogs.proposals[0].startsWith(home + QStringLiteral("/Archiv/Archiv vom ")));
        QVERIFY(boxes.texts().contains(QStringLiteral(
            "Die Datei ist schon vorhanden!\nBitte geben Sie einen anderen Dateinamen an.")));
        QVERIFY(QFile::exists(target));
        // The one test moved out of the working database into the archive.
        QCOMPARE(tests(), 0);
        // The question says where the tests go; the end says what was done.
        QVERIFY(boxes.questions.last().contains(resString(TextId::ArchiveTestsLeaveDatabase)));
        // The same text goes to a box and to the main window's last result, naming the file and
        // the count.
        const QString done = QStringLiteral("Archiv geschrieben: %1, 1 Prüfungen verschoben")
                                 .arg(target);
        QVERIFY2(boxes.texts().contains(done), qPrintable(boxes.texts().join(u'\n')));
        QCOMPARE(program.mainWindow()->lastResult(), done);

        // The archive opens in a statistics window of its own; the item waits for it to close.
        QAction *openArchive =
            program.mainWindow()->menuItem(QStringLiteral("mnuDateiArchivoeffnen"));
        // A file that does not exist is answered first; the dialog opens again and takes the
        // archive.
        dialogs.answers = {home + QStringLiteral("/missing.db"), target};
        openArchive->trigger();
        // The active child is a statistics window of the archive kind.
        auto *archiveWindow = qobject_cast<StatisticsWindow *>(program.mainWindow()->activeChild());
        QVERIFY(archiveWindow);
        QCOMPARE(archiveWindow->windowKind(), WindowKind::ArchiveStatistics);
        // While an archive window is open the item stays disabled; it comes back only once the
        // window is really deleted, hence the flush of deferred deletes.
        QVERIFY(!openArchive->isEnabled());
        program.mainWindow()->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(openArchive->isEnabled());
        // Looking into an archive leaves nothing beside it.
        QCOMPARE(QDir(home + QStringLiteral("/Archiv")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"first.db"});

        // One Yes confirms the repair and compaction.
        boxes.answers = {true};
        program.mainWindow()->menuItem(QStringLiteral("mnuDateiCompact"))->trigger();
        QCOMPARE(boxes.shown.last().text,
                 QStringLiteral("Reparatur / Komprimierung abgeschlossen!"));
        QCOMPARE(program.mainWindow()->lastResult(),
                 QStringLiteral("Reparatur / Komprimierung abgeschlossen!"));
        // After compacting, the session's connection is open again.
        QVERIFY(program.session().dbConnection.isOpen());
    }

    // On a fresh home the archive folder does not exist yet: both dialogs must still start in
    // it (a dialog given a missing folder starts anywhere), and the open dialog never takes the
    // working database for an archive.
    // Each file dialog opened from the menu lists the files its filter names (and every file
    // under "All files"), in German and English.
    void fileDialogsListTheirFiles_data()
    {
        // Each row names the language, the menu item, the subfolder the dialog starts in, and the
        // files it must list under its own filter.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("menuItem");
        // An empty subfolder means the home itself.
        QTest::addColumn<QString>("subfolder"); // where the dialog starts, below the home
        QTest::addColumn<QStringList>("listed");
        // Every case is run once in German and once in English.
        for (const char *language : {"de", "en"}) {
            // The customer import lists both the .csv and the .txt file.
            QTest::addRow("%s customer import", language)
                << language << "mnuDateiImport" << QString()
                << QStringList{"kunden.csv", "kunden.txt"};
            // The migration dialog lists only the .mdb file.
            QTest::addRow("%s Windows database", language)
                << language << "mnuDateiMigration" << QString() << QStringList{"daten.mdb"};
            // Opening an archive starts in Archiv and lists only the .db file there.
            QTest::addRow("%s open archive", language)
                << language << "mnuDateiArchivoeffnen" << "Archiv"
                << QStringList{"Archiv alt.db"};
        }
    }
    // Opens a real file dialog from the menu and reads the file names it lists, once under the
    // first filter and once under the last.
    void fileDialogsListTheirFiles()
    {
        QFETCH(QString, language);
        QFETCH(QString, menuItem);
        QFETCH(QString, subfolder);
        QFETCH(QStringList, listed);
        // The language of this row; German is set back once the dialog has closed.
        StringTable::setLanguage(language);
        const QString home = newHome();
        {
            // The first start makes the home, so the files below go into an existing layout.
            Program first(home); // makes the home and its database
            QVERIFY(first.Main());
        }
        // With an empty subfolder the path ends in a slash, which QDir accepts as the home itself.
        const QDir folder(home + u'/' + subfolder);
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        // Every row gets all six files, so each filter must pick its own from the same set; the
        // .png and .pdf files match no filter and should show only under the last one.
        for (const char *name : {"kunden.csv", "kunden.txt", "daten.mdb", "Archiv alt.db",
                                 "bild.png", "notiz.pdf"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A new start that sees the files made above.
        Program program(home);
        QVERIFY(program.Main());
        QStringList shown;
        QStringList shownUnderAllFiles;
        // A zero-delay timer runs only after trigger has opened the modal dialog, inside the
        // dialog's own event loop, because trigger does not return until the dialog closes.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // Without a modal file dialog, nothing is read, and the comparison below fails on an
            // empty list.
            if (!dialog)
                return;
            // Reads the dialog's list view through its object name, keeps only entries that are
            // files so folders do not count, and sorts the names for comparison.
            const auto names = [dialog] {
                // Found by the object name listView, the dialog's own list of entries.
                auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
                QStringList files;
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex entry = view->model()->index(row, 0, view->rootIndex());
                    // FilePathRole gives the full path needed to tell files from folders.
                    if (QFileInfo(entry.data(QFileSystemModel::FilePathRole).toString()).isFile())
                        files << entry.data().toString();
                }
                files.sort();
                return files;
            };
            // QFileSystemModel fills the view asynchronously, so polling waits up to 5 s for the
            // first names.
            QTRY_VERIFY_WITH_TIMEOUT(!names().isEmpty(), 5000);
            shown = names();
            // Selects the last filter, which must show every file.
            dialog->selectNameFilter(dialog->nameFilters().constLast());
            // Waits until more files are listed than under the first filter.
            QTRY_VERIFY_WITH_TIMEOUT(names().size() > shown.size(), 5000);
            shownUnderAllFiles = names();
            // Closing the dialog lets trigger return.
            dialog->reject();
        });
        // Blocks until the timer's code has rejected the dialog.
        program.mainWindow()->menuItem(menuItem)->trigger();
        // German again for the tests that follow.
        StringTable::setLanguage(QStringLiteral("de"));
        QCOMPARE(shown, listed);
        QVERIFY(shownUnderAllFiles.contains(QStringLiteral("notiz.pdf")));
    }

    // A name typed without extension in a save dialog gets the proposed name's one; after
    // "already exists" the dialog offers the user's own name again to be changed.
    void saveDialogKeepsTheTypedName()
    {
        // Eight Yes answers are queued in advance, more than the two archive runs ask for.
        RecordingMessageBoxes boxes;
        // A filed row (PFG_NeuePruefung 0), so the archive has a test to move.
        boxes.answers = QList<bool>(8, true);
        const QString home = newHome();
        Program program(home);
        QVERIFY(program.Main());
        Database &db = program.session().dbConnection;
        const auto addFiledTest = [&db] {
            db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_NeuePruefung, "
                                      "PFG_FabNr) VALUES ('1', 0, '063 01 00001')"));
        };
        addFiledTest();
        // Each file dialog in turn: typed into, then accepted (or, the last, cancelled).
        QStringList typed{QStringLiteral("meinarchiv"), QStringLiteral("meinarchiv"), {}};
        QStringList offered;
        // Polls every 20 ms, because several dialogs open one after another, each in its own modal
        // loop, which a single timer shot cannot serve.
        QTimer answer;
        answer.setInterval(20);
        // Script: first run types meinarchiv and accepts, giving meinarchiv.db; second run types
        // meinarchiv again, which exists, so the dialog reopens offering meinarchiv.db; the empty
        // entry then cancels.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // Does nothing while no dialog is visible or once the script is used up.
            if (!dialog || !dialog->isVisible() || typed.isEmpty())
                return;
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Records the name the dialog offers before it is overwritten.
            offered << name->text();
            const QString text = typed.takeFirst();
            if (text.isEmpty()) {
                dialog->reject();
                return;
            }
            name->setText(text);
            // accept is called as a slot through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        answer.start();
        QAction *archive = program.mainWindow()->menuItem(QStringLiteral("mnuDateiArchivieren"));
        archive->trigger();
        // The typed name gets .db appended, taken from the proposal.
        QTRY_VERIFY(QFileInfo::exists(home + QStringLiteral("/Archiv/meinarchiv.db")));
        // A second filed test, so the second archive run has something to move.
        addFiledTest();
        archive->trigger();
        // All three scripted answers are used once the second run is over.
        QTRY_VERIFY(typed.isEmpty());
        QCOMPARE(offered.size(), 3);
        QVERIFY2(offered[0].endsWith(QStringLiteral(".db")), qPrintable(offered[0]));
        // After the refusal for an existing file, the dialog offers the user's own name with the
        // extension, not a new proposal.
        QCOMPARE(offered[2], QStringLiteral("meinarchiv.db"));
        QVERIFY(boxes.texts().contains(resString(TextId::ErrorFileExists) + u'\n'
                                       + resString(TextId::EnterDifferentFileName)));
    }

    // Two rows: archives below the home itself, or below a base folder set in the settings.
    void archiveDialogsStartInTheArchiveFolderOfAFreshHome_data()
    {
        // Written to [Pfade] Archiv only when not empty.
        QTest::addColumn<QString>("archiveBase"); // [Pfade] Archiv; empty: the home folder
        QTest::newRow("home folder") << QString();
        QTest::newRow("archive base folder") << QStringLiteral("elsewhere");
    }
    void archiveDialogsStartInTheArchiveFolderOfAFreshHome()
    {
        QFETCH(QString, archiveBase);
        RecordingMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        const QString home = newHome();
        QString base = home;
        // The settings file only exists after a first start, so the archive base is written
        // afterwards.
        if (!archiveBase.isEmpty()) {
            {
                Program first(home); // makes the home and its database
                QVERIFY(first.Main());
            }
            // The homes counter keeps the base folder unique per row.
            base = root.filePath(archiveBase + QString::number(homes));
            QVERIFY(IniFile(home + QStringLiteral("/Lumetra4Desktop.ini"))
                        .write(QStringLiteral("Pfade"), QStringLiteral("Archiv"), base));
        }
        // Ends in a slash because it is compared verbatim with the folders the dialogs report.
        const QString folder = base + QStringLiteral("/Archiv/");
        Program program(home);
        QVERIFY(program.Main());
        // The start itself does not make the archive folder.
        QVERIFY(!QFileInfo::exists(folder));
        Database &db = program.session().dbConnection;
        db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_NeuePruefung, "
                                  "PFG_FabNr) VALUES ('1', 0, '063 01 00001')"));
        const QString dbFile = home + QStringLiteral("/Lumetra4Desktop.db");
        // Digest of the working database after the insert, compared once the archive dialogs are
        // over.
        const QByteArray before = digest(dbFile);

        // Archive, cancelled in the save dialog.
        program.mainWindow()->menuItem(QStringLiteral("mnuDateiArchivieren"))->trigger();
        // No answers are queued, so the save dialog is cancelled after opening in the archive
        // folder.
        QCOMPARE(dialogs.folders, QStringList{folder});
        // The folder already existed when the dialog opened, so the program makes it first.
        QCOMPARE(dialogs.foldersExisted, QList<bool>{true});
        QVERIFY(dialogs.proposals[0].startsWith(folder + QStringLiteral("Archiv vom ")));

        // Open archive: the working database is refused with its name, the dialog reopens.
        dialogs.answers = {dbFile};
        QAction *openArchive =
            program.mainWindow()->menuItem(QStringLiteral("mnuDateiArchivoeffnen"));
        openArchive->trigger();
        // Three dialogs in all: the archive's, the open dialog answered with the working database,
        // and the open dialog once more after the refusal, left without an answer.
        QCOMPARE(dialogs.folders, (QStringList{folder, folder, folder}));
        QCOMPARE(dialogs.foldersExisted, (QList<bool>{true, true, true}));
        // No window opened, and the item is still enabled.
        QVERIFY(!program.mainWindow()->activeChild());
        QVERIFY(openArchive->isEnabled());
        QVERIFY2(boxes.texts().join(u'\n').contains(dbFile) && boxes.texts().join(u'\n').contains(
                     QStringLiteral("kein Archiv")),
                 qPrintable(boxes.texts().join(u'\n')));
        // Neither the cancelled archive nor the refused open changed the working database.
        QCOMPARE(digest(dbFile), before);
    }

    // The infrared import says what it stored, also when everything was there already.
    void infraredImportSaysWhatItStored()
    {
        // Both recorders are live; the test needs no error at all and checks only the counts in
        // the result text.
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        const QString home = newHome();
        // Unique per test through the homes counter.
        const QString folder = root.filePath(QStringLiteral("infrared%1").arg(homes));
        QVERIFY(QDir().mkpath(folder));
        const QDir fixtures(fixturePath(QStringLiteral("infrared/demo")));
        for (const QString &file : fixtures.entryList(QDir::Files)) {
            QVERIFY(QFile::copy(fixtures.filePath(file), folder + u'/' + file));
            // settle is called on every copied fixture file before the start, as in the other
            // infrared test.
            QVERIFY(InfraredFiles::settle(folder + u'/' + file));
        }
        // InfrarotPath points at the copies; DeleteSyncedPruef=0 is set as well, and the second
        // import below expects to find the same four records again.
        writeIni(home, "[frmMain]\nInfrarotPath=" + folder.toUtf8() + "\nDeleteSyncedPruef=0\n");
        // The database exists before the start, with no tests in it.
        Schema::createEmptyDatabase(home + QStringLiteral("/Lumetra4Desktop.db"));
        Program program(home);
        QVERIFY(program.Main());
        MainWindow &main = *program.mainWindow();
        QAction *infrared = main.menuItem(QStringLiteral("mnuEditSyncPCLumetra4IRDA"));
        infrared->trigger();
        // The first import stores the four records.
        QCOMPARE(main.lastResult(),
                 QStringLiteral("4 Prüfungen gespeichert, 0 bereits vorhanden, 0 ungültig"));
        // The import opened a window, which is closed and deleted before the second run.
        main.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        infrared->trigger();
        // The same files again: nothing stored twice, all four reported as already present.
        QCOMPARE(main.lastResult(),
                 QStringLiteral("0 Prüfungen gespeichert, 4 bereits vorhanden, 0 ungültig"));
        QVERIFY2(errors.messages.isEmpty(), qPrintable(errors.messages.join(u'\n')));
    }

    // An export says in the status bar where the file went.
    void exportSaysWhereTheFileWent()
    {
        RecordingMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        CapturingPresenter errors;
        const QString home = newHome();
        Program program(home);
        QVERIFY(program.Main());
        // Inserted directly into the database, so the session's lists do not know the row yet.
        program.session().dbConnection.execute(QStringLiteral(
            "INSERT INTO Pruefungen (PFG_KundenNr, PFG_NeuePruefung, PFG_FabNr, PFG_Pruefart) "
            "VALUES ('1', 1, '063 01 00001', 1)"));
        // Requery makes the session's recordsets see the row inserted directly.
        program.session().RequeryRecordsets();
        MainWindow &main = *program.mainWindow();
        // Opens a statistics window, which must be the active child.
        main.menuItem(QStringLiteral("mnuAbfragen"))->trigger();
        auto *statistics = qobject_cast<StatisticsWindow *>(main.activeChild());
        QVERIFY(statistics);
        const QString file = home + QStringLiteral("/Liste.csv");
        dialogs.answers = {file};
        // Called directly; the scripted dialog answers with the file path.
        statistics->CLICK_EXPORT_LISTE();
        QVERIFY(QFile::exists(file));
        // The status text holds a fixed prefix and the full path.
        QCOMPARE(main.lastResult(), QStringLiteral("Datei geschrieben: ") + file);
        QVERIFY2(errors.messages.isEmpty(), qPrintable(errors.messages.join(u'\n')));
    }

    // Edit > Synchronisation > IrDA: the new tests window opens whenever the store ran, also
    // when every test was there already; an empty infrared folder is named.
    void infraredImportOpensTheNewTestsWindow()
    {
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        const QString home = newHome();
        // The infrared folder lies inside the home and is written to the settings after a first
        // start.
        const QString folder = home + QStringLiteral("/Infrarot");
        {
            Program first(home); // makes the home folder and its database
            QVERIFY(first.Main());
        }
        QVERIFY(IniFile(home + QStringLiteral("/Lumetra4Desktop.ini"))
                    .write(QStringLiteral("frmMain"), QStringLiteral("InfrarotPath"), folder));
        QVERIFY(QDir().mkpath(folder));
        // Two files with the same serial number, differing only in their start hour, which gives
        // two records.
        for (int hour : {8, 9}) {
            QFile file(folder + QStringLiteral("/LU4_%1.txt").arg(hour));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("SNR: 063 02 00420\r\nSTART: 14.3.24 " + QByteArray::number(hour)
                       + ":0:0\r\nANLAGE: OK\r\nEND:\r\n");
            file.close();
            // settle is called on each file as soon as it is written.
            QVERIFY(InfraredFiles::settle(file.fileName()));
        }
        Program program(home);
        QVERIFY(program.Main());
        QAction *infrared =
            program.mainWindow()->menuItem(QStringLiteral("mnuEditSyncPCLumetra4IRDA"));
        for (int run = 0; run < 2; ++run) { // stored, then already present
            infrared->trigger();
            // Each run opens a new tests window as the active child.
            QVERIFY(qobject_cast<NewTestsWindow *>(program.mainWindow()->activeChild()));
            program.mainWindow()->mdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Two records after both runs: the second run added none.
        QCOMPARE(program.session().rsPruefungen->recordCount(), 2);
        QVERIFY(boxes.shown.isEmpty());

        // Emptying the folder makes the next import find nothing.
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QVERIFY(QFile::remove(folder + u'/' + name));
        infrared->trigger();
        // With no files no window opens, and a single box names the folder.
        QVERIFY(!program.mainWindow()->activeChild());
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::ErrorNoInfraredFiles).arg(folder)});
        QVERIFY(errors.messages.isEmpty());
    }

    // Two versions a start must refuse: one newer than known, and one not of the known form.
    void newerDatabaseIsRefusedUnchanged_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("newer") << "V9.00.00";
        QTest::newRow("no version of the known form") << "V4.0";
    }
    void newerDatabaseIsRefusedUnchanged()
    {
        QFETCH(QString, version);
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        const QString home = newHome();
        QDir().mkpath(home);
        const QString db = home + QStringLiteral("/Lumetra4Desktop.db");
        Schema::createEmptyDatabase(db);
        {
            // Scoped, so this connection is gone before the Program opens the file.
            Database database;
            database.open(Database::BuildConnectionString(db));
            // The version is bound as a parameter into DatenbankINI.
            database.execute(QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = ?"),
                             {version});
            // Names the start would write in its language, were the version not checked first.
            database.execute(QStringLiteral("UPDATE Pruefarten SET PRF_Pruefbezeichnung = 'x'"));
        }
        // Taken after the direct changes, so that any write by the start shows up.
        const QByteArray before = digest(db);
        Program program(home);
        QVERIFY(!program.Main());
        QCOMPARE(errors.messages.size(), 1);
        // One error, and it names the version found.
        QVERIFY(errors.messages[0].contains(version));
        QVERIFY(!program.mainWindow());
        // Unchanged to the byte: the start wrote nothing, not even the test type names it would
        // otherwise write.
        QCOMPARE(digest(db), before);
    }
};

// Supplies main and the application object, then runs every private slot as a test, each _data
// slot feeding rows to its test.
QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
