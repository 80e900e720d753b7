/*
 * Drives the statistics window through its named widgets, on a fixture database that fill loads
 * with six tests: A to D are filed under customers, and E and F are new. Windows builds the main
 * window around one statistics window. It offers helpers to find a child widget by object name,
 * pick a combo entry by text, type into a box and press Enter, and read the listed tests' remarks
 * from the grid. Each slot starts from a fresh database and window. It sets criteria, selections
 * or toolbar actions, then compares the remarks shown, the database rows, message boxes, dialogs
 * or written files. Where RecordingMessageBoxes and ScriptedFileDialogs are used, they are created
 * before the window, and their scripted answers are set before the action that asks.
 */
#include "StatisticsFixture.h"
#include "widgets/GridMultiSelection.h"
#include "app/MainWindow.h"
#include "settings/IniFile.h"
#include "database/Recordset.h"
#include "panels/CurveChartView.h"
#include "statistics/StatisticsWindow.h"
#include "support/CapturingPresenter.h"
#include "support/DatabaseSnapshot.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "support/WindowTestSetup.h"
#include "model/NotMeasured.h"

#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace StatisticsFixture;

namespace {

// The program's main window around a statistics window on the fixture's database.
struct Windows : WindowTestSetup
{
    // The setup is rooted at the fixture's folder, so the ini file the window reads and writes
    // lies beside the database.
    explicit Windows(FixtureDb &db)
        : WindowTestSetup(db.dir.path())
    {
        // The window gets the connection the fixture filled. The export test later reads
        // locations.exportFolder back from this setup to see where the window put its next start
        // folder.
        window = new StatisticsWindow(db.session.dbConnection, WindowKind::Statistics, ini, main);
        window->setLocations(locations);
        main.openChild(window, nullptr);
    }

