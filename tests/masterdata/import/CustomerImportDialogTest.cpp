/*
 * Drives CustomerImportDialog page by page after each test creates a FixtureDb with its own
 * directory, places a source file there and calls openSource before using the window. Widgets are
 * found by object name and driven by clicks, by emitting their signals, or through mapField, while
 * RecordingMessageBoxes and CapturingPresenter collect what would otherwise be shown. A text file
 * opens on the mapping page and a workbook on the table page.
 */
#include "ImportFixtures.h"

#include "masterdata/import/FieldListWidgets.h"
#include "masterdata/import/CustomerImportDialog.h"
#include "support/NewTestsFixture.h"
#include "support/CapturingPresenter.h"
#include "support/RecordingMessageBoxes.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace ImportFixtures;
using NewTestsFixture::FixtureDb;

// The assistant's pages offscreen: the order of the pages, the buttons on each, the mapping
// by drop, the sample rows, the import and its message.
class CustomerImportDialogTest : public QObject
{
    Q_OBJECT

    template<typename T>
    static T *child(CustomerImportDialog &window, const char *name)
    {
        // qFatal ends the whole run, not just this case, and names the widget that was not found.
        T *found = window.findChild<T *>(QString::fromUtf8(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

    static int customerCount(FixtureDb &db)
    {
        QSqlQuery query = db.session.dbConnection.select(
            QStringLiteral("SELECT COUNT(*) FROM Kunden"));
        query.next();
        return query.value(0).toInt();
    }

private slots:
    void textFileStartsOnMappingAndImports()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        const QString path = db.dir.filePath(QStringLiteral("Kunden.csv"));
        writeCsvUtf8Bom(path);
        CustomerImportDialog window(db.session, path, nullptr);
        QVERIFY(window.openSource());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A text file opens straight on the mapping page, so Back has no earlier page to return
        // to.
        QCOMPARE(window.page(), int(CustomerImportDialog::Mapping));
        auto *back = child<QPushButton>(window, "cmdZurück");
        auto *next = child<QPushButton>(window, "cmdWeiter");
        QVERIFY(!back->isEnabled());
        QVERIFY(!next->isEnabled()); // the customer number is not mapped yet
        auto *grid = child<QTableWidget>(window, "DataGrid1");
        // Three sample rows are shown; the cell at row 1, column 1 keeps the CSV's apostrophe and
        // double quotes as written.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("O'Brien \"Pub\""));
        QCOMPARE(child<QGroupBox>(window, "FrameGrid")->title(),
                 QStringLiteral("Tabelle: Kunden.csv (3 Beispieldatensätze)"));
        QVERIFY(child<QLabel>(window, "lblHinweis")->text().contains(
            QStringLiteral("Das Feld \"Kunden-Nr\" muss zugeordnet werden.")));

        // A source field dropped onto the Kunden-Nr entry maps it.
        auto *destinations = child<DestinationFieldList>(window, "lstvwDestFields");
        // Emitting fieldDropped does what a drop onto the list does; entry 7 is Kunden-Nr, and
        // mapping it is what enables Next.
        emit destinations->fieldDropped(7, QStringLiteral("KNR"));
        QCOMPARE(window.mapping().entries().at(7).source, QStringLiteral("KNR"));
        QCOMPARE(destinations->topLevelItem(7)->text(1), QStringLiteral("KNR"));
        QVERIFY(next->isEnabled());
        // mapField maps entry 0 directly; it is checked below to show that it survives going back.
        window.mapField(0, QStringLiteral("NAME"));

        next->click();
        QCOMPARE(window.page(), int(CustomerImportDialog::UpdateMethodPage));
        // On the last page Next becomes the finish button, and no update is the preselected
        // method.
        QCOMPARE(next->text(), QStringLiteral("Fertig stellen"));
        QVERIFY(child<QRadioButton>(window, "OptionNoUpdate")->isChecked());
        back->click(); // the mapping is kept
        QCOMPARE(window.page(), int(CustomerImportDialog::Mapping));
        QCOMPARE(next->text(), QStringLiteral("&Weiter >"));
        QCOMPARE(window.mapping().entries().at(0).source, QStringLiteral("NAME"));
        next->click();
        child<QRadioButton>(window, "OptionUpdate")->setChecked(true);
        // Finishing with update runs the import and accepts the dialog. From an empty table the
        // fixture gives 3, 1 and 1: 1001, 1002 and 1003 are added, the second 1001 row changes the
        // first, and the row without a number is not added.
        next->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
            "Datenimport erfolgreich abgeschlossen.\nNeu eingefügte Datensätze: 3\n"
            "Geänderte Datensätze: 1\nNicht eingefügte Datensätze: 1")});
        QCOMPARE(customerCount(db), 3);
    }

    void workbookStartsOnTablesAndClearsMappingOnReentry()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        const QString path = db.dir.filePath(QStringLiteral("kunden.xls"));
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("import/kunden.xls")), path));
        CustomerImportDialog window(db.session, path, nullptr);
        QVERIFY(window.openSource());
        // A workbook opens on the table page with its sheets listed by their $ names, and Next
        // waits for a choice.
        QCOMPARE(window.page(), int(CustomerImportDialog::Tables));
        auto *tables = child<QListWidget>(window, "ListTabellen");
        QCOMPARE(tables->count(), 2);
        QCOMPARE(tables->item(0)->text(), QStringLiteral("Kunden$"));
        QCOMPARE(tables->item(1)->text(), QStringLiteral("Daten$"));
        auto *next = child<QPushButton>(window, "cmdWeiter");
        QVERIFY(!next->isEnabled());
        QVERIFY(!child<QPushButton>(window, "cmdZurück")->isEnabled());
        // Emitting itemClicked selects the sheet as a click would.
        emit tables->itemClicked(tables->item(0));
        QVERIFY(next->isEnabled());
        next->click();
        QCOMPARE(window.page(), int(CustomerImportDialog::Mapping));
        window.mapField(7, QStringLiteral("KNR"));
        // Going back keeps the chosen sheet, so Next stays enabled on the table page.
        child<QPushButton>(window, "cmdZurück")->click();
        QCOMPARE(window.page(), int(CustomerImportDialog::Tables));
        QVERIFY(next->isEnabled());
        next->click();
        QVERIFY(!window.mapping().keyMapped()); // re-entering page 2 starts over
        // With the key unmapped again, Next is disabled, as on the first arrival.
        QVERIFY(!next->isEnabled());
    }

    void emptyTableAndUnreadableFile()
    {
        FixtureDb db;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        const QString empty = db.dir.filePath(QStringLiteral("leer.csv"));
        // A header line only, so the source has no data rows.
        writeFile(empty, "KNR;NAME\r\n");
        CustomerImportDialog window(db.session, empty, nullptr);
        QVERIFY(window.openSource());
        window.mapField(7, QStringLiteral("KNR"));
        // Two clicks go from mapping past the method page to finish; with no rows the import
        // reports an empty source instead of counts.
        child<QPushButton>(window, "cmdWeiter")->click();
        child<QPushButton>(window, "cmdWeiter")->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
            "Die Datenbank ist leer. Es wurden keine Datensätze importiert.")});

        const QString broken = db.dir.filePath(QStringLiteral("kaputt.xlsx"));
        // An .xlsx that is not a zip archive cannot be opened: openSource returns false and
        // exactly one error, naming the file, reaches the presenter.
        writeFile(broken, "kein Zip");
        CustomerImportDialog second(db.session, broken, nullptr);
        QVERIFY(!second.openSource());
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY(errors.messages.first().contains(QStringLiteral("kaputt.xlsx")));
    }

    void screenshotOfTheMappingPage()
    {
        FixtureDb db;
        const QString path = db.dir.filePath(QStringLiteral("Kunden.csv"));
        writeCsvUtf8Bom(path);
        CustomerImportDialog window(db.session, path, nullptr);
        QVERIFY(window.openSource());
        window.mapField(7, QStringLiteral("KNR"));
        window.mapField(0, QStringLiteral("NAME"));
        window.mapField(2, QStringLiteral("STRASSE"));
        window.mapField(3, QStringLiteral("PLZ"));
        window.mapField(4, QStringLiteral("ORT"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The picture is saved only when the docs directory set at build time exists; otherwise
        // the test only checks that the mapped page shows.
        const QString docs = QStringLiteral(LUMETRA4_DOCS_DIR);
        if (QDir(docs).exists())
            QVERIFY(window.grab().save(docs + QStringLiteral("/import-mapping.png")));
    }
};

QTEST_MAIN(CustomerImportDialogTest)
#include "CustomerImportDialogTest.moc"
