/*
 * Qt Test cases that drive a new tests window inside the program's main window, working on a
 * fixture database. Each test follows the same order: seed customers and tests through FixtureDb,
 * call reload (or OpenRecordsets after a language switch), and only then build Windows. It then
 * acts on the window through grid selection, direct slot calls, menu items or tool buttons.
 * Dialogs are handed to lambdas through setDialogRunner, and message boxes are answered from the
 * queue in RecordingMessageBoxes. Results are checked on both sides: the grid model through
 * Windows::column, and the database through db.column, db.scalar or a DatabaseSnapshot diff. Tests
 * that switch the string table language set German again afterwards.
 */
#include "support/NewTestsFixture.h"
#include "widgets/GridMultiSelection.h"
#include "app/MainWindow.h"
#include "settings/IniFile.h"
#include "database/Recordset.h"
#include "panels/TestDataView.h"
#include "newtests/FileTestUnderCustomer.h"
#include "newtests/FilingDialog.h"
#include "newtests/NewTestsWindow.h"
#include "newtests/TestEditDialog.h"
#include "panels/CurveChartView.h"
#include "support/CapturingPresenter.h"
#include "support/DatabaseSnapshot.h"
#include "support/LanguageRows.h"
#include "support/RecordingMessageBoxes.h"
#include "support/WindowTestSetup.h"
#include "model/NotMeasured.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace NewTestsFixture;

namespace {

// The program's main window around a new tests window on the fixture's database.
struct Windows : WindowTestSetup
{
    // The base class takes the fixture's directory; ini and main used below are members it
    // provides.
    explicit Windows(FixtureDb &db)
        : WindowTestSetup(db.dir.path())
    {
        // The window is built on the fixture session as it stands at this moment, which is why
        // every test finishes seeding and reloading before constructing Windows.
        window = new NewTestsWindow(db.session, ini, main);
        main.openChild(window, nullptr);
    }

    // Looks up the column by its caption through adoPruef().fieldIndex, then reads each row's
    // display text from the grid's model. Because it reads the view's model rather than the
    // recordset, the list follows the grid's current sort order, for example "42, M1, M2, M3"
    // after a header click.
    QStringList column(const QString &caption)
    {
        QStringList texts;
        const int c = window->adoPruef().fieldIndex(caption);
        auto *model = window->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, c).data().toString();
        return texts;
    }

    // Clears the selection and then adds each listed row as a whole row, so rows {0, 2} leave row
    // 1 unmarked. The current index is left where it was.
    void select(const QList<int> &rows)
    {
        window->grid()->clearSelection();
        for (int row : rows)
            window->grid()->selectionModel()->select(
                window->grid()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // NoUpdate moves only the current index and leaves the selection alone. The data tab follows
    // this current row.
    void setCurrent(int row)
    {
        window->grid()->selectionModel()->setCurrentIndex(
            window->grid()->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }

    // Set once in the constructor and shown through main.openChild.
    NewTestsWindow *window;
};

// Customers with every column filled (one imported without leading zeros), a filed test and
// new tests of every kind of number.
void addFilingData(FixtureDb &db)
{
    // Customers take their fields in this order: number, names, street, postcode, city, phone,
    // fax, meter number and old meter number. Customer #2 (000042) is the one whose meter number
    // the "meter number replaced" case rewrites.
    db.addCustomer({"004711", "Müller Gas", "A", "Hauptstr. 1", "52062", "Aachen", "1", "2",
                    "11111111", "10101010"});
    db.addCustomer({"000042", "Weber", "B", "Ring 2", "08056", "Zwickau", "3", "4", "22222222",
                    "20202020"});
    db.addCustomer({"4712", "Import", "C", "Weg 3", "55116", "Mainz", "5", "6", "33333333",
                    "30303030"});
    db.addNames({"Anna"}, {"Stadtwerke"});
    // Every seeded test shares remark "alt", inspector "Bert" and client "Gaswerk", so the edit
    // case can show all three fields changing.
    const auto test = [&db](const char *kundenNr, const char *meter, bool neu) {
        db.addTest({.kundenNr = kundenNr, .zaehlerNr = meter, .bemerkung = "alt",
                    .pruefer = "Bert", .auftraggeber = "Gaswerk", .neu = neu});
    };
    // Tests get ids #1 to #5 in this insertion order, and the expected change strings in
    // everyWriteChangesOnlyItsRows refer to them by these ids.
    test("000042", "99999999", true);  // #1: a number and another meter number
    test("M0815", "00000000", true);   // #2: only a measurement number
    test("004712", "00000000", true);  // #3: the imported customer's number with zeros
    test("004711", "11111111", false); // #4: filed
    test("4711", "11111111", true);    // #5: a customer's number without its zeros
    // Reloads the session so the new rows are visible to a window built afterwards.
    db.reload();
}

// Finds a widget by its object name and stops the whole run with qFatal when there is none. A
// renamed widget then fails loudly instead of being dereferenced as null.
template<typename T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromUtf8(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

} // namespace

// Each private slot is a test case; slots ending in _data supply the rows for the test of the same
// name.
class NewTestsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Headers are whole ("Mess-Nr (M) / Kunden-Nr", "Current Meter Number") and dates stay on
    // one line, in every language.
    void columnsFitHeaderAndValues_data() { addLanguageRows(); }
    // For each language, a test with a long measurement number and a long meter number is listed.
    // Every visible column must be at least as wide as its header's size hint and as its content's
    // size hint.
    void columnsFitHeaderAndValues()
    {
        QFETCH(QString, language);
        FixtureDb db;
        StringTable::setLanguage(language);
        LoadColumnCaptions();
        // The long numbers widen the content hint, so a column sized only to its header would fail
        // the second check.
        db.addTest({.kundenNr = "M123456789", .zaehlerNr = "12345678901234"});
        // The recordsets are reopened after the language switch so their field names are the new
        // captions that fieldIndex and the header show.
        db.session.OpenRecordsets(); // with this language's captions
        Windows w(db);
        QTableView *grid = w.window->grid();
        QHeaderView *header = grid->horizontalHeader();
        QVERIFY(!grid->wordWrap());
        int shown = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            ++shown;
            const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(language + u' ' + caption));
            // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, so the
            // call goes through the base class.
            const auto *view = static_cast<QAbstractItemView *>(grid);
            QVERIFY2(header->sectionSize(column) >= view->sizeHintForColumn(column),
                     qPrintable(language + u' ' + caption));
        }
        // Guards against a grid that hides nearly everything and so passes the width checks
        // trivially.
        QVERIFY(shown >= 4);
        // Sets German and its captions again so later tests, which compare German texts, start
        // from the default.
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
    }

