/*
 * Drives the inspector, client and customer list windows through a real main window over a fixture
 * database, checking menus, toolbar state, entry windows, database writes, sorting, search,
 * deletion, printing, shortcuts and column widths. Windows registers one child factory per list
 * kind, and each test opens a list through its menu item and takes the active child. Most tests
 * hand the entry window to a lambda set with setEntryRunner, so the lambda acts on it while
 * CLICK_NEU or CLICK_AENDERN is still running. RecordingMessageBoxes gets its answers in advance
 * and records what was shown. A DatabaseSnapshot taken before an action lists the rows changed
 * after it.
 */
#include "widgets/GridMultiSelection.h"
#include "app/MainWindow.h"
#include "settings/IniFile.h"
#include "text/Localisation.h"
#include "database/Recordset.h"
#include "printing/PrintDialog.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterDataEntryDialog.h"
#include "support/NewTestsFixture.h"
#include "support/PdfPrintDialog.h"
#include "support/PdfText.h"
#include "support/CapturingPresenter.h"
#include "support/DatabaseSnapshot.h"
#include "support/LanguageRows.h"
#include "support/RecordingMessageBoxes.h"
#include "support/WindowTestSetup.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace NewTestsFixture;

namespace {

// The main window with the three list kinds registered, as the program registers them.
struct Windows : WindowTestSetup
{
    // The factories capture db and this by reference, so the fixture and this object must outlive
    // every list window they open; kind is captured by value, one per loop pass.
    explicit Windows(FixtureDb &db)
        : WindowTestSetup(db.dir.path())
    {
        // Each MasterListKind is turned into a WindowKind by its numeric value, so the two enums
        // must agree for the customer list to report WindowKind::Customers, as oneWindowPerKind
        // checks.
        for (MasterListKind kind :
             {MasterListKind::Inspectors, MasterListKind::Clients, MasterListKind::Customers}) {
            main.setChildFactory(WindowKind(qint16(kind)), [&db, this, kind](MainWindow &m) {
                return MasterListWindow::open(db.session, ini, m, kind);
            });
        }
        // The menus are enabled only after every kind has its factory, so each list menu item the
        // tests trigger has a window to build.
        main.EnableMainMenus();
    }

    // Triggers the main menu item with this object name and returns the active child as a list
    // window. The result is null when the active child is not a MasterListWindow.
    MasterListWindow *open(const char *menuItem)
    {
        // Menu item names are plain ASCII, so Latin-1 conversion keeps them intact.
        main.menuItem(QString::fromLatin1(menuItem))->trigger();
        return qobject_cast<MasterListWindow *>(main.activeChild());
    }

