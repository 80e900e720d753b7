/*
 * Checks, without any window, the decisions the statistics window depends on.
 * StatisticsToolbarState turns four flags into the buttons offered. ZoomSteps gives the next
 * larger and smaller scale, holding at both ends. TestIdentity, taken from the current record of
 * the joined recordset, builds a filter for the test recordset and finds the same test's row in
 * another list. Each identity slot fills its own FixtureDb and requeries its recordsets before
 * reading them.
 */
#include "StatisticsFixture.h"
#include "database/Recordset.h"
#include "database/SelectLists.h"
#include "statistics/StatisticsToolbar.h"
#include "query/TestIdentity.h"
#include "statistics/ZoomSteps.h"

#include <QTest>

using namespace StatisticsFixture;

// The statistics window's decisions that need no window: its toolbar, the preview's zoom steps,
// and how a test is found again in another list.
class StatisticsLogicTest : public QObject
{
    Q_OBJECT
private slots:
    // Each offered string lists its letters in the order the buttons array builds them. For
    // example, an archive's list keeps Drucken and export but drops LöschMess.
    void toolbar_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<bool>("dataTab");
        QTest::addColumn<bool>("search");
        QTest::addColumn<bool>("tests");
        QTest::addColumn<QString>(
            "offered"); // E Ende, D Drucken, V Vorschau, L LöschMess, X Export
        QTest::newRow("list") << false << false << false << true << "EDLX";
        QTest::newRow("list of an archive") << true << false << false << true << "EDX";
        QTest::newRow("empty list") << false << false << false << false << "E";
        QTest::newRow("data tab") << false << true << false << true << "EV";
        QTest::newRow("data tab of an archive") << true << true << false << true << "EV";
        QTest::newRow("data tab without tests") << false << true << false << false << "E";
        QTest::newRow("customer search") << false << false << true << true << "EX";
    }
    void toolbar()
    {
        QFETCH(bool, archive);
        QFETCH(bool, dataTab);
        QFETCH(bool, search);
        QFETCH(bool, tests);
        // The fields are given in the order of the data columns: archive, data tab, search, tests.
        const ToolbarState state = StatisticsToolbarState({archive, dataTab, search, tests});
        QString offered;
        const std::pair<bool, char> buttons[] = {{state.Ende, 'E'}, {state.Drucken, 'D'},
                                                 {state.Vorschau, 'V'}, {state.LoeschMess, 'L'},
                                                 {state.Exportieren, 'X'}};
        for (const auto &[on, letter] : buttons) {
            if (on)
                offered += QLatin1Char(letter);
        }
        QTEST(offered, "offered");
        // Drucken opens a drop-down menu in every row, and the remaining buttons are never offered
        // by the statistics window.
        QCOMPARE(state.DruckenStyle, int(ToolbarState::DropDown));
        QVERIFY(!state.Neu && !state.Aendern && !state.Loeschen && !state.Speichern
                && !state.Einpflegen && !state.Vergroessern && !state.Verkleinern);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("larger");
        QTest::addColumn<int>("smaller");
        // For example, 65 lies between steps, so it rounds up to 67 and down to 50. 130 goes to
        // 150 and 125. The ends 25 and 400 hold on their own side.
        QTest::newRow("default") << 65 << 67 << 50;
        QTest::newRow("smallest") << 25 << 33 << 25;
        QTest::newRow("hundred") << 100 << 110 << 90;
        QTest::newRow("largest") << 400 << 400 << 300;
        QTest::newRow("between steps") << 130 << 150 << 125;
    }
    void zoomSteps()
    {
        QFETCH(int, from);
        QTEST(ZoomSteps::larger(from), "larger");
        QTEST(ZoomSteps::smaller(from), "smaller");
    }

    // A test is named by customer number, instrument, date and new flag; quotes and empty
    // numbers are values like any other, and a twin filed elsewhere is not taken for it.
    void identityFindsExactlyTheTest_data()
    {
        QTest::addColumn<QVariant>("kundenNr");
        QTest::addColumn<QString>("fabNr");
        QTest::newRow("plain") << QVariant(QStringLiteral("4711")) << "063 01 00042";
        QTest::newRow("quote") << QVariant(QStringLiteral("47'11")) << "063 01 00042";
        QTest::newRow("brackets and star") << QVariant(QStringLiteral("[4*]")) << "063 01 0004?";
        QTest::newRow("no customer number") << QVariant() << "063 01 00042";
    }
    // Three rows share one customer, instrument and second: the wanted test, a twin with the new
    // flag set, and one a second later. The identity's filter must match only the wanted test. In
    // the unfiltered list sorted by remark descending, findIn must locate it by its fields, not by
    // its old row.
    void identityFindsExactlyTheTest()
    {
        QFETCH(QVariant, kundenNr);
        QFETCH(QString, fabNr);
        FixtureDb db;
        TestRow test{QStringLiteral("gesucht")};
        test.kundenNr = kundenNr;
        test.fabNr = fabNr;
        test.datum = QDateTime(QDate(2009, 5, 4), QTime(13, 7, 42));
        db.addTest(test);
        TestRow newTwin = test;
        newTwin.bemerkung = QStringLiteral("neu");
        newTwin.neu = true;
        db.addTest(newTwin);
        TestRow secondLater = test;
        secondLater.bemerkung = QStringLiteral("später");
        secondLater.datum = test.datum.addSecs(1);
        db.addTest(secondLater);
        db.session.RequeryRecordsets();

        Recordset &joined = *db.session.rsPruefungenKunden;
        joined.setFilter(QStringLiteral("[Bemerkung] = 'gesucht'"));
        QCOMPARE(joined.recordCount(), 1);
        const TestIdentity identity = TestIdentity::ofCurrent(joined);
        auto all = db.session.rsPruefungen->clone();
        all->setFilter(identity.filterText());
        QCOMPARE(all->recordCount(), 1);
        QCOMPARE(all->value(columnCaption(ColumnId::Remark)).toString(), QStringLiteral("gesucht"));

        joined.setFilter(QString());
        joined.setSort(QStringLiteral("[Bemerkung] DESC"));
        const int row = identity.findIn(joined);
        QVERIFY(row >= 0);
        QCOMPARE(joined.valueAt(row, joined.fieldIndex(columnCaption(ColumnId::Remark))).toString(),
                 QStringLiteral("gesucht"));
    }

    // Two tests of one instrument in the same second with one customer number (the instrument
    // numbered them apart): the identity of either finds that one, not its twin.
    void identityTellsSameSecondTwinsApart_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::newRow("first") << "erste";
        QTest::newRow("second") << "zweite";
    }
    // Both tests are copies differing only in remark, so the identity's filter matches both.
    // moveTo must still land on the wanted one, and findIn must find it in the unfiltered list.
    void identityTellsSameSecondTwinsApart()
    {
        QFETCH(QString, wanted);
        FixtureDb db;
        TestRow first{QStringLiteral("erste")};
        first.kundenNr = QStringLiteral("004711");
        first.neu = true;
        db.addTest(first);
        TestRow second = first;
        second.bemerkung = QStringLiteral("zweite");
        db.addTest(second);
        db.session.RequeryRecordsets();

        Recordset &joined = *db.session.rsPruefungenKunden;
        joined.setFilter(QStringLiteral("[Bemerkung] = '%1'").arg(wanted));
        QCOMPARE(joined.recordCount(), 1);
        const TestIdentity identity = TestIdentity::ofCurrent(joined);
        auto all = db.session.rsPruefungen->clone();
        all->setFilter(identity.filterText());
        QCOMPARE(all->recordCount(), 2);
        identity.moveTo(*all);
        QCOMPARE(all->value(columnCaption(ColumnId::Remark)).toString(), wanted);

        joined.setFilter(QString());
        const int row = identity.findIn(joined);
        QVERIFY(row >= 0);
        QCOMPARE(joined.valueAt(row, joined.fieldIndex(columnCaption(ColumnId::Remark))).toString(),
                 wanted);
    }
};

// A QCoreApplication is enough, since these checks create no widgets.
QTEST_GUILESS_MAIN(StatisticsLogicTest)
#include "StatisticsLogicTest.moc"
