/*
 * Imports fixture files of each supported format into a fresh FixtureDb and checks the resulting
 * Kunden rows, the returned counts and a DatabaseSnapshot diff taken beforehand. Each source is
 * opened with OpenImportSource and read by table name, which is empty for text files, then handed
 * to CustomerImport's run with a mapping parsed from DESTINATION=SOURCE text. The diff lists each
 * added row with + and each changed row with ~, so any unexpected write shows up. Further cases
 * cover cut keys, empty cells, cancelling midway, the counts message and the mapping parser's
 * errors.
 */
#include "ImportFixtures.h"

#include "masterdata/import/CustomerImport.h"
#include "masterdata/import/ImportSourceFactory.h"
#include "support/NewTestsFixture.h"
#include "support/DatabaseSnapshot.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace ImportFixtures;
using NewTestsFixture::FixtureDb;
using Rows = QList<QStringList>;

// The customer table after importing each format's fixture with either update method.
class CustomerImportTest : public QObject
{
    Q_OBJECT

    // Number, Name1, Straße, PLZ, Ort, Telefon of every customer in the order they were added.
    static Rows customers(FixtureDb &db)
    {
        Rows result;
        QSqlQuery query = db.session.dbConnection.select(QStringLiteral(
            "SELECT ADS_KundenNr, ADS_Name1, ADS_Strasse, ADS_PLZ, ADS_Ort, ADS_Telefon "
            "FROM Kunden ORDER BY rowid"));
        while (query.next()) {
            QStringList row;
            // Six columns; a NULL prints as <null> so that it is told apart from an empty text.
            for (int i = 0; i < 6; ++i)
                row << (query.value(i).isNull() ? QStringLiteral("<null>")
                                                : query.value(i).toString());
            result << row;
        }
        return result;
    }

