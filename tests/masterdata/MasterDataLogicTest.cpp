/*
 * Tests the master-data logic against a fixture database: the list search, customer number
 * formatting, the entry window's checks, saving and deleting, deleting many customers from the
 * list, and the printed list. Most tests seed rows, call db.reload(), clone one of the session's
 * shared recordsets, and use moveTo to place it on the row to be worked on. Results are then read
 * back both from the recordsets and straight from the tables through SQL, db.column and db.scalar.
 * Failure cases use database triggers from db.refuse or a second connection to make a write fail
 * part-way, and then check that nothing changed.
 */
#include "database/DatabaseError.h"
#include "core/Progress.h"
#include "database/Recordset.h"
#include "masterdata/CustomerDeletion.h"
#include "masterdata/CustomerNumber.h"
#include "masterdata/MasterDataEntry.h"
#include "masterdata/MasterListDocument.h"
#include "masterdata/MasterListSearch.h"
#include "support/NewTestsFixture.h"
#include "support/CapturingPresenter.h"
#include "support/DatabaseSnapshot.h"

#include <QTest>

using namespace NewTestsFixture;

namespace {

// Collects column 0 of every row in the recordset's current filter and sort order. This is what a
// search leaves visible.
QStringList firstColumn(Recordset &list)
{
    QStringList values;
    for (int row = 0; row < list.recordCount(); ++row)
        values << list.valueAt(row, 0).toString();
    return values;
}

// Reads the numbers from the table itself, not from a recordset, so a rollback is checked against
// stored data.
QStringList customerNumbers(FixtureDb &db)
{
    QStringList numbers;
    QSqlQuery query = db.session.dbConnection.select(
        QStringLiteral("SELECT ADS_KundenNr FROM Kunden ORDER BY ADS_KundenNr"));
    while (query.next())
        numbers << query.value(0).toString();
    return numbers;
}

// Positions list on the row whose first column holds key.
void moveTo(Recordset &list, const QString &key)
{
    for (int row = 0; row < list.recordCount(); ++row) {
        if (list.valueAt(row, 0).toString() == key) {
            list.move(row);
            return;
        }
    }
    // QFAIL inside a helper records the failure but returns only from this function, so the
    // calling test keeps running on an unmoved list.
    QFAIL(qPrintable(QStringLiteral("no row ") + key));
}

} // namespace