    // Aborts with qFatal when no child has that object name, so a renamed widget stops the run
    // with its name instead of a null dereference later.
    template<typename T>
    T *child(const char *name)
    {
        T *widget = window->findChild<T *>(QString::fromUtf8(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    // Picks the entry by its visible text, as a user would. Setting the index fires the combo's
    // change signal only if the index really changes, so choosing the entry already current does
    // nothing.
    void choose(const char *combo, const QString &text)
    {
        auto *box = child<QComboBox>(combo);
        const int index = box->findText(text);
        if (index < 0)
            qFatal("no entry %s in %s", qPrintable(text), combo);
        box->setCurrentIndex(index);
    }

    // Types into a box and presses Enter there, as the office does.
    void enter(const char *box, const QString &text)
    {
        // Text is set first and Return is sent to the same box, because the window takes the value
        // when Enter is pressed there, not on each keystroke.
        auto *edit = child<QLineEdit>(box);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The remarks of the listed tests, which name them.
    QStringList shown()
    {
        QStringList texts;
        // The remark column is found through its caption in the recordset, so the helper does not
        // depend on where the column sits or whether it is visible.
        const int column = window->listedTests().fieldIndex(columnCaption(ColumnId::Remark));
        auto *model = window->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        // Sorted so that comparisons ignore the grid's row order.
        texts.sort();
        return texts;
    }

    // Linear search over the grid's rows. It returns the first row with that remark.
    int rowOf(const QString &remark)
    {
        const int column = window->listedTests().fieldIndex(columnCaption(ColumnId::Remark));
        auto *model = window->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, column).data().toString() == remark)
                return row;
        }
        // qFatal does not return, so no value is needed after the loop.
        qFatal("no test %s", qPrintable(remark));
    }

    void setCurrent(const QString &remark)
    {
        // Column 0 is enough to make the row current; the column itself does not matter.
        window->grid()->setCurrentIndex(window->grid()->model()->index(rowOf(remark), 0));
    }

    StatisticsWindow *window;
};

// Worked example of the date cases: A is at 00:00 and B at 23:59 on 1 March, C at 00:00 and D at
// 00:01 on 2 March. An end date of 01.03.2008 must therefore reach exactly midnight to list A, B
// and C but not D. Likewise an end date of 29.02.2008 lists A.
void fill(FixtureDb &db)
{
    db.addCustomer(QStringLiteral("4711"), QStringLiteral("Bäckerei Huber"),
                   QStringLiteral("München"));
    db.addCustomer(QStringLiteral("4712"), QStringLiteral("Weber"), QStringLiteral("Passau"));
    TestRow a{QStringLiteral("A")};
    a.kundenNr = QStringLiteral("4711");
    a.datum = QDateTime(QDate(2008, 3, 1), QTime(0, 0));
    a.fluss = 2.5;
    a.druckkurve = pressureCurve;
    a.flusskurve = flowCurve;
    db.addTest(a);
    TestRow b{QStringLiteral("B")};
    b.kundenNr = QStringLiteral("4711");
    // Kind 2 with finding 2 makes B the only match for both the tightness-test case and the nOK
    // case.
    b.pruefart = 2;
    b.befund = 2;
    b.datum = QDateTime(QDate(2008, 3, 1), QTime(23, 59));
    // B's flow of 0 never meets a flow limit. The flow cases also pick the working-test kind,
    // which leaves B out anyway.
    b.fluss = 0;
    b.pruefer = QStringLiteral("O'Brien");
    b.auftraggeber = QStringLiteral("Gas*Co");
    // B's instrument differs only in its last digit, so the instrument case with 00042 lists A, C
    // and D.
    b.fabNr = QStringLiteral("063 01 00043");
    db.addTest(b);
    TestRow c{QStringLiteral("C")};
    c.kundenNr = QStringLiteral("4712");
    c.pruefart = 3;
    // A finding of 255 and a static pressure not measured are both expected to show as empty
    // cells.
    c.befund = 255;
    c.datum = QDateTime(QDate(2008, 3, 2), QTime(0, 0));
    c.ruhedruck = double(NotMeasured);
    db.addTest(c);
    TestRow d{QStringLiteral("D")};
    // 04711 differs from 4711 only by a leading zero. The exact-customer case and the customer
    // search expect D left out, so the match is on the whole text.
    d.kundenNr = QStringLiteral("04711");
    d.befund = 1;
    d.datum = QDateTime(QDate(2008, 3, 2), QTime(0, 1));
    d.fluss = 3.0;
    db.addTest(d);
    TestRow e{QStringLiteral("E")};
    // New tests: they are listed when the window opens and dropped once the filed tests are
    // chosen.
    e.neu = true;
    e.kundenNr = QStringLiteral("M17");
    e.druckkurve = pressureCurve;
    // Neumann is the only inspector among the new tests, which gives the inspector box its two
    // entries when the window opens.
    e.pruefer = QStringLiteral("Neumann");
    db.addTest(e);
    TestRow f{QStringLiteral("F")};
    f.neu = true;
    f.pruefart = 1;
    f.pruefer = QStringLiteral("Neumann");
    db.addTest(f);
}

} // namespace

class StatisticsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // The window opens on the second data source, the new tests, with the customer number box
    // hidden. In that source the customer-number field is headed with the measurement-or-customer
    // caption.
    void opensOnNewTests()
    {
        FixtureDb db;
        fill(db);
        Windows w(db);
        QCOMPARE(w.child<QComboBox>("cbbKunden")->currentIndex(), 1);
        QCOMPARE(w.shown(), (QStringList{"E", "F"}));
        QVERIFY(w.child<QLineEdit>("txtKunde")->isHidden());
        QCOMPARE(w.child<QComboBox>("cbbPruefer")->count(), 2); // empty entry and Neumann
        const int column = w.window->listedTests().fieldIndex(
            columnCaption(ColumnId::TestCustomerNumber));
        QCOMPARE(w.window->grid()->model()->headerData(column, Qt::Horizontal).toString(),
                 columnCaption(ColumnId::MeasurementOrCustomerNumber));
        // The delete button is on while the list tab is shown; print uses a drop-down.
        QVERIFY(w.window->toolbarState().LoeschMess);
        QVERIFY(w.window->toolbarState().Drucken && w.window->toolbarState().Exportieren);
        QVERIFY(!w.window->toolbarState().Vorschau); // the preview is offered on the data tab
        QCOMPARE(w.window->toolbarState().DruckenStyle, int(ToolbarState::DropDown));
    }