    static ImportMapping fixtureMapping()
    {
        ImportMapping mapping;
        const QString error = mapping.parse(
            QStringLiteral("Kunden-Nr=KNR,Name1=NAME,Straße=STRASSE,ADS_PLZ=plz,Ort=ORT"));
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        return mapping;
    }

private slots:
    void importsEveryFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("update");
        QTest::addColumn<int>("longName");
        // Each tuple is file, table name and the expected length of the long name: 254 from the
        // dbf file, 255 from the others. Each format runs with and without update, ten rows in
        // all.
        const QList<std::tuple<const char *, QString, int>> formats = {
            {"kunden.csv", QString(), 255}, {"kunden.txt", QString(), 255},
            {"kunden.xls", "Kunden$", 255}, {"kunden.xlsx", "Kunden$", 255},
            {"kunden.dbf", "kunden", 254}};
        for (const auto &[file, table, longName] : formats) {
            for (bool update : {true, false}) {
                QTest::addRow("%s %s", file, update ? "update" : "no update")
                    << QString::fromLatin1(file) << table << update << longName;
            }
        }
    }

    void importsEveryFormat()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(bool, update);
        QFETCH(int, longName);
        FixtureDb db;
        db.addCustomer({"1002", "Alt", {}, "Altweg 9", "50667", "Köln", "0221 1"});
        db.addCustomer({"1004", "Bleibt", {}, "Weg 4", "10115", "Berlin"});
        // A test row for 1002 lets the snapshot show that importing customers leaves the tests
        // untouched.
        db.addTest({.kundenNr = "1002", .neu = false});
        const DatabaseSnapshot before(db.session.dbConnection);
        const QString path = db.dir.filePath(file);
        // Every format except xls is written by a fixture helper; the xls file is copied from the
        // stored fixture.
        if (file.endsWith(u"csv"))
            writeCsvUtf8Bom(path);
        else if (file.endsWith(u"txt"))
            writeCsv1252(path, u'\t');
        else if (file.endsWith(u"xlsx"))
            writeXlsx(path);
        else if (file.endsWith(u"dbf"))
            writeDbf(path);
        else
            QVERIFY(QFile::copy(fixturePath(QStringLiteral("import/") + file), path));

        const ImportTable rows = OpenImportSource(path)->readTable(table);
        CustomerImport import(db.session.dbConnection, fixtureMapping(),
                              update ? UpdateMethod::Update : UpdateMethod::NoUpdate);
        const ImportCounts counts = import.run(rows);

        const QString longValue(longName, u'L');
        // With update, 1002 takes the file's name and street but keeps its unmapped Telefon, 1004
        // is not in the file and stays, and 1001 appears twice, so its second row overwrites the
        // first.
        if (update) {
            QCOMPARE(customers(db),
                     (Rows{{"1002", "O'Brien \"Pub\"", "Am Eck 2", "50667", "Köln", "0221 1"},
                           {"1004", "Bleibt", "Weg 4", "10115", "Berlin", "<null>"},
                           {"1001", "Müller GmbH", "Hauptstraße 1a", "52062", "Aachen", "<null>"},
                           {"1003", longValue, "Lang 4", "80331", "München", "<null>"}}));
            QCOMPARE(counts.changed, 2); // 1002, and 1001 the second time
            QCOMPARE(counts.notAdded, 1); // the row without number
        } else {
            // Without update, 1002 keeps its old values and 1001 keeps its first row; not added
            // are 1002, the second 1001 and the row without a number, three in all.
            QCOMPARE(customers(db),
                     (Rows{{"1002", "Alt", "Altweg 9", "50667", "Köln", "0221 1"},
                           {"1004", "Bleibt", "Weg 4", "10115", "Berlin", "<null>"},
                           {"1001", "Müller & Söhne", "Hauptstraße 1", "52062", "Aachen",
                            "<null>"},
                           {"1003", longValue, "Lang 4", "80331", "München", "<null>"}}));
            QCOMPARE(counts.changed, 0);
            QCOMPARE(counts.notAdded, 3);
        }
        QCOMPARE(counts.added, 2);
        // Nothing else changed: the other customer and the tests stay as they were.
        const QString added1003 = QStringLiteral("+kunden ads_kundennr='1003' ads_name1='%1' "
                                                 "ads_strasse='Lang 4' ads_plz='80331' "
                                                 "ads_ort='München'").arg(longValue);
        if (update) {
            // Only mapped columns whose value differs appear in the change to customer 1002; PLZ
            // and Ort already matched.
            QCOMPARE(before.changes(),
                     (QStringList{"+kunden ads_kundennr='1001' ads_name1='Müller GmbH' "
                                  "ads_strasse='Hauptstraße 1a' ads_plz='52062' ads_ort='Aachen'",
                                  added1003,
                                  "~kunden#1 ads_name1: 'Alt' -> 'O'Brien \"Pub\"', ads_strasse: "
                                  "'Altweg 9' -> 'Am Eck 2'"}));
        } else {
            QCOMPARE(before.changes(),
                     (QStringList{"+kunden ads_kundennr='1001' ads_name1='Müller & Söhne' "
                                  "ads_strasse='Hauptstraße 1' ads_plz='52062' ads_ort='Aachen'",
                                  added1003}));
        }
    }

    // An empty cell stores an empty text from every kind of source, as a text file gives it,
    // so lists, filters and exports treat the customer alike wherever it came from.
    void emptyCellsStoreEmptyTexts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::newRow("csv") << "leer.csv" << QString();
        QTest::newRow("xlsx") << "leer.xlsx" << "Kunden$";
        QTest::newRow("dbf") << "leer.dbf" << "leer";
    }
    void emptyCellsStoreEmptyTexts()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        FixtureDb db;
        // Street and city are empty in the source; every format must store them as '' rather than
        // NULL, as the expected diff shows.
        const QList<QStringList> content = {{"2001", "Leer", "", "12345", ""}};
        const QString path = db.dir.filePath(file);
        if (file.endsWith(u"csv"))
            writeCsvUtf8Bom(path, u';', content);
        else if (file.endsWith(u"xlsx"))
            writeXlsx(path, content);
        else
            writeDbf(path, content);
        const DatabaseSnapshot before(db.session.dbConnection);
        CustomerImport(db.session.dbConnection, fixtureMapping(), UpdateMethod::Update)
            .run(OpenImportSource(path)->readTable(table));
        QCOMPARE(before.changes(),
                 QStringList{"+kunden ads_kundennr='2001' ads_name1='Leer' ads_strasse='' "
                             "ads_plz='12345' ads_ort=''"});
    }

    // A key longer than the column is cut for the search and for the stored number; numbers
    // match ignoring case (the number then takes the source's spelling); an empty source value
    // empties a mapped field.
    void keyCutAndEmptyValues()
    {
        FixtureDb db;
        // Kunden is rebuilt with a six-character number and a four-character Name1 so that cutting
        // shows; the key column's type follows the backend.
        db.session.dbConnection.execute(QStringLiteral("DROP TABLE Kunden"));
        db.session.dbConnection.execute(
            QStringLiteral("CREATE TABLE Kunden (ADS_ID %1 PRIMARY KEY, ADS_KundenNr VARCHAR(6), ")
                .arg(db.session.dbConnection.isServer() ? QStringLiteral("BIGSERIAL")
                                                        : QStringLiteral("INTEGER"))
            + QStringLiteral(
                "ADS_Name1 VARCHAR(4), ADS_Name2 VARCHAR(50), ADS_Strasse VARCHAR(50), ADS_PLZ "
                "VARCHAR(50), ADS_Ort VARCHAR(50), ADS_Telefon VARCHAR(50), ADS_Fax VARCHAR(50), "
                "ADS_ZaehlerNr VARCHAR(50), ADS_ZaehlerNrAlt VARCHAR(50))"));
        db.addCustomer({"123456", "Alt", {}, "Weg 1", {}, {}, "1"});
        db.addCustomer({"AB1", "Alt2", {}, "Weg 2"});
        ImportMapping mapping;
        QVERIFY(mapping.parse(QStringLiteral("Kunden-Nr=K,Name1=N,Straße=S")).isEmpty());
        // 1234567 is cut to 123456 and updates that customer: Name1 Neuname is cut to Neun, the
        // empty street empties Weg 1, and the unmapped Telefon 1 stays. ab1 finds AB1 and stores
        // ab1; 9999999 is new and stored as 999999. That makes 1 added and 2 changed.
        const ImportTable table{{"K", "N", "S"},
                                {{"1234567", "Neuname", ""}, {"ab1", "x'y", "Gasse"},
                                 {"9999999", "Neu", "Platz"}}};
        const ImportCounts counts = CustomerImport(db.session.dbConnection, mapping,
                                                   UpdateMethod::Update).run(table);
        QCOMPARE(customers(db), (Rows{{"123456", "Neun", "", "<null>", "<null>", "1"},
                                      {"ab1", "x'y", "Gasse", "<null>", "<null>", "<null>"},
                                      {"999999", "Neu", "Platz", "<null>", "<null>", "<null>"}}));
        QCOMPARE(counts.added, 1);
        QCOMPARE(counts.changed, 2);
    }

    // The rows before the cancel stay imported and are counted.
    void cancel()
    {
        FixtureDb db;
        ImportMapping mapping;
        // Only the key is mapped, so each row holds just a number.
        mapping.map(ImportMapping::keyEntry, QStringLiteral("K"));
        ImportTable table{{"K"}, {}};
        for (int i = 1; i <= 1200; ++i)
            table.rows << QStringList{QString::number(i)};
        int seen = 0;
        const ImportCounts counts = CustomerImport(db.session.dbConnection, mapping,
                                                   UpdateMethod::NoUpdate)
                                        .run(table, [&seen] { return ++seen < 700; });
        QCOMPARE(counts.added, 700);
        QCOMPARE(customers(db).size(), 700);
        QVERIFY(!db.session.dbConnection.inTransaction());
    }

    void countsMessage()
    {
        FixtureDb db; // German texts
        // The three counts are added, changed and not added, in the order the message lists them.
        QCOMPARE(ImportCountsMessage({3, 2, 1}),
                 QStringLiteral("Datenimport erfolgreich abgeschlossen.\nNeu eingefügte "
                                "Datensätze: 3\nGeänderte Datensätze: 2\nNicht eingefügte "
                                "Datensätze: 1"));
    }

    void mappingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // Spaces around the equals sign are allowed, and a destination may be given as its column
        // name in any case, here ads_ort for entry 4.
        QTest::newRow("caption and column") << "Kunden-Nr=A, ads_ort = B" << QString();
        QTest::newRow("no equals") << "Kunden-Nr" << "'Kunden-Nr' is not DESTINATION=SOURCE";
        QTest::newRow("unknown field") << "Vorname=A" << "'Vorname' is no customer field";
        QTest::newRow("no source") << "Ort=" << "no source field for 'Ort'";
    }

    void mappingText()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        FixtureDb db;
        ImportMapping mapping;
        QCOMPARE(mapping.parse(text), error);
        // Only a clean parse is checked further: the key is mapped and entry 4 has source B.
        if (error.isEmpty()) {
            QVERIFY(mapping.keyMapped());
            QCOMPARE(mapping.entries().at(4).source, QStringLiteral("B"));
        }
    }
};

QTEST_GUILESS_MAIN(CustomerImportTest)
#include "CustomerImportTest.moc"