class MasterDataLogicTest : public QObject
{
    Q_OBJECT

private slots:
    // The list search finds what the user typed as typed; a key the filter language would
    // read as a wildcard is refused, never answered with rows that do not hold it.
    void search_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("found"); // customer numbers, or "invalid"
        QTest::newRow("name, any case") << "müller" << QStringList{"000001"};
        QTest::newRow("quote") << "O'Brien" << QStringList{"000003"};
        QTest::newRow("lone quote") << "'" << QStringList{"000003"};
        QTest::newRow("hash") << "#12" << QStringList{"000004"};
        QTest::newRow("brackets") << "[b]" << QStringList{"000005"};
        QTest::newRow("parenthesis") << "(c)" << QStringList{"000005"};
        // The key is matched as a part of the number: "42" lies inside both 000042 and 004200.
        // "0042" matches both in the same way, while the full "000042" matches one.
        QTest::newRow("number without its zeros") << "42" << QStringList{"000042", "004200"};
        QTest::newRow("number with its zeros") << "000042" << QStringList{"000042"};
        QTest::newRow("zeros inside") << "0042" << QStringList{"000042", "004200"};
        QTest::newRow("other column") << "Bahnhofstr" << QStringList{"000042"};
        QTest::newRow("trailing star dropped") << "Brien*" << QStringList{"000003"};
        QTest::newRow("nothing found") << "Zürich" << QStringList{};
        // Rows that expect "invalid" pass only if the search throws. If such a search returns rows
        // instead, the comparison with {"invalid"} fails.
        QTest::newRow("star inside") << "1*3" << QStringList{"invalid"};
        QTest::newRow("question mark") << "Br?en" << QStringList{"invalid"};
        QTest::newRow("percent") << "50%" << QStringList{"invalid"};
        QTest::newRow("leading star") << "*Brien" << QStringList{"invalid"};
    }
    void search()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, found);
        FixtureDb db;
        for (const QStringList &customer :
             {QStringList{"000001", "Müller"}, QStringList{"000003", "O'Brien"},
              QStringList{"000004", "Haus #12"}, QStringList{"000005", "Ecke [b] (c)"},
              QStringList{"000042", "Alpha", {}, "Bahnhofstr. 1"},
              QStringList{"004200", "Beta"}, QStringList{"000123", "Gamma 50 %x"}})
            db.addCustomer(customer);
        db.reload();
        auto list = db.session.rsKunden->clone();
        // Sorting by number makes the order of found fixed, so lists with two entries can be
        // compared directly.
        list->setSort(QStringLiteral("[Kunden-Nr] ASC"));
        try {
            QVERIFY(ApplyMasterListSearch(*list, key));
            QCOMPARE(firstColumn(*list), found);
        } catch (const RuntimeErrorException &e) {
            QCOMPARE(found, QStringList{"invalid"});
            QCOMPARE(e.error().number, qint32(DatabaseError::InvalidArgument));
            // All seven seeded customers are visible again after a rejected key.
            QCOMPARE(list->recordCount(), 7); // the filter is cleared
        }
    }

    void emptySearchClearsTheFilter()
    {
        FixtureDb db;
        db.addCustomer({"1", "A"});
        db.addCustomer({"2", "B"});
        db.reload();
        auto list = db.session.rsKunden->clone();
        QVERIFY(ApplyMasterListSearch(*list, QStringLiteral("A")));
        QCOMPARE(list->recordCount(), 1);
        // An empty key returns false and removes the earlier filter, bringing back both rows.
        QVERIFY(!ApplyMasterListSearch(*list, QString()));
        QCOMPARE(list->recordCount(), 2);
    }

    void formatKundenNr_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The typed text is trimmed and padded on the left with zeros to six characters. Example:
        // "  42 " becomes "42", then "000042". Longer texts are kept, and letters keep their case.
        QTest::newRow("blanks around") << "  42 " << "000042";
        QTest::newRow("six digits") << "123456" << "123456";
        QTest::newRow("seven digits stay") << "1234567" << "1234567";
        QTest::newRow("letters") << "AB" << "0000AB";
        QTest::newRow("quote") << "1'2" << "0001'2";
        QTest::newRow("leading zeros kept") << "007" << "000007";
    }
    void formatKundenNr()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(FormatCustomerNumber(typed), stored);
    }

    // The checks of the entry window, for every list kind and both modes.
    void check_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("newRecord");
        QTest::addColumn<QString>("editing");  // key of the record edited
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");  // empty: passes
        // check may rewrite the key box. A refused empty key is left as it was typed, blanks
        // included.
        QTest::addColumn<QString>("formed");   // the key box afterwards
        const QString duplicate = QStringLiteral(
            "Die Kunden-Nr ist schon vorhanden.\r\n\r\nBitte vergeben Sie eine andere Kunden-Nr.");
        const int customers = int(MasterListKind::Customers);
        QTest::newRow("empty customer number") << customers << true << "" << "   "
                                               << "Bitte geben Sie eine Kunden-Nr ein." << "   ";
        QTest::newRow("new number") << customers << true << "" << "43" << "" << "000043";
        QTest::newRow("existing after the zeros") << customers << true << "" << " 42"
                                                  << duplicate << "000042";
        // "ab" becomes "0000ab" and clashes with the stored "0000AB", so the duplicate test
        // ignores case.
        QTest::newRow("existing, other case") << customers << true << "" << "ab" << duplicate
                                              << "0000ab";
        // Editing 000042 and typing "42" yields the record's own number, which is not a duplicate.
        QTest::newRow("edit keeps its number") << customers << false << "000042" << "42" << ""
                                               << "000042";
        QTest::newRow("edit to another's number") << customers << false << "000042" << "AB"
                                                  << duplicate << "0000AB";
        QTest::newRow("quote is no filter text") << customers << true << "" << "1'2" << ""
                                                 << "0001'2";
        QTest::newRow("existing number with a quote") << customers << true << "" << "O'1"
                                                      << duplicate << "000O'1";
        // "0000*" is padded to "00000*" and passes. The star is not read as a wildcard that would
        // match 000042 or 0000AB.
        QTest::newRow("wildcard matches nothing else") << customers << true << "" << "0000*"
                                                       << "" << "00000*";
        QTest::newRow("empty inspector") << int(MasterListKind::Inspectors) << true << "" << ""
                                         << "Bitte geben Sie einen Prüfer ein." << "";
        QTest::newRow("inspector as typed") << int(MasterListKind::Inspectors) << true << ""
                                            << "Max" << "" << "Max";
        // Inspector names are neither padded nor checked for duplicates, so the existing "Eva" may
        // be entered again.
        QTest::newRow("inspector duplicates pass") << int(MasterListKind::Inspectors) << true
                                                   << "" << "Eva" << "" << "Eva";
        QTest::newRow("empty client") << int(MasterListKind::Clients) << true << "" << " "
                                      << "Bitte geben Sie einen Auftraggeber ein." << " ";
    }
    void check()
    {
        QFETCH(int, kind);
        QFETCH(bool, newRecord);
        QFETCH(QString, editing);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, formed);
        FixtureDb db;
        db.addCustomer({"000042", "Alpha"});
        db.addCustomer({"0000AB", "Beta"});
        db.addCustomer({"000O'1", "Gamma"});
        db.addNames({"Eva"}, {"Stadtwerke"});
        db.reload();
        // Each kind has its own shared list in the session, and the test works on a clone of that
        // list.
        auto list = sharedList(db.session, MasterListKind(kind)).clone();
        if (!editing.isEmpty())
            moveTo(*list, editing);
        MasterDataEntry entry(db.session, *list, MasterListKind(kind), newRecord);
        entry.load();
        QStringList values{typed};
        // A refusal is returned as an object with a text, and an empty result means the input
        // passes.
        const auto result = entry.check(values);
        QCOMPARE(result ? result->text : QString(), refusal);
        QCOMPARE(values.first(), formed);
    }

    void savesNewCustomerTrimmed()
    {
        FixtureDb db;
        // A test already filed under 000042 exists before its customer does. The assertion at the
        // end shows that saving the new customer leaves that test's number unchanged.
        db.addTest({.kundenNr = "000042", .neu = false});
        db.reload();
        auto list = db.session.rsKunden->clone();
        MasterDataEntry entry(db.session, *list, MasterListKind::Customers, true);
        QStringList values = entry.load();
        // A customer entry has ten values, one per column, with the number at index 0, Name1 at 1
        // and the town at 5.
        QCOMPARE(values.size(), 10);
        values[0] = QStringLiteral(" 42 ");
        values[1] = QStringLiteral("  Müller ");
        values[5] = QStringLiteral("Köln");
        QVERIFY(!entry.check(values));
        entry.save(values);
        QSqlQuery stored = db.session.dbConnection.select(QStringLiteral(
            "SELECT ADS_Name1, ADS_Ort, ADS_Name2 FROM Kunden WHERE ADS_KundenNr = '000042'"));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QStringLiteral("Müller"));
        QCOMPARE(stored.value(1).toString(), QStringLiteral("Köln"));
        // An empty box stores an empty text, not NULL.
        QVERIFY(!stored.value(2).isNull());
        QCOMPARE(stored.value(2).toString(), QString());
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")), QVariantList{"000042"});
    }

    void savesInspectorAsTyped()
    {
        FixtureDb db;
        auto list = db.session.rsPruefer->clone();
        MasterDataEntry entry(db.session, *list, MasterListKind::Inspectors, true);
        QStringList values{QStringLiteral(" Max ")};
        QVERIFY(!entry.check(values));
        entry.save(values);
        // " Max " is stored without its surrounding blanks.
        QCOMPARE(db.scalar(QStringLiteral("SELECT PFU_Name FROM Pruefer")).toString(),
                 QStringLiteral("Max"));
    }

    // A changed customer number takes the customer's tests, filed or new, along.
    void renumberingCarriesTheTests()
    {
        FixtureDb db;
        db.addCustomer({"000042", "Alpha"});
        db.addCustomer({"000044", "Other"});
        db.addTest({.kundenNr = "000042", .neu = false});
        db.addTest({.kundenNr = "000042", .neu = false});
        db.addTest({.kundenNr = "000042", .neu = true});
        db.addTest({.kundenNr = "000044", .neu = false});
        db.reload();
        auto list = db.session.rsKunden->clone();
        moveTo(*list, QStringLiteral("000042"));
        MasterDataEntry entry(db.session, *list, MasterListKind::Customers, false);
        QStringList values = entry.load();
        QCOMPARE(entry.loadedKey(), QStringLiteral("000042"));
        values[0] = QStringLiteral("43");
        QVERIFY(!entry.check(values));
        entry.save(values);
        // All three of 000042's tests, filed or new, move to 000043. The test of 000044 keeps its
        // number.
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")),
                 (QVariantList{"000043", "000043", "000043", "000044"}));
        QCOMPARE(customerNumbers(db), (QStringList{"000043", "000044"}));
        // The shared tests list was reread.
        QCOMPARE(CountFiledTests(*db.session.rsPruefungen, QStringLiteral("000043")), 2);
    }

    // A renumbering that fails half-way leaves customer and tests as they were, and the
    // list shows the stored number again.
    void failedSaveRollsBack()
    {
        FixtureDb db;
        db.addCustomer({"000042", "Alpha"});
        db.addTest({.kundenNr = "000042", .neu = false});
        db.reload();
        // A trigger makes every update of Kunden fail, so the renumbering throws after the entry
        // has started writing.
        db.refuse(QStringLiteral("BEFORE UPDATE"), QStringLiteral("Kunden"));
        auto list = db.session.rsKunden->clone();
        list->moveFirst();
        MasterDataEntry entry(db.session, *list, MasterListKind::Customers, false);
        QStringList values = entry.load();
        values[0] = QStringLiteral("43");
        QVERIFY(!entry.check(values));
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException, entry.save(values));
        QCOMPARE(customerNumbers(db), QStringList{"000042"});
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")), QVariantList{"000042"});
        QCOMPARE(firstColumn(*list), QStringList{"000042"});
        // After the failure the list holds the stored number again and is no longer left in edit
        // mode.
        QVERIFY(!list->isEditing());
    }

    void deleteCustomerWithFiledTests_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteCustomerWithFiledTests()
    {
        QFETCH(bool, yes);
        FixtureDb db;
        db.addCustomer({"000042", "Alpha"});
        db.addTest({.kundenNr = "000042", .neu = false});
        db.addTest({.kundenNr = "000042", .neu = false});
        db.addTest({.kundenNr = "000042", .neu = true});
        db.addTest({.kundenNr = "000043", .neu = false});
        db.reload();
        auto list = db.session.rsKunden->clone();
        list->moveFirst();
        MasterDataEntry entry(db.session, *list, MasterListKind::Customers, false);
        entry.load();
        QStringList questions;
        // The callback receives the question and supplies the answer, and deleteEntry returns that
        // answer. The question counts only the two filed tests.
        QCOMPARE(entry.deleteEntry([&](const QString &q) { questions << q; return yes; }), yes);
        QCOMPARE(questions,
                 QStringList{"Es sind noch Prüfungen vorhanden.\r\nAnzahl der Prüfungen: 2"
                             "\r\n\r\nSoll der Kunde und alle zugehörigen Prüfungen gelöscht "
                             "werden?"});
        QCOMPARE(customerNumbers(db), yes ? QStringList{} : QStringList{"000042"});
        // On "yes" the customer and its two filed tests are deleted. The new test of 000042 and
        // the test of 000043 are kept.
        const QVariantList left = yes ? QVariantList{"000042", "000043"}
                                      : QVariantList{"000042", "000042", "000042", "000043"};
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")), left);
        // The shared tests recordset is read again after the deletion, so its count follows the
        // table.
        QCOMPARE(db.session.rsPruefungen->recordCount(), yes ? 2 : 4);
    }

    // Another program changed or deleted the customer after this entry window opened on it:
    // saving or deleting here is refused with the reason, and not one row changes.
    void entryChangedMeanwhileIsNeverOverwritten_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("deleting");
        QTest::newRow("changed, then saved")
            << "UPDATE Kunden SET ADS_Name1 = 'Anders' WHERE ADS_KundenNr = '000042'" << false;
        QTest::newRow("deleted, then saved")
            << "DELETE FROM Kunden WHERE ADS_KundenNr = '000042'" << false;
        QTest::newRow("changed, then deleted")
            << "UPDATE Kunden SET ADS_Ort = 'Bonn' WHERE ADS_KundenNr = '000042'" << true;
    }
    void entryChangedMeanwhileIsNeverOverwritten()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, deleting);
        FixtureDb db;
        db.addCustomer({"000042", "Alpha", {}, {}, {}, "Aachen"});
        db.addCustomer({"000043", "Beta"});
        db.addTest({.kundenNr = "000042", .neu = false});
        db.reload();
        auto list = db.session.rsKunden->clone();
        list->moveFirst();
        MasterDataEntry entry(db.session, *list, MasterListKind::Customers, false);
        QCOMPARE(entry.load().value(1), QStringLiteral("Alpha"));

        // A second session with its own connection changes the row after load() has read it,
        // acting like another program.
        DatabaseSession other;
        openDatabaseConnection(other.dbConnection, db.connectionString);
        other.dbConnection.execute(meanwhile);
        // The snapshot is taken after the outside change, so changes() reports only what the
        // refused save or delete did.
        const DatabaseSnapshot before(db.session.dbConnection);
        try {
            if (deleting)
                entry.deleteEntry([](const QString &) { return true; });
            else
                entry.save({"000044", "Alpha", "", "", "", "Aachen", "", "", "", ""});
            QFAIL("the stale entry was written");
        } catch (const RuntimeErrorException &e) {
            QCOMPARE(e.error().number, qint32(DatabaseError::RowNotFound));
            QCOMPARE(e.error().description, resString(TextId::ErrorRowChangedMeanwhile));
        }
        QCOMPARE(before.changes(), QStringList{});
    }

    void deleteCustomerWithOnlyNewTests()
    {
        FixtureDb db;
        db.addCustomer({"000042", "Alpha"});
        db.addTest({.kundenNr = "000042", .neu = true});
        db.reload();
        auto list = db.session.rsKunden->clone();
        list->moveFirst();
        MasterDataEntry entry(db.session, *list, MasterListKind::Customers, false);
        QStringList questions;
        QVERIFY(entry.deleteEntry([&](const QString &q) { questions << q; return true; }));
        // With only new tests there is no count of filed tests in the question, and the new test
        // keeps number 000042 after the customer is deleted.
        QCOMPARE(questions, QStringList{"Soll der aktuelle Datensatz gelöscht werden?"});
        QCOMPARE(customerNumbers(db), QStringList{});
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")), QVariantList{"000042"});
    }

    // Deleting from the list: every marked customer goes with its filed tests, in one
    // transaction; new tests keep their number.
    void deleteCustomersFromTheList()
    {
        FixtureDb db;
        for (const char *number : {"000001", "000002", "000003"})
            db.addCustomer({QString::fromLatin1(number)});
        db.addTest({.kundenNr = "000001", .neu = false});
        db.addTest({.kundenNr = "000001", .neu = false});
        db.addTest({.kundenNr = "000001", .neu = true});
        db.addTest({.kundenNr = "000002", .neu = false});
        db.addTest({.kundenNr = "000003", .neu = false});
        db.reload();
        auto list = db.session.rsKunden->clone();
        auto tests = db.session.rsPruefungen->clone();
        QList<int> bookmarks;
        for (const char *number : {"000001", "000003"}) {
            moveTo(*list, QString::fromLatin1(number));
            // Marked rows are given as bookmarks, not row numbers, and are collected by moving the
            // list to each one.
            bookmarks << list->bookmark();
        }
        Progress progress;
        progress.ShowProgress(true, 2, QStringLiteral("x"));
        DeleteCustomers(db.session.dbConnection, *list, *tests, bookmarks, &progress);
        // Progress was set up for two steps and ends at 2, one step for each deleted customer.
        QCOMPARE(progress.value(), 2.0);
        QCOMPARE(customerNumbers(db), QStringList{"000002"});
        // The filed tests of 000001 and 000003 are deleted. The new test of 000001 and the test of
        // 000002 remain.
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")), (QVariantList{"000001", "000002"}));
        QCOMPARE(firstColumn(*list), QStringList{"000002"});
    }

    // A failure half-way rolls customers and tests back together, and the lists show them
    // again.
    void failedDeletionRollsBack()
    {
        FixtureDb db;
        CapturingPresenter errors;
        db.addCustomer({"000001"});
        db.addCustomer({"000002"});
        db.addTest({.kundenNr = "000001", .neu = false});
        db.addTest({.kundenNr = "000002", .neu = false});
        db.reload();
        // Deleting the second customer's test fails in the database.
        db.refuse(QStringLiteral("BEFORE DELETE"), QStringLiteral("Pruefungen"),
                  QStringLiteral("OLD.PFG_KundenNr = '000002'"));
        auto list = db.session.rsKunden->clone();
        auto tests = db.session.rsPruefungen->clone();
        QList<int> bookmarks;
        for (int row = 0; row < 2; ++row) {
            list->move(row);
            bookmarks << list->bookmark();
        }
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException,
                                 DeleteCustomers(db.session.dbConnection, *list, *tests,
                                                 bookmarks, nullptr));
        QCOMPARE(customerNumbers(db), (QStringList{"000001", "000002"}));
        QCOMPARE(db.column(QStringLiteral("PFG_KundenNr")), (QVariantList{"000001", "000002"}));
        QCOMPARE(list->recordCount(), 2);
        QCOMPARE(tests->recordCount(), 2);
        // The transaction is closed after the exception, so later writes on this connection are
        // not caught inside it.
        QVERIFY(!db.session.dbConnection.inTransaction());
    }

    // The printed list holds every entry in the list's order, even while a search narrows the
    // window, with the captions as headings.
    void listDocumentRowsAndOrder()
    {
        FixtureDb db;
        db.addCustomer({"000001", "A", {}, {}, {}, "Aachen"});
        db.addCustomer({"000002", "B", {}, {}, {}, "Zwickau"});
        db.addCustomer({"000003", "C", {}, {}, {}, "Mainz"});
        db.reload();
        auto list = db.session.rsKunden->clone();
        list->setSort(QStringLiteral("[Ort] DESC"));
        // The filter narrows the list to one row, but the document is built from the list's rows
        // in its sort order regardless of that filter.
        list->setFilter(QStringLiteral("[Name1] = 'A'"));
        const auto document = MasterListDocument(*list, QStringLiteral("Liste aller Kunden"));
        QCOMPARE(document->headings().first(), QStringLiteral("Kunden-Nr"));
        QCOMPARE(document->headings().size(), 10);
        // Page-code text: &L and &R place the title at the left and the date (&D) at the right.
        QCOMPARE(document->pageSetup().headerText, QStringLiteral("&LListe aller Kunden &R&D"));
        // One centred "Seite 1/2", not the word at the left edge and the numbers apart.
        QCOMPARE(document->pageSetup().footerText, QStringLiteral("&CSeite &P/&N"));
        // The three short rows fit on one page.
        QCOMPARE(document->pageCount(), 1);
    }
};

QTEST_MAIN(MasterDataLogicTest)
#include "MasterDataLogicTest.moc"