    // Lists the kinds of all open sub-windows in the MDI area's default creation order, so a test
    // can check both which lists are open and the order they were opened in. Every sub-window's
    // widget is taken to be a ChildWindow.
    QList<WindowKind> openKinds() const
    {
        QList<WindowKind> kinds;
        for (QMdiSubWindow *window : main.mdiArea()->subWindowList())
            kinds << static_cast<ChildWindow *>(window->widget())->windowKind();
        return kinds;
    }

};

// Reads the display text of one column, row by row, from the grid's model. It returns what the
// list currently shows, after sorting and search, not what the table holds.
QStringList column(MasterListWindow *window, int column)
{
    QStringList texts;
    auto *model = window->grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Three customers with six-digit numbers and some fields left empty; "O'Brien" and "Haus #12"
// bring an apostrophe and a hash into search, print and save checks.
void addCustomers(FixtureDb &db)
{
    db.addCustomer({"000001", "Müller", {}, "Hauptstr. 1", "52062", "Aachen"});
    db.addCustomer({"000002", "O'Brien", {}, {}, {}, "Zwickau"});
    db.addCustomer({"000003", "Schmidt", "Haus #12", {}, {}, "Mainz"});
    // Other helpers and tests also call reload after adding rows and before a list window is
    // opened on them.
    db.reload();
}

// Customers with every column filled, so a change shows only what was typed; tests filed
// under the first two and a new one of the first; inspectors and clients.
void addFullData(FixtureDb &db)
{
    // Customer rows are kunden#1 to #3 in this order. The tests below become pruefungen#1 and #2
    // (filed, 000001), #3 (new, 000001) and #4 (filed, 000002), which the expected change lists in
    // everyWriteChangesOnlyItsRows name.
    db.addCustomer({"000001", "Müller", "Gas", "Hauptstr. 1", "52062", "Aachen", "0241", "0242",
                    "11111111", "10101010"});
    db.addCustomer({"000002", "O'Brien", "Heizung", "Ring 2", "08056", "Zwickau", "0375",
                    "0376", "22222222", "20202020"});
    db.addCustomer({"000003", "Schmidt", "Haus #12", "Gasse 3", "55116", "Mainz", "06131",
                    "06132", "33333333", "30303030"});
    db.addTest({.kundenNr = "000001", .neu = false});
    db.addTest({.kundenNr = "000001", .neu = false});
    db.addTest({.kundenNr = "000001", .neu = true});
    db.addTest({.kundenNr = "000002", .neu = false});
    // The first list fills the inspectors as pruefer#1 to #3 and the second the clients as
    // auftraggeber#1 and #2, in the order given.
    db.addNames({"Anna", "Bert", "Carl"}, {"Stadtwerke", "Hausverwaltung"});
    db.reload();
}

} // namespace

// Each private slot is one test and each _data slot feeds its rows. Every test builds its own
// database and main window. The only state shared between tests is the StringTable language, which
// the tests that change it set back to "de".
class MasterListWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // One window per list kind: its menu item stays disabled until the window closes.
    void oneWindowPerKind()
    {
        FixtureDb db;
        Windows w(db);
        MasterListWindow *customers = w.open("mnuEditKunden");
        QVERIFY(customers);
        QCOMPARE(customers->windowTitle(), QStringLiteral("Liste aller Kunden"));
        QCOMPARE(customers->objectName(), QStringLiteral("frmKunden"));
        QCOMPARE(w.main.activeWindowKind(), WindowKind::Customers);
        // While the customer list is open its menu item is disabled, and the trigger that follows
        // must not add a second customer window.
        QVERIFY(!w.main.menuItem("mnuEditKunden")->isEnabled());
        w.main.menuItem("mnuEditKunden")->trigger();
        QCOMPARE(w.openKinds(), QList<WindowKind>{WindowKind::Customers});

        // Windows of other kinds open beside the first, each becoming the active child in turn.
        MasterListWindow *inspectors = w.open("mnuEditPruefer");
        QCOMPARE(inspectors->windowTitle(), QStringLiteral("Liste aller Prüfer"));
        MasterListWindow *clients = w.open("mnuEditAuftraggeber");
        QCOMPARE(clients->objectName(), QStringLiteral("frmAuftraggeber"));
        QCOMPARE(w.openKinds(), (QList<WindowKind>{WindowKind::Customers, WindowKind::Inspectors,
                                                    WindowKind::Clients}));
        // The client list's record set has a single field, matching the single label its entry
        // window shows.
        QCOMPARE(clients->adoctrl().fieldCount(), 1);
        QVERIFY(!customers->adoctrl().isOpen() || customers->adoPruef());

        // The list sits inside a QMdiSubWindow, its parent widget, and closing that sub-window
        // closes the list.
        customers->parentWidget()->close();
        // The menu item may be re-enabled only once events are processed, so the check polls
        // rather than testing at once.
        QTRY_VERIFY(w.main.menuItem("mnuEditKunden")->isEnabled());
        // Closing one list re-enables only its own menu item; the inspector list is still open.
        QVERIFY(!w.main.menuItem("mnuEditPruefer")->isEnabled());
        QVERIFY(w.open("mnuEditKunden"));
        // The reopened customer list plus the two lists still open make three windows.
        QCOMPARE(w.openKinds().size(), 3);
    }

    void toolbarState()
    {
        FixtureDb db;
        Windows w(db);
        // A list offers close, print, new, change and delete, while save, preview,
        // delete-measurements and export stay off.
        const ToolbarState state = w.open("mnuEditPruefer")->toolbarState();
        QVERIFY(state.Ende && state.Drucken && state.Neu && state.Aendern && state.Loeschen);
        QCOMPARE(state.DruckenStyle, int(ToolbarState::Plain));
        QVERIFY(!state.Speichern && !state.Vorschau && !state.LoeschMess && !state.Exportieren);
    }

