#include "DbFixture.h"
#include "TestData.h"

#include "core/RuntimeError.h"
#include "database/Backup.h"
#include "database/DatabaseCopy.h"
#include "database/DatabaseSession.h"
#include "database/UserRoster.h"
#include "support/DatabaseSnapshot.h"
#include "support/FileBytes.h"
#include "support/Unprivileged.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "text/Localisation.h"
#include "text/StringTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Backups of the database file: a copy counts only once checked, old copies go by age, a copy
// put back holds exactly what the database held, and bad input changes nothing.
class BackupTest : public QObject
{
    Q_OBJECT

    // A database with customers and tests, in dir.
    static QString filled(const QTemporaryDir &dir)
    {
        const QString file = DbFixture::v3(dir);
        Database db;
        db.open(Database::BuildConnectionString(file));
        TestData::fill(db);
        db.execute(QStringLiteral("INSERT INTO Pruefer (PFU_Name) VALUES ('Meier')"));
        db.execute(QStringLiteral("INSERT INTO Auftraggeber (Auftraggeber) VALUES ('Stadt')"));
        return file;
    }

    // The files of a folder with their bytes' digests: what must stay as it was.
    static QMap<QString, QByteArray> contents(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, FileBytes::read(folder + u'/' + name));
        return files;
    }

    static Backup::Settings settingsIn(const QString &folder)
    {
        Backup::Settings settings;
        settings.folder = folder;
        return settings;
    }

private slots:
    void initTestCase() { StringTable::setLanguage(QStringLiteral("de")); }
    void cleanup() { Backup::setClock({}); }

    // Backed up, changed, put back: every table as it was, row by row.
    void restoreRoundTripIsIdenticalTableByTable()
    {
        try {
            roundTrip();
        } catch (const RuntimeErrorException &e) {
            QFAIL(qPrintable(e.error().description));
        }
    }

