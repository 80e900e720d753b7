#include "SyncFixtures.h"

#include "support/CapturingPresenter.h"
#include "support/TestDatabase.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "sync/TestStore.h"
#include "text/StringTable.h"
#include "model/NotMeasured.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace SyncFixtures;

namespace {

int count(Database &db, const QString &where = QStringLiteral("1 = 1"))
{
    QSqlQuery query = db.select(QStringLiteral("SELECT count(*) FROM Pruefungen WHERE ") + where);
    query.next();
    return query.value(0).toInt();
}

} // namespace

class TestStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("store%1.db").arg(++m_number));
        m_db = std::make_unique<Database>();
        openDatabaseConnection(*m_db, freshDatabaseAt(m_path));
    }

    void cleanup()
    {
        m_db.reset();
        QLocale::setDefault(QLocale::c());
    }

    void storesEveryColumn()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TestDescription test = tightnessTest(7);
        test.meterNumber.reset();
        const Decoded decoded = decode(imageOf({test}));
        QVERIFY(StoreTests(*m_db, decoded.records));
        QSqlQuery row = m_db->select(QStringLiteral(
            "SELECT PFG_KundenNr, PFG_Pruefart, PFG_Druck, PFG_EndDruck, PFG_Fluss, PFG_Gasart, "
            "PFG_Befund, PFG_Datum, PFG_Druckkurve, PFG_FabNr, PFG_Dauer, PFG_NeuePruefung, "
            "PFG_Fliessdruck, PFG_ZaehlerNr, PFG_LeitungsVol, PFG_Messzeit, PFG_RefDruck, "
            "PFG_Leckrate, PFG_Pruefer FROM Pruefungen"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("004717"));
        QCOMPARE(row.value(1).toInt(), 2);
        QCOMPARE(row.value(2).toFloat(), 21.0f);
        QCOMPARE(row.value(3).toFloat(), 20.0f);
        QCOMPARE(row.value(4).toFloat(), 1.5f);
        QCOMPARE(row.value(5).toString(), QStringLiteral("Erdgas"));
        QCOMPARE(row.value(6).toInt(), 0);
        QCOMPARE(row.value(7).toString(), QStringLiteral("2024-03-14 09:26:53"));
        QCOMPARE(row.value(8).toString(), QStringLiteral("250:200:3:210:250:200:"));
        QCOMPARE(row.value(9).toString(), fabText);
        QCOMPARE(row.value(10).toInt(), 3);
        QCOMPARE(row.value(11).toInt(), 1);
        QCOMPARE(row.value(12).toFloat(), NotMeasured);
        QCOMPARE(row.value(13).toString(), QStringLiteral("00000000"));
        QCOMPARE(row.value(14).toString(), QStringLiteral("200"));
        QCOMPARE(row.value(15).toString(), QStringLiteral("0,05"));
        QCOMPARE(row.value(16).toString(), QStringLiteral("22"));
        QCOMPARE(row.value(17).toString(), QStringLiteral("1,65"));
        QCOMPARE(row.value(18).toString(), QString());
    }

    void sameInstrumentTwiceIsStoredOnce()
    {
        const Decoded decoded = decode(imageOf({tightnessTest(1), tightnessTest(2)}));
        // Two tests at the same date and instrument: the second is a duplicate.
        QCOMPARE(decoded.records.size(), 2);
        StoreCounts counts;
        QVERIFY(StoreTests(*m_db, decoded.records, &counts));
        QCOMPARE(counts.stored, 1);
        QCOMPARE(counts.skipped, 1);

        TestDescription later = tightnessTest(3);
        later.date.minute = 27;
        QList<Test> again = decoded.records + decode(imageOf({later})).records;
        QVERIFY(StoreTests(*m_db, again, &counts));
        QCOMPARE(counts.stored, 1);
        QCOMPARE(counts.skipped, 2);
        QCOMPARE(count(*m_db), 2);
    }

    // An instrument whose clock was never set gives two tests the same date: they are two
    // tests all the same, told apart by what they measured, and both are stored.
    void sameDateOtherValuesAreTwoTests_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("pressure curve") << "curve";
        QTest::newRow("end pressure") << "end";
        QTest::newRow("finding") << "finding";
        QTest::newRow("test kind") << "kind";
    }

    void sameDateOtherValuesAreTwoTests()
    {
        QFETCH(QString, change);
        TestDescription other = tightnessTest(2);
        if (change == QLatin1String("curve"))
            other.series[0].samples = {0.021f, 0.024f, 0.02f};
        else if (change == QLatin1String("end"))
            other.endPressure = 0.019f;
        else if (change == QLatin1String("finding"))
            other.finding = 2;
        else
            other.kind = 3;
        const Decoded decoded = decode(imageOf({tightnessTest(1), other}));
        QCOMPARE(decoded.records.size(), 2);
        QCOMPARE(decoded.records[0].date, decoded.records[1].date);
        StoreCounts counts;
        QVERIFY(StoreTests(*m_db, decoded.records, &counts));
        QCOMPARE(counts.stored, 2);
        QCOMPARE(counts.skipped, 0);

        // Read again, after the first was filed under a customer: both are known.
        m_db->execute(QStringLiteral("UPDATE Pruefungen SET PFG_KundenNr = '000101', "
                                     "PFG_NeuePruefung = 0, PFG_Pruefer = 'Meier' "
                                     "WHERE rowid = (SELECT min(rowid) FROM Pruefungen)"));
        QVERIFY(StoreTests(*m_db, decoded.records, &counts));
        QCOMPARE(counts.stored, 0);
        QCOMPARE(counts.skipped, 2);
        QCOMPARE(count(*m_db), 2);
    }

    void otherInstrumentSameDateIsStored()
    {
        QList<Test> records = decode(imageOf({tightnessTest()})).records;
        records.append(records.front());
        records.back().instrumentNumber = QStringLiteral("063 02 00421");
        QVERIFY(StoreTests(*m_db, records));
        QCOMPARE(count(*m_db), 2);
    }

    void olderDateFormsAreRecognised()
    {
        const QList<Test> records = decode(imageOf({tightnessTest()})).records;
        QVERIFY(StoreTests(*m_db, records));
        m_db->execute(QStringLiteral("UPDATE Pruefungen SET PFG_Datum = '2024-03-14T09:26:53'"));
        StoreCounts counts;
        QVERIFY(StoreTests(*m_db, records, &counts));
        QCOMPARE(counts.skipped, 1);
        QCOMPARE(count(*m_db), 1);
    }

    // The server going away half-way: the transaction is rolled back, the message says the server
    // was lost, and nothing is stored, so the synchronisation deletes nothing on the instrument.
    void serverLostHalfWayStoresNothing()
    {
        if (!m_db->isServer())
            QSKIP("a file does not go away");
        Database admin;
        admin.open(m_db->connectionString());
        QSqlQuery backend = m_db->select(QStringLiteral("SELECT pg_backend_pid()"));
        QVERIFY(backend.next());
        const int pid = backend.value(0).toInt();
        TestDescription second = tightnessTest(2);
        second.date.minute = 30;
        const Decoded decoded = decode(imageOf({tightnessTest(1), second}));
        CapturingPresenter presenter;
        bool cut = false;
        QVERIFY(!StoreTests(*m_db, decoded.records, nullptr, [&] {
            if (!std::exchange(cut, true))
                admin.execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        }));
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY(presenter.messages.front().contains(
            resString(TextId::ErrorServerLost).arg(m_db->filePath())));
        QCOMPARE(count(*m_db), 0); // the next statement connects again
    }

    void failureInTheMiddleStoresNothing()
    {
        // A trigger makes the second insert fail, as a full disk or a broken file would.
        refuseRows(*m_db, QStringLiteral("BEFORE INSERT"), QStringLiteral("Pruefungen"),
                   QStringLiteral("NEW.PFG_KundenNr = '004712'"), QStringLiteral("disk full"));
        TestDescription second = tightnessTest(2);
        second.date.minute = 30;
        TestDescription third = tightnessTest(3);
        third.date.minute = 31;
        const Decoded decoded = decode(imageOf({tightnessTest(1), second, third}));
        CapturingPresenter presenter;
        QVERIFY(!StoreTests(*m_db, decoded.records));
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY(presenter.messages.front().contains(QLatin1String("disk full")));
        QCOMPARE(count(*m_db), 0);
        QVERIFY(!m_db->inTransaction());
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_number = 0;
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(TestStoreTest)
#include "TestStoreTest.moc"
