/*
 * Qt Test cases for filing new tests under customers. They cover the filing case derived from a
 * customer number and meter number, and the all-columns LIKE filter with its literal recheck. They
 * also cover automatic filing over selected rows and the meter number question, refusals on an
 * unreadable meter, a lost server or a second copy that already filed, and creating a customer
 * while filing, editing and deleting tests. Most slots build their own FixtureDb, add customers
 * and tests and call reload before opening the list of new tests, then pass bookmarks taken from
 * that list to the filing functions. Results are checked in the database columns afterwards, while
 * a CapturingPresenter collects the error messages the code reports.
 */
#include "support/NewTestsFixture.h"
#include "core/ErrorReport.h"
#include "core/Progress.h"
#include "database/Recordset.h"
#include "query/AllColumnsLikeFilter.h"
#include "newtests/AutomaticFiling.h"
#include "newtests/FileTestUnderCustomer.h"
#include "newtests/FilingCase.h"
#include "newtests/NewCustomerFiling.h"
#include "newtests/NewTestsList.h"
#include "newtests/TestEditing.h"
#include "support/CapturingPresenter.h"
#include "text/StringTable.h"

#include <QTest>

using namespace NewTestsFixture;

namespace {

// Turns row positions into bookmarks by moving the recordset to each position in turn. The
// recordset is left on the last position given, so a caller that cares about the current row moves
// it afterwards. For {0, 2} it returns the bookmarks of the first and third rows in that order; an
// empty list returns no bookmarks and leaves the recordset where it was.
QList<int> bookmarksOf(Recordset &list, const QList<int> &positions)
{
    QList<int> bookmarks;
    for (int position : positions) {
        list.move(position);
        bookmarks << list.bookmark();
    }
    return bookmarks;
}

} // namespace

class FilingTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a customer number and a meter number with the case FilingCase should give. An
    // upper-case M number with a zero or all-zero meter gives 0, with a real meter 1; a plain
    // customer number with a zero or empty meter gives 2, with a meter 3. A meter with spaces
    // around it, like " 99 ", still counts, while one with letters gives no case.
    void filingCase_data()
    {
        QTest::addColumn<QString>("kundenNr");
        QTest::addColumn<QString>("zaehlerNr");
        QTest::addColumn<int>("expected"); // -1: no case
        QTest::newRow("measurement number only") << "M0815" << "0" << 0;
        QTest::newRow("measurement number, meter as zeros") << "M12" << "00000000" << 0;
        QTest::newRow("measurement number and meter") << "M12" << "4711" << 1;
        QTest::newRow("customer number only") << "123" << "0" << 2;
        QTest::newRow("customer number, empty meter") << "0042" << "" << 2;
        QTest::newRow("customer and meter") << "7" << " 99 " << 3;
        // A customer number of 0 gives no case, even though 0 is a number.
        QTest::newRow("customer 0 and meter 0") << "0" << "0" << -1;
        QTest::newRow("lower-case m is no measurement number") << "m12" << "0" << -1;
        QTest::newRow("letters in the customer number") << "12A" << "0" << -1;
        QTest::newRow("meter that is no number") << "12" << "AB-1" << -1;
        QTest::newRow("quote in the customer number") << "12'3" << "0" << -1;
    }
    void filingCase()
    {
        QFETCH(QString, kundenNr);
        QFETCH(QString, zaehlerNr);
        QFETCH(int, expected);
        // value_or(-1) maps an empty optional onto the -1 used in the table, so one column covers
        // both found and missing cases.
        QCOMPARE(FilingCase(kundenNr, zaehlerNr).value_or(-1), expected);
    }

    void allColumnsLikeFilter()
    {
        FixtureDb db;
        // For the key O'B* the quote is doubled and the trailing star sits inside the surrounding
        // stars. The filter begins with the customer-number column; nine " OR " joins mean ten
        // columns are searched.
        const QString filter = AllColumnsLikeFilter(*db.session.rsKunden, QStringLiteral("O'B*"));
        QVERIFY(filter.startsWith(QStringLiteral("[Kunden-Nr] LIKE '*O''B*' OR [Name1] LIKE")));
        QCOMPARE(filter.count(QStringLiteral(" OR ")), 9);
        // A lone "*" leaves nothing to search for: the list is not narrowed.
        QVERIFY(AllColumnsLikeFilter(*db.session.rsKunden, QStringLiteral("*")).isEmpty());
    }

    // Whatever a user types, the search finds what holds it literally and nothing breaks.
    void searchIsLiteral_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("found"); // customer numbers
        // Each key holds characters that a LIKE pattern or SQL quoting would treat specially, and
        // found lists the customer numbers expected in list order. For 1*3 only the customer
        // numbered 1*3 may come back, not 123, which the star would match as a wildcard.
        QTest::newRow("quote") << "O'Brien" << QStringList{"3"};
        QTest::newRow("hash") << "#12" << QStringList{"4"};
        QTest::newRow("brackets") << "[b]" << QStringList{"5"};
        QTest::newRow("star inside") << "1*3" << QStringList{"1*3"};
        QTest::newRow("question mark") << "1?3" << QStringList{"1?3"};
        QTest::newRow("trailing star dropped") << "Brien*" << QStringList{"3"};
        QTest::newRow("percent") << "50%" << QStringList{"50%"};
    }
    void searchIsLiteral()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, found);
        FixtureDb db;
        // The customers are chosen so that a wildcard reading of a key would also pick a
        // neighbour: 123 for 1*3 and 1?3, 500 for 50%.
        for (const QStringList &customer :
             {QStringList{"123", "Alpha"}, QStringList{"1*3", "Beta"},
              QStringList{"1?3", "Gamma"}, QStringList{"3", "O'Brien"},
              QStringList{"4", "Haus #12"}, QStringList{"5", "Ecke [b] (c)"},
              QStringList{"50%", "Delta"}, QStringList{"500", "Epsilon"}})
            db.addCustomer(customer);
        db.reload();
        auto list = db.session.rsKunden->clone();
        // The LIKE filter narrows the list first. RowsContainingLiterally then returns bookmarks
        // of the rows whose values hold the key as plain text, and column 0 of each row is read as
        // the customer number.
        list->setFilter(AllColumnsLikeFilter(*list, key));
        QStringList numbers;
        for (int bookmark : RowsContainingLiterally(*list, key)) {
            list->setBookmark(bookmark);
            numbers << list->value(0).toString();
        }
        QCOMPARE(numbers, found);
    }

    // Six new tests cover each outcome. M0815 matches customer 100's measurement number; 123 is
    // expected to be ambiguous with customers 123 and 5123 present; meter 4711 finds customer 77.
    // 0 gives no case, 999 finds no customer, and M1?3 must not reach customer 1?3 through the
    // question mark.
    void automaticFiling()
    {
        FixtureDb db;
        CapturingPresenter errors;
        db.addCustomer({"100", "Einzig", "M0815"});
        db.addCustomer({"123", "Erster"});
        db.addCustomer({"5123", "Zweiter"});
        // The ninth field sets the customer's meter number, which the test filed by meter finds.
        db.addCustomer({"77", "Zählerkunde", {}, {}, {}, {}, {}, {}, "4711"});
        db.addCustomer({"1?3", "Fragezeichen"});
        db.addTest({.kundenNr = "M0815", .bemerkung = "by measurement number"});
        db.addTest({.kundenNr = "123", .bemerkung = "ambiguous"});
        db.addTest({.kundenNr = "M9", .zaehlerNr = "4711", .bemerkung = "by meter"});
        db.addTest({.kundenNr = "0", .bemerkung = "no case"});
        db.addTest({.kundenNr = "999", .bemerkung = "no customer"});
        db.addTest({.kundenNr = "M1?3", .bemerkung = "wildcard in the number"});
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        QCOMPARE(list->recordCount(), 6);
        QStringList asked;
        // Bookmarks for all six rows are passed in list order, and the outcomes are compared in
        // that same order. The callback records every question and answers no.
        const auto result = RunAutomaticFiling(
            db.session.dbConnection, *list, *db.session.rsKunden,
            bookmarksOf(*list, {0, 1, 2, 3, 4, 5}), [&](const QString &question) {
                asked << question;
                return false;
            });
        QVERIFY(!result.ended);
        QCOMPARE(result.outcomes.size(), 6);
        using S = FilingOutcome::Status;
        const QList<S> expected{S::Filed, S::Ambiguous, S::Filed, S::NoCase, S::NoCustomer,
                                S::NoCustomer};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(result.outcomes[i].status, expected[i]);
        // Filed rows take the customer's number, so M0815 becomes 100 and M9 becomes 77, and their
        // new flag drops to 0. Every other row keeps its number and stays new at 1.
        QCOMPARE(db.column("PFG_KundenNr"),
                 (QVariantList{"100", "123", "77", "0", "999", "M1?3"}));
        QCOMPARE(db.column("PFG_NeuePruefung"), (QVariantList{0, 1, 0, 1, 1, 1}));
        QVERIFY(asked.isEmpty()); // the same meter number: nothing to ask
        QVERIFY(errors.messages.isEmpty());
    }

    // Two rows selected while the current row is the lower one: exactly those two are filed.
    void filesExactlyTheSelectedRows()
    {
        FixtureDb db;
        for (const char *number : {"11", "22", "33"})
            db.addCustomer({number, "Kunde"});
        for (const char *number : {"11", "22", "33"})
            db.addTest({.kundenNr = number});
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        const QList<int> selected = bookmarksOf(*list, {0, 2});
        // The list is moved onto the third row after the bookmarks are taken. Filing must follow
        // the bookmark list alone: rows 0 and 2 are filed, and row 1 stays new at 1.
        list->move(2);
        RunAutomaticFiling(db.session.dbConnection, *list, *db.session.rsKunden, selected,
                           [](const QString &) { return false; });
        QCOMPARE(db.column("PFG_NeuePruefung"), (QVariantList{0, 1, 0}));
    }

    // Each row gives the customer's stored meter (null for none), the answer to the question,
    // whether a question is expected, and the meter and old meter expected afterwards. With 1111
    // stored and 4711 from the test, yes moves 1111 to the old meter and stores 4711. A missing
    // meter is first set to 00000000, which becomes the old meter on yes and stays the meter on
    // no.
    void meterNumberQuestion_data()
    {
        QTest::addColumn<QVariant>("customerMeter");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("meterAfter");
        QTest::addColumn<QString>("oldMeterAfter");
        QTest::newRow("Yes replaces") << QVariant("1111") << true << true << "4711"
                                      << "1111";
        QTest::newRow("No keeps both") << QVariant("1111") << false << true << "1111"
                                       << "";
        QTest::newRow("missing gets the placeholder, then Yes")
            << QVariant() << true << true << "4711" << "00000000";
        QTest::newRow("missing gets the placeholder, No keeps it")
            << QVariant() << false << true << "00000000" << "";
        QTest::newRow("same number: no question") << QVariant("4711") << true << false << "4711"
                                                  << "";
    }
    void meterNumberQuestion()
    {
        QFETCH(QVariant, customerMeter);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, meterAfter);
        QFETCH(QString, oldMeterAfter);
        FixtureDb db;
        CapturingPresenter errors;
        db.addCustomer({"7", "Kunde", {}, {}, {}, {}, {}, {},
                        customerMeter.isNull() ? QString() : customerMeter.toString()});
        // addCustomer receives an empty string for a missing meter, so the column is set to NULL
        // afterwards to test a truly missing value.
        if (customerMeter.isNull())
            db.session.dbConnection.execute(
                QStringLiteral("UPDATE Kunden SET ADS_ZaehlerNr = NULL"));
        db.addTest({.kundenNr = "7", .zaehlerNr = "4711"});
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        QStringList questions;
        // Set inside the callback from the connection's state at the moment of asking, and only
        // checked when a question is expected.
        bool inTransaction = true;
        RunAutomaticFiling(db.session.dbConnection, *list, *db.session.rsKunden,
                           bookmarksOf(*list, {0}), [&](const QString &question) {
                               questions << question;
                               inTransaction = db.session.dbConnection.inTransaction();
                               return answer;
                           });
        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked) {
            QVERIFY(!inTransaction); // nobody waits on a locked database for the answer
            QVERIFY(questions[0].contains(QStringLiteral("neu (aus Messung):4711")));
        }
        // Whatever the answer, the test is filed; only the customer's two meter columns depend on
        // it.
        QCOMPARE(db.scalar("SELECT ADS_ZaehlerNr FROM Kunden").toString(), meterAfter);
        QCOMPARE(db.scalar("SELECT ADS_ZaehlerNrAlt FROM Kunden").toString(), oldMeterAfter);
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{0}); // filed all the same
        QVERIFY(errors.messages.isEmpty());
    }

    // A meter number that is no number cannot be compared: the filing is refused and reported.
    void unreadableMeterNumberFails()
    {
        FixtureDb db;
        CapturingPresenter errors;
        db.addCustomer({"7", "Kunde"});
        db.addTest({.kundenNr = "7", .zaehlerNr = "AB-12"});
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        auto customers = db.session.rsKunden->clone();
        // moveFirst puts the clone on customer 7, the only customer, as the customer to file
        // under. The callback would answer yes to any question.
        customers->moveFirst();
        QVERIFY(!FileTestUnderCustomer(db.session.dbConnection, *list, *customers,
                                       FilingVariant::FilingWindow,
                                       [](const QString &) { return true; }));
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY(errors.messages[0].contains(QStringLiteral("AB-12")));
        // After the refusal the test stays new, and no transaction is left open on the connection.
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{1});
        QVERIFY(!db.session.dbConnection.inTransaction());
    }

    // Input is trimmed and leading zeros are dropped. An all-zero number keeps one 0, and zeros
    // before letters go too, so 0A1 gives A1.
    void withoutLeadingZeros_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::newRow("zeros") << " 0042 " << "42";
        QTest::newRow("all zeros") << "000" << "0";
        QTest::newRow("plain") << "42" << "42";
        QTest::newRow("letters") << "0A1" << "A1";
    }
    void withoutLeadingZeros()
    {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QCOMPARE(WithoutLeadingZeros(typed), number);
    }

    // Two copies of the program on one database: the second, with a list read before the
    // first filed the test, must not file it again elsewhere. It says so and changes nothing.
    // The server going away in the middle of a filing: rolled back, reported as lost, the test
    // still new.
    void serverLostWhileFilingFilesNothing()
    {
        FixtureDb db;
        // Only a server connection can be cut from inside, so on a file database the test is
        // skipped.
        if (!db.session.dbConnection.isServer())
            QSKIP("a file does not go away");
        CapturingPresenter errors;
        db.addCustomer({"000101", "Erste"});
        db.addTest({.kundenNr = "M5", .zaehlerNr = "00000000"});
        db.reload();
        // The server ends the connection when the filing writes the test.
        db.session.dbConnection.execute(QStringLiteral(
            "CREATE FUNCTION lose() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM "
            "pg_terminate_backend(pg_backend_pid()); RETURN NEW; END$$"));
        // BEFORE UPDATE fires on the filing's write to Pruefungen. pg_terminate_backend then ends
        // the session inside the filing's transaction, so PostgreSQL aborts it before anything is
        // committed.
        db.session.dbConnection.execute(QStringLiteral(
            "CREATE TRIGGER lose BEFORE UPDATE ON Pruefungen FOR EACH ROW EXECUTE FUNCTION lose()"));
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        auto customers = db.session.rsKunden->clone();
        customers->moveFirst();
        const auto yes = [](const QString &) { return true; };
        QVERIFY(!FileTestUnderCustomer(db.session.dbConnection, *list, *customers,
                                       FilingVariant::FilingWindow, yes));
        // The reported text must hold the server-lost message filled with the connection's file
        // path. On failure the whole message list is printed.
        QVERIFY2(errors.messages.join(u'\n').contains(resString(TextId::ErrorServerLost)
                                                            .arg(db.session.dbConnection.filePath())),
                 qPrintable(errors.messages.join(u'\n')));
        db.session.dbConnection.execute(QStringLiteral("DROP TRIGGER lose ON Pruefungen"));
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{1});
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"M5"});
    }

    // The second copy tries both ways of filing: under an existing customer and by creating a new
    // one.
    void secondCopyCannotRefileATest_data()
    {
        QTest::addColumn<bool>("newCustomer");
        QTest::newRow("under a customer") << false;
        QTest::newRow("under a new customer") << true;
    }
    void secondCopyCannotRefileATest()
    {
        QFETCH(bool, newCustomer);
        FixtureDb db;
        CapturingPresenter errors;
        db.addCustomer({"000101", "Erste"});
        db.addCustomer({"000103", "Zweite", {}, {}, {}, {}, {}, {}, "1111"});
        db.addTest({.kundenNr = "M5", .zaehlerNr = "00000000"});
        db.reload();
        // A second DatabaseSession on the same connection string plays the other copy. Its list is
        // read now, while the test is still new, so it holds one row.
        DatabaseSession other;
        openDatabaseConnection(other.dbConnection, db.connectionString);
        CheckDatabaseVersion(other);
        auto otherList = OpenNewTestsList(*other.rsPruefungen);
        auto otherCustomers = other.rsKunden->clone();
        QCOMPARE(otherList->recordCount(), 1);

        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        auto customers = db.session.rsKunden->clone();
        customers->moveFirst();
        const auto yes = [](const QString &) { return true; };
        QVERIFY(FileTestUnderCustomer(db.session.dbConnection, *list, *customers,
                                      FilingVariant::FilingWindow, yes));
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"000101"});

        // moveLast puts the second copy on customer 000103. Its meter must stay 1111 and the
        // customer count must stay 2, which shows the refused attempt changed nothing.
        otherCustomers->moveLast();
        const bool filedAgain =
            newCustomer ? CreateCustomerAndFile(other.dbConnection, *otherCustomers, *otherList,
                                                {"000777", "Neu"})
                        : FileTestUnderCustomer(other.dbConnection, *otherList, *otherCustomers,
                                                FilingVariant::FilingWindow, yes);
        QVERIFY(!filedAgain);
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY2(errors.messages[0].contains(QStringLiteral("inzwischen von einer anderen Kopie")),
                 qPrintable(errors.messages[0]));
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"000101"});
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{0});
        // Two customers means CreateCustomerAndFile left no customer 000777 behind.
        QCOMPARE(db.scalar("SELECT count(*) FROM Kunden").toInt(), 2);
        QCOMPARE(db.scalar("SELECT ADS_ZaehlerNr FROM Kunden WHERE ADS_KundenNr = '000103'")
                     .toString(),
                 QStringLiteral("1111"));
        QVERIFY(!other.dbConnection.inTransaction());
        // Read again, the second copy's list no longer holds the test.
        other.RequeryRecordsets();
        QCOMPARE(OpenNewTestsList(*other.rsPruefungen)->recordCount(), 0);
    }

    void createCustomerAndFile()
    {
        FixtureDb db;
        db.addTest({.kundenNr = "M1"});
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        auto customers = db.session.rsKunden->clone();
        // The field list starts with the customer number and names, and the ninth field is the
        // meter. The number is trimmed to 0042 with its zeros kept, and test M1 is filed under it.
        QVERIFY(CreateCustomerAndFile(db.session.dbConnection, *customers, *list,
                                      {" 0042 ", "Neu", "", "Weg 1", "12345", "Ort", "", "",
                                       "4711", ""}));
        // Name2 is empty, so the concatenation reads 0042|Neu||4711.
        QCOMPARE(db.scalar("SELECT ADS_KundenNr || '|' || ADS_Name1 || '|' || ADS_Name2 || '|' "
                           "|| ADS_ZaehlerNr FROM Kunden").toString(),
                 QStringLiteral("0042|Neu||4711"));
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"0042"});
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{0});
    }

    void editAndDeleteTest()
    {
        FixtureDb db;
        CapturingPresenter errors;
        db.addTest({.kundenNr = "M1", .bemerkung = "old"});
        db.addTest({.kundenNr = "M2"});
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        list->moveFirst();
        // SaveTestEdits writes the current test's three text fields trimmed. The blank remark is
        // stored empty: a NULL there would make the whole concatenation NULL.
        QVERIFY(SaveTestEdits(db.session.dbConnection, *list, "  Meier ", "Stadtwerke ", "  "));
        QCOMPARE(db.scalar("SELECT PFG_Pruefer || '|' || PFG_Auftraggeber || '|' || "
                           "PFG_Bemerkung FROM Pruefungen WHERE PFG_KundenNr = 'M1'").toString(),
                 QStringLiteral("Meier|Stadtwerke|"));
        QVERIFY(DeleteTest(db.session.dbConnection, *list));
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"M2"});

        // A test another program deleted meanwhile: the failure is reported, not ignored.
        list->moveFirst();
        // All rows are deleted outside the list, so the list's current row no longer exists when
        // DeleteTest acts on it.
        db.session.dbConnection.execute(QStringLiteral("DELETE FROM Pruefungen"));
        QVERIFY(!DeleteTest(db.session.dbConnection, *list));
        QCOMPARE(errors.messages.size(), 1);
    }

    void deleteMarkedTests()
    {
        FixtureDb db;
        for (const char *number : {"M1", "M2", "M3"})
            db.addTest({.kundenNr = number});
        db.reload();
        auto list = OpenNewTestsList(*db.session.rsPruefungen);
        Progress progress;
        // DeleteMarkedTests returns the number deleted, 2 for the first and third rows. The
        // progress display is expected not to be shown after the call, and only M2 remains.
        QCOMPARE(DeleteMarkedTests(*list, bookmarksOf(*list, {0, 2}), &progress), 2);
        QVERIFY(!progress.isShown());
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{"M2"});
    }
};

// The moc output is included because the QObject class is declared in this .cpp file.
QTEST_GUILESS_MAIN(FilingTest)
#include "FilingTest.moc"