    // Each row fills only the criteria it names. An empty text leaves that control untouched, so
    // "all filed" just switches to the filed tests. "combined" needs customer 4711, a start of 1
    // March and inspector Meier, which leaves A: B has another inspector and is listed under the
    // same customer.
    void criteria_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("finding");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("flowMin");
        QTest::addColumn<QString>("flowMax");
        QTest::addColumn<QString>("inspector");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("fabNr");
        QTest::addColumn<QStringList>("shown");
        const QString n;
        QTest::newRow("all filed") << n << n << n << n << n << n << n << n << n << n
                                   << QStringList{"A", "B", "C", "D"};
        QTest::newRow("tightness tests") << "Dichtheitsprüfung" << n << n << n << n << n << n
                                         << n << n << n << QStringList{"B"};
        QTest::newRow("customer exactly") << n << "4711" << n << n << n << n << n << n << n << n
                                          << QStringList{"A", "B"};
        QTest::newRow("finding nOK") << n << n << "nOK" << n << n << n << n << n << n << n
                                     << QStringList{"B"};
        QTest::newRow("one day to midnight") << n << n << n << "01.03.2008" << "01.03.2008" << n
                                             << n << n << n << n
                                             << QStringList{"A", "B", "C"};
        QTest::newRow("end only") << n << n << n << n << "29.02.2008" << n << n << n << n << n
                                  << QStringList{"A"};
        QTest::newRow("flow from 2,5") << "Gebrauchsfähigkeitsprüfung" << n << n << n << n
                                       << "2,5" << n << n << n << n << QStringList{"A", "D"};
        QTest::newRow("flow range") << "Gebrauchsfähigkeitsprüfung" << n << n << n << n << "2"
                                    << "2,9" << n << n << n << QStringList{"A"};
        QTest::newRow("inspector with a quote") << n << n << n << n << n << n << n << "O'Brien"
                                                << n << n << QStringList{"B"};
        QTest::newRow("client with a star") << n << n << n << n << n << n << n << n << "Gas*Co"
                                            << n << QStringList{"B"};
        QTest::newRow("instrument") << n << n << n << n << n << n << n << n << n
                                    << "063 01 00042" << QStringList{"A", "C", "D"};
        QTest::newRow("combined") << n << "4711" << n << "01.03.2008" << n << n << n << "Meier"
                                  << n << n << QStringList{"A"};
    }

    // Combos are set first and the text boxes after them, each confirmed with Enter. Every
    // criterion narrows the same list, and the order follows the rows' columns.
    void criteria()
    {
        QFETCH(QString, kind);
        QFETCH(QString, customer);
        QFETCH(QString, finding);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, flowMin);
        QFETCH(QString, flowMax);
        QFETCH(QString, inspector);
        QFETCH(QString, client);
        QFETCH(QString, fabNr);
        QFETCH(QStringList, shown);
        FixtureDb db;
        fill(db);
        RecordingMessageBoxes boxes;
        Windows w(db);
        // Switching to the assigned tests drops E and F, so a row with no criteria expects A to D.
        w.choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        if (!kind.isEmpty())
            w.choose("cbbPruefart", kind);
        if (!finding.isEmpty())
            w.choose("cbbBefund", finding);
        if (!inspector.isEmpty())
            w.choose("cbbPruefer", inspector);
        if (!client.isEmpty())
            w.choose("cbbAuftraggeber", client);
        if (!fabNr.isEmpty())
            w.choose("cbbFabNr", fabNr);
        if (!customer.isEmpty())
            w.enter("txtKunde", customer);
        if (!from.isEmpty())
            w.enter("MaskDatemin", from);
        if (!to.isEmpty())
            w.enter("MaskDatemax", to);
        if (!flowMin.isEmpty())
            w.enter("txtLeckmin", flowMin);
        if (!flowMax.isEmpty())
            w.enter("txtLeckmax", flowMax);
        QCOMPARE(w.shown(), shown);
        // Any message box fails the case and prints the texts it showed, since valid criteria must
        // never raise one.
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join(u'\n')));

        // The reset brings every filed test back.
        QTest::mouseClick(w.child<QWidget>("cmdClear"), Qt::LeftButton);
        QCOMPARE(w.shown(), (QStringList{"A", "B", "C", "D"}));
    }

    void testKindShowsItsControlsAndColumns()
    {
        FixtureDb db;
        fill(db);
        Windows w(db);
        // In the filed tests the customer name column is shown and the meter number column is
        // hidden.
        w.choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        QVERIFY(w.window->columnVisible(ColumnId::CustomerName1));
        QVERIFY(!w.window->columnVisible(ColumnId::TestMeterNumber));
        // With one finding chosen, the finding column is hidden.
        w.choose("cbbBefund", QStringLiteral("OK"));
        QVERIFY(!w.window->columnVisible(ColumnId::Finding));

        w.choose("cbbPruefart", QStringLiteral("Reglerprüfung"));
        QVERIFY(w.child<QComboBox>("cbbBefund")->isHidden());
        // The finding box is reset to its first entry when it hides. The earlier OK choice then no
        // longer filters, so C, with finding 255, is listed.
        QCOMPARE(w.child<QComboBox>("cbbBefund")->currentIndex(), 0);
        QVERIFY(w.child<QLineEdit>("txtLeckmin")->isHidden());
        QVERIFY(w.window->columnVisible(ColumnId::StaticPressure));
        // With a single kind chosen, the test kind column goes, and the flow column goes with the
        // flow boxes.
        QVERIFY(!w.window->columnVisible(ColumnId::TestKind));
        QVERIFY(!w.window->columnVisible(ColumnId::Flow));
        QCOMPARE(w.shown(), QStringList{"C"});
        // A static pressure not measured shows as nothing, a finding of 255 as well.
        const int row = w.rowOf(QStringLiteral("C"));
        // Reads C's cell through the column caption, as the grid model is indexed by recordset
        // field.
        const auto text = [&](const QString &caption) {
            return w.window->grid()->model()
                ->index(row, w.window->listedTests().fieldIndex(caption))
                .data()
                .toString();
        };
        QCOMPARE(text(columnCaption(ColumnId::StaticPressure)), QString());
        QCOMPARE(text(columnCaption(ColumnId::Finding)), QString());

        // Back to working tests: the finding box and flow limits come back. A and D are listed; B
        // is kind 2 and C is kind 3.
        w.choose("cbbPruefart", QStringLiteral("Gebrauchsfähigkeitsprüfung"));
        QVERIFY(!w.child<QComboBox>("cbbBefund")->isHidden());
        QVERIFY(!w.child<QLineEdit>("txtLeckmin")->isHidden());
        QVERIFY(w.window->columnVisible(ColumnId::Flow));
        QVERIFY(!w.window->columnVisible(ColumnId::StaticPressure));
        QCOMPARE(w.shown(), (QStringList{"A", "D"}));

        // The empty entry clears the kind. Flow limits are offered only for working tests, so the
        // boxes hide again.
        w.choose("cbbPruefart", QString());
        QVERIFY(w.window->columnVisible(ColumnId::TestKind));
        QVERIFY(w.child<QLineEdit>("txtLeckmin")->isHidden());
        QCOMPARE(w.shown(), (QStringList{"A", "B", "C", "D"}));
    }

    void badInputIsToldAndCleared()
    {
        FixtureDb db;
        fill(db);
        RecordingMessageBoxes boxes;
        Windows w(db);
        w.choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        // 31 February does not exist. The error is shown, no start date is kept, and the four
        // filed tests stay listed.
        w.enter("MaskDatemin", QStringLiteral("31.02.2008"));
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::ErrorDateInvalid)});
        QVERIFY(!w.window->criteria().from.isValid());
        QCOMPARE(w.shown(), (QStringList{"A", "B", "C", "D"}));

        w.enter("MaskDatemin", QStringLiteral("02.03.2008"));
        // The end date is checked against a start that is already set and valid, giving the second
        // message.
        w.enter("MaskDatemax", QStringLiteral("01.03.2008"));
        QCOMPARE(boxes.texts().last(), resString(TextId::ErrorEndDateBeforeStartDate));

        // A customer number with a quote is a literal value, never a broken filter.
        w.child<QLineEdit>("MaskDatemin")->clear();
        w.child<QLineEdit>("MaskDatemax")->clear();
        // No customer has this number, so the list is empty. The quote does not upset the query.
        w.enter("txtKunde", QStringLiteral("47'11"));
        QCOMPARE(w.shown(), QStringList{});
        // Two boxes: the invalid date and the end before the start. The customer number raised
        // none.
        QCOMPARE(boxes.shown.size(), 2);
    }

    void dataTabFollowsTheCurrentTest()
    {
        FixtureDb db;
        fill(db);
        Windows w(db);
        w.choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        // Tab index 0 is the list and index 1 is the data of the current test.
        auto *tab = w.child<QTabWidget>("SSTab1");
        w.setCurrent(QStringLiteral("A"));
        tab->setCurrentIndex(1);
        // A has both curves, so both charts show with their units and the no-data label stays
        // hidden.
        QVERIFY(!w.child<CurveChartView>("ChartDruck")->isHidden());
        QVERIFY(!w.child<CurveChartView>("ChartFluss")->isHidden());
        QCOMPARE(w.child<CurveChartView>("ChartDruck")->chart().valueAxisTitle,
                 QStringLiteral("mbar"));
        QCOMPARE(w.child<CurveChartView>("ChartFluss")->chart().valueAxisTitle,
                 QStringLiteral("l / h"));
        QVERIFY(w.child<QLabel>("lblNoData")->isHidden());
        // On the data tab the customer frame is shown and deleting is off.
        QVERIFY(!w.child<QWidget>("FrameKunde")->isHidden());
        QVERIFY(!w.window->toolbarState().LoeschMess);

        // The current row is changed on the list tab, and the data tab is reopened so it shows B.
        tab->setCurrentIndex(0);
        w.setCurrent(QStringLiteral("B"));
        tab->setCurrentIndex(1);
        // B has no curves: the pressure chart hides and the label says there is no graph.
        QVERIFY(w.child<CurveChartView>("ChartDruck")->isHidden());
        QVERIFY(!w.child<QLabel>("lblNoData")->isHidden());
        QCOMPARE(w.child<QLabel>("lblNoData")->text(), resString(TextId::StatisticsNoGraph));

        // A criterion change returns to the list.
        w.choose("cbbPruefart", QStringLiteral("Dichtheitsprüfung"));
        QCOMPARE(tab->currentIndex(), 0);
    }

    // The first question is answered No and nothing goes. Then A and C are marked and deleted, and
    // the twin and every other row must stay. Last, with nothing marked, the current test is the
    // one deleted.
    void deletesOnlyTheMarkedTests()
    {
        FixtureDb db;
        fill(db);
        // Same customer, instrument, date and flag as A: must survive when only A is marked.
        TestRow twin{QStringLiteral("A twin")};
        twin.kundenNr = QStringLiteral("4711");
        twin.datum = QDateTime(QDate(2008, 3, 1), QTime(0, 0));
        db.addTest(twin);
        RecordingMessageBoxes boxes;
        Windows w(db);
        w.choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        auto *grid = w.window->grid();

        grid->selectRow(w.rowOf(QStringLiteral("A")));
        // The scripted answers are consumed in order; this No refuses the first question.
        boxes.answers = {false};
        w.window->CLICK_LOESCHMESS();
        QCOMPARE(boxes.questions, QStringList{resString(TextId::AskDeleteSelectedTests)});
        // Seven rows: the six from fill and the twin.
        QCOMPARE(db.remarks().size(), 7);

        grid->clearSelection();
        grid->selectRow(w.rowOf(QStringLiteral("A")));
        grid->selectionModel()->select(grid->model()->index(w.rowOf(QStringLiteral("C")), 0),
                                       QItemSelectionModel::Select
                                           | QItemSelectionModel::Rows);
        boxes.answers = {true};
        const DatabaseSnapshot before(db.session.dbConnection);
        w.window->CLICK_LOESCHMESS();
        // The snapshot records only rows removed from pruefungen. Ids 1 and 3 assume A and C were
        // inserted first and third into an empty table.
        QCOMPARE(before.changes(), (QStringList{"-pruefungen#1", "-pruefungen#3"})); // A and C
        QCOMPARE(db.remarks(), (QStringList{"B", "D", "E", "F", "A twin"}));
        QCOMPARE(w.shown(), (QStringList{"A twin", "B", "D"}));
        // The deletion itself raises no message beyond the question.
        QVERIFY(boxes.shown.isEmpty());

        // Nothing marked: the current test goes, after the question.
        grid->clearSelection();
        w.setCurrent(QStringLiteral("D"));
        // Cleared again after setCurrent, because setting the current index can also select the
        // row, depending on the view's selection mode. This leaves the current row as the only
        // target.
        grid->clearSelection();
        boxes.answers = {true};
        w.window->CLICK_LOESCHMESS();
        QCOMPARE(db.remarks(), (QStringList{"B", "E", "F", "A twin"}));
    }

    void exportsTheListAndTheMarkedTestsProtocol()
    {
        FixtureDb db;
        fill(db);
        RecordingMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        Windows w(db);
        w.choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        auto *grid = w.window->grid();
        const QString list = db.dir.filePath(QStringLiteral("liste.csv"));
        // The first answer is refused for not ending in .csv, so the second answer names the file
        // actually written.
        dialogs.answers = {db.dir.filePath(QStringLiteral("liste.txt")), list};
        w.window->CLICK_EXPORT_LISTE();
        QCOMPARE(dialogs.titles.size(), 2); // a name without .csv opens the dialog again
        QFile listFile(list);
        QVERIFY(listFile.open(QIODevice::ReadOnly));
        const QByteArray listBytes = listFile.readAll();
        // The list is written with CRLF line ends and keeps B's client text as stored.
        QVERIFY(listBytes.contains("\r\n"));
        QVERIFY(listBytes.contains("Gas*Co"));
        QCOMPARE(w.locations.exportFolder, db.dir.path()); // the next export starts here

        // Two marked tests: told, no dialog.
        grid->selectRow(w.rowOf(QStringLiteral("A")));
        grid->selectionModel()->select(grid->model()->index(w.rowOf(QStringLiteral("C")), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialogs.titles.clear();
        // Dialog titles are cleared so the check below sees only this action's dialogs.
        w.window->CLICK_EXPORT_PROTOKOLL();
        // Exactly one text: the list export before it raised no message box.
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::ExportNeedsOneTest)});
        QVERIFY(dialogs.titles.isEmpty());

        // One marked test that is not the current row: the marked one is exported.
        w.setCurrent(QStringLiteral("D"));
        grid->clearSelection();
        grid->selectionModel()->select(grid->model()->index(w.rowOf(QStringLiteral("C")), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString protocol = db.dir.filePath(QStringLiteral("protokoll.csv"));
        // The list file already exists, so its name is refused and the dialog opens again for the
        // protocol name.
        dialogs.answers = {list, protocol}; // the existing name is refused first
        w.window->CLICK_EXPORT_PROTOKOLL();
        QFile protocolFile(protocol);
        QVERIFY(protocolFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = protocolFile.readAll();
        QVERIFY(bytes.contains("4712"));
        // A missing "4711;" also rules out D, whose 04711 would contain it if written before a
        // semicolon. So neither A nor the current row was written.
        QVERIFY(!bytes.contains("4711;"));
    }

    void columnWidthsAndOrderAreKept()
    {
        FixtureDb db;
        fill(db);
        int width = 0;
        int firstLogical = -1;
        {
            Windows w(db);
            QHeaderView *header = w.window->grid()->horizontalHeader();
            // Moves the last section to the front, so the restored order differs from the default
            // one.
            header->moveSection(header->count() - 1, 0);
            firstLogical = header->logicalIndex(0);
            // The width is read back rather than taken as 222, because the header can bound the
            // size it accepts.
            header->resizeSection(firstLogical, 222);
            width = header->sectionSize(firstLogical);
            // The layout is expected to be stored when the window closes, before the second window
            // is built on the same folder.
            w.window->close();
        }
        Windows again(db);
        QHeaderView *header = again.window->grid()->horizontalHeader();
        QCOMPARE(header->logicalIndex(0), firstLogical);
        QCOMPARE(header->sectionSize(firstLogical), width);
    }

    // Widths kept in a language with short headers never cut the headers of another.
    void keptWidthsMakeRoomForTheHeaders()
    {
        FixtureDb db;
        fill(db);
        // The column count is taken from a first window so the written width list has one entry
        // per column.
        int columns = 0;
        {
            Windows w(db);
            columns = w.window->grid()->horizontalHeader()->count();
            w.window->close();
        }
        {
            // The IniFile sits in its own block, so it is gone before the next window reads the
            // file.
            IniFile ini(db.dir.filePath(QStringLiteral("Lumetra4Desktop.ini")));
            // A width of 12 for every column stands for widths kept under a language with short
            // headers.
            QVERIFY(ini.write(QStringLiteral("frmStatistik"), QStringLiteral("ColumnWidths"),
                              QStringList(columns, QStringLiteral("12")).join(u',')));
        }
        Windows again(db);
        QHeaderView *header = again.window->grid()->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            // Hidden sections are skipped, since their size does not count.
            if (!header->isSectionHidden(column))
                QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                         qPrintable(header->model()->headerData(column, Qt::Horizontal).toString()));
        }
    }

    void customerNumberSearch()
    {
        FixtureDb db;
        fill(db);
        RecordingMessageBoxes boxes;
        Windows w(db);
        w.choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        // The address button swaps the test list for the customer grid. The tabs hide, the title
        // changes, deleting is off, and both customers are listed.
        QTest::mouseClick(w.child<QWidget>("cmdAdress"), Qt::LeftButton);
        QVERIFY(w.window->inCustomerSearch());
        QVERIFY(w.child<QTabWidget>("SSTab1")->isHidden());
        QCOMPARE(w.window->windowTitle(), resString(TextId::StatisticsSearchCustomerTitle));
        QVERIFY(!w.window->toolbarState().LoeschMess);
        QTableView *customers = w.window->customerGrid();
        QCOMPARE(customers->model()->rowCount(), 2);

        // A quote is searched for like any other character.
        w.enter("txtSuchen", QStringLiteral("O'H"));
        QCOMPARE(customers->model()->rowCount(), 0);
        // Only München matches. The lower-case text still finds it and the star stands for the
        // rest of the word.
        w.enter("txtSuchen", QStringLiteral("münch*"));
        QCOMPARE(customers->model()->rowCount(), 1);
        // While a search is in effect, the search button offers to clear it.
        QCOMPARE(w.child<QPushButton>("cmdSuchen")->text(), resString(TextId::SearchClear));

        // The signal is emitted directly, as a double-click on the first customer row would.
        emit customers->doubleClicked(customers->model()->index(0, 0));
        QVERIFY(!w.window->inCustomerSearch());
        QCOMPARE(w.window->windowTitle(), resString(TextId::StatisticsTitle));
        QCOMPARE(w.child<QLineEdit>("txtKunde")->text(), QStringLiteral("4711"));
        // Picking a customer filters the same way as typing 4711 does: A and B, not D with 04711.
        QCOMPARE(w.shown(), (QStringList{"A", "B"}));
        QVERIFY(boxes.shown.isEmpty());

        // The button now clears the search.
        QTest::mouseClick(w.child<QWidget>("cmdAdress"), Qt::LeftButton);
        QTest::mouseClick(w.child<QPushButton>("cmdSuchen"), Qt::LeftButton);
        QCOMPARE(customers->model()->rowCount(), 2);
        QCOMPARE(w.child<QPushButton>("cmdSuchen")->text(), resString(TextId::SearchStart));
        // Escape in the customer grid leaves the search without picking a customer.
        QTest::keyClick(customers, Qt::Key_Escape);
        QVERIFY(!w.window->inCustomerSearch());
    }

    // Writes the picture of the window with results and curves when a path is given.
    void screenshot()
    {
        // Without the variable the slot is skipped, so normal runs write no file.
        const QString path = qEnvironmentVariable("LUMETRA4_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("set LUMETRA4_SCREENSHOT to write the picture");
        FixtureDb db;
        fill(db);
        Windows w(db);
        w.main.resize(1180, 860);
        w.main.show();
        // The statistics window's parent frame is maximised inside the resized main window before
        // the capture.
        w.window->parentWidget()->showMaximized();
        w.choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        w.setCurrent(QStringLiteral("A"));
        w.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
        // The wait lets layout and painting finish before grab renders the window.
        QTest::qWait(100);
        QVERIFY(w.window->grab().save(path));
    }
};

int main(int argc, char **argv)
{
    // The criteria read dates and numbers in the user's locale; the cases are German.
    qputenv("LC_ALL", "de_DE.UTF-8");
    // Both are set before QApplication is constructed, so the program's startup already reads the
    // German locale.
    qputenv("LANG", "de_DE.UTF-8");
    QApplication app(argc, argv);
    StatisticsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StatisticsWindowTest.moc"
