/*
 * Builds a fixture database of tests, opens the new-tests list on it, moves to one row and builds
 * a TestDataPanel from the current test. It then compares the panel's title, its first two rows,
 * its finding and its extra frame. The second test runs in German and checks that measured values
 * are shown with the locale's comma and without digit grouping.
 */
#include "support/NewTestsFixture.h"
#include "database/Recordset.h"
#include "newtests/NewTestsList.h"
#include "panels/TestDataPanel.h"
#include "model/NotMeasured.h"

#include <QTest>

using namespace NewTestsFixture;

class TestDataPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void panel_data()
    {
        // The QVariant holds the position passed to list->move(). Each index follows the order of
        // the addTest calls in panel().
        QTest::addColumn<QVariant>("row"); // index into rows below
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("firstTwoRows"); // label, value, unit twice
        QTest::addColumn<QString>("finding");
        QTest::addColumn<QString>("extraTitle");  // empty: the extra frame is hidden
        // Rows 0 and 1 differ only in finding and in reference pressure (23 against 25), and the
        // extra frame's title differs between them.
        QTest::newRow("serviceability, G5952") << QVariant(0)
            << "Gebrauchsfähigkeitsprüfung (Erdgas)"
            << QStringList{"Druck:", "23.4", "mbar", "Durchfluss:", "1.5", "l / h"} << "OK"
            << "Messwerte nach G5952/TRGI 2008";
        QTest::newRow("serviceability, VP952") << QVariant(1)
            << "Gebrauchsfähigkeitsprüfung (Erdgas)"
            << QStringList{"Druck:", "23.4", "mbar", "Durchfluss:", "1.5", "l / h"} << "bOK"
            << "Messwerte nach VP952/TRGI 2008";
        // Row 2 was added with finding 255 and no line volume, so its finding text is empty and
        // the extra frame is hidden.
        QTest::newRow("serviceability, no pipe volume") << QVariant(2)
            << "Gebrauchsfähigkeitsprüfung (Erdgas)"
            << QStringList{"Druck:", "23.4", "mbar", "Durchfluss:", "1.5", "l / h"} << ""
            << "";
        // The row stores 25.2 and 23.4 mbar, but a load test shows whole mbar, so the values read
        // 25 and 23.
        QTest::newRow("load test in whole mbar") << QVariant(3) << "Belastungsprüfung"
            << QStringList{"Druck (Anfang):", "25", "mbar", "Druck (Ende):", "23", "mbar"}
            << "nOK" << "";
        // The static pressure stored as NotMeasured leaves both the value and the unit empty,
        // while the label stays.
        QTest::newRow("regulator, not measured") << QVariant(4) << "Reglerprüfung"
            << QStringList{"Fließdruck:", "21.0", "mbar", "Ruhedruck:", "", ""} << "OK" << "";
        // Kind 9 has no name, so the title shows the raw number and all rows are empty. Finding 4
        // reads as "Messabbruch".
        QTest::newRow("unknown kind") << QVariant(5) << "9" << QStringList{"", "", "", "", "", ""}
            << "Messabbruch" << "";
    }
    void panel()
    {
        QFETCH(QVariant, row);
        QFETCH(QString, title);
        QFETCH(QStringList, firstTwoRows);
        QFETCH(QString, finding);
        QFETCH(QString, extraTitle);
        FixtureDb db;
        // The order of these calls fixes the row indexes 0 to 5 that panel_data refers to.
        db.addTest({.leitungsVol = "12.5", .refDruck = "23"});
        db.addTest({.befund = 1, .leitungsVol = "12.5", .refDruck = "25"});
        db.addTest({.befund = 255});
        db.addTest({.pruefart = 1, .befund = 2, .druck = 25.2, .endDruck = 23.4});
        db.addTest({.pruefart = 3, .befund = 2, .fliessdruck = 21.0,
                    .ruhedruck = double(NotMeasured), .gmSicherung = 0});
        db.addTest({.pruefart = 9, .befund = 4});
        // reload() comes after all addTest calls so that the recordset opened next sees every row.
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        list->move(row.toInt());
        // QLocale::c() makes numbers come out with a decimal point, as in the expected strings.
        const TestDataPanel panel = TestDataPanel::fromCurrentTest(*list, QLocale::c());
        QCOMPARE(panel.title, title);
        QCOMPARE((QStringList{panel.rows[0].label, panel.rows[0].value, panel.rows[0].unit,
                              panel.rows[1].label, panel.rows[1].value, panel.rows[1].unit}),
                 firstTwoRows);
        QCOMPARE(panel.finding.value, finding);
        QCOMPARE(panel.extraShown, !extraTitle.isEmpty());
        QCOMPARE(panel.extraTitle, extraTitle);
    }

    // Measured values never carry digit grouping: 1050 mbar reads "1050", not "1.050".
    void measuredValuesWithoutGrouping_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("druck");
        QTest::addColumn<double>("endDruck");
        QTest::addColumn<QStringList>("values"); // first two rows, in German
        // double(1049.6f) is the float value widened to double, slightly off 1049.6. The
        // whole-mbar pattern rounds both values to 1050.
        QTest::newRow("load test, pattern 0") << 1 << 1050.0 << double(1049.6f)
                                              << QStringList{"1050", "1050"};
        // With the one-decimal pattern the widened float still reads "1049,6", so no extra float
        // digits show up.
        QTest::newRow("tightness test, pattern 0.0") << 2 << 1050.0 << double(1049.6f)
                                                     << QStringList{"1050,0", "1049,6"};
        // Here druck is 0 and endDruck is 1050, yet the first row reads "1050,0". The
        // serviceability pressure row therefore comes from endDruck.
        QTest::newRow("serviceability test") << 0 << 0.0 << 1050.0
                                             << QStringList{"1050,0", "1,5"};
    }
    void measuredValuesWithoutGrouping()
    {
        QFETCH(int, kind);
        QFETCH(double, druck);
        QFETCH(double, endDruck);
        QFETCH(QStringList, values);
        FixtureDb db; // a German run
        db.addTest({.pruefart = kind, .druck = druck, .endDruck = endDruck,
                    .leitungsVol = "200", .messzeit = "1.5", .refDruck = "23",
                    .leckrate = "1.75"});
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        list->move(0);
        // No locale is passed, so the panel uses the fixture's German language and shows commas.
        const TestDataPanel panel = TestDataPanel::fromCurrentTest(*list);
        QCOMPARE((QStringList{panel.rows[0].value, panel.rows[1].value}), values);
        if (kind == 0) {
            // Stored with a point on another machine, shown with the language's comma; only
            // the line volume is rounded to one decimal, the others read as stored.
            QCOMPARE(panel.extraRows.size(), 4);
            // The line volume carries a "< " prefix ahead of its rounded value.
            QCOMPARE(panel.extraRows[0].value, QStringLiteral("< 200,0"));
            QCOMPARE(panel.extraRows[1].value, QStringLiteral("1,5"));
            QCOMPARE(panel.extraRows[2].value, QStringLiteral("23"));
            QCOMPARE(panel.extraRows[3].value, QStringLiteral("1,75"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDataPanelTest)
#include "TestDataPanelTest.moc"
