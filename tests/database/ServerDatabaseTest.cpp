/*
 * Checks what only a database on a server does, each test starting from a connection string that
 * freshDatabaseAt returns. A database whose stored version is newer is refused with NewerVersion
 * and no row is changed. An older database, by schema step or by version, is upgraded only once no
 * other session has it open. Archive and compaction fail with Locked while a second session is
 * open. A file can be moved to the server and back with its keys intact. initTestCase skips the
 * whole class when TestServer::wanted() is false, and it loads English captions first. The helpers
 * scalar and addTests run SQL through Database directly.
 */
#include "database/Archive.h"
#include "database/ColumnId.h"
#include "database/DatabaseError.h"
#include "database/DatabaseMove.h"
#include "database/DatabaseSession.h"
#include "database/ProgramDatabase.h"
#include "support/TestDatabase.h"
#include "text/StringTable.h"

#include <QSysInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// What only a database on a server does: computers that work at once and refuse work that
// needs the database alone, a newer schema refused, and moving between file and server.
class ServerDatabaseTest : public QObject
{
    Q_OBJECT

    static qint64 scalar(Database &db, const QString &statement)
    {
        // Returns -1 when the query yields no row, so a missing row can never be read as a count
        // of 0.
        QSqlQuery query = db.select(statement);
        return query.next() ? query.value(0).toLongLong() : -1;
    }

    // Inserts count filed tests (PFG_NeuePruefung 0). For example, i = 7 gives customer "1", date
    // "2024-03-14 09:07:00", FabNr "F7", pressure 0.7 and remark "Prüfung Nr. 7". FabNr is unique
    // per call, but the minute repeats every 60 rows.
    static void addTests(Database &db, int count)
    {
        for (int i = 0; i < count; ++i) {
            db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Datum, PFG_FabNr, "
                                      "PFG_Druck, PFG_Bemerkung, PFG_NeuePruefung) VALUES (?, ?, "
                                      "?, ?, ?, 0)"),
                       {QStringLiteral("%1").arg(i % 3),
                        QStringLiteral("2024-03-14 09:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')),
                        QStringLiteral("F%1").arg(i), 0.1 * i,
                        QStringLiteral("Prüfung Nr. %1").arg(i)});
        }
    }

