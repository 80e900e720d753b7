/*
 * Tests for StoreTests, which writes Test records into the Pruefungen table and recognises tests
 * it has stored before. Each test gets a fresh database from init, builds records through the
 * SyncFixtures round trip and checks them with SQL. The checks read back counts, chosen columns or
 * a snapshot of every column. The tests cover duplicates within one call and across calls. They
 * also cover when two tests with the same date are kept apart, readers in other locales and rows
 * changed by filing. The last two cover failures that must roll back every insert.
 */
#include "SyncFixtures.h"

#include "support/CapturingPresenter.h"
#include "support/TestDatabase.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "sync/TestStore.h"
#include "text/StringTable.h"
#include "model/ColumnFormat.h"
#include "model/CurveDecoder.h"
#include "model/NotMeasured.h"
#include "text/ValueText.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace SyncFixtures;

namespace {

int count(Database &db, const QString &where = QStringLiteral("1 = 1"))
{
    // The condition is pasted into the query as it stands; callers pass ready SQL.
    QSqlQuery query = db.select(QStringLiteral("SELECT count(*) FROM Pruefungen WHERE ") + where);
    query.next();
    return query.value(0).toInt();
}

// Customer number and a second column of every test, in the order they were stored.
QStringList rows(Database &db, const QString &column = QStringLiteral("PFG_KundenNr"))
{
    // Ordering by rowid gives insertion order, so a list can be compared with the order in which
    // records were passed in.
    QSqlQuery query = db.select(QStringLiteral("SELECT PFG_KundenNr, %1 FROM Pruefungen "
                                               "ORDER BY rowid").arg(column));
    QStringList result;
    while (query.next())
        result << query.value(0).toString() + u'|' + query.value(1).toString().trimmed();
    return result;
}

// Every column of every test, in the order they were stored.
QStringList snapshot(Database &db)
{
    QSqlQuery query = db.select(QStringLiteral("SELECT * FROM Pruefungen ORDER BY rowid"));
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.value(i).isNull() ? QStringLiteral("<null>")
                                               : query.value(i).toString());
        result << values.join(u'|');
    }
    return result;
}

} // namespace

class TestStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // A counter in the file name gives each test its own database in the shared temporary
        // directory, so no test sees another's rows.
        m_path = m_dir.filePath(QStringLiteral("store%1.db").arg(++m_number));
        m_db = std::make_unique<Database>();
        openDatabaseConnection(*m_db, freshDatabaseAt(m_path));
    }

    void cleanup()
    {
        // The database is released before the next init opens a new one, and the default locale is
        // reset because several tests change it.
        m_db.reset();
        QLocale::setDefault(QLocale::c());
    }

    void storesEveryColumn()
    {
        // The German default locale makes the stored number texts use a comma, as in "0,05" and
        // "1,65".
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
        // Pressure curve in bar: 0.021, 0.025 and 0.02 are 210, 250 and 200 in tenths of mbar, so
        // the maximum is 250 and the minimum 200.
        QCOMPARE(row.value(8).toString(), QStringLiteral("250:200:3:210:250:200:"));
        QCOMPARE(row.value(9).toString(), fabText);
        QCOMPARE(row.value(10).toInt(), 3);
        QCOMPARE(row.value(11).toInt(), 1);
        // Flow pressure was never measured and is stored as the NotMeasured marker.
        QCOMPARE(row.value(12).toFloat(), NotMeasured);
        QCOMPARE(row.value(13).toString(), QStringLiteral("00000000"));
        QCOMPARE(row.value(14).toString(), QStringLiteral("200"));
        QCOMPARE(row.value(15).toString(), QStringLiteral("0,05"));
        QCOMPARE(row.value(16).toString(), QStringLiteral("22"));
        QCOMPARE(row.value(17).toString(), QStringLiteral("1,65"));
        // No tester is set when storing.
        QCOMPARE(row.value(18).toString(), QString());
    }

    // The same records read twice, within one run or in two, are stored once.
    void sameInstrumentTwiceIsStoredOnce()
    {
        const QList<Test> records = decode(imageOf({tightnessTest(1)})).records;
        QCOMPARE(records.size(), 1);
        StoreCounts counts;
        // The same record twice in one call: the second copy is recognised and skipped.
        QVERIFY(StoreTests(*m_db, records + records, &counts));
        QCOMPARE(counts.stored, 1);
        QCOMPARE(counts.skipped, 1);

        TestDescription later = tightnessTest(3);
        later.date.minute = 27;
        // The counts describe only this call: the record already in the database is skipped and
        // only the later test is stored.
        QVERIFY(StoreTests(*m_db, records + decode(imageOf({later})).records, &counts));
        QCOMPARE(counts.stored, 1);
        QCOMPARE(counts.skipped, 1);
        QCOMPARE(rows(*m_db, QStringLiteral("PFG_ZaehlerNr")),
                 QStringList({"004711|00123456", "004713|00123456"}));
    }

    // Two tests of one instrument in the same second with the same values are two tests when
    // the instrument numbers them apart or they carry other customer or meter numbers: both
    // are stored, and both are known when read again, also after filing.
    void sameSecondOtherNumbersAreTwoTests_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("stored"); // customer and meter number of each row
        QTest::newRow("customer and measurement number")
            << "customer" << QStringList{"004711|00123456", "004712|00123456"};
        QTest::newRow("measurement number only")
            << "measurement" << QStringList{"004711|00123456", "004711|00123456"};
        QTest::newRow("measurement number, no customer")
            << "no customer" << QStringList{"M0001|00123456", "M0002|00123456"};
        QTest::newRow("meter number")
            << "meter" << QStringList{"004711|00123456", "004711|00654321"};
    }

    void sameSecondOtherNumbersAreTwoTests()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, stored);
        TestDescription first = tightnessTest(1);
        TestDescription second = tightnessTest(2);
        // Every case but "customer" gives the second test the first one's customer number, so only
        // the measurement number or the meter number keeps them apart.
        if (change != QLatin1String("customer"))
            second.customerNumber = first.customerNumber;
        if (change == QLatin1String("no customer")) {
            first.customerNumber.reset();
            second.customerNumber.reset();
        }
        if (change == QLatin1String("meter"))
            second.meterNumber = 654321;
        const QList<Test> records = decode(imageOf({first, second})).records;
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].date, records[1].date);
        StoreCounts counts;
        QVERIFY(StoreTests(*m_db, records, &counts));
        QCOMPARE(counts.stored, 2);
        QCOMPARE(counts.skipped, 0);
        QCOMPARE(rows(*m_db, QStringLiteral("PFG_ZaehlerNr")), stored);
        const QStringList whole = snapshot(*m_db);

        // Read again, in either order: both are there.
        QVERIFY(StoreTests(*m_db, {records[1], records[0]}, &counts));
        QCOMPARE(counts.stored, 0);
        QCOMPARE(counts.skipped, 2);
        QCOMPARE(snapshot(*m_db), whole);

        // Filed under a customer, the first has the customer's number: still both known.
        m_db->execute(QStringLiteral("UPDATE Pruefungen SET PFG_KundenNr = '000101', "
                                     "PFG_NeuePruefung = 0 "
                                     "WHERE rowid = (SELECT min(rowid) FROM Pruefungen)"));
        const QStringList filed = snapshot(*m_db);
        QVERIFY(StoreTests(*m_db, records, &counts));
        QCOMPARE(counts.stored, 0);
        QCOMPARE(counts.skipped, 2);
        QCOMPARE(snapshot(*m_db), filed);

        // A database that holds only one of them (an earlier version took them for one): the
        // other is stored now, so the instrument may delete both.
        m_db->execute(QStringLiteral("DELETE FROM Pruefungen WHERE rowid = "
                                     "(SELECT max(rowid) FROM Pruefungen)"));
        QVERIFY(StoreTests(*m_db, records, &counts));
        QCOMPARE(counts.stored, 1);
        QCOMPARE(counts.skipped, 1);
        QCOMPARE(count(*m_db), 2);
        // Only the re-stored row is still new: the first was filed under 000101.
        QCOMPARE(count(*m_db, QStringLiteral("PFG_NeuePruefung <> 0 AND PFG_KundenNr = '%1'")
                                  .arg(stored[1].section(u'|', 0, 0))),
                 1);
    }

    // Two programs in other languages on one database: what one stored, the other finds,
    // though each writes its number texts with its own decimal separator ("12,5", "12.5").
    // Each reads every value the other wrote, and shows it in its own format.
    void otherLanguageFindsStoredTests_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("German, then C") << "de_DE" << "C";
        QTest::newRow("C, then German") << "C" << "de_DE";
        QTest::newRow("English, then Czech") << "en_GB" << "cs_CZ";
        QTest::newRow("German, then Italian") << "de_DE" << "it_IT";
    }

    void otherLanguageFindsStoredTests()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestDescription test = tightnessTest(1);
        // Pressures in mbar keep their fractions of a tenth in the curve: 21.55 gives 215.5.
        test.series = {pressureCurve(9, {21.55f, 21.6f, 21.5f}), flowCurve({1.5f, 1.25f, 1.5f})};
        TestDescription other = tightnessTest(2);
        // A different minute gives the second test its own date.
        other.date.minute = 30;
        other.series = test.series;

        QLocale::setDefault(QLocale(first));
        const QList<Test> written = decode(imageOf({test, other})).records;
        StoreCounts counts;
        QVERIFY(StoreTests(*m_db, written, &counts));
        QCOMPARE(counts.stored, 2);
        const QStringList whole = snapshot(*m_db);

        QLocale::setDefault(QLocale(second));
        const QLocale locale(second);
        const QList<Test> read = decode(imageOf({test, other})).records;
        QCOMPARE(read.size(), 2);
        // When the separators differ, the curve texts built in the second locale differ from the
        // stored ones, yet both tests must be found below.
        if (QLocale(first).decimalPoint() != locale.decimalPoint())
            QVERIFY(read[0].pressureCurve != written[0].pressureCurve);
        QVERIFY(StoreTests(*m_db, read, &counts));
        QCOMPARE(counts.stored, 0);
        QCOMPARE(counts.skipped, 2);
        QCOMPARE(snapshot(*m_db), whole);

        // Read, shown and printed in the second language.
        QSqlQuery row = m_db->select(QStringLiteral(
            "SELECT PFG_Druckkurve, PFG_Flusskurve, PFG_Messzeit, PFG_RefDruck, PFG_Leckrate, "
            "PFG_LeitungsVol FROM Pruefungen ORDER BY rowid"));
        QVERIFY(row.next());
        const auto shown = [&locale](double value) { return ValueText::number(value, locale); };
        // GridText and PrintText parse the stored text, whichever separator it has, and show the
        // value in the second locale.
        QCOMPARE(GridText(ColumnFormat::StoredNumber, row.value(2), locale), shown(0.05));
        QCOMPARE(PrintText(ColumnFormat::StoredNumber, row.value(3), locale), shown(22));
        QCOMPARE(GridText(ColumnFormat::StoredNumber, row.value(4), locale), shown(1.65));
        QCOMPARE(PrintText(ColumnFormat::StoredNumber, row.value(4), locale), shown(1.65));
        QCOMPARE(GridText(ColumnFormat::StoredNumber, row.value(5), locale), shown(200));
        QCOMPARE(*ValueText::parse(row.value(2)), 0.05);
        QCOMPARE(*ValueText::parse(row.value(4)), 1.65);

        // DecodeCurve appends the given end value as a last point: three samples plus 21.5 give
        // four points.
        const Curve pressure = DecodeCurve(row.value(0).toString(), 21.5f, locale);
        QVERIFY(pressure.valid);
        QCOMPARE(pressure.points, QList<double>({21.55, 21.6, 21.5, 21.5}));
        QCOMPARE(pressure.maximum, 21.6);
        QCOMPARE(pressure.minimum, 21.5);
        const Curve flow = DecodeCurve(row.value(1).toString(), 1.5f, locale);
        QCOMPARE(flow.points, QList<double>({1.5, 1.25, 1.5, 1.5}));
        QCOMPARE(flow.minimum, 1.25);
        // The point list keeps the tenths form and writes 12.5 with the second locale's separator.
        QCOMPARE(flow.pointList, QStringLiteral("15:%1:15:15:").arg(shown(12.5)));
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
        // Every case changes a single measured value, so only that value tells the second test
        // from the first.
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
        // Same record from another instrument number counts as another test.
        records.back().instrumentNumber = QStringLiteral("063 02 00421");
        QVERIFY(StoreTests(*m_db, records));
        QCOMPARE(count(*m_db), 2);
    }

    void olderDateFormsAreRecognised()
    {
        const QList<Test> records = decode(imageOf({tightnessTest()})).records;
        QVERIFY(StoreTests(*m_db, records));
        // A date stored with a 'T' between date and time still matches the record's date.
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
        // Ending a session needs a database server; with a database file the test is skipped.
        if (!m_db->isServer())
            QSKIP("a file does not go away");
        Database admin;
        admin.open(m_db->connectionString());
        // The backend process id of this connection, which the admin connection ends.
        QSqlQuery backend = m_db->select(QStringLiteral("SELECT pg_backend_pid()"));
        QVERIFY(backend.next());
        const int pid = backend.value(0).toInt();
        TestDescription second = tightnessTest(2);
        second.date.minute = 30;
        const Decoded decoded = decode(imageOf({tightnessTest(1), second}));
        CapturingPresenter presenter;
        bool cut = false;
        // The callback StoreTests takes runs while it stores. std::exchange makes only its first
        // call end the session, so the store fails midway and must return false.
        QVERIFY(!StoreTests(*m_db, decoded.records, nullptr, [&] {
            if (!std::exchange(cut, true))
                admin.execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        }));
        // Exactly one message is reported, and it holds the server-lost text with the database
        // path.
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
        // After the failure no transaction may stay open on the connection.
        QVERIFY(!m_db->inTransaction());
    }

private:
    // Holds every test's database file for the whole run.
    QTemporaryDir m_dir;
    QString m_path;
    int m_number = 0;
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(TestStoreTest)
#include "TestStoreTest.moc"