    // The entry window builds one labelled box per column of the list.
    void entryWindowFields_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("customers") << "mnuEditKunden" << "Kunden - bearbeiten"
                                   << QStringList{"Kunden-Nr:", "Name1:", "Name2:", "Straße:",
                                                  "PLZ:", "Ort:", "Telefon:", "Fax:",
                                                  "Aktuelle Zähler-Nr:", "Zähler-Nr alt:"};
        QTest::newRow("inspectors") << "mnuEditPruefer" << "Prüfer - bearbeiten"
                                    << QStringList{"Name:"};
        QTest::newRow("clients") << "mnuEditAuftraggeber" << "Auftraggeber - bearbeiten"
                                 << QStringList{"Auftraggeber:"};
    }
    // QCOMPARE inside the runner returns only from the lambda, so ran confirms the entry window
    // was reached at all.
    void entryWindowFields()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        FixtureDb db;
        Windows w(db);
        MasterListWindow *window = w.open(menuItem.toLatin1().constData());
        bool ran = false;
        window->setEntryRunner([&](MasterDataEntryDialog &entry) {
            ran = true;
            QCOMPARE(entry.windowTitle(), caption);
            QStringList texts;
            // The labels must come in the column order of the list, one per column.
            for (QLabel *label : entry.lblFeld())
                texts << label->text();
            QCOMPARE(texts, labels);
            // Only the first box is checked for its 255-character limit.
            QCOMPARE(entry.TextFeld().first()->maxLength(), 255);
            // A new entry hides the delete button; editCurrentRow shows it is visible when an
            // existing record is opened.
            QVERIFY(entry.deleteButton()->isHidden()); // new entry
            // The save button is the default, so Enter in the entry window saves.
            QVERIFY(entry.saveButton()->isDefault());
        });
        window->CLICK_NEU();
        QVERIFY(ran);
    }

    // The entry window's checks: a refusal keeps the window open with the message, a save
    // closes it and the list shows the entry.
    void entryWindowChecks_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownAfter"); // key box after the click
        // The typed " 42 " is trimmed and padded with zeros to six digits, and the box shows
        // "000042" after saving.
        QTest::newRow("customer saved") << "mnuEditKunden" << " 42 " << "" << "000042";
        // Spaces alone count as empty; the refusal leaves the box as typed.
        QTest::newRow("empty customer number") << "mnuEditKunden" << "  "
                                               << "Bitte geben Sie eine Kunden-Nr ein." << "  ";
        // "1" is padded to "000001", which addCustomers already created, so the duplicate check
        // runs on the padded number; the box keeps that padded form even though saving is refused.
        QTest::newRow("duplicate after the zeros")
            << "mnuEditKunden" << "1"
            << "Die Kunden-Nr ist schon vorhanden.\r\n\r\nBitte vergeben Sie eine andere "
               "Kunden-Nr." << "000001";
        // Inspector names are stored as typed, with no padding.
        QTest::newRow("inspector saved") << "mnuEditPruefer" << "Eva" << "" << "Eva";
        QTest::newRow("empty inspector") << "mnuEditPruefer" << ""
                                         << "Bitte geben Sie einen Prüfer ein." << "";
        QTest::newRow("empty client") << "mnuEditAuftraggeber" << ""
                                      << "Bitte geben Sie einen Auftraggeber ein." << "";
    }
    // Opens the list, types one value into the first box of a new entry and clicks save. The test
    // then checks the box's text, the dialog's result, the messages shown, the record count and
    // the database changes.
    void entryWindowChecks()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shownAfter);
        FixtureDb db;
        addCustomers(db);
        RecordingMessageBoxes boxes;
        Windows w(db);
        MasterListWindow *window = w.open(menuItem.toLatin1().constData());
        // Counted after the window opens, so only the save itself can change the count.
        const int before = window->adoctrl().recordCount();
        // The snapshot is taken after the list has opened, so anything written while opening it
        // does not appear among the changes.
        const DatabaseSnapshot snapshot(db.session.dbConnection);
        window->setEntryRunner([&](MasterDataEntryDialog &entry) {
            entry.TextFeld().first()->setText(typed);
            entry.saveButton()->click();
            QCOMPARE(entry.TextFeld().first()->text(), shownAfter);
            // A refusal leaves the dialog open with result 0, the value of QDialog::Rejected; only
            // a save accepts it.
            QCOMPARE(entry.result(), message.isEmpty() ? int(QDialog::Accepted) : 0);
        });
        window->CLICK_NEU();
        QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(window->adoctrl().recordCount(), before + (message.isEmpty() ? 1 : 0));
        // A refusal writes nothing; a save adds the one row and changes no other.
        const QStringList changes = snapshot.changes();
        QCOMPARE(changes.size(), message.isEmpty() ? 1 : 0);
        if (message.isEmpty()) {
            QVERIFY(column(window, 0).contains(shownAfter));
            // A saved row is reported as a '+' line holding the quoted, trimmed value, as in the
            // added string of everyWriteChangesOnlyItsRows.
            QVERIFY2(changes.first().startsWith(u'+')
                         && changes.first().contains(u'\'' + shownAfter.trimmed() + u'\''),
                     qPrintable(changes.first()));
        }
    }

    // Every way of writing through a list, as a user takes it, changes exactly the rows it
    // names in the whole database: adding never touches the current or clicked entry.
    void everyWriteChangesOnlyItsRows_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QList<int>>("clicked"); // the row clicked, then rows marked with Shift
        QTest::addColumn<QString>("action");     // new, edit, delete (entry window), remove (list)
        QTest::addColumn<QStringList>("typed");  // texts for the first boxes; empty: unchanged
        QTest::addColumn<QStringList>("changes");
        // Only the number and the first name are typed, so every other column of the new customer
        // is stored as an empty string.
        const QString added = QStringLiteral(
            "+kunden ads_kundennr='000077' ads_name1='Neu' ads_name2='' ads_strasse='' "
            "ads_plz='' ads_ort='' ads_telefon='' ads_fax='' ads_zaehlernr='' "
            "ads_zaehlernralt=''");
        // With no row clicked the first entry is current, and a new customer must still leave it
        // untouched.
        QTest::newRow("new customer, first entry current")
            << "mnuEditKunden" << QList<int>{} << "new" << QStringList{" 77", "Neu"}
            << QStringList{added};
        // Both " 77" and "77 " trim and pad to '000077', so both rows expect the same insert.
        QTest::newRow("new customer, third entry clicked")
            << "mnuEditKunden" << QList<int>{2} << "new" << QStringList{"77 ", "Neu"}
            << QStringList{added};
        QTest::newRow("new inspector, second entry clicked")
            << "mnuEditPruefer" << QList<int>{1} << "new" << QStringList{"Eva"}
            << QStringList{"+pruefer pfu_name='Eva'"};
        QTest::newRow("new client") << "mnuEditAuftraggeber" << QList<int>{} << "new"
                                    << QStringList{"Gaswerk"}
                                    << QStringList{"+auftraggeber auftraggeber='Gaswerk'"};
        // Row 1 of the list sorted by number is 000002, kunden#2. The number is typed back
        // unchanged and the name's trailing space is trimmed, so only ads_name1 changes.
        QTest::newRow("customer's name changed")
            << "mnuEditKunden" << QList<int>{1} << "edit" << QStringList{"000002", "Obrien "}
            << QStringList{"~kunden#2 ads_name1: 'O'Brien' -> 'Obrien'"};
        // "5" pads to 000005, and all three tests of 000001, filed and new alike, take the new
        // number.
        QTest::newRow("customer renumbered with its tests")
            << "mnuEditKunden" << QList<int>{0} << "edit" << QStringList{"5"}
            << QStringList{"~kunden#1 ads_kundennr: '000001' -> '000005'",
                           "~pruefungen#1 pfg_kundennr: '000001' -> '000005'",
                           "~pruefungen#2 pfg_kundennr: '000001' -> '000005'",
                           "~pruefungen#3 pfg_kundennr: '000001' -> '000005'"};
        // Sorted Anna, Bert, Carl, row 2 is Carl, which is pruefer#3.
        QTest::newRow("inspector renamed") << "mnuEditPruefer" << QList<int>{2} << "edit"
                                           << QStringList{"Carla"}
                                           << QStringList{"~pruefer#3 pfu_name: 'Carl' -> 'Carla'"};
        // Deleting 000001 removes its filed tests #1 and #2; its new test #3 stays.
        QTest::newRow("customer deleted with its filed tests")
            << "mnuEditKunden" << QList<int>{0} << "delete" << QStringList{}
            << QStringList{"-kunden#1", "-pruefungen#1", "-pruefungen#2"};
        // The clients sort as Hausverwaltung, Stadtwerke, so row 1 is Stadtwerke, which was added
        // first as auftraggeber#1.
        QTest::newRow("client deleted") << "mnuEditAuftraggeber" << QList<int>{1} << "delete"
                                        << QStringList{} << QStringList{"-auftraggeber#1"};
        // Rows 1 and 2 are 000002 and 000003; only 000002 has a filed test, #4.
        QTest::newRow("two marked customers deleted from the list")
            << "mnuEditKunden" << QList<int>{1, 2} << "remove" << QStringList{}
            << QStringList{"-kunden#2", "-kunden#3", "-pruefungen#4"};
        QTest::newRow("two marked inspectors deleted from the list")
            << "mnuEditPruefer" << QList<int>{0, 1} << "remove" << QStringList{}
            << QStringList{"-pruefer#1", "-pruefer#2"};
    }
    // Runs each write path the way a user does: mouse click and Shift+Down to mark rows, then
    // Alt+N, Return or Delete on the grid. It then compares the snapshot's changes with the
    // expected list.
    void everyWriteChangesOnlyItsRows()
    {
        QFETCH(QString, menuItem);
        QFETCH(QList<int>, clicked);
        QFETCH(QString, action);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, changes);
        FixtureDb db;
        addFullData(db);
        RecordingMessageBoxes boxes;
        // One yes answer is queued for the delete question; questions are not part of texts(), so
        // the empty check on texts still holds.
        boxes.answers << true;
        Windows w(db);
        // The main window must be shown and active for the mouse and key events below to reach the
        // grid.
        w.main.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.main));
        MasterListWindow *window = w.open(qPrintable(menuItem));
        QTableView *grid = window->grid();
        // The first row clicked, the next ones marked with Shift and the arrow key.
        for (int i = 0; i < clicked.size(); ++i) {
            // Each step must leave the current row on the expected row, so a wrong starting click
            // or an extra move fails at once.
            if (i == 0) {
                const QRect cell = grid->visualRect(grid->model()->index(clicked.first(), 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
            }
            QCOMPARE(grid->currentIndex().row(), clicked.at(i));
        }
        // The snapshot is taken after marking, so only the write itself can show up in the
        // changes.
        const DatabaseSnapshot before(db.session.dbConnection);
        int entries = 0;
        window->setEntryRunner([&](MasterDataEntryDialog &entry) {
            ++entries;
            for (int i = 0; i < typed.size(); ++i)
                entry.TextFeld().at(i)->setText(typed.at(i));
            if (action == QLatin1String("delete"))
                entry.deleteButton()->click();
            else
                entry.saveButton()->click();
        });
        grid->setFocus();
        // In German Alt+N opens a new entry, Delete removes the marked rows without an entry
        // window, and Return opens the current row.
        if (action == QLatin1String("new"))
            QTest::keyClick(grid, Qt::Key_N, Qt::AltModifier);
        else if (action == QLatin1String("remove"))
            QTest::keyClick(grid, Qt::Key_Delete);
        else
            QTest::keyClick(grid, Qt::Key_Return);
        // Removing from the list must not open the entry window; every other path opens it exactly
        // once.
        QCOMPARE(entries, action == QLatin1String("remove") ? 0 : 1);
        QCOMPARE(boxes.texts(), QStringList{});
        QCOMPARE(before.changes(), changes);
        // The list shows what the database holds: one row per entry, none blank.
        const int listed = column(window, 0).size();
        // The table name comes from masterListInfo for the window's kind, so after any write the
        // list's row count equals the rows in its table.
        QCOMPARE(listed, db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1")
                                       .arg(QLatin1String(masterListInfo(window->listKind()).table)))
                             .toInt());
        QVERIFY(!column(window, 0).contains(QString()));
    }

    // Editing from the list: the entry window opens on the current row; a changed number
    // is saved and the customer's tests follow it.
    void editCurrentRow()
    {
        FixtureDb db;
        addCustomers(db);
        db.addTest({.kundenNr = "000002", .neu = false});
        RecordingMessageBoxes boxes;
        Windows w(db);
        MasterListWindow *window = w.open("mnuEditKunden");
        // Row 1 of the list sorted by number is 000002, O'Brien, which has the single test.
        window->grid()->setCurrentIndex(window->grid()->model()->index(1, 0));
        window->setEntryRunner([&](MasterDataEntryDialog &entry) {
            QVERIFY(!entry.deleteButton()->isHidden());
            QCOMPARE(entry.TextFeld().at(1)->text(), QStringLiteral("O'Brien"));
            // "7" is padded to 000007 on save, moving the customer to the end of the sorted list.
            entry.TextFeld().first()->setText(QStringLiteral("7"));
            entry.CLICK_SPEICHERN();
        });
        window->CLICK_AENDERN();
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(column(window, 0), (QStringList{"000001", "000003", "000007"}));
        // db.column reads every value of the column, so the single test must now carry the new
        // number.
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")), QVariantList{"000007"});
    }

    // The list opens sorted by its first column; the first click on that header sorts
    // ascending again, the second descending.
    void headerClicksSort()
    {
        FixtureDb db;
        // A lowercase "anna" sorts first, so the list orders names without regard to case.
        db.addNames({"Carl", "anna", "Bert"}, {});
        db.reload();
        Windows w(db);
        MasterListWindow *window = w.open("mnuEditPruefer");
        QCOMPARE(column(window, 0), (QStringList{"anna", "Bert", "Carl"}));
        // The header's signal is emitted directly, as a click on the first section would emit it.
        window->grid()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(column(window, 0), (QStringList{"anna", "Bert", "Carl"}));
        window->grid()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(column(window, 0), (QStringList{"Carl", "Bert", "anna"}));
    }

    void search()
    {
        FixtureDb db;
        addCustomers(db);
        RecordingMessageBoxes boxes;
        Windows w(db);
        MasterListWindow *window = w.open("mnuEditKunden");
        // The search button is enabled only while the search box holds text.
        QVERIFY(!window->searchButton()->isEnabled());
        // The apostrophe in the criterion must match "O'Brien" and no other customer.
        window->searchBox()->setText(QStringLiteral("O'Bri"));
        QVERIFY(window->searchButton()->isEnabled());
        window->searchButton()->click();
        QCOMPARE(column(window, 0), QStringList{"000002"});
        // While a filter is active the same button clears it, and the second click empties the box
        // and shows all rows again.
        QCOMPARE(window->searchButton()->text(), QStringLiteral("Kriterium löschen"));
        window->searchButton()->click();
        QCOMPARE(column(window, 0).size(), 3);
        QVERIFY(window->searchBox()->text().isEmpty());
        QCOMPARE(window->searchButton()->text(), QStringLiteral("Suchen"));
        QVERIFY(!window->searchButton()->isEnabled());

        // This criterion with an asterisk inside is rejected with a warning, and the list stays
        // unfiltered.
        window->searchBox()->setText(QStringLiteral("Ha*us"));
        // Return in the search box starts the search just as the button does.
        QTest::keyClick(window->searchBox(), Qt::Key_Return);
        QCOMPARE(boxes.texts(), QStringList{"Das Suchkriterium ist ungültig!"});
        QCOMPARE(boxes.shown.first().icon, MessageBoxes::Icon::Warning);
        QCOMPARE(column(window, 0).size(), 3);
        QCOMPARE(window->searchButton()->text(), QStringLiteral("Suchen"));
    }

    void deleteCustomers_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    // With nothing marked the current row is deleted after the question, with its filed
    // tests; its new test stays.
    void deleteCustomers()
    {
        // Customer 000001 gets two filed tests and one new test; "yes" and "no" decide the answer
        // to the delete question.
        QFETCH(bool, yes);
        FixtureDb db;
        addCustomers(db);
        db.addTest({.kundenNr = "000001", .neu = false});
        db.addTest({.kundenNr = "000001", .neu = false});
        db.addTest({.kundenNr = "000001", .neu = true});
        db.reload();
        RecordingMessageBoxes boxes;
        boxes.answers << yes;
        Windows w(db);
        MasterListWindow *window = w.open("mnuEditKunden");
        // Only the current index is set here, with no rows marked through the selection model.
        window->grid()->setCurrentIndex(window->grid()->model()->index(0, 0));
        QTest::keyClick(window->grid(), Qt::Key_Delete);
        QCOMPARE(boxes.questions, QStringList{"Sollen die markierten Kunden und alle "
                                              "zugehörigen Prüfungen gelöscht werden?"});
        // After a yes, one customer is gone and only its new test remains of the three.
        QCOMPARE(column(window, 0).size(), yes ? 2 : 3);
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")).size(), yes ? 1 : 3);
        // Whatever progress display the delete uses must be hidden again once it is done.
        QVERIFY(!w.main.progress().isShown());
    }

    void deleteInspectors()
    {
        FixtureDb db;
        db.addNames({"Anna", "Bert", "Carl"}, {});
        db.reload();
        RecordingMessageBoxes boxes;
        boxes.answers << true;
        Windows w(db);
        MasterListWindow *window = w.open("mnuEditPruefer");
        // Anna and Carl are marked through the selection model, leaving Bert unmarked between
        // them.
        for (int row : {0, 2})
            window->grid()->selectionModel()->select(window->grid()->model()->index(row, 0),
                                                     QItemSelectionModel::Select
                                                         | QItemSelectionModel::Rows);
        window->CLICK_LOESCHEN();
        // Inspectors get a generic question that, unlike the customer one, mentions no tests.
        QCOMPARE(boxes.questions,
                 QStringList{"Sollen die markierten Datensätze gelöscht werden?"});
        QCOMPARE(column(window, 0), QStringList{"Bert"});
    }

    // An empty list: new works; change, delete and print do nothing.
    void emptyList()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        // The print dialog is captured so the test can check it is never shown for an empty list.
        PdfPrintDialog dialog(db.dir.filePath(QStringLiteral("empty.pdf")));
        Windows w(db);
        // No clients are added, so the client list opens empty.
        MasterListWindow *window = w.open("mnuEditAuftraggeber");
        int entries = 0;
        window->setEntryRunner([&](MasterDataEntryDialog &) { ++entries; });
        window->CLICK_AENDERN();
        window->CLICK_LOESCHEN();
        window->CLICK_DRUCKEN();
        QCOMPARE(entries, 0);
        // With no rows, print does not even ask for a printer.
        QCOMPARE(dialog.asked, 0);
        QVERIFY(boxes.questions.isEmpty());
        window->CLICK_NEU();
        QCOMPARE(entries, 1);
    }

    // The list printed into a PDF: caption and date in the header, headings, every row in
    // the order of the last header click, the page footer.
    void printToPdf_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }
    // Prints a filtered, re-sorted customer list into a PDF and checks its text and page size.
    void printToPdf()
    {
        QFETCH(bool, landscape);
        if (!havePdfText())
            QSKIP("pdftotext is not installed");
        FixtureDb db;
        addCustomers(db);
        CapturingPresenter errors;
        const QString pdf = db.dir.filePath(QStringLiteral("list.pdf"));
        PdfPrintDialog dialog(pdf);
        dialog.landscape = landscape;
        Windows w(db);
        MasterListWindow *window = w.open("mnuEditKunden");
        window->searchBox()->setText(QStringLiteral("Müller"));
        // The filter leaves only Müller on screen, yet Zwickau and Mainz must appear in the PDF.
        window->searchButton()->click(); // the print still holds every customer
        // The record set's field index is used as the header section, so the grid columns follow
        // the record set's field order.
        const int ort = window->adoctrl().fieldIndex(QStringLiteral("Ort"));
        // The first click sorts Ort ascending and the second descending, giving Zwickau, Mainz,
        // Aachen, which the index checks below expect in the text.
        window->grid()->horizontalHeader()->sectionClicked(ort);
        window->grid()->horizontalHeader()->sectionClicked(ort);
        window->CLICK_DRUCKEN();
        QVERIFY2(errors.messages.isEmpty(), qPrintable(errors.messages.join(u'\n')));
        QCOMPARE(dialog.asked, 1);
        const QString text = pdfText(pdf);
        for (const char *expected : {"Liste aller Kunden", "Kunden-Nr", "Name1", "Straße",
                                     "Zähler-Nr alt", "Hauptstr. 1", "O'Brien", "Haus #12",
                                     "Seite", "1/1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The header date uses the system locale with fixedShortDateFormat.
        QVERIFY(text.contains(
            QLocale::system().toString(QDate::currentDate(), fixedShortDateFormat())));
        const qsizetype zwickau = text.indexOf(QStringLiteral("Zwickau"));
        const qsizetype mainz = text.indexOf(QStringLiteral("Mainz"));
        const qsizetype aachen = text.indexOf(QStringLiteral("Aachen"));
        QVERIFY(zwickau >= 0 && zwickau < mainz && mainz < aachen);
        // pdfinfo reports the page size in points; portrait is narrower than it is tall, and
        // landscape swaps the two numbers.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished();
        const QString pageSize = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(pageSize.contains(landscape ? QStringLiteral("842 x 595")
                                             : QStringLiteral("595 x 842")),
                 qPrintable(pageSize));
    }

    void cancelledPrintDialogPrintsNothing()
    {
        FixtureDb db;
        addCustomers(db);
        // No output file is given; only the dialog being asked once is checked.
        PdfPrintDialog dialog{QString()};
        Windows w(db);
        w.open("mnuEditKunden")->CLICK_DRUCKEN();
        QCOMPARE(dialog.asked, 1);
    }

    // Alt with a letter runs the command of the running language.
    void altShortcuts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("entryOpened");
        QTest::addColumn<int>("printed");
        QTest::newRow("German Alt+N opens a new entry") << "de" << true << 0;
        QTest::newRow("Hungarian Alt+N prints") << "hu" << false << 1;
    }
    // The language is set and column captions reloaded before the window is built, so its
    // shortcuts come from that language.
    void altShortcuts()
    {
        QFETCH(QString, language);
        QFETCH(bool, entryOpened);
        QFETCH(int, printed);
        FixtureDb db;
        StringTable::setLanguage(language);
        LoadColumnCaptions();
        addCustomers(db);
        PdfPrintDialog dialog{QString()};
        Windows w(db);
        w.main.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.main));
        MasterListWindow *window = w.open("mnuEditKunden");
        bool newEntry = false;
        window->setEntryRunner([&](MasterDataEntryDialog &entry) {
            // newEntry is true only when a new entry was opened; if the runner never runs it stays
            // false.
            newEntry = entry.deleteButton()->isHidden();
        });
        window->grid()->setFocus();
        QTest::keyClick(window->grid(), Qt::Key_N, Qt::AltModifier);
        // German is restored before the comparisons, because a failing QCOMPARE returns at once
        // and would otherwise leave the language changed for later tests.
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        QCOMPARE(newEntry, entryOpened);
        // In Hungarian, Alt+N triggers print, so the print dialog is asked once and no entry
        // opens.
        QCOMPARE(dialog.asked, printed);
    }

    // Double click and Enter open the current record in each list, as the Edit button does.
    void doubleClickAndEnterOpenTheRecord_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("customers") << "mnuEditKunden";
        QTest::newRow("inspectors") << "mnuEditPruefer";
        QTest::newRow("clients") << "mnuEditAuftraggeber";
    }
    void doubleClickAndEnterOpenTheRecord()
    {
        QFETCH(QString, menuItem);
        FixtureDb db;
        addCustomers(db);
        db.addNames({"Anna Prüfer", "Bernd Prüfer"}, {"Stadtwerke", "Hausverwaltung"});
        db.reload();
        Windows w(db);
        w.main.show();
        MasterListWindow *window = w.open(qPrintable(menuItem));
        QStringList opened;
        window->setEntryRunner([&opened](MasterDataEntryDialog &entry) {
            // Records "new" for a new entry, or else the first box's text, so a wrong row or a new
            // entry shows in the list.
            opened << (entry.deleteButton()->isHidden() ? "new" : entry.TextFeld()[0]->text());
        });
        // The values are read from the sorted model, so the expected text matches whichever record
        // each row shows.
        const QModelIndex second = window->grid()->model()->index(1, 0);
        const QString secondValue = second.data().toString();
        const QRect cell = window->grid()->visualRect(second);
        QTest::mouseDClick(window->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(opened, QStringList{secondValue});
        window->grid()->setCurrentIndex(window->grid()->model()->index(0, 0));
        QTest::keyClick(window->grid(), Qt::Key_Return);
        // Return and Enter each open the current row once, giving two more entries for the first
        // row.
        QTest::keyClick(window->grid(), Qt::Key_Enter);
        const QString firstValue = window->grid()->model()->index(0, 0).data().toString();
        QCOMPARE(opened, (QStringList{secondValue, firstValue, firstValue}));
    }

    // Closing the entry window with unsaved changes asks whether to save them: Yes saves, No
    // leaves the record as it was; Cancel and an unchanged window close without asking.
    void closingTheEntryWindowAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("byCancel");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("stored");
        QTest::newRow("changed, Yes") << true << true << false << 1 << "Meier";
        QTest::newRow("changed, No") << true << false << false << 1 << "Müller";
        QTest::newRow("changed, Cancel button") << true << true << true << 0 << "Müller";
        QTest::newRow("unchanged") << false << true << false << 0 << "Müller";
    }
    void closingTheEntryWindowAsksAboutUnsavedChanges()
    {
        QFETCH(bool, change);
        QFETCH(bool, answer);
        QFETCH(bool, byCancel);
        QFETCH(int, questions);
        QFETCH(QString, stored);
        FixtureDb db;
        addCustomers(db);
        RecordingMessageBoxes boxes;
        // A single answer is queued; only the Escape path with a change may use it.
        boxes.answers = {answer};
        Windows w(db);
        w.main.show();
        MasterListWindow *window = w.open("mnuEditKunden");
        window->grid()->setCurrentIndex(window->grid()->model()->index(0, 0));
        window->setEntryRunner([&](MasterDataEntryDialog &entry) {
            if (change)
                entry.TextFeld()[1]->setText(QStringLiteral("Meier"));
            if (byCancel)
                entry.findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"))->click();
            else
                QTest::keyClick(&entry, Qt::Key_Escape);
        });
        window->CLICK_AENDERN();
        QCOMPARE(boxes.questions.size(), questions);
        if (questions)
            QCOMPARE(boxes.questions[0], resString(TextId::AskSaveChanges));
        // The stored name is read straight from the table, so a save that the list does not show
        // still counts.
        QCOMPARE(db.scalar(QStringLiteral("SELECT ADS_Name1 FROM Kunden WHERE ADS_KundenNr = "
                                          "'000001'")).toString(),
                 stored);
    }

    // A list opens without saved values at a size that shows every column header whole; its
    // cells keep to one line; the widths the user leaves come back.
    void listOpensWithEveryHeaderWhole_data() { addLanguageRows(); }
    // Checks, for each language row, that the customer list opens wide enough for every header and
    // cell, and that a width changed by the user comes back after reopening.
    void listOpensWithEveryHeaderWhole()
    {
        QFETCH(QString, language);
        FixtureDb db;
        StringTable::setLanguage(language);
        LoadColumnCaptions();
        addCustomers(db);
        Windows w(db);
        w.main.resize(1600, 900);
        w.main.show();
        MasterListWindow *window = w.open("mnuEditKunden");
        QHeaderView *header = window->grid()->horizontalHeader();
        // Word wrap is off, so each cell stays on one line.
        QVERIFY(!window->grid()->wordWrap());
        for (int column = 0; column < header->count(); ++column) {
            // Each section must be at least as wide as both its header's hint and its cells'
            // content hint; the failure message names the header.
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(header->model()->headerData(column, Qt::Horizontal).toString()));
            const auto *view = static_cast<QAbstractItemView *>(window->grid());
            QVERIFY(header->sectionSize(column) >= view->sizeHintForColumn(column));
        }
        // The viewport must hold the whole header, so no column is cut off at the right.
        QVERIFY2(window->grid()->viewport()->width() >= header->length(),
                 qPrintable(QStringLiteral("%1 < %2").arg(window->grid()->viewport()->width())
                                .arg(header->length())));
        QVERIFY(window->width() > 256);

        // Column 1 is widened to 333 before closing, to check that this width is restored.
        header->resizeSection(1, 333);
        window->parentWidget()->close();
        // Deferred deletions are processed so the closed window is gone before the list is
        // reopened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = w.open("mnuEditKunden");
        QCOMPARE(window->grid()->horizontalHeader()->sectionSize(1), 333);
        // German is restored so later tests start with German captions.
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
    }

    // A picture of the customer list; saved when LUMETRA4_SCREENSHOTS names a folder.
    void screenshot()
    {
        FixtureDb db;
        // Five customers, some with trailing fields left out, give the picture a mix of filled and
        // empty columns.
        db.addCustomer({"000042", "Bäckerei Sommer", "Inh. Eva Sommer", "Lindenallee 4",
                        "50667", "Köln", "0221 123456", "0221 123457", "81234567", "71234567"});
        db.addCustomer({"000043", "Stadtwerke Nord", {}, "Am Hafen 12", "20457", "Hamburg",
                        "040 998877", {}, "80011223"});
        db.addCustomer({"000107", "Hausverwaltung O'Neill", "z. Hd. Herrn Brandt",
                        "Ringstraße 7", "80331", "München", "089 445566", {}, "82345678",
                        "72345678"});
        db.addCustomer({"001234", "Gasthof Zur Linde", {}, "Dorfplatz 1", "94032", "Passau",
                        "0851 7788", "0851 7789", "83456789"});
        db.addCustomer({"004711", "Müller & Söhne", "Heizungsbau", "Industriestr. 23", "70173",
                        "Stuttgart", "0711 334455", {}, "84567890", "74567890"});
        db.reload();
        Windows w(db);
        w.main.resize(1100, 640);
        w.main.show();
        MasterListWindow *window = w.open("mnuEditKunden");
        // The sub-window and columns are sized for the picture, and row 2 of the sorted list,
        // 000107, is selected so a selected row shows.
        window->parentWidget()->resize(1060, 480);
        window->grid()->resizeColumnsToContents();
        window->grid()->selectionModel()->select(window->grid()->model()->index(2, 0),
                                                 QItemSelectionModel::Select
                                                     | QItemSelectionModel::Rows);
        const QPixmap picture = w.main.grab();
        QVERIFY(!picture.isNull());
        // Without the environment variable the picture is only checked to be non-null and is not
        // written.
        const QString folder = qEnvironmentVariable("LUMETRA4_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(picture.save(folder + QStringLiteral("/customer-list.png")));
    }
};

// QTEST_MAIN creates the application and runs every test slot. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(MasterListWindowTest)
#include "MasterListWindowTest.moc"