private slots:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips every test slot of the class, not only this function.
        if (!TestServer::wanted())
            QSKIP("needs the test server (the .server variant)");
        StringTable::setLanguage(QStringLiteral("en"));
        // Captions are loaded after the language is set, so they come out in English.
        LoadColumnCaptions();
    }

    void newerSchemaIsRefusedWithoutWriting()
    {
        QTemporaryDir dir;
        const QString connection = freshDatabaseAt(dir.filePath(QStringLiteral("unused.db")));
        {
            // A plain Database open runs no version check, so the newer version can be written.
            // The block ends this connection before the session tries to open.
            Database db;
            db.open(connection);
            db.execute(QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = 'V9.00.00'"));
            // Marks every Pruefarten row. The count below proves that the refused open rewrote
            // none of them.
            db.execute(QStringLiteral("UPDATE Pruefarten SET PRF_Pruefbezeichnung = 'old'"));
        }
        DatabaseSession session;
        try {
            openProgramDatabase(session, connection);
            // Reached only if openProgramDatabase returned without throwing.
            QFAIL("a newer schema was opened");
        } catch (const RuntimeErrorException &e) {
            QCOMPARE(e.error().number, qint32(DatabaseError::NewerVersion));
            // The message names the stored version it refused.
            QVERIFY(e.error().description.contains(QLatin1String("V9.00.00")));
        }
        Database db;
        db.open(connection);
        // All 4 rows still carry the mark, so nothing was written before the refusal.
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM Pruefarten WHERE "
                                           "PRF_Pruefbezeichnung = 'old'")),
                 4);
    }

    // A server database of the previous step gets its caseless indexes again, each holding
    // its column, so that counts read the indexes alone; its tests stay as they were.
    void caselessIndexesGetTheirColumns()
    {
        QTemporaryDir dir;
        const QString connection = freshDatabaseAt(dir.filePath(QStringLiteral("unused.db")));
        const QString definition = QStringLiteral(
            "SELECT indexdef FROM pg_indexes WHERE indexname = 'pruefungen_neu_pruefer'");
        {
            Database db;
            db.open(connection);
            addTests(db, 5);
            // Puts back the index in its older form, an expression index without an INCLUDE
            // column.
            db.execute(QStringLiteral("DROP INDEX pruefungen_neu_pruefer"));
            db.execute(QStringLiteral("CREATE INDEX pruefungen_neu_pruefer ON Pruefungen "
                                      "(PFG_NeuePruefung, lower(PFG_Pruefer))"));
            // Stamps the database as one step behind, so opening it runs the last step again.
            db.execute(QStringLiteral("UPDATE schema_steps SET steps = 2"));
        }
        DatabaseSession session;
        openProgramDatabase(session, connection);
        Database &db = session.dbConnection;
        // Opening ran the step and recorded step 3.
        QCOMPARE(scalar(db, QStringLiteral("SELECT steps FROM schema_steps")), 3);
        QSqlQuery index = db.select(definition);
        QVERIFY(index.next());
        QVERIFY2(index.value(0).toString().contains(QLatin1String("INCLUDE (pfg_pruefer)")),
                 qPrintable(index.value(0).toString()));
        // Checks every index, not just this one: none that uses lower() may lack an INCLUDE.
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexdef LIKE "
                                           "'%lower(%' AND indexdef NOT LIKE '%INCLUDE%'")),
                 0);
        // The 5 tests added before the upgrade are still there.
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM Pruefungen")), 5);
    }

    // An older server database is brought up to date only while no other computer works on it.
    void upgradeWaitsForTheOtherComputers()
    {
        QTemporaryDir dir;
        const QString connection = freshDatabaseAt(dir.filePath(QStringLiteral("unused.db")));
        DatabaseSession other;
        openProgramDatabase(other, connection);
        // Drops columns and stamps an old version while `other` still holds the database open.
        other.dbConnection.execute(QStringLiteral(
            "ALTER TABLE Pruefungen DROP PFG_LeitungsVol, DROP PFG_Messzeit, DROP PFG_RefDruck, "
            "DROP PFG_Leckrate"));
        other.dbConnection.execute(
            QStringLiteral("UPDATE DatenbankINI SET Datenbankversion = 'V2.00.00'"));
        DatabaseSession session;
        try {
            openProgramDatabase(session, connection);
            QFAIL("upgraded under another computer's feet");
        } catch (const RuntimeErrorException &e) {
            // The second open is refused with Locked instead of upgrading.
            QCOMPARE(e.error().number, qint32(DatabaseError::Locked));
        }
        // The refused open left the stored version untouched.
        QCOMPARE(Schema::storedVersion(other.dbConnection), QStringLiteral("V2.00.00"));
        other.close();
        // With the other session closed, the same open now upgrades.
        openProgramDatabase(session, connection);
        QCOMPARE(Schema::storedVersion(session.dbConnection), Schema::currentVersion);
        // The dropped column is back. The server reports unquoted names in lower case.
        QVERIFY(session.dbConnection.declaredTypes(QStringLiteral("Pruefungen"))
                    .contains(QStringLiteral("pfg_leckrate")));
    }

    // Two programs work at once; archive and compaction need the database alone and name the
    // other computer until it has gone.
    void workThatNeedsTheDatabaseAloneWaitsForTheOthers()
    {
        QTemporaryDir dir;
        const QString connection = freshDatabaseAt(dir.filePath(QStringLiteral("unused.db")));
        DatabaseSession first;
        DatabaseSession second;
        openProgramDatabase(first, connection);
        openProgramDatabase(second, connection);
        // Both sessions write to the same database, and each sees all 5 rows.
        addTests(first.dbConnection, 3);
        addTests(second.dbConnection, 2);
        QCOMPARE(scalar(first.dbConnection, QStringLiteral("SELECT count(*) FROM Pruefungen")), 5);

        const QString archive = dir.filePath(QStringLiteral("Archiv.db"));
        // Both operations must fail the same way. Both sessions run on this machine, so the
        // description must contain this host name.
        for (const auto &work :
             {std::function<void()>([&] { Archive::RepairCompactDatabase(first, {}); }),
              std::function<void()>([&] { Archive::archiveTests(first, archive); })}) {
            try {
                work();
                QFAIL("the other computer was not noticed");
            } catch (const RuntimeErrorException &e) {
                QCOMPARE(e.error().number, qint32(DatabaseError::Locked));
                QVERIFY2(e.error().description.contains(QSysInfo::machineHostName()),
                         qPrintable(e.error().description));
            }
        }
        // The refused archive created no file and moved no test.
        QVERIFY(!QFile::exists(archive));
        QCOMPARE(scalar(first.dbConnection, QStringLiteral("SELECT count(*) FROM Pruefungen")), 5);

        second.close();
        // Once only `first` is connected, compaction goes through.
        Archive::RepairCompactDatabase(first, {});
        // The archive moves all 5 tests out, leaving Pruefungen empty, while the archive file
        // holds them.
        QCOMPARE(Archive::archiveTests(first, archive).tests, 5);
        QCOMPARE(scalar(first.dbConnection, QStringLiteral("SELECT count(*) FROM Pruefungen")), 0);
        Database file;
        file.open(Database::BuildConnectionString(archive));
        QCOMPARE(scalar(file, QStringLiteral("SELECT count(*) FROM Pruefungen")), 5);
    }

    // A file moved to the server and back holds what it held, keys included; a target that
    // holds data is refused; new rows on the server get keys after the copied ones.
    void movesToTheServerAndBack()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Lumetra4Desktop.db"));
        Schema::createEmptyDatabase(file);
        {
            Database db;
            db.open(Database::BuildConnectionString(file));
            // Inserts 250 tests with FabNr F0 to F249, so the delete below removes exactly one
            // row.
            addTests(db, 250);
            db.execute(QStringLiteral("DELETE FROM Pruefungen WHERE PFG_FabNr = 'F7'"));
            // The row with a null customer brings the count back to 250, and its key is 251
            // because the deleted key 8 is not reused.
            db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Fluss, "
                                      "PFG_Druckkurve) VALUES (NULL, 1e-7, '260:230:8:')"));
            db.execute(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1, ADS_Ort) "
                                      "VALUES ('1', 'Müller', 'Köln'), ('2', '', NULL)"));
            db.execute(QStringLiteral("INSERT INTO Pruefer (PFU_Name) VALUES ('Krüger')"));
            db.execute(QStringLiteral("INSERT INTO Auftraggeber (Auftraggeber) VALUES ('Stadt')"));
        }
        const ServerAddress server = TestServer::freshDatabase();
        // The first summary entry reports the 250 test rows copied.
        const auto there = DatabaseMove::fileToServer(file, server);
        QCOMPARE(there.first().rows, 250);
        try {
            // The server database now holds data, so a second move into it must be refused.
            DatabaseMove::fileToServer(file, server);
            QFAIL("a server database with data was written to");
        } catch (const RuntimeErrorException &e) {
            QCOMPARE(e.error().number, qint32(DatabaseError::AlreadyExists));
        }
        const QString back = dir.filePath(QStringLiteral("back.db"));
        // Moving back reports the same summary as moving there.
        QCOMPARE(DatabaseMove::serverToFile(server, back), there);
        // Writing onto an existing file fails and leaves no ".part" file behind.
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException, DatabaseMove::serverToFile(server, back));
        QVERIFY(!QFile::exists(back + QStringLiteral(".part")));

        Database original;
        original.open(Database::BuildConnectionString(file));
        Database copy;
        copy.open(Database::BuildConnectionString(back));
        // Summarising in both directions must give the same result, so neither database holds
        // anything the other lacks.
        QCOMPARE(DatabaseCopy::summarise(copy, original), DatabaseCopy::summarise(original, copy));
        // The gap left by the deleted key survives the round trip, so keys were copied rather than
        // renumbered.
        QCOMPARE(scalar(copy, QStringLiteral("SELECT max(PFG_ID) FROM Pruefungen")), 251);

        Database onServer;
        openDatabaseConnection(onServer, Database::BuildConnectionString(server));
        onServer.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr) VALUES ('new')"));
        // The server's key sequence continues after the copied maximum of 251.
        QCOMPARE(scalar(onServer, QStringLiteral("SELECT PFG_ID FROM Pruefungen WHERE "
                                                 "PFG_KundenNr = 'new'")),
                 252);
    }
};

QTEST_GUILESS_MAIN(ServerDatabaseTest)
#include "ServerDatabaseTest.moc"
