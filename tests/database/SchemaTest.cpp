/*
 * Tests opening and upgrading program databases from older, newer, damaged and foreign files.
 * DbFixture builds files of a given layout and stored version, or of the current layout through
 * v3, and DbFixture::run applies raw SQL to them before the program opens them. The tests check
 * the resulting columns and stored version, and that refused files keep every byte. They also
 * check that CapturingPresenter receives messages only where a failure is meant to be reported,
 * and that two connections upgrading one file at once add the columns only once. The lists in the
 * anonymous namespace give the Pruefungen columns expected for each layout.
 */
#include "DbFixture.h"
#include "support/CapturingPresenter.h"

#include "database/ColumnId.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "database/ProgramDatabase.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/Schema.h"
#include "text/StringTable.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Expected Pruefungen columns in order; each later list appends to the one before, as ALTER TABLE
// ADD places new columns at the end.
const QStringList v1Columns = {
    "PFG_KundenNr", "PFG_Pruefart", "PFG_Druck", "PFG_EndDruck", "PFG_Fluss", "PFG_Gasart",
    "PFG_Befund", "PFG_Datum", "PFG_Pruefer", "PFG_Druckkurve", "PFG_Flusskurve",
    "PFG_Auftraggeber", "PFG_FabNr", "PFG_Dauer", "PFG_Bemerkung", "PFG_NeuePruefung",
    "PFG_Fliessdruck", "PFG_Ruhedruck", "PFG_SAVDruck", "PFG_Befund_Nullabschluss",
    "PFG_Befund_GMSicherung"};
const QStringList v2Columns = v1Columns + QStringList{"PFG_ZaehlerNr"};
const QStringList v3Columns = v2Columns + QStringList{"PFG_LeitungsVol", "PFG_Messzeit",
                                                      "PFG_RefDruck", "PFG_Leckrate"};

// Reads the stored name for one kind number; it returns a null QString when no row has that
// number.
QString kindName(Database &db, int kind)
{
    QSqlQuery query = db.select(QStringLiteral("SELECT PRF_Pruefbezeichnung FROM Pruefarten "
                                               "WHERE PRF_Pruefart = ?"), {kind});
    return query.next() ? query.value(0).toString() : QString();
}

// Runs action and returns the number of the RuntimeErrorException it throws, or 0 when it returns
// normally; other exception types pass through. DatabaseError values are compared against this
// result, so 0 reads as no error.
int errorNumber(const std::function<void()> &action)
{
    try {
        action();
    } catch (const RuntimeErrorException &error) {
        return error.error().number;
    }
    return 0;
}

} // namespace

