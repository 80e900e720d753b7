/*
 * Runs CustomerImport straight on the fixture's connection with a two-field mapping and reads
 * Kunden back in ADS_ID order to compare. Two cases make a write fail partway, once through a
 * refusing insert rule and once by capping the database file's size. Both expect a
 * RuntimeErrorException, only the customer present beforehand, and no open transaction.
 */
#include "core/RuntimeError.h"
#include "masterdata/import/CustomerImport.h"
#include "support/NewTestsFixture.h"

#include <QTest>

using NewTestsFixture::FixtureDb;
using Rows = QList<QStringList>;

// Values reach the table as they are, and a write that fails leaves the table as it was.
class CustomerImportRollbackTest : public QObject
{
    Q_OBJECT

    static Rows customers(FixtureDb &db)
    {
        Rows result;
        QSqlQuery query = db.session.dbConnection.select(
            QStringLiteral("SELECT ADS_KundenNr, ADS_Name1 FROM Kunden ORDER BY ADS_ID"));
        while (query.next())
            result << QStringList{query.value(0).toString(), query.value(1).toString()};
        return result;
    }

    static ImportMapping numberAndName()
    {
        ImportMapping mapping;
        // Captions name the destinations and K and N the source columns; the parse result is not
        // checked because the text is fixed.
        mapping.parse(QStringLiteral("Kunden-Nr=K,Name1=N"));
        return mapping;
    }

private slots:
    void valuesImportAsTheyAre()
    {
        FixtureDb db;
        const ImportTable table{{"K", "N"},
                                {{"1'; DROP TABLE Kunden; --", "a\"b'c"},
                                 {"1'; drop table kunden; --", "O'Brien"},
                                 {"2%_*?[", "x"}}};
        const ImportCounts counts = CustomerImport(db.session.dbConnection, numberAndName(),
                                                   UpdateMethod::Update).run(table);
        // The first two keys differ only in case and so name one customer: the first row inserts,
        // the second updates it with its own spelling and name, giving 2 added and 1 changed.
        QCOMPARE(customers(db), (Rows{{"1'; drop table kunden; --", "O'Brien"}, {"2%_*?[", "x"}}));
        QCOMPARE(counts.added, 2);
        QCOMPARE(counts.changed, 1);
    }

    void failureKeepsNothing()
    {
        FixtureDb db;
        db.addCustomer({"1002", "Alt"});
        // Any insert of number 3 is refused, so the run adds 1, updates 1002 and then fails on the
        // third row; neither earlier write may remain.
        db.refuse(QStringLiteral("BEFORE INSERT"), QStringLiteral("Kunden"),
                  QStringLiteral("NEW.ADS_KundenNr = '3'"));
        const ImportTable table{{"K", "N"}, {{"1", "a"}, {"1002", "b"}, {"3", "c"}}};
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException,
                                 CustomerImport(db.session.dbConnection, numberAndName(),
                                                UpdateMethod::Update).run(table));
        QCOMPARE(customers(db), (Rows{{"1002", "Alt"}}));
        QVERIFY(!db.session.dbConnection.inTransaction());
    }

    // No room left for the file: the user hears that, not a fault of the rollback, and the
    // table stays as it was.
    void fullDiskIsReportedAsSuch()
    {
        if (TestServer::wanted())
            QSKIP("a server's disk is the server's: it reports a full disk by its own code");
        FixtureDb db;
        db.addCustomer({"1002", "Alt"});
        Database &connection = db.session.dbConnection;
        QSqlQuery pages = connection.select(QStringLiteral("PRAGMA page_count"));
        QVERIFY(pages.next());
        // The file may grow by a few pages only, as on a disk that is nearly full.
        connection.execute(QStringLiteral("PRAGMA max_page_count = %1")
                               .arg(pages.value(0).toInt() + 3));
        ImportTable table{{"K", "N"}, {}};
        for (int i = 0; i < 2000; ++i)
            table.rows << QStringList{QString::number(5000 + i), QString(200, u'n')};
        QString said;
        try {
            CustomerImport(connection, numberAndName(), UpdateMethod::Update).run(table);
        } catch (const RuntimeErrorException &e) {
            said = e.error().description;
        }
        // The description must contain the no-space text and the database file's path.
        QVERIFY2(said.contains(QStringLiteral("kein Platz mehr frei"))
                     && said.contains(db.path),
                 qPrintable(said));
        QCOMPARE(customers(db), (Rows{{"1002", "Alt"}}));
        QVERIFY(!connection.inTransaction());
    }
};

QTEST_GUILESS_MAIN(CustomerImportRollbackTest)
#include "CustomerImportRollbackTest.moc"