private:
    void roundTrip()
    {
        QTemporaryDir dir;
        const QString file = filled(dir);
        const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
        QList<DatabaseCopy::TableSummary> before;
        Backup::Copy copy;
        {
            Database db;
            db.open(Database::BuildConnectionString(file));
            Database other;
            other.open(Database::BuildConnectionString(file));
            before = DatabaseCopy::summarise(db, other);
            copy = Backup::create(db, folder);
            // Changes after the backup, which the restore undoes.
            TestData::insertTest(db, QStringLiteral("1001"), 2, 1.0, 0, QDateTime::currentDateTime(),
                                 QStringLiteral("Neu"), true, QStringLiteral("063 01 00003"),
                                 QStringLiteral("later"));
            db.execute(QStringLiteral("DELETE FROM Kunden WHERE ADS_KundenNr = '1011'"));
        }
        QVERIFY(copy.checked);
        QCOMPARE(copy.tests, 5);
        QCOMPARE(copy.customers, 2);
        QCOMPARE(QFile::permissions(copy.file) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(Backup::list(folder).size(), 1);
        QCOMPARE(Backup::list(folder).first().file, copy.file);

        const QByteArray changedBytes = FileBytes::read(file);
        const Backup::Restored restored = Backup::restore(copy.file, file);
        QCOMPARE(restored.copy.tests, 5);
        // The database that was replaced stays, byte for byte, under a dated name.
        QVERIFY(restored.kept.startsWith(dir.filePath(QStringLiteral("Lumetra4Desktop "))));
        QCOMPARE(FileBytes::read(restored.kept), changedBytes);
        Database db;
        db.open(Database::BuildConnectionString(file));
        Database copyDb;
        copyDb.open(Database::BuildConnectionString(copy.file));
        QCOMPARE(DatabaseCopy::summarise(db, copyDb), before);
        QCOMPARE(db.integrityProblems(), QString());
    }

private slots:
    // A copy is taken and checked while another program holds the write lock part of the
    // time; and a backup of a database never changes it.
    void backupChangesNothingInTheDatabase()
    {
        QTemporaryDir dir;
        const QString file = filled(dir);
        Database db;
        db.open(Database::BuildConnectionString(file));
        const DatabaseSnapshot snapshot(db);
        const QByteArray bytes = FileBytes::read(file);
        Backup::create(db, dir.filePath(QStringLiteral("b")));
        QCOMPARE(snapshot.changes(), QStringList());
        QCOMPARE(FileBytes::read(file), bytes);
    }

    // One backup a day for a year and a little: what stays is the newest copy of each of the
    // last 7 days, of each of the last 4 weeks and of each of the last 12 months, and no file
    // is ever deleted before the day's copy was checked.
    void rotationOverASimulatedYear()
    {
        QTemporaryDir dir;
        const QString file = filled(dir);
        const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
        Database db;
        db.open(Database::BuildConnectionString(file));
        const QDate first(2025, 1, 1);
        const QDate last(2026, 1, 31);
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const QDateTime evening(day, QTime(17, 30));
            Backup::setClock([evening] { return evening; });
            const int before = int(Backup::list(folder).size());
            const Backup::Copy copy = Backup::createAndRotate(db, settingsIn(folder));
            QVERIFY(QFileInfo::exists(copy.file));
            QVERIFY(Backup::list(folder).size() <= before + 1);
            QVERIFY(Backup::takenToday(settingsIn(folder)));
        }
        QSet<QDate> kept;
        for (const Backup::Copy &copy : Backup::list(folder)) {
            QVERIFY(copy.checked);
            QCOMPARE(copy.taken.time(), QTime(17, 30));
            kept.insert(copy.taken.date());
        }
        QSet<QDate> expected;
        for (int i = 0; i < 7; ++i)
            expected.insert(last.addDays(-i)); // 25 to 31 January
        // The newest day of each of the last 4 weeks: Saturday 31 January (its week ends
        // then), Sundays 25, 18 and 11 January.
        expected += {QDate(2026, 1, 18), QDate(2026, 1, 11)};
        // The newest day of each of the last 12 months: 31 January 2026 and the last days of
        // December 2025 back to March 2025.
        for (int month = 12; month >= 2; --month)
            expected.insert(QDate(2025, month, 1).addMonths(1).addDays(-1));
        QCOMPARE(kept, expected);
        // Every note belongs to a copy; no part is left.
        QStringList notes = QDir(folder).entryList({QStringLiteral("*") + Backup::noteSuffix});
        QCOMPARE(notes.size(), kept.size());
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.part*")}), QStringList());
    }

    // Files the program did not check are never deleted, and fewer kept copies from the
    // settings file count.
    void rotationKeepsWhatItDidNotCheckAndReadsItsSettings()
    {
        QTemporaryDir dir;
        const QString file = filled(dir);
        const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
        QVERIFY(QDir().mkpath(folder));
        QFile foreign(folder + QStringLiteral("/Kopie von Hand.db"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("mine");
        foreign.close();
        IniFile ini(dir.filePath(QStringLiteral("Lumetra4Desktop.ini")));
        QVERIFY(ini.write(QStringLiteral("Datensicherung"), QStringLiteral("Taeglich"),
                          QStringLiteral("2")));
        QVERIFY(ini.write(QStringLiteral("Datensicherung"), QStringLiteral("Woechentlich"),
                          QStringLiteral("0")));
        QVERIFY(ini.write(QStringLiteral("Datensicherung"), QStringLiteral("Monatlich"),
                          QStringLiteral("0")));
        FileLocations locations(dir.path());
        locations.backupFolder = folder;
        const Backup::Settings settings = Backup::Settings::read(locations, ini);
        QCOMPARE(settings.daily, 2);
        QCOMPARE(settings.folder, folder);
        Database db;
        db.open(Database::BuildConnectionString(file));
        for (int day = 1; day <= 5; ++day) {
            const QDateTime at(QDate(2026, 3, day), QTime(8, 0));
            Backup::setClock([at] { return at; });
            Backup::createAndRotate(db, settings);
        }
        QList<QDate> checked;
        int unchecked = 0;
        for (const Backup::Copy &copy : Backup::list(folder)) {
            if (copy.checked)
                checked << copy.taken.date();
            else
                ++unchecked;
        }
        QCOMPARE(checked, (QList<QDate>{QDate(2026, 3, 5), QDate(2026, 3, 4)}));
        QCOMPARE(unchecked, 1);
        QCOMPARE(FileBytes::read(foreign.fileName()), QByteArray("mine"));
    }

    void warningAfterSevenDays_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("warned");
        QTest::newRow("today") << 0 << false;
        QTest::newRow("seven days") << 7 << false;
        QTest::newRow("eight days") << 8 << true;
        QTest::newRow("a year") << 365 << true;
    }
    void warningAfterSevenDays()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        const QString file = filled(dir);
        const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
        const QDateTime now(QDate(2026, 6, 15), QTime(9, 0));
        Database db;
        db.open(Database::BuildConnectionString(file));
        Backup::setClock([&] { return now.addDays(-daysAgo); });
        Backup::create(db, folder);
        // An unchecked file of today does not count as a backup.
        QFile(folder + QStringLiteral("/Lumetra4Desktop 2026-06-15 08-00-00.db"))
            .open(QIODevice::WriteOnly);
        Backup::setClock([&] { return now; });
        const QString warning = Backup::warning(settingsIn(folder));
        QCOMPARE(!warning.isEmpty(), warned);
        if (warned) {
            QVERIFY2(warning.contains(programLocale().toString(now.addDays(-daysAgo).date(),
                                                               fixedShortDateFormat())),
                     qPrintable(warning));
        }
        // No backup yet is no warning: the first one is made at the first close.
        QCOMPARE(Backup::warning(settingsIn(dir.filePath(QStringLiteral("neu")))), QString());
    }

    void warningWhenTheFolderCannotBeWritten()
    {
        RUN_AS_UNPRIVILEGED_USER();
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("schreibgeschuetzt"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const QString warning = Backup::warning(settingsIn(folder));
        QVERIFY2(warning.contains(folder) && warning.contains(QStringLiteral("nicht beschrieben")),
                 qPrintable(warning));
        QVERIFY(Backup::warning(settingsIn(folder + QStringLiteral("/neu"))).contains(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A backup folder that cannot be made or written, and files that are no backup of this
    // program: refused with a message that says so; the database, the copies and the folders
    // stay as they were.
    void badInputChangesNothing_data()
    {
        QTest::addColumn<QString>("action"); // backup to FOLDER, or restore FILE
        QTest::addColumn<QString>("said");
        QTest::newRow("backup folder below a file")
            << "backup:Lumetra4Desktop.db/Sicherungen" << "kann nicht angelegt";
        QTest::newRow("restore a text file") << "restore:text" << "keine Datensicherung";
        QTest::newRow("restore an empty file") << "restore:empty" << "keine Datensicherung";
        QTest::newRow("restore a database of another program")
            << "restore:other" << "keine Datensicherung";
        QTest::newRow("restore a backup of a newer schema")
            << "restore:newer" << "V9.00.00";
        QTest::newRow("restore a file that is not there")
            << "restore:missing" << "nicht gefunden";
        QTest::newRow("restore the database itself")
            << "restore:Lumetra4Desktop.db" << "keine Datensicherung";
    }
    void badInputChangesNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString file = filled(dir);
        const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
        {
            Database db;
            db.open(Database::BuildConnectionString(file));
            Backup::create(db, folder);
        }
        const QString inputs = dir.filePath(QStringLiteral("inputs"));
        QVERIFY(QDir().mkpath(inputs));
        const auto write = [&](const char *name, const QByteArray &bytes) {
            QFile out(inputs + u'/' + QLatin1String(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        };
        write("text", "Kundennummer;Name\n1;Müller\n");
        write("empty", "");
        DbFixture::run(inputs + QStringLiteral("/other"),
                       {QStringLiteral("CREATE TABLE Rechnungen (Nr INTEGER)")});
        Schema::createEmptyDatabase(inputs + QStringLiteral("/newer"));
        DbFixture::run(inputs + QStringLiteral("/newer"),
                       {QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = 'V9.00.00'")});
        const QMap<QString, QByteArray> databaseFolder = contents(dir.path());
        const QMap<QString, QByteArray> backups = contents(folder);

        const QString kind = action.section(u':', 0, 0);
        const QString argument = action.section(u':', 1);
        QString message;
        try {
            if (kind == QLatin1String("backup")) {
                Database db;
                db.open(Database::BuildConnectionString(file));
                Backup::create(db, dir.filePath(argument));
            } else {
                const QString input = argument == QLatin1String("Lumetra4Desktop.db")
                                          ? file
                                          : inputs + u'/' + argument;
                Backup::restore(input, file);
            }
            QFAIL("not refused");
        } catch (const RuntimeErrorException &e) {
            message = e.error().description;
        }
        QVERIFY2(message.contains(said), qPrintable(message));
        QFile::remove(UserRoster::rosterFile(file));
        QMap<QString, QByteArray> now = contents(dir.path());
        now.remove(QStringLiteral("Lumetra4Desktop.db.roster"));
        QMap<QString, QByteArray> expected = databaseFolder;
        expected.remove(QStringLiteral("Lumetra4Desktop.db.roster"));
        QCOMPARE(now.keys(), expected.keys());
        QVERIFY(now == expected);
        QVERIFY(contents(folder) == backups);
    }

    // While another program has the database open, the restore refuses and changes nothing;
    // when it has ended, the restore goes ahead.
    void restoreRefusedWhileASecondProgramHasTheDatabaseOpen()
    {
        QTemporaryDir dir;
        const QString file = filled(dir);
        const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
        Backup::Copy copy;
        {
            Database db;
            db.open(Database::BuildConnectionString(file));
            copy = Backup::create(db, folder);
        }
        QProcess holder;
        holder.start(QStringLiteral(HOLD_DATABASE), {file});
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("open"));
        const QByteArray bytes = FileBytes::read(file);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        try {
            Backup::restore(copy.file, file);
            QFAIL("restored while in use");
        } catch (const RuntimeErrorException &e) {
            QVERIFY2(e.error().description.contains(QStringLiteral("anderen Programm")),
                     qPrintable(e.error().description));
        }
        QCOMPARE(FileBytes::read(file), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
        holder.kill();
        holder.waitForFinished();
        const Backup::Restored restored = Backup::restore(copy.file, file);
        QVERIFY(QFileInfo::exists(restored.kept));
    }

    // A lost database is put back from its backup: nothing to keep then.
    void restoreWhereTheDatabaseIsGone()
    {
        QTemporaryDir dir;
        const QString file = filled(dir);
        Backup::Copy copy;
        {
            Database db;
            db.open(Database::BuildConnectionString(file));
            copy = Backup::create(db, dir.filePath(QStringLiteral("usb")));
        }
        QVERIFY(QFile::remove(file));
        const Backup::Restored restored = Backup::restore(copy.file, file);
        QCOMPARE(restored.kept, QString());
        Database db;
        db.open(Database::BuildConnectionString(file));
        QSqlQuery query = db.select(QStringLiteral("SELECT count(*) FROM Pruefungen"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 5);
    }

    // Before opening upgrades an older database, it is backed up; a current one is not.
    void backupBeforeAnUpgrade()
    {
        QTemporaryDir dir;
        const QString file = DbFixture::legacy(dir, 2, QStringLiteral("V2.00.00"));
        const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
        Backup::setUpgradeSettings(settingsIn(folder));
        {
            DatabaseSession session;
            openProgramDatabase(session, Database::BuildConnectionString(file));
        }
        const QList<Backup::Copy> copies = Backup::list(folder);
        QCOMPARE(copies.size(), 1);
        {
            Database copy;
            copy.open(Database::BuildConnectionString(copies.first().file));
            QCOMPARE(Schema::storedVersion(copy), QStringLiteral("V2.00.00"));
        }
        {
            DatabaseSession session;
            openProgramDatabase(session, Database::BuildConnectionString(file));
        }
        QCOMPARE(Backup::list(folder).size(), 1);
        Backup::setUpgradeSettings(std::nullopt);
    }
};

QTEST_GUILESS_MAIN(BackupTest)
#include "BackupTest.moc"
