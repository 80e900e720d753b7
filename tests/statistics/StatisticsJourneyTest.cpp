/*
 * Drives the running program through its main window to check the statistics window and its
 * preview. Each slot builds a Run, which starts the program on a home folder, adds five tests with
 * fill, requeries the recordsets and shows the main window. The slot then opens statistics from
 * the menu and works its combo boxes, line edits, grid, header and the shared toolbar with QTest.
 * It checks the listed remarks, the toolbar state, the PDFs written, ini values and the message
 * boxes recorded. Modal dialogs are answered by onNextDialog's polling timer or by the
 * PdfPrintDialog, ScriptedFileDialogs and RecordingMessageBoxes helpers, which each slot creates
 * before the action that opens them.
 */
#include "StatisticsFixture.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "settings/IniFile.h"
#include "database/Recordset.h"
#include "newtests/NewTestsWindow.h"
#include "newtests/TestEditDialog.h"
#include "statistics/StatisticsWindow.h"
#include "statistics/PreviewWindow.h"
#include "model/TestTexts.h"
#include "support/AltLetterScope.h"
#include "support/PdfPrintDialog.h"
#include "support/LanguageRows.h"
#include "support/PdfText.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "support/WindowTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace StatisticsFixture;

namespace {

// Four filed tests of two customers and one new test, named by their remarks.
void fill(Database &db)
{
    // The tests differ in customer, kind, date and new flag, so each criterion a slot sets picks
    // out a known subset. Customer 4711 owns Alphaprobe and Bravoprobe, and 4712 owns Charlieprobe
    // and Deltaprobe plus the new Echoprobe. Only Alphaprobe carries curves.
    addCustomer(db, QStringLiteral("4711"), QStringLiteral("Bäckerei Huber"),
                QStringLiteral("München"));
    addCustomer(db, QStringLiteral("4712"), QStringLiteral("Weber"), QStringLiteral("Passau"));
    TestRow alpha{QStringLiteral("Alphaprobe")};
    alpha.kundenNr = QStringLiteral("4711");
    // Alphaprobe on 1 March is earlier than Bravoprobe on 2 March, and the date sort in
    // batchPrintPrintsTheListedTestsInTheirOrder relies on that order.
    alpha.datum = QDateTime(QDate(2009, 3, 1), QTime(8, 15));
    alpha.druckkurve = pressureCurve;
    alpha.flusskurve = flowCurve;
    addTest(db, alpha);
    TestRow bravo{QStringLiteral("Bravoprobe")};
    bravo.kundenNr = QStringLiteral("4711");
    bravo.pruefart = 2;
    bravo.datum = QDateTime(QDate(2009, 3, 2), QTime(16, 45));
    bravo.fabNr = QStringLiteral("063 01 00043");
    addTest(db, bravo);
    TestRow charlie{QStringLiteral("Charlieprobe")};
    charlie.kundenNr = QStringLiteral("4712");
    // Charlieprobe is the only test with kind 1, so narrowing customer 4712 by kind in the batch
    // print slot leaves it alone.
    charlie.pruefart = 1;
    charlie.datum = QDateTime(QDate(2009, 2, 20), QTime(10, 0));
    addTest(db, charlie);
    TestRow delta{QStringLiteral("Deltaprobe")};
    delta.kundenNr = QStringLiteral("4712");
    delta.datum = QDateTime(QDate(2009, 2, 21), QTime(11, 30));
    addTest(db, delta);
    TestRow echo{QStringLiteral("Echoprobe")};
    // Echoprobe is the only new test, so the statistics window, which opens on the new tests,
    // lists just this one.
    echo.neu = true;
    echo.kundenNr = QStringLiteral("4712");
    echo.datum = QDateTime(QDate(2009, 4, 1), QTime(9, 0));
    addTest(db, echo);
}

// The program as the user starts it, on a home folder holding the tests above.
struct Run : ProgramTestSetup
{
    // The order matters. The language is set first so that resString in the slots yields the texts
    // the program shows. The tests are filled only after start, because the connection belongs to
    // the started session. The recordsets are then requeried so they see the added rows.
    explicit Run(const QString &language = QStringLiteral("de"))
    {
        StringTable::setLanguage(language);
        if (!start())
            qFatal("the program did not start");
        fill(program->session().dbConnection);
        program->session().RequeryRecordsets();
        main().show();
        // Making the main window active lets key clicks and Alt letters reach it and its MDI
        // children.
        QApplication::setActiveWindow(&main());
    }

    QMdiArea &area() { return *main().mdiArea(); }