class SchemaTest : public QObject
{
    Q_OBJECT
private slots:
    // Captions and kind names are German for every test except where a test switches the language
    // itself.
    void initTestCase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
    }

    // layout picks the table layout DbFixture builds, and version the text stored in the file. V1
    // and V2 end at V3.00.00 with every column. Layout 3 already has every column, and its version
    // text V2.50.00, of the known form, is kept as it is.
    void upgrade_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("versionAfter");
        QTest::newRow("V1") << 1 << "V1.00.00" << v3Columns << "V3.00.00";
        QTest::newRow("V2") << 2 << "V2.00.00" << v3Columns << "V3.00.00";
        QTest::newRow("unknown of the known form") << 3 << "V2.50.00" << v3Columns << "V2.50.00";
    }
    void upgrade()
    {
        QFETCH(int, layout);
        QFETCH(QString, version);
        QFETCH(QStringList, columns);
        QFETCH(QString, versionAfter);
        QTemporaryDir dir;
        const QString path = DbFixture::legacy(dir, layout, version);
        QStringList rows;
        // Three rows inserted before opening must survive the upgrade, and each must read 00000000
        // as its meter number afterwards.
        for (int i = 0; i < 3; ++i)
            rows << QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Bemerkung) VALUES "
                                   "('%1', 'Prüfung %1')").arg(i);
        DbFixture::run(path, rows);

        DatabaseSession session;
        session.dbConnection.open(Database::BuildConnectionString(path));
        CheckDatabaseVersion(session);
        QCOMPARE(DbFixture::columns(path, QStringLiteral("Pruefungen")), columns);
        QCOMPARE(Schema::storedVersion(session.dbConnection), versionAfter);
        // The session's recordset on DatenbankINI must show the same version as the table, not the
        // one read before the steps.
        QCOMPARE(session.rsDatenbankINI->value(0).toString(), versionAfter);
        QCOMPARE(session.rsPruefungen->recordCount(), 3);
        if (columns.contains(QStringLiteral("PFG_ZaehlerNr"))) {
            for (; !session.rsPruefungen->eof(); session.rsPruefungen->moveNext()) {
                QCOMPARE(session.rsPruefungen->value(columnCaption(ColumnId::TestMeterNumber))
                             .toString(),
                         QStringLiteral("00000000"));
            }
        }
        // A second start finds nothing to do.
        CheckDatabaseVersion(session);
        QCOMPARE(Schema::storedVersion(session.dbConnection), versionAfter);
    }

    // A file stating V4.00.00 is refused with NewerVersion, and its columns stay at the v2 list,
    // so no step ran.
    void newerVersionIsRefusedUntouched()
    {
        QTemporaryDir dir;
        const QString path = DbFixture::legacy(dir, 2, QStringLiteral("V4.00.00"));
        DatabaseSession session;
        session.dbConnection.open(Database::BuildConnectionString(path));
        QCOMPARE(errorNumber([&] { CheckDatabaseVersion(session); }),
                 int(DatabaseError::NewerVersion));
        QCOMPARE(DbFixture::columns(path, QStringLiteral("Pruefungen")), v2Columns);
    }

    // A version text of no known form, or a newer version: the program cannot know what the
    // file holds, so start-up refuses it before anything, the test-kind names included, is
    // written.
    void unknownVersionIsRefusedByteIdentical_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("number");
        // Every row, the malformed and empty texts included, expects NewerVersion.
        QTest::newRow("newer") << "V4.00.00" << int(DatabaseError::NewerVersion);
        QTest::newRow("short form") << "V4.0" << int(DatabaseError::NewerVersion);
        QTest::newRow("no V") << "3.00.00" << int(DatabaseError::NewerVersion);
        QTest::newRow("suffix") << "V3.00.00-beta" << int(DatabaseError::NewerVersion);
        QTest::newRow("other text") << "Vx-Test" << int(DatabaseError::NewerVersion);
        QTest::newRow("empty") << "" << int(DatabaseError::NewerVersion);
    }
    // The file is read whole before and after the attempt. openProgramDatabase must throw with the
    // file path in its description, show no message, and leave every byte as it was. The session
    // is closed before the second read.
    void unknownVersionIsRefusedByteIdentical()
    {
        QFETCH(QString, version);
        QFETCH(int, number);
        QTemporaryDir dir;
        const QString path = DbFixture::v3(dir);
        DbFixture::run(path, {QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = '%1'")
                                  .arg(version)});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        CapturingPresenter box;
        DatabaseSession session;
        int raised = 0;
        try {
            openProgramDatabase(session, Database::BuildConnectionString(path));
        } catch (const RuntimeErrorException &error) {
            raised = error.error().number;
            QVERIFY2(error.error().description.contains(path),
                     qPrintable(error.error().description));
        }
        QCOMPARE(raised, number);
        session.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
        QVERIFY(box.messages.isEmpty());
    }

    // A file of the current version from an earlier build gets its yes/no values as 1 and 0
    // and the list indexes, each step once; a file that cannot take the indexes is reported
    // and still opens.
    void listIndexesAreAddedOnce_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("added") << false;
        QTest::newRow("cannot be added") << true;
    }
    void listIndexesAreAddedOnce()
    {
        QFETCH(bool, blocked);
        QTemporaryDir dir;
        const QString path = DbFixture::v3(dir);
        QStringList earlier = {QStringLiteral("PRAGMA user_version = 0"),
                               QStringLiteral("INSERT INTO Pruefungen (PFG_NeuePruefung, "
                                              "PFG_Bemerkung) VALUES (-1, 'yes from elsewhere')")};
        const QStringList indexes = {"Pruefungen_Neu_Datum", "Kunden_Name1"};
        for (const QString &index : indexes)
            earlier << QStringLiteral("DROP INDEX ") + index;
        if (blocked) // a table of that name keeps the step from creating the index
            earlier << QStringLiteral("CREATE TABLE Kunden_Name1 (x)");
        DbFixture::run(path, earlier);

        CapturingPresenter box;
        DatabaseSession session;
        session.dbConnection.open(Database::BuildConnectionString(path));
        CheckDatabaseVersion(session);
        const auto one = [&](const QString &statement) {
            QSqlQuery query = session.dbConnection.select(statement);
            return query.next() ? query.value(0).toInt() : -1;
        };
        // The expected user_version is 3 when the indexes were added and 1 when they were blocked;
        // the yes/no conversion checked below succeeds in both rows.
        QCOMPARE(one(QStringLiteral("PRAGMA user_version")), blocked ? 1 : 3);
        // Pruefungen_Neu_Datum is absent in the blocked row even though only Kunden_Name1 was
        // blocked, so the two indexes succeed or fail together.
        QCOMPARE(one(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                    "AND name = 'Pruefungen_Neu_Datum'")),
                 blocked ? 0 : 1);
        // The -1 written by another program reads back as 1.
        QCOMPARE(one(QStringLiteral("SELECT PFG_NeuePruefung FROM Pruefungen WHERE "
                                    "PFG_Bemerkung = 'yes from elsewhere'")),
                 1);
        // The blocked index step is reported exactly once, and opening still succeeds.
        QCOMPARE(box.messages.size(), blocked ? 1 : 0);
        // The only row is the one inserted above, and the yes filter finds it too.
        QCOMPARE(session.rsPruefungen->recordCount(), 1); // the lists work either way
        session.rsPruefungen->setFilter(filterField(ColumnId::NewTest) + QStringLiteral(" = TRUE"));
        QCOMPARE(session.rsPruefungen->recordCount(), 1);
    }

    // Two programs starting on one old database at once: the second waits for the first's
    // step and then finds the version moved on, instead of adding the columns again.
    void twoProgramsUpgradeOneDatabaseAtOnce()
    {
        QTemporaryDir dir;
        const QString path = DbFixture::legacy(dir, 2, QStringLiteral("V2.00.00"));
        // Set by the thread once it holds the write lock, or once it has failed, so the waiting
        // loop below always ends.
        std::atomic<bool> locked = false;
        // Set by the main thread just before CheckDatabaseVersion starts; the thread then begins
        // its timed wait.
        std::atomic<bool> upgrading = false;
        QString firstError;
        std::thread first([&] {
            try {
                // The first program is in the middle of its step, holding the write lock.
                Database db;
                db.open(Database::BuildConnectionString(path));
                Transaction transaction(db);
                // An update that changes nothing takes the write lock inside the open transaction.
                db.execute(QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = "
                                          "Datenbankversion"));
                locked = true;
                while (!upgrading)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // Let the second program read the old version and wait for the lock.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                for (const char *column : {"PFG_LeitungsVol", "PFG_Messzeit", "PFG_RefDruck",
                                           "PFG_Leckrate"})
                    db.execute(QStringLiteral("ALTER TABLE Pruefungen ADD %1 CHAR(50) NULL")
                                   .arg(QLatin1String(column)));
                db.execute(QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = "
                                          "'V3.00.00'"));
                transaction.commit();
            } catch (const RuntimeErrorException &error) {
                firstError = error.error().description;
                // Also set on failure, so the main thread does not wait forever.
                locked = true;
            }
        });
        // The session opens only after the lock is held, so its version check meets the step still
        // pending.
        while (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        DatabaseSession session;
        session.dbConnection.open(Database::BuildConnectionString(path));
        upgrading = true;
        int raised = 0;
        try {
            CheckDatabaseVersion(session);
        } catch (const RuntimeErrorException &error) {
            raised = error.error().number;
            qWarning() << error.error().description;
        }
        first.join();
        QVERIFY2(firstError.isEmpty(), qPrintable(firstError));
        // The second start must succeed: it waits for the lock and finds V3.00.00, and it adds no
        // columns, since a second ALTER of the same columns would throw.
        QCOMPARE(raised, 0);
        QCOMPARE(Schema::storedVersion(session.dbConnection), QStringLiteral("V3.00.00"));
        // Each of the four columns appears once.
        QCOMPARE(DbFixture::columns(path, QStringLiteral("Pruefungen")), v3Columns);
    }

    // The step fails on its second ALTER after PFG_LeitungsVol was added. The whole step must roll
    // back, leaving V2.00.00 and no PFG_LeitungsVol.
    void failedStepLeavesTheOldVersion()
    {
        QTemporaryDir dir;
        const QString path = DbFixture::legacy(dir, 2, QStringLiteral("V2.00.00"));
        // A column of the second statement exists already: the step fails half-way.
        DbFixture::run(path, {QStringLiteral("ALTER TABLE Pruefungen ADD PFG_Messzeit TEXT")});
        DatabaseSession session;
        session.dbConnection.open(Database::BuildConnectionString(path));
        // A failed step is reported as General, not as any of the more specific errors.
        QCOMPARE(errorNumber([&] { CheckDatabaseVersion(session); }), int(DatabaseError::General));
        QCOMPARE(Schema::storedVersion(session.dbConnection), QStringLiteral("V2.00.00"));
        QVERIFY(!DbFixture::columns(path, QStringLiteral("Pruefungen"))
                     .contains(QStringLiteral("PFG_LeitungsVol")));
    }

    void emptyDatabase()
    {
        QTemporaryDir dir;
        const QString path = DbFixture::v3(dir);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::WriteOther
                                          | QFile::ExeOther;
        // The created file must carry no group or other permission bits, only the owner's read and
        // write.
        QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
        QVERIFY(QFile::permissions(path).testFlags(QFile::ReadOwner | QFile::WriteOwner));
        DatabaseSession session;
        session.dbConnection.open(Database::BuildConnectionString(path));
        // A newly created file already carries the current version, and its kind names are filled
        // in German.
        QCOMPARE(Schema::storedVersion(session.dbConnection), Schema::currentVersion);
        QCOMPARE(kindName(session.dbConnection, 2), QStringLiteral("Dichtheitsprüfung"));
        // mid(1) skips the first column, which in a newly created file comes before the v3 list.
        QCOMPARE(DbFixture::columns(path, QStringLiteral("Pruefungen")).mid(1), v3Columns);
        // Never over an existing file.
        QCOMPARE(errorNumber([&] { Schema::createEmptyDatabase(path); }),
                 int(DatabaseError::AlreadyExists));
    }

    // UpdatePruefartenNames writes the names for the language set at the time of the call.
    // Switching to en and back checks both directions, and neither switch produces a message.
    void kindNamesFollowTheLanguage()
    {
        QTemporaryDir dir;
        Database db;
        db.open(Database::BuildConnectionString(DbFixture::v3(dir)));
        CapturingPresenter box;
        StringTable::setLanguage(QStringLiteral("en"));
        UpdatePruefartenNames(db);
        QCOMPARE(kindName(db, 1), QStringLiteral("Preliminary Test"));
        StringTable::setLanguage(QStringLiteral("de"));
        UpdatePruefartenNames(db);
        QCOMPARE(kindName(db, 1), QStringLiteral("Belastungsprüfung"));
        QVERIFY(box.messages.isEmpty());
    }

    // A trigger refuses only the update of kind 3, yet kinds 0 to 3 all keep 'alt'. The names are
    // written as one unit, the failure is reported once with the trigger's text, and no
    // transaction is left open.
    void kindNamesFailAsOneAndAreReported()
    {
        QTemporaryDir dir;
        const QString path = DbFixture::v3(dir);
        DbFixture::run(path, {QStringLiteral("UPDATE Pruefarten SET PRF_Pruefbezeichnung = "
                                             "'alt'"),
                              QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Pruefarten "
                                             "WHEN NEW.PRF_Pruefart = 3 BEGIN SELECT "
                                             "RAISE(ABORT, 'refused'); END")});
        Database db;
        db.open(Database::BuildConnectionString(path));
        CapturingPresenter box;
        UpdatePruefartenNames(db);
        QCOMPARE(box.messages.size(), 1);
        QVERIFY(box.messages.first().contains(QStringLiteral("refused")));
        for (int kind = 0; kind < 4; ++kind)
            QCOMPARE(kindName(db, kind), QStringLiteral("alt"));
        QVERIFY(!db.inTransaction());
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("number");
        // A null QByteArray means no file is written at all. QByteArray("") is empty but not null,
        // so that row writes a file of length 0.
        QTest::newRow("missing") << QByteArray() << int(DatabaseError::FileNotFound);
        QTest::newRow("empty") << QByteArray("") << int(DatabaseError::NotADatabase);
        QTest::newRow("text") << QByteArray("Kunden;Name\n1;A\n")
                              << int(DatabaseError::NotADatabase);
        // The explicit length 40 keeps the embedded zero byte and the text after it; without it
        // the constructor would stop at the zero.
        QTest::newRow("damaged") << QByteArray("SQLite format 3\0garbage garbage garbage", 40)
                                 << int(DatabaseError::NotADatabase);
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, number);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Lumetra4Desktop.db"));
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Database db;
        QCOMPARE(errorNumber([&] { db.open(Database::BuildConnectionString(path)); }), number);
        // A failed open leaves the Database closed.
        QVERIFY(!db.isOpen());
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content); // nothing written
        }
    }

    // A valid SQLite file without the program's tables opens, but CheckDatabaseVersion refuses it
    // as NotADatabase.
    void sqliteFileOfAnotherProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.db"));
        DbFixture::run(path, {QStringLiteral("CREATE TABLE t (x)")});
        DatabaseSession session;
        session.dbConnection.open(Database::BuildConnectionString(path));
        QCOMPARE(errorNumber([&] { CheckDatabaseVersion(session); }),
                 int(DatabaseError::NotADatabase));
    }

    void readOnlyFileIsRefused()
    {
        RUN_AS_UNPRIVILEGED_USER();
        QTemporaryDir dir;
        const QString path = DbFixture::v3(dir);
        // With only the owner's read bit set, open must fail with ReadOnly instead of opening the
        // file for reading.
        QFile::setPermissions(path, QFile::ReadOwner);
        Database db;
        QCOMPARE(errorNumber([&] { db.open(Database::BuildConnectionString(path)); }),
                 int(DatabaseError::ReadOnly));
    }

    // holder's uncommitted insert keeps the write lock. With a 50 ms busy timeout, db gets Locked
    // both when starting a transaction and on a single write. After holder rolls back, db counts 0
    // rows, so neither attempt wrote.
    void lockedFileGivesClearErrorAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = DbFixture::v3(dir);
        Database holder;
        holder.open(Database::BuildConnectionString(path));
        Database db;
        db.open(Database::BuildConnectionString(path));
        db.setBusyTimeout(50);
        holder.beginTrans();
        holder.execute(QStringLiteral("INSERT INTO Pruefer (PFU_Name) VALUES ('a')"));
        // beginTrans itself reports Locked, so it asks for the write lock at once rather than at
        // the first write.
        QCOMPARE(errorNumber([&] { db.beginTrans(); }), int(DatabaseError::Locked));
        QCOMPARE(errorNumber([&] {
                     db.execute(QStringLiteral("INSERT INTO Pruefer (PFU_Name) VALUES ('b')"));
                 }),
                 int(DatabaseError::Locked));
        holder.rollbackTrans();
        QSqlQuery query = db.select(QStringLiteral("SELECT count(*) FROM Pruefer"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(SchemaTest)
#include "SchemaTest.moc"