    void listsNewTestsWithFindingsAndCurves()
    {
        FixtureDb db;
        // Only the first test has curves. The third is not new (neu = false), so the list holds
        // two rows, M1 and M2.
        db.addTest({.kundenNr = "M1", .befund = 2, .druckkurve = pressureCurve,
                    .flusskurve = flowCurve});
        db.addTest({.kundenNr = "M2", .pruefart = 3, .befund = 255, .fliessdruck = 23.0,
                    .ruhedruck = double(NotMeasured), .savDruck = 70.0, .nullabschluss = 0,
                    .gmSicherung = 3});
        db.addTest({.kundenNr = "4711", .neu = false});
        db.reload();
        Windows w(db);
        QCOMPARE(w.column(columnCaption(ColumnId::TestCustomerNumber)), (QStringList{"M1", "M2"}));
        // A finding of 2 is listed as "nOK", while the finding 255 of the second test is listed as
        // empty text.
        QCOMPARE(w.column(columnCaption(ColumnId::Finding)), (QStringList{"nOK", ""}));
        // The date with its century and seconds, so tests of one minute stay apart.
        QCOMPARE(w.column(columnCaption(ColumnId::TestDate)),
                 (QStringList{"06.05.2024 09:30:00", "06.05.2024 09:30:00"}));
        QCOMPARE(w.column(columnCaption(ColumnId::TestKind)),
                 (QStringList{"Gebrauchsfähigkeitsprüfung", "Reglerprüfung"}));
        QTableView *grid = w.window->grid();
        const int kundenNr = w.window->adoPruef().fieldIndex(
            columnCaption(ColumnId::TestCustomerNumber));
        QCOMPARE(grid->model()->headerData(kundenNr, Qt::Horizontal).toString(),
                 QStringLiteral("Mess-Nr (M) / Kunden-Nr"));
        // The pressure curve is a column of the recordset but is hidden in the grid.
        QVERIFY(grid->isColumnHidden(
            w.window->adoPruef().fieldIndex(columnCaption(ColumnId::PressureCurve))));
        // Filing is enabled while the list tab is showing; the checks after the tab switch expect
        // it to be disabled on the data tab.
        QVERIFY(w.main.toolButton(QStringLiteral("Einpflegen"))->isEnabled());

        // Tab 1 is the data tab, with the two curve charts, the no-data label and the
        // TestDataView.
        auto *tabs = child<QTabWidget>(w.window, "SSTab1");
        tabs->setCurrentIndex(1);
        auto *pressure = child<CurveChartView>(w.window, "ChartDruck");
        auto *flow = child<CurveChartView>(w.window, "ChartFluss");
        QVERIFY(!pressure->isHidden());
        QVERIFY(!flow->isHidden());
        QCOMPARE(pressure->chart().title, QStringLiteral("Druckkurve"));
        QCOMPARE(flow->chart().valueAxisTitle, QStringLiteral("l / h"));
        // The seeded pressure curve must yield at least eight points.
        QVERIFY(pressure->chart().points.size() >= 8);
        QVERIFY(child<QLabel>(w.window, "lblNoData")->isHidden());
        QVERIFY(w.window->findChild<TestDataView *>()->texts().contains(QStringLiteral("nOK")));
        QVERIFY(!w.main.toolButton(QStringLiteral("Einpflegen"))->isEnabled());

        // A regulator test without curves: no chart, the not-measured value stays empty.
        tabs->setCurrentIndex(0);
        // The current row is changed while the list tab is showing and the data tab is opened
        // afterwards, so the data tab has to follow the current row when it is shown.
        w.setCurrent(1);
        tabs->setCurrentIndex(1);
        QVERIFY(pressure->isHidden());
        QVERIFY(!child<QLabel>(w.window, "lblNoData")->isHidden());
        const QStringList texts = w.window->findChild<TestDataView *>()->texts();
        const int ruhedruck = int(texts.indexOf(QStringLiteral("Ruhedruck:")));
        // The rest pressure was stored as NotMeasured, so the label is followed by two empty texts
        // rather than a number.
        QCOMPARE(texts.mid(ruhedruck, 3), (QStringList{"Ruhedruck:", "", ""}));
        QVERIFY(texts.contains(QStringLiteral("GM-Sicherung:")));
        QVERIFY(texts.contains(QStringLiteral("fehlt")));
    }