    // Returns null unless exactly one statistics window exists, so a menu command that opened a
    // second window shows up as a failure.
    StatisticsWindow *openStatistics()
    {
        main().menuItem(QStringLiteral("mnuAbfragen"))->trigger();
        return statistics();
    }

    StatisticsWindow *statistics()
    {
        const auto windows = area().findChildren<StatisticsWindow *>();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

    int statisticsWindows() { return int(area().findChildren<StatisticsWindow *>().size()); }

    PreviewWindow *preview()
    {
        // A preview may be closing while another is open, so this takes the first one found, or
        // null if there is none.
        const auto windows = area().findChildren<PreviewWindow *>();
        return windows.isEmpty() ? nullptr : windows.first();
    }

    // A missing widget calls qFatal, which aborts the whole test binary rather than failing one
    // slot, so every name passed in must exist.
    template<typename T>
    T *child(QWidget *window, const char *name)
    {
        T *widget = window->findChild<T *>(QString::fromUtf8(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    // Picks the entry by its visible text, as the user sees it in the current language. A text the
    // combo lacks is fatal, and an empty QString only works if the combo has an empty entry.
    void choose(QWidget *window, const char *combo, const QString &text)
    {
        auto *box = child<QComboBox>(window, combo);
        const int index = box->findText(text);
        if (index < 0)
            qFatal("no entry %s in %s", qPrintable(text), combo);
        box->setCurrentIndex(index);
    }

    // Return follows setText so the criterion is applied the way it is when the user confirms the
    // field.
    void enter(QWidget *window, const char *box, const QString &text)
    {
        auto *edit = child<QLineEdit>(window, box);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The remarks of the listed tests, in the grid's order.
    QStringList listed(StatisticsWindow *window)
    {
        // The remark column is located by its caption in the window's recordset. Reading it from
        // the grid's model then yields the rows in grid order, whatever the sort.
        QStringList texts;
        const int column = window->listedTests().fieldIndex(columnCaption(ColumnId::Remark));
        auto *model = window->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

    // Gives the first model row carrying the remark; an absent remark is fatal.
    int rowOf(StatisticsWindow *window, const QString &remark)
    {
        const int row = int(listed(window).indexOf(remark));
        if (row < 0)
            qFatal("no test %s", qPrintable(remark));
        return row;
    }

    // Returns an empty string when the grid has no current index.
    QString currentRemark(StatisticsWindow *window)
    {
        const QModelIndex current = window->grid()->currentIndex();
        return current.isValid() ? listed(window).value(current.row()) : QString();
    }

    // Whether the toolbar shows the button and lets it be clicked.
    bool offered(const char *key)
    {
        for (QAction *action : main().findChild<QToolBar *>(QStringLiteral("tbToolBarNeu"))
                                   ->actions()) {
            if (action->objectName() == QString::fromUtf8(key))
                return action->isVisible() && main().toolButton(QString::fromUtf8(key))
                                                  ->isEnabled();
        }
        return false;
    }

    // Clicks the toolbar's Drucken button and chooses an entry of the menu it opens.
    void printFromToolbar(const char *item)
    {
        QTest::mouseClick(main().toolButton(QStringLiteral("Drucken")), Qt::LeftButton);
        auto *menu = main().findChild<QMenu *>(QStringLiteral("mnuPop"));
        if (!menu->isVisible())
            qFatal("the print menu did not open");
        main().menuItem(QString::fromUtf8(item))->trigger();
        menu->close();
    }

    // Hidden columns have no visual rectangle, so this takes the first shown column. The single
    // click makes the cell current before the double click, as a real user's first press would.
    void doubleClick(StatisticsWindow *window, int row)
    {
        QTableView *grid = window->grid();
        int column = 0;
        while (grid->isColumnHidden(column))
            ++column;
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

};

// Runs action on the next modal dialog as soon as it is open (inside its exec()); gives up
// after a few seconds, so a dialog that never opens fails the test instead of hanging it.
void onNextDialog(QObject *context, std::function<void(QWidget *)> action)
{
    // The timer is parented to context, so it goes with the window. It polls every 20 ms, and 250
    // tries give a limit of about five seconds. Because it runs from the event loop, the action
    // fires inside the dialog's exec().
    auto *poll = new QTimer(context);
    // The count lives on the heap so the lambda, which is not mutable, can count. It is freed once
    // polling stops.
    auto *tries = new int(0);
    QObject::connect(poll, &QTimer::timeout, context, [poll, tries, action] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog && ++*tries < 250)
            return;
        poll->stop();
        poll->deleteLater();
        delete tries;
        // When the limit is reached with no dialog, nothing runs, and the slot's later checks then
        // fail.
        if (dialog)
            action(dialog);
    });
    poll->start(20);
}

} // namespace

// The statistics window and its preview, driven as the user drives them through the program's
// main window: menus, toolbar, keys, grid.
class StatisticsJourneyTest : public QObject
{
    Q_OBJECT
private slots:
    // Checks that the protocol print writes the listed tests, in the grid's order, as pages of one
    // PDF. The first print has one test, so page 2 must be blank. The second print has two tests
    // sorted by date, later first, so it must give Bravoprobe, then Alphaprobe, then a blank page
    // 3.
    void batchPrintPrintsTheListedTestsInTheirOrder()
    {
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // Records every message box shown during the slot; the last check requires none at all.
        RecordingMessageBoxes boxes;
        Run run;
        StatisticsWindow *window = run.openStatistics();
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        run.enter(window, "txtKunde", QStringLiteral("4712"));
        run.choose(window, "cbbPruefart",
                   resString(TextId::TestKindPreliminary)); // one test of four
        QCOMPARE(run.listed(window), QStringList{"Charlieprobe"});

        const QString one = run.home.filePath(QStringLiteral("one.pdf"));
        // Stands in for the print dialog by answering with this path, and counts how often it was
        // asked.
        PdfPrintDialog dialog(one);
        run.printFromToolbar("mnuPopProtokollDruck");
        QCOMPARE(dialog.asked, 1);
        QVERIFY(pdfText(one, 1).contains(QStringLiteral("Charlieprobe")));
        QVERIFY(pdfText(one, 2).trimmed().isEmpty());
        for (const char *other : {"Alphaprobe", "Bravoprobe", "Deltaprobe", "Echoprobe"})
            QVERIFY(!pdfText(one).contains(QLatin1String(other)));

        // Two tests, the later one first: the protocols come in that order.
        run.choose(window, "cbbPruefart", QString());
        run.enter(window, "txtKunde", QStringLiteral("4711"));
        const int date = window->listedTests().fieldIndex(columnCaption(ColumnId::TestDate));
        QHeaderView *header = window->grid()->horizontalHeader();
        // The header is clicked 5 px into the date section. The direction of the first sort is not
        // fixed, so if Bravoprobe (2 March) is not on top, a second click reverses the order.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(date) + 5, 5));
        if (run.listed(window).first() != QLatin1String("Bravoprobe"))
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(date) + 5, 5));
        QCOMPARE(run.listed(window), (QStringList{"Bravoprobe", "Alphaprobe"}));
        const QString two = run.home.filePath(QStringLiteral("two.pdf"));
        // The same dialog object is reused, now pointing at a second file.
        dialog.path = two;
        run.printFromToolbar("mnuPopProtokollDruck");
        QVERIFY(pdfText(two, 1).contains(QStringLiteral("Bravoprobe")));
        QVERIFY(pdfText(two, 2).contains(QStringLiteral("Alphaprobe")));
        QVERIFY(pdfText(two, 3).trimmed().isEmpty());
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
    }

    // The print dialog's choice of one PDF per test: the files go into the folder the user
    // chooses, named by customer number, date and kind, each with its own test.
    void protocolsOnePdfPerTestIntoAFolder()
    {
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        RecordingMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        Run run;
        StatisticsWindow *window = run.openStatistics();
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        run.enter(window, "txtKunde", QStringLiteral("4711"));
        QCOMPARE(run.listed(window).size(), 2);
        const QString folder = run.home.filePath(QStringLiteral("Protokolle"));
        QVERIFY(QDir().mkpath(folder));
        PdfPrintDialog dialog;
        dialog.eachToFolderChosen = true;
        dialogs.answers = {folder};
        run.printFromToolbar("mnuPopProtokollDruck");
        QCOMPARE(dialog.asked, 1);
        QCOMPARE(dialogs.titles, QStringList{resString(TextId::EachToFolderTitle)});
        // The entries are sorted by name, but which file holds which test is read from its text,
        // so their naming order does not matter.
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 2);
        QStringList probes;
        for (const QString &file : files) {
            QVERIFY2(file.startsWith(QStringLiteral("4711_")), qPrintable(file));
            QVERIFY(file.endsWith(QStringLiteral(".pdf")));
            const QString text = pdfText(folder + u'/' + file);
            // A file without Alphaprobe is counted as Bravoprobe, so the sorted comparison fails
            // if both files carry the same test.
            probes << (text.contains(QStringLiteral("Alphaprobe")) ? QStringLiteral("Alphaprobe")
                                                                     : QStringLiteral("Bravoprobe"));
        }
        probes.sort();
        QCOMPARE(probes, (QStringList{"Alphaprobe", "Bravoprobe"}));
        // The final box reports the number of files, here 2, and the folder in native separators.
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::ProtocolsWrittenToFolder)
                                                .arg(2)
                                                .arg(QDir::toNativeSeparators(folder))});
    }

    // Checks that an empty list disables Drucken and Exportieren on the toolbar. Triggering the
    // menu items directly then bypasses the toolbar and checks that the commands themselves do
    // nothing: no print dialog, no file and no box.
    void anEmptyListPrintsNothing()
    {
        RecordingMessageBoxes boxes;
        Run run;
        StatisticsWindow *window = run.openStatistics();
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        QVERIFY(run.offered("Drucken"));
        run.enter(window, "txtKunde", QStringLiteral("9999"));
        QCOMPARE(run.listed(window), QStringList{});
        // The toolbar already says so.
        QVERIFY(!run.offered("Drucken"));
        QVERIFY(!run.offered("Exportieren"));
        const QString pdf = run.home.filePath(QStringLiteral("empty.pdf"));
        PdfPrintDialog dialog(pdf);
        run.main().menuItem(QStringLiteral("mnuPopProtokollDruck"))->trigger();
        run.main().menuItem(QStringLiteral("mnuPopListDruck"))->trigger();
        QCOMPARE(dialog.asked, 0);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(boxes.shown.isEmpty());
    }

    // Checks that filing the new test in the new tests window changes the statistics window when
    // it is activated again. Its list and count are read anew, and it returns to the list tab.
    // With the assigned tests chosen, the count goes from 0 to 5, or to 3 for 4712 (Charlieprobe,
    // Deltaprobe, Echoprobe).
    void aTestFiledElsewhereMovesOnActivation()
    {
        RecordingMessageBoxes boxes;
        // Every question the filing asks is answered with yes.
        boxes.answers = {true, true, true};
        Run run;
        StatisticsWindow *window = run.openStatistics();
        QCOMPARE(run.listed(window), QStringList{"Echoprobe"}); // it opens on the new tests
        auto *counted = run.child<QLabel>(window, "lblAnzahl");
        QCOMPARE(counted->text(), resString(TextId::TestCount).arg(1));
        run.child<QTabWidget>(window, "SSTab1")->setCurrentIndex(1);

        // File it in the new tests window, by the customer number it carries.
        run.main().menuItem(QStringLiteral("mnuEditNeukundenpflege"))->trigger();
        auto *newTests = run.area().findChild<NewTestsWindow *>();
        QVERIFY(newTests);
        // The popup menu command that follows acts on the active child, so the new tests window
        // must be on top.
        QCOMPARE(run.main().activeChild(), newTests);
        newTests->grid()->selectRow(0);
        run.main().menuItem(QStringLiteral("mnuPopPruefEinpflegenAutomatisch"))->trigger();
        // With no records left, the test has left the new tests.
        QCOMPARE(newTests->adoPruef().recordCount(), 0);

        // The window's parent is its QMdiSubWindow, and activating that frame is what makes the
        // window read its list again.
        run.area().setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
        QCOMPARE(run.listed(window), QStringList{});
        QCOMPARE(counted->text(), resString(TextId::TestCount).arg(0));
        QCOMPARE(run.child<QTabWidget>(window, "SSTab1")->currentIndex(), 0);
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        QVERIFY(run.listed(window).contains(QStringLiteral("Echoprobe")));
        QCOMPARE(counted->text(), resString(TextId::TestCount).arg(5));
        run.enter(window, "txtKunde", QStringLiteral("4712"));
        QCOMPARE(counted->text(), resString(TextId::TestCount).arg(3));
    }

    // The marked tests stay marked and the current one current when the window is active
    // again and reads its list anew, also when another test went meanwhile.
    void marksStayWithTheirTestsOnActivation()
    {
        RecordingMessageBoxes boxes;
        Run run;
        StatisticsWindow *window = run.openStatistics();
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        QTableView *grid = window->grid();
        const auto mark = [&](const QString &remark) {
            grid->selectionModel()->select(grid->model()->index(run.rowOf(window, remark), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        // Clears whatever selection the window set on opening, so only the two marks below remain.
        grid->clearSelection();
        mark(QStringLiteral("Deltaprobe"));
        mark(QStringLiteral("Charlieprobe"));
        // NoUpdate moves the current cell to Deltaprobe's column 1 without touching the marks.
        grid->selectionModel()->setCurrentIndex(
            grid->model()->index(run.rowOf(window, QStringLiteral("Deltaprobe")), 1),
            QItemSelectionModel::NoUpdate);
        // The remarks are sorted so the comparison does not depend on the row order after the
        // re-read.
        const auto marked = [&] {
            QStringList remarks;
            for (const QModelIndex &row : grid->selectionModel()->selectedRows())
                remarks << run.listed(window).value(row.row());
            remarks.sort();
            return remarks;
        };
        QCOMPARE(marked(), (QStringList{"Charlieprobe", "Deltaprobe"}));

        // Opening the new tests window deactivates the statistics window, so the row deleted
        // behind its back only shows up on reactivation. Rows after Alphaprobe move up by one, and
        // the marks and the current cell must move with their tests.
        run.main().menuItem(QStringLiteral("mnuEditNeukundenpflege"))->trigger();
        run.program->session().dbConnection.execute(
            QStringLiteral("DELETE FROM Pruefungen WHERE PFG_Bemerkung = 'Alphaprobe'"));
        run.area().setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
        QVERIFY(!run.listed(window).contains(QStringLiteral("Alphaprobe")));
        QCOMPARE(marked(), (QStringList{"Charlieprobe", "Deltaprobe"}));
        QCOMPARE(run.currentRemark(window), QStringLiteral("Deltaprobe"));
        QCOMPARE(grid->currentIndex().column(), 1);
    }

    // Checks that saving an edited remark leaves that test current, although its remark, by which
    // it was found before, has changed. Deleting Bravoprobe straight in the database, while the
    // grid still lists it, must make a double click report a critical message and open no dialog.
    void doubleClickEditsTheTestAndFindsItAgain()
    {
        RecordingMessageBoxes boxes;
        Run run;
        StatisticsWindow *window = run.openStatistics();
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        const int row = run.rowOf(window, QStringLiteral("Deltaprobe"));
        // This is armed before the double click, because the edit dialog's exec() blocks until the
        // action saves.
        onNextDialog(window, [](QWidget *dialog) {
            QVERIFY(qobject_cast<TestEditDialog *>(dialog));
            dialog->findChild<QLineEdit *>(QStringLiteral("txtBemerkung"))
                ->setText(QStringLiteral("Deltaprobe geprüft"));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdSpeichern"))->click();
        });
        run.doubleClick(window, row);
        QCOMPARE(run.currentRemark(window), QStringLiteral("Deltaprobe geprüft"));
        QSqlQuery stored = run.program->session().dbConnection.select(
            QStringLiteral("SELECT COUNT(*) FROM Pruefungen WHERE PFG_Bemerkung = ?"),
            {QStringLiteral("Deltaprobe geprüft")});
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), 1);
        QVERIFY(boxes.shown.isEmpty());

        // A test that has gone meanwhile (another program deleted it): told, nothing opens.
        run.program->session().dbConnection.execute(
            QStringLiteral("DELETE FROM Pruefungen WHERE PFG_Bemerkung = 'Bravoprobe'"));
        bool opened = false;
        // A zero timer runs in the next event loop, whether that is a modal loop the double click
        // opens or the processEvents below. It records whether a modal widget is open at that
        // moment.
        QTimer::singleShot(0, [&opened] { opened = QApplication::activeModalWidget(); });
        run.doubleClick(window, run.rowOf(window, QStringLiteral("Bravoprobe")));
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::RecordNotFound)});
        QCOMPARE(boxes.shown.first().icon, MessageBoxes::Icon::Critical);
    }

    // The criteria follow what the views show: no finding or flow before a test kind,
    // "Messabbruch" finds every test shown as "Messabbruch", an inspector typed in the edit
    // window is offered at once, and the customer search opens sorted by number.
    void criteriaFollowWhatTheViewsShow()
    {
        // Alphaprobe and Deltaprobe are given two different finding values, and both must be
        // listed under the one finding entry chosen below.
        RecordingMessageBoxes boxes;
        Run run;
        Database &db = run.program->session().dbConnection;
        db.execute(QStringLiteral(
            "UPDATE Pruefungen SET PFG_Befund = 4 WHERE PFG_Bemerkung = 'Alphaprobe'"));
        db.execute(QStringLiteral(
            "UPDATE Pruefungen SET PFG_Befund = 3 WHERE PFG_Bemerkung = 'Deltaprobe'"));
        addCustomer(db, QStringLiteral("4700"), QStringLiteral("Anders"),
                    QStringLiteral("Augsburg")); // stored after 4711 and 4712
        StatisticsWindow *window = run.openStatistics();
        // The finding and leak criteria stay hidden until a test kind is chosen, and cmdClear
        // hides the finding again.
        QVERIFY(run.child<QComboBox>(window, "cbbBefund")->isHidden());
        QVERIFY(run.child<QLineEdit>(window, "txtLeckmin")->isHidden());

        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        run.choose(window, "cbbPruefart", TestKindText(QVariant(0)));
        run.choose(window, "cbbBefund", resString(TextId::StatisticsFindingAborted));
        QStringList listed = run.listed(window);
        listed.sort();
        QCOMPARE(listed, (QStringList{"Alphaprobe", "Deltaprobe"}));
        QTest::mouseClick(run.child<QPushButton>(window, "cmdClear"), Qt::LeftButton);
        QVERIFY(run.child<QComboBox>(window, "cbbBefund")->isHidden());

        // The inspector name is typed into the edit dialog's combo. After saving, the statistics
        // window's inspector combo must hold it past its first entry, and choosing it lists only
        // Bravoprobe.
        onNextDialog(window, [](QWidget *dialog) {
            dialog->findChild<QComboBox *>(QStringLiteral("cbbPruefer"))
                ->setEditText(QStringLiteral("Neumann"));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdSpeichern"))->click();
        });
        run.doubleClick(window, run.rowOf(window, QStringLiteral("Bravoprobe")));
        QVERIFY(run.child<QComboBox>(window, "cbbPruefer")->findText(QStringLiteral("Neumann"))
                > 0);
        run.choose(window, "cbbPruefer", QStringLiteral("Neumann"));
        QCOMPARE(run.listed(window), QStringList{"Bravoprobe"});

        // The customer search must list 4700 first, although it was stored after 4711 and 4712.
        QTest::mouseClick(run.child<QWidget>(window, "cmdAdress"), Qt::LeftButton);
        QAbstractItemModel *customers = window->customerGrid()->model();
        QStringList numbers;
        for (int row = 0; row < customers->rowCount(); ++row)
            numbers << customers->index(row, 0).data().toString();
        QCOMPARE(numbers, (QStringList{"4700", "4711", "4712"}));
        QVERIFY(boxes.shown.isEmpty());
    }

    // Checks that a preview opens maximised and fills the work area. It then zooms from 65 to 67
    // and is closed by its frame. The zoom must be stored under frmVorschau, the statistics window
    // must be active again, and the menu must not make a second one. The next preview must reopen
    // at 67.
    void previewReturnsToTheOneStatisticsWindow()
    {
        RecordingMessageBoxes boxes;
        Run run;
        StatisticsWindow *window = run.openStatistics();
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        QVERIFY(!run.offered("Vorschau")); // not on the list
        window->grid()->setCurrentIndex(
            window->grid()->model()->index(run.rowOf(window, QStringLiteral("Alphaprobe")), 0));
        run.child<QTabWidget>(window, "SSTab1")->setCurrentIndex(1);
        QVERIFY(run.offered("Vorschau"));
        QVERIFY(!run.offered("Drucken"));
        // The preview needs a current test, so Alphaprobe is made current and the data tab shown
        // first.
        QTest::mouseClick(run.main().toolButton(QStringLiteral("Vorschau")), Qt::LeftButton);
        PreviewWindow *preview = run.preview();
        QVERIFY(preview);
        QCOMPARE(run.main().activeChild(), preview);
        QVERIFY(preview->parentWidget()->isMaximized()); // no size of its own yet
        QTRY_COMPARE(preview->parentWidget()->size(), run.area().viewport()->size());
        QTest::mouseClick(run.main().toolButton(QStringLiteral("Vergrößern")), Qt::LeftButton);
        // A click on Vergrößern moves to the next larger step: from the default 65 to 67, as in
        // the logic test's zoom table.
        QCOMPARE(preview->viewScale(), 67);

        // Closed with the title bar's button, not with Ende.
        preview->parentWidget()->close();
        QCoreApplication::processEvents();
        QTRY_VERIFY(!run.preview());
        QCOMPARE(run.main().activeChild(), window);
        QCOMPARE(run.program->ini().read(QStringLiteral("frmVorschau"),
                                         QStringLiteral("ViewScale"), {}),
                 QStringLiteral("67"));
        run.main().menuItem(QStringLiteral("mnuAbfragen"))->trigger();
        QCOMPARE(run.statisticsWindows(), 1);
        QCOMPARE(run.currentRemark(window), QStringLiteral("Alphaprobe"));

        // The next preview opens at the zoom left.
        run.child<QTabWidget>(window, "SSTab1")->setCurrentIndex(1);
        QTest::mouseClick(run.main().toolButton(QStringLiteral("Vorschau")), Qt::LeftButton);
        QVERIFY(run.preview());
        QCOMPARE(run.preview()->viewScale(), 67);
    }

    // Checks that the statistics window reopens with the normal geometry it was closed with, and
    // maximised when it was closed maximised. The ini records that state as "2" under
    // frmStatistik.
    void windowsComeBackAsTheyWereLeft()
    {
        RecordingMessageBoxes boxes;
        Run run;
        StatisticsWindow *window = run.openStatistics();
        QWidget *frame = window->parentWidget();
        frame->showNormal(); // it may open maximised when the work area is smaller than it
        const QSize area = run.area().viewport()->size();
        // The frame is placed 10 px down and sized to fit the rest of the viewport, so the
        // restored rectangle is distinct and lies inside the area.
        frame->setGeometry(0, 10, area.width(), area.height() - 10);
        const QRect normal = frame->geometry();
        frame->close();
        QTRY_VERIFY(!run.statistics());
        window = run.openStatistics();
        QCOMPARE(window->parentWidget()->geometry(), normal);

        window->parentWidget()->showMaximized();
        window->parentWidget()->close();
        QTRY_VERIFY(!run.statistics());
        QCOMPARE(run.program->ini().read(QStringLiteral("frmStatistik"), QStringLiteral("State"),
                                         {}),
                 QStringLiteral("2"));
        window = run.openStatistics();
        QVERIFY(window->parentWidget()->isMaximized());
    }

    // On a 1280 x 800 screen the statistics window fits its work area, maximised or not: the
    // work area never needs scroll bars around the window's own.
    void statisticsWindowFitsASmallScreen()
    {
        RecordingMessageBoxes boxes;
        Run run;
        // The main window is brought to a fixed 1280 x 760 size so the work area's size does not
        // depend on the machine.
        run.main().showNormal();
        run.main().resize(1280, 760);
        StatisticsWindow *window = run.openStatistics();
        QWidget *frame = window->parentWidget();
        frame->showNormal();
        // Event processing lets the MDI area lay out the frame before its geometry is compared.
        QCoreApplication::processEvents();
        const QRect area = run.area().viewport()->rect();
        QVERIFY2(area.contains(frame->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                .arg(frame->x()).arg(frame->y())
                                .arg(frame->width()).arg(frame->height())
                                .arg(area.width()).arg(area.height())));
        QVERIFY(!run.area().verticalScrollBar()->isVisible());
        QVERIFY(!run.area().horizontalScrollBar()->isVisible());
    }

    // Each row's keys must follow the order of the key list in toolbarFollowsTheWindow, because
    // that list sets the order of shown. For example, "data empty" both contains "empty" and
    // starts with "data", so it gets an unknown customer and the data tab, and only Ende remains.
    void toolbarFollowsTheWindow_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("list") << "list" << QStringList{"Ende", "Drucken", "LöschMess",
                                                       "Exportieren"};
        QTest::newRow("data tab") << "data" << QStringList{"Ende", "Vorschau"};
        QTest::newRow("data tab, no tests") << "data empty" << QStringList{"Ende"};
        QTest::newRow("empty list") << "empty" << QStringList{"Ende"};
        QTest::newRow("customer search") << "search" << QStringList{"Ende", "Exportieren"};
    }

    void toolbarFollowsTheWindow()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, offered);
        RecordingMessageBoxes boxes;
        Run run;
        StatisticsWindow *window = run.openStatistics();
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        if (situation.contains(QLatin1String("empty")))
            run.enter(window, "txtKunde", QStringLiteral("9999"));
        if (situation.startsWith(QLatin1String("data")))
            run.child<QTabWidget>(window, "SSTab1")->setCurrentIndex(1);
        if (situation == QLatin1String("search"))
            QTest::mouseClick(run.child<QWidget>(window, "cmdAdress"), Qt::LeftButton);
        // These are every toolbar key the slot asks about. Any key outside the expected list must
        // be hidden or disabled.
        const QStringList keys{"Ende", "Speichern", "Drucken", "Vorschau", "Neu", "Ändern",
                               "Löschen", "LöschMess", "Einpflegen", "Exportieren",
                               "Vergrößern", "Verkleinern"};
        QStringList shown;
        for (const QString &key : keys) {
            if (run.offered(key.toUtf8().constData()))
                shown << key;
        }
        QCOMPARE(shown, offered);
    }

    // Every command of the statistics window and of the preview answers the Alt letter its
    // toolbar button underlines, in every language: no two owners (menus, buttons, controls)
    // share one, and each key runs its command.
    void altLettersRunTheirCommands_data() { addLanguageRows(); }

    // Checks, for each language, that the Alt letters on the statistics window and on the preview
    // are unique and each run their command. It presses the letter of each toolbar button and
    // checks the result: a question answered No, the print and export menus, preview zoom, two
    // print dialogs, and Ende closing the preview and then the window. Every box shown must be
    // informational.
    void altLettersRunTheirCommands()
    {
        QFETCH(QString, language);
        RecordingMessageBoxes boxes;
        // Built without a path, this dialog stands in as a cancelled print, which still counts in
        // asked.
        PdfPrintDialog dialog;
        Run run(language);
        StatisticsWindow *window = run.openStatistics();
        run.choose(window, "cbbKunden", resString(TextId::DataSourceAssignedTests));
        MainWindow &main = run.main();
        QTableView *grid = window->grid();
        // Row 0 becomes current in the current column, so commands that need a test have one.
        grid->setCurrentIndex(grid->model()->index(0, grid->currentIndex().column()));
        QWidget *criteria = run.child<QWidget>(window, "cbbPruefart"); // on both tabs
        criteria->setFocus();
        QList<AltLetterOwner> scope = altLetterScope(window, &main);
        QVERIFY2(altLetterClashes(scope).isEmpty(), qPrintable(altLetterClashes(scope).join(u'|')));
        QVERIFY2(pressEachAltLetter(scope, window).isEmpty(),
                 qPrintable(pressEachAltLetter(scope, window).join(u'|')));
        const auto press = [&main](QWidget *focus, const char *button) {
            focus->setFocus();
            // The Alt letter is read from the toolbar button's own text, so each language checks
            // the letter that language underlines.
            const QChar letter = altLetterOf(main.toolButton(QString::fromUtf8(button))->text());
            QVERIFY2(!letter.isNull(), button);
            QTest::keySequence(focus, altKey(letter));
        };

        press(criteria, "LöschMess");
        QCOMPARE(boxes.questions,
                 QStringList{resString(TextId::AskDeleteSelectedTests)}); // answered No
        press(criteria, "Drucken");
        auto *menu = main.findChild<QMenu *>(QStringLiteral("mnuPop"));
        QVERIFY(menu->isVisible());
        menu->close();
        press(criteria, "Exportieren");
        auto *exportMenu = main.findChild<QMenu *>(QStringLiteral("mnuPopExport"));
        QVERIFY(exportMenu->isVisible());
        exportMenu->close();
        run.child<QTabWidget>(window, "SSTab1")->setCurrentIndex(1);
        press(criteria, "Vorschau");
        PreviewWindow *preview = run.preview();
        QVERIFY(preview);

        QWidget *page = preview->findChild<QScrollArea *>();
        page->setFocus();
        scope = altLetterScope(preview, &main);
        // On the preview, the toolbar offers exactly four buttons.
        QCOMPARE(offeredButtons(main).size(), 4);
        QVERIFY2(altLetterClashes(scope).isEmpty(), qPrintable(altLetterClashes(scope).join(u'|')));
        QVERIFY2(pressEachAltLetter(scope, preview).isEmpty(),
                 qPrintable(pressEachAltLetter(scope, preview).join(u'|')));
        const int scale = preview->viewScale();
        press(page, "Vergrößern");
        QVERIFY(preview->viewScale() > scale);
        const int larger = preview->viewScale();
        press(page, "Verkleinern");
        QVERIFY(preview->viewScale() < larger);
        press(page, "Drucken");
        QCOMPARE(dialog.asked, 1); // cancelled
        // The standard Print key sequence must reach the same print command as the Drucken letter,
        // so asked rises to 2.
        QTest::keySequence(page, QKeySequence::Print);
        QCOMPARE(dialog.asked, 2);
        press(page, "Ende");
        QTRY_VERIFY(!run.preview());
        QCOMPARE(run.main().activeChild(), window);

        run.child<QTabWidget>(window, "SSTab1")->setCurrentIndex(0);
        press(criteria, "Ende");
        QTRY_VERIFY(!run.statistics());
        // A language without its own templates is told once that English ones are used.
        for (const RecordingMessageBoxes::Shown &box : std::as_const(boxes.shown))
            QVERIFY2(box.icon == MessageBoxes::Icon::Information, qPrintable(box.text));
    }
};

// QApplication is created by hand, not through a QTest main macro, so the locale variables are set
// before Qt reads the system locale.
int main(int argc, char **argv)
{
    // Dates and numbers are typed in the user's locale; the cases are German.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    QApplication app(argc, argv);
    StatisticsJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StatisticsJourneyTest.moc"