    // The answer given to the one question about replacing the customer's meter number. With Yes,
    // customer 42's stored "1111" becomes the test's "4711"; with No it stays "1111".
    void automaticFilingFromTheWindow_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("meterAfter");
        QTest::newRow("Yes") << true << "4711";
        QTest::newRow("No") << false << "1111";
    }
    void automaticFilingFromTheWindow()
    {
        QFETCH(bool, answer);
        QFETCH(QString, meterAfter);
        FixtureDb db;
        RecordingMessageBoxes boxes;
        boxes.answers << answer;
        // The ninth field is the meter number, so customer 42 starts with meter number "1111",
        // which differs from its test's "4711" and causes the question.
        db.addCustomer({"42", "Eindeutig", {}, {}, {}, {}, {}, {}, "1111"});
        // Customer numbers 123 and 1234 are both present for the test filed under "123".
        db.addCustomer({"123", "Erster"});
        db.addCustomer({"1234", "Zweiter"});
        db.addTest({.kundenNr = "42", .zaehlerNr = "4711"});
        db.addTest({.kundenNr = "123"});
        db.addTest({.kundenNr = "M5"});
        db.reload();
        Windows w(db);
        auto *counted = w.window->findChild<QLabel *>(QStringLiteral("lblAnzahl"));
        QCOMPARE(counted->text(), QStringLiteral("Prüfungen: 3"));
        // Marks the tests of 42 and 123; M5 is left unmarked.
        w.select({0, 1});
        w.window->CLICK_EINPFLEGEN_AUTOMATISCH();
        // Exactly one question is asked, the one for customer 42.
        QCOMPARE(boxes.questions.size(), 1);
        // Values come in insertion order: only the test of 42 is filed, while the marked test of
        // 123 and the unmarked M5 stay new.
        QCOMPARE(db.column("PFG_NeuePruefung"), (QVariantList{0, 1, 1}));
        QCOMPARE(db.scalar("SELECT ADS_ZaehlerNr FROM Kunden WHERE ADS_KundenNr = '42'")
                     .toString(), meterAfter);
        // The list shows what remains new.
        QCOMPARE(w.column(columnCaption(ColumnId::TestCustomerNumber)), (QStringList{"123", "M5"}));
        // The count label is refreshed along with the list, from 3 to 2.
        QCOMPARE(counted->text(), QStringLiteral("Prüfungen: 2"));
    }

    // Read again after automatic filing, the list keeps the order the user clicked, and the
    // next click on that header turns it.
    void orderOutlivesAutomaticFiling()
    {
        // Customer 42 is the only customer, so of the four tests only its test can be filed
        // automatically.
        FixtureDb db;
        RecordingMessageBoxes boxes;
        db.addCustomer({"42", "Eindeutig"});
        for (const char *number : {"M3", "42", "M1", "M2"})
            db.addTest({.kundenNr = number});
        db.reload();
        Windows w(db);
        // The main window is shown so the header has a layout whose section positions a mouse
        // click can hit.
        w.main.show();
        const QString caption = columnCaption(ColumnId::TestCustomerNumber);
        QHeaderView *header = w.window->grid()->horizontalHeader();
        const int column = w.window->adoPruef().fieldIndex(caption);
        // Clicks inside the section of the customer number column at offset x from its left edge,
        // halfway down the header.
        const auto clickHeader = [header, column](int x) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + x,
                                     header->height() / 2));
        };
        clickHeader(header->sectionSize(column) * 3 / 4);
        // The first click sorts ascending: "42" comes before the "M" numbers.
        QCOMPARE(w.column(caption), (QStringList{"42", "M1", "M2", "M3"}));
        w.select({0});
        w.window->CLICK_EINPFLEGEN_AUTOMATISCH();
        // After filing, the list is read again but keeps the ascending order, with 42 gone.
        QCOMPARE(w.column(caption), (QStringList{"M1", "M2", "M3"}));
        // The second click on the same header reverses the order, so the sort state survived the
        // reload.
        clickHeader(header->sectionSize(column) / 4);
        QCOMPARE(w.column(caption), (QStringList{"M3", "M2", "M1"}));
    }

    // Every write of the new tests window, taken as a user takes it, changes exactly the rows
    // it names in the whole database.
    void everyWriteChangesOnlyItsRows_data()
    {
        // Rows must sit next to each other in the grid in this order, because the test marks them
        // with Shift+Down from the first one.
        QTest::addColumn<QStringList>("marked"); // customer numbers of the rows marked, in order
        // Chooses how the write is started and what the dialog runner does: "file existing", "file
        // new", "file automatically", "edit", "delete" or "delete marked".
        QTest::addColumn<QString>("command");
        // Answers queued for the message box questions; an empty list means no question is
        // answered.
        QTest::addColumn<QList<bool>>("answers");
        // The exact list of DatabaseSnapshot changes, "~table#id field: old -> new" for an update,
        // "+table fields" for an insert and "-table#id" for a delete. Any other changed row makes
        // the comparison fail.
        QTest::addColumn<QStringList>("changes");
        // With Yes, customer #2's meter number becomes the test's 99999999, and the former
        // 22222222 moves into the old meter number column, pushing out 20202020.
        QTest::newRow("by hand, meter number replaced")
            << QStringList{"000042"} << "file existing" << QList<bool>{true}
            << QStringList{"~kunden#2 ads_zaehlernr: '22222222' -> '99999999', ads_zaehlernralt: "
                           "'20202020' -> '22222222'",
                           "~pruefungen#1 pfg_neuepruefung: 1 -> 0"};
        QTest::newRow("by hand, meter number kept")
            << QStringList{"000042"} << "file existing" << QList<bool>{false}
            << QStringList{"~pruefungen#1 pfg_neuepruefung: 1 -> 0"};
        // The new customer gets number 6000 and name "Neu GmbH" from the dialog, and every other
        // column is stored as empty text.
        QTest::newRow("by hand under a new customer")
            << QStringList{"M0815"} << "file new" << QList<bool>{}
            << QStringList{"+kunden ads_kundennr='6000' ads_name1='Neu GmbH' ads_name2='' "
                           "ads_strasse='' ads_plz='' ads_ort='' ads_telefon='' ads_fax='' "
                           "ads_zaehlernr='' ads_zaehlernralt=''",
                           "~pruefungen#2 pfg_kundennr: 'M0815' -> '6000', pfg_neuepruefung: 1 -> 0"};
        // Test 004712 is filed under the customer imported as "4712", and the test takes the
        // customer's number as written there.
        QTest::newRow("automatically, leading zeros on the test")
            << QStringList{"004712"} << "file automatically" << QList<bool>{}
            << QStringList{"~pruefungen#3 pfg_kundennr: '004712' -> '4712', pfg_neuepruefung: "
                           "1 -> 0"};
        // Test 4711 is filed under customer 004711, so the test's number gains the customer's
        // leading zeros.
        QTest::newRow("automatically, leading zeros on the customer")
            << QStringList{"4711"} << "file automatically" << QList<bool>{}
            << QStringList{"~pruefungen#5 pfg_kundennr: '4711' -> '004711', pfg_neuepruefung: "
                           "1 -> 0"};
        // The dialog types " Stadtwerke" and "neu " with blanks, while the stored values have
        // none.
        QTest::newRow("test edited") << QStringList{"M0815"} << "edit" << QList<bool>{}
                                     << QStringList{"~pruefungen#2 pfg_pruefer: 'Bert' -> 'Anna', "
                                                    "pfg_auftraggeber: 'Gaswerk' -> 'Stadtwerke', "
                                                    "pfg_bemerkung: 'alt' -> 'neu'"};
        QTest::newRow("test deleted in the edit window")
            << QStringList{"004712"} << "delete" << QList<bool>{true}
            << QStringList{"-pruefungen#3"};
        // Tests #2 and #3 are next to each other in the grid, as the Shift+Down marking requires.
        QTest::newRow("two marked tests deleted")
            << QStringList{"M0815", "004712"} << "delete marked" << QList<bool>{true}
            << QStringList{"-pruefungen#2", "-pruefungen#3"};
    }
    void everyWriteChangesOnlyItsRows()
    {
        QFETCH(QStringList, marked);
        QFETCH(QString, command);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, changes);
        FixtureDb db;
        addFilingData(db);
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        boxes.answers = answers;
        Windows w(db);
        w.main.show();
        // Waits until the window is on screen so the mouse click lands on a laid-out grid.
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        QTableView *grid = w.window->grid();
        const QStringList numbers = w.column(columnCaption(ColumnId::TestCustomerNumber));
        // The first row clicked, the next ones marked with Shift and the arrow key.
        const QModelIndex first = grid->model()->index(int(numbers.indexOf(marked.first())), 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
        for (int i = 1; i < marked.size(); ++i) {
            QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
            // Each Shift+Down must land on the next marked number, which confirms the selection
            // spans exactly the marked rows.
            QCOMPARE(numbers.value(grid->currentIndex().row()), marked.at(i));
        }
        // The snapshot is taken after selecting and before the command, so the only changes it
        // records are the command's own writes.
        const DatabaseSnapshot before(db.session.dbConnection);
        // Every dialog opened by the command runs this lambda in place of user interaction, and
        // what it does depends on the command.
        w.window->setDialogRunner([&](QDialog &dialog) {
            if (command == QLatin1String("edit")) {
                child<QComboBox>(&dialog, "cbbPruefer")->setEditText(QStringLiteral("Anna"));
                child<QComboBox>(&dialog, "cbbAuftraggeber")->setEditText(
                    QStringLiteral(" Stadtwerke"));
                child<QLineEdit>(&dialog, "txtBemerkung")->setText(QStringLiteral("neu "));
                static_cast<TestEditDialog &>(dialog).cmdSpeichern();
            } else if (command == QLatin1String("delete")) {
                static_cast<TestEditDialog &>(dialog).cmdLoeschen();
            } else if (command == QLatin1String("file new")) {
                auto &filing = static_cast<FilingDialog &>(dialog);
                // Tab 0 is the new customer page: TextFeld0 holds the number and TextFeld1 the
                // first name.
                child<QTabWidget>(&filing, "SSTab1")->setCurrentIndex(0);
                child<QLineEdit>(&filing, "TextFeld0")->setText(QStringLiteral("6000"));
                child<QLineEdit>(&filing, "TextFeld1")->setText(QStringLiteral("Neu GmbH"));
                filing.cmdEinpflegenNeu();
            } else {
                // Reached for the remaining filing commands. The dialog's customer list must
                // already be narrowed to the single matching customer before the test is assigned
                // to it.
                auto &filing = static_cast<FilingDialog &>(dialog);
                QCOMPARE(filing.customerList().recordCount(), 1);
                filing.cmdEinpflegenZuordnen();
            }
        });
        const auto toolButton = [&w](const char *name) {
            return w.main.findChild<QToolButton *>(QString::fromUtf8(name));
        };
        // "file automatically" uses the automatic menu item, any other "file" command the manual
        // one, "delete marked" the LöschMess tool button, and "edit" and "delete" the Ändern
        // button.
        if (command == QLatin1String("file automatically"))
            w.main.menuItem(QStringLiteral("mnuPopPruefEinpflegenAutomatisch"))->trigger();
        else if (command.startsWith(QLatin1String("file")))
            w.main.menuItem(QStringLiteral("mnuPopPruefEinpflegenManuell"))->trigger();
        else if (command == QLatin1String("delete marked"))
            toolButton("LöschMess")->click();
        else
            toolButton("Ändern")->click();
        // No error may have been presented along the way.
        QCOMPARE(errors.messages, QStringList{});
        QCOMPARE(before.changes(), changes);
        // The list shows the tests that are still new, as the database holds them.
        QCOMPARE(w.window->adoPruef().recordCount(),
                 db.scalar(QStringLiteral("SELECT COUNT(*) FROM Pruefungen "
                                          "WHERE PFG_NeuePruefung = ?"), {true})
                     .toInt());
    }

    void fileByHandUnderFoundCustomer()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        // Only customer 42 matches the test, so the filing dialog's list narrows to one entry and
        // customer 7 is left out.
        db.addCustomer({"42", "Gefunden"});
        db.addCustomer({"7", "Anderer"});
        db.addTest({.kundenNr = "42"});
        db.reload();
        Windows w(db);
        bool onListTab = false;
        w.window->setDialogRunner([&](QDialog &dialog) {
            auto &filing = static_cast<FilingDialog &>(dialog);
            // The dialog must open on the list tab (index 1) when a matching customer exists.
            onListTab = child<QTabWidget>(&filing, "SSTab1")->currentIndex() == 1;
            QCOMPARE(filing.customerList().recordCount(), 1);
            QVERIFY(child<QLineEdit>(&filing, "TextFeld0")->text().isEmpty());
            filing.cmdEinpflegenZuordnen();
        });
        w.window->CLICK_EINPFLEGEN_MANUELL();
        QVERIFY(onListTab);
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{0});
        QCOMPARE(w.window->adoPruef().recordCount(), 0);
        // Filing under the found customer asks nothing and shows no box.
        QVERIFY(boxes.shown.isEmpty());
    }

    // Another copy of the program filed the test after this window read its list: filing it
    // by hand here is refused with the reason, and the list drops the test.
    void testFiledMeanwhileByAnotherCopy()
    {
        // Two customers exist; the other session files the test under the last one, 7, before this
        // window files it.
        FixtureDb db;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        db.addCustomer({"42", "Hier"});
        db.addCustomer({"7", "Dort"});
        db.addTest({.kundenNr = "42"});
        db.reload();
        Windows w(db);
        QCOMPARE(w.window->adoPruef().recordCount(), 1);

        // A second, independent session on the same database plays the other copy of the program.
        DatabaseSession other;
        openDatabaseConnection(other.dbConnection, db.connectionString);
        CheckDatabaseVersion(other);
        auto otherTests = other.rsPruefungen->clone();
        // The clone is filtered to new tests, so the other session's current test is the one test
        // the window lists.
        otherTests->setFilter(QStringLiteral("[%1] = TRUE").arg(columnCaption(ColumnId::NewTest)));
        auto otherCustomers = other.rsKunden->clone();
        // moveLast makes customer 7 the current customer, and the check on PFG_KundenNr below
        // confirms that choice.
        otherCustomers->moveLast();
        // The callback answers every question with false, and the filing must still succeed.
        QVERIFY(FileTestUnderCustomer(other.dbConnection, *otherTests, *otherCustomers,
                                      FilingVariant::FilingWindow,
                                      [](const QString &) { return false; }));

        // Assigns the test to whatever customer the dialog has current; the write must be refused
        // because the test is no longer new.
        w.window->setDialogRunner([&](QDialog &dialog) {
            static_cast<FilingDialog &>(dialog).cmdEinpflegenZuordnen();
        });
        w.window->CLICK_EINPFLEGEN_MANUELL();
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY2(errors.messages[0].contains(QStringLiteral("inzwischen von einer anderen Kopie")),
                 qPrintable(errors.messages[0]));
        // The other copy's filing remains and is not overwritten with 42.
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"7"});
        // After the refusal the list no longer shows the test.
        QCOMPARE(w.window->adoPruef().recordCount(), 0);
    }

    void fileByHandUnderNewCustomer()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        db.addCustomer({"42", "Vorhanden"});
        db.addTest({.kundenNr = "M1"});
        db.reload();
        Windows w(db);
        w.window->setDialogRunner([&](QDialog &dialog) {
            auto &filing = static_cast<FilingDialog &>(dialog);
            // With no matching customer, the dialog opens on the new customer page and shows the
            // highest existing number, 42.
            QCOMPARE(child<QTabWidget>(&filing, "SSTab1")->currentIndex(), 0);
            QCOMPARE(child<QLineEdit>(&filing, "txtLastKundenNr")->text(), QStringLiteral("42"));
            auto *number = child<QLineEdit>(&filing, "TextFeld0");
            // "0042" counts as a duplicate of "42", so leading zeros are ignored when comparing
            // numbers.
            number->setText(QStringLiteral("0042"));
            filing.cmdEinpflegenNeu();
            QCOMPARE(boxes.texts(),
                     QStringList{"Die Kunden-Nr \"42\" ist schon vorhanden.\n"
                                 "Bitte geben Sie eine andere Kunden-Nr ein."});
            // result 0 means the dialog has not been accepted or rejected and is still open.
            QCOMPARE(filing.result(), 0); // still open
            // A number made of zeros only shows no message and files nothing, as the unchanged box
            // count below shows.
            number->setText(QStringLiteral("000"));
            filing.cmdEinpflegenNeu(); // nothing happens
            QCOMPARE(boxes.shown.size(), 1);
            // Accepted, and stored with its leading zeros as typed, as the queries below check
            // with '0043'.
            number->setText(QStringLiteral("0043"));
            child<QLineEdit>(&filing, "TextFeld1")->setText(QStringLiteral("Neukunde"));
            filing.cmdEinpflegenNeu();
        });
        w.window->CLICK_EINPFLEGEN_MANUELL();
        QCOMPARE(db.scalar("SELECT ADS_Name1 FROM Kunden WHERE ADS_KundenNr = '0043'").toString(),
                 QStringLiteral("Neukunde"));
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"0043"});
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{0});
    }

    // Whatever is typed into the search, the customer that holds it literally is found and
    // nothing breaks.
    void searchTypedText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Each key holds a character that a LIKE pattern or SQL string could give special meaning
        // to. The expected customer holds the key literally, and customer 77 must never match.
        QTest::newRow("quote") << "O'Brien" << "3";
        QTest::newRow("star") << "1*3" << "1*3";
        QTest::newRow("question mark") << "1?3" << "1?3";
        QTest::newRow("hash") << "#12" << "4";
        QTest::newRow("brackets") << "[b]" << "5";
        QTest::newRow("unclosed bracket") << "[x" << "6";
    }
    void searchTypedText()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        FixtureDb db;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        for (const QStringList &customer :
             {QStringList{"1*3", "Stern"}, QStringList{"1?3", "Frage"},
              QStringList{"3", "O'Brien"}, QStringList{"4", "Haus #12"},
              QStringList{"5", "Ecke [b]"}, QStringList{"6", "Offen [x"},
              QStringList{"77", "Andere"}})
            db.addCustomer(customer);
        db.addTest({.kundenNr = "M1"});
        db.reload();
        Windows w(db);
        w.window->setDialogRunner([&](QDialog &dialog) {
            auto &filing = static_cast<FilingDialog &>(dialog);
            // The search runs on the list tab.
            child<QTabWidget>(&filing, "SSTab1")->setCurrentIndex(1);
            child<QLineEdit>(&filing, "txtSuchen")->setText(key);
            filing.cmdSuchen();
            QStringList numbers;
            // The list's first column holds the customer number.
            Recordset &list = filing.customerList();
            for (int row = 0; row < list.recordCount(); ++row)
                numbers << list.valueAt(row, 0).toString();
            QVERIFY2(numbers.contains(expected), qPrintable(numbers.join(u',')));
            QVERIFY(!numbers.contains(QStringLiteral("77")));
            // After a search the button's caption changes to "Kriterium löschen", and a second
            // click clears the criterion and brings back all seven customers.
            QCOMPARE(child<QPushButton>(&filing, "cmdSuchen")->text(),
                     QStringLiteral("Kriterium löschen"));
            filing.cmdSuchen(); // clears the search
            QCOMPARE(list.recordCount(), 7);
        });
        w.window->CLICK_EINPFLEGEN_MANUELL();
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(errors.messages.isEmpty());
        // The runner closes the dialog without filing, so the test stays new.
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{1}); // nothing filed
    }

    void mismatchOfCustomerAndMeterNumber()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        db.addCustomer({"7", "Sieben"});
        // Customer 9 holds meter number 5555, the meter of the test that is filed under customer
        // 7.
        db.addCustomer({"9", "Neun", {}, {}, {}, {}, {}, {}, "5555"});
        db.addTest({.kundenNr = "7", .zaehlerNr = "5555"});
        db.reload();
        Windows w(db);
        w.window->setDialogRunner([&](QDialog &dialog) {
            auto &filing = static_cast<FilingDialog &>(dialog);
            // Despite the mismatch, the dialog still opens, with the full list of both customers.
            QCOMPARE(filing.customerList().recordCount(), 2); // the full list
        });
        w.window->CLICK_EINPFLEGEN_MANUELL();
        QCOMPARE(boxes.shown.size(), 1);
        // One box is shown, naming both numbers in the message.
        QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("Kunden-Nr. (7) und Zähler-Nr. "
                                                              "(5555) der einzupflegenden")));
    }

    void editAndDeleteTest()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        db.addNames({"Meier", "Schulz"}, {"Stadtwerke"});
        db.addTest({.kundenNr = "M1", .befund = 4, .bemerkung = "alt"});
        db.addTest({.kundenNr = "M2"});
        db.reload();
        Windows w(db);
        w.window->setDialogRunner([&](QDialog &dialog) {
            // A finding of 4 is shown as "Messabbruch".
            QCOMPARE(child<QLineEdit>(&dialog, "txtBefund")->text(), QStringLiteral("Messabbruch"));
            QCOMPARE(child<QLineEdit>(&dialog, "txtPruefdatum")->text(),
                     QStringLiteral("06.05.2024 09:30:00"));
            auto *pruefer = child<QComboBox>(&dialog, "cbbPruefer");
            // The combo box holds an empty entry followed by the inspectors added through
            // addNames.
            QCOMPARE(pruefer->count(), 3); // the empty entry and both inspectors
            // Saved without the surrounding blanks.
            pruefer->setEditText(QStringLiteral(" Neuer Prüfer "));
            child<QLineEdit>(&dialog, "txtBemerkung")->setText(QString());
            static_cast<TestEditDialog &>(dialog).cmdSpeichern();
        });
        w.window->CLICK_AENDERN();
        // A NULL remark would turn the whole || expression into NULL, so "Neuer Prüfer|" proves
        // the cleared remark is stored as empty text.
        QCOMPARE(db.scalar("SELECT PFG_Pruefer || '|' || PFG_Bemerkung FROM Pruefungen "
                           "WHERE PFG_KundenNr = 'M1'").toString(),
                 QStringLiteral("Neuer Prüfer|"));
        QCOMPARE(w.column(columnCaption(ColumnId::Inspector)).first(),
                 QStringLiteral("Neuer Prüfer"));

        // Confirms the deletion question that cmdLoeschen asks.
        boxes.answers << true;
        w.window->setDialogRunner([](QDialog &dialog) {
            static_cast<TestEditDialog &>(dialog).cmdLoeschen();
        });
        w.window->CLICK_AENDERN();
        QCOMPARE(boxes.questions, QStringList{"Möchten Sie die Prüfung löschen?"});
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"M2"});
    }

    void deleteMarkedTests()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        for (const char *number : {"M1", "M2", "M3"})
            db.addTest({.kundenNr = number});
        db.reload();
        Windows w(db);
        // Marks M1 and M3 and leaves M2 unmarked.
        w.select({0, 2});
        // No answer is queued for this first question, and the count below shows nothing was
        // deleted.
        w.window->CLICK_LOESCHMESS(); // No
        QCOMPARE(db.column("PFG_KundenNr").size(), 3);
        boxes.answers << true;
        w.window->CLICK_LOESCHMESS();
        // Both clicks asked the question, one per click.
        QCOMPARE(boxes.questions.size(), 2);
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"M2"});
        QCOMPARE(w.column(columnCaption(ColumnId::TestCustomerNumber)), QStringList{"M2"});
    }

    void emptyListChangesNothing()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        // No tests are seeded, so every command below meets an empty list.
        Windows w(db);
        bool dialogShown = false;
        w.window->setDialogRunner([&](QDialog &) { dialogShown = true; });
        w.window->CLICK_AENDERN();
        w.window->CLICK_LOESCHMESS();
        w.window->CLICK_EINPFLEGEN_MANUELL();
        w.window->CLICK_EINPFLEGEN_AUTOMATISCH();
        // None of the four commands opens a dialog or asks a question when the list is empty.
        QVERIFY(!dialogShown);
        QVERIFY(boxes.questions.isEmpty());
        child<QTabWidget>(w.window, "SSTab1")->setCurrentIndex(1);
        // The data tab shows the no-data label when no test exists.
        QVERIFY(!child<QLabel>(w.window, "lblNoData")->isHidden());
    }

    // A picture of the window with a curve; saved when LUMETRA4_SCREENSHOTS names a folder.
    void screenshot()
    {
        // The first test has both curves and measured values, the second a pressure curve of
        // another kind of test.
        FixtureDb db;
        db.addTest({.kundenNr = "M0815", .druckkurve = pressureCurve, .flusskurve = flowCurve,
                    .leitungsVol = "12.5", .messzeit = "10", .refDruck = "23",
                    .leckrate = "0.8"});
        db.addTest({.kundenNr = "4711", .zaehlerNr = "12345678", .pruefart = 2, .befund = 1,
                    .druckkurve = pressureCurve});
        db.reload();
        Windows w(db);
        w.main.resize(1100, 800);
        w.main.show();
        // The resize goes to the window's parent inside the main window, so the picture shows the
        // child window at this size.
        w.window->parentWidget()->resize(1020, 700);
        child<QTabWidget>(w.window, "SSTab1")->setCurrentIndex(1);
        const QPixmap picture = w.main.grab();
        // The grab is checked even when no folder is given, so the drawing path runs on every run.
        QVERIFY(!picture.isNull());
        const QString folder = qEnvironmentVariable("LUMETRA4_SCREENSHOTS");
        // Without the variable no file is written.
        if (!folder.isEmpty())
            QVERIFY(picture.save(folder + QStringLiteral("/new-tests-window.png")));
    }

    // The data tab of a load test at 1050 mbar, German and English: measured values without
    // digit grouping. Saved as new-tests-data-1050mbar-<language>.png like the picture above.
    void screenshotOf1050Millibar_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("en") << "en";
    }
    void screenshotOf1050Millibar()
    {
        QFETCH(QString, language);
        FixtureDb db;
        StringTable::setLanguage(language);
        LoadColumnCaptions();
        db.addTest({.kundenNr = "4711", .pruefart = 1, // curve points in tenths of a millibar
                    .druckkurve = QStringLiteral("10510:10500:4:10510:10505:10502:10500:"),
                    .druck = 1050, .endDruck = 1050});
        // Reopened so the recordsets use the captions of the chosen language.
        db.session.OpenRecordsets(); // with this language's captions
        Windows w(db);
        w.main.resize(1100, 800);
        w.main.show();
        w.window->parentWidget()->resize(1020, 700);
        child<QTabWidget>(w.window, "SSTab1")->setCurrentIndex(1);
        const QPixmap picture = w.main.grab();
        // German is set again before any check, so a failing QVERIFY, which returns from the test
        // early, cannot leave English active for later tests.
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        QVERIFY(!picture.isNull());
        const QString folder = qEnvironmentVariable("LUMETRA4_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QVERIFY(picture.save(
                folder + QStringLiteral("/new-tests-data-1050mbar-%1.png").arg(language)));
        }
    }
};

QTEST_MAIN(NewTestsWindowTest)
#include "NewTestsWindowTest.moc"
