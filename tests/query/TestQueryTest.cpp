/*
 * Checks TestQuery::filterText for each criterion in German and English, then feeds that text to
 * Recordset::setFilter on a seven-row in-memory tests list and compares the ids that pass. It also
 * covers the messages from problem(), the flow text parsing in flowValue, GridText and PrintText
 * for each ColumnFormat, and the texts, alignment and headers of StatisticsGridModel over a
 * recordset.
 */
#include "database/ColumnId.h"
#include "database/Recordset.h"
#include "database/RecordsetModel.h"
#include "database/SqlDialect.h"
#include "text/StringTable.h"
#include "model/ColumnFormat.h"
#include "query/TestQuery.h"
#include "statistics/StatisticsGridModel.h"

#include <QTest>

// These declarations let QTest::addColumn and QFETCH carry TestQuery and ColumnFormat values.
Q_DECLARE_METATYPE(TestQuery)
Q_DECLARE_METATYPE(ColumnFormat)

namespace {

// The locale decides how dates are written in the filter text and how flow input is read.
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// A default TestQuery filters for new tests only, as the "new tests only" row shows. filed() turns
// that off so the filter selects the filed tests.
TestQuery filed()
{
    TestQuery criteria;
    criteria.newTests = false;
    return criteria;
}

// Takes the criteria by value, applies the change and returns the copy. The captureless lambdas in
// the data rows convert to this function pointer.
TestQuery with(TestQuery criteria, void (*change)(TestQuery &))
{
    change(criteria);
    return criteria;
}

// One test as the criteria see it; id first so matches can be named.
struct Test
{
    // The id sits in column 0, which filterText() reads back to name the matches.
    int id;
    bool neu;
    int kind;
    QString kundenNr;
    int befund;
    QDateTime datum;
    double fluss;
    QString pruefer;
    QString auftraggeber;
    QString fabNr;
};

// The rows are chosen for edge cases. Id 2 has the customer "04711", the inspector "M*ier", a
// client with a quote and a time of 23:59 on 1 March. Id 3 is exactly midnight on 2 March and id 4
// is 00:01. Id 5 is on 29 February, id 6 is the only new test and id 7 has finding 4.
const QList<Test> tests = {
    {1, false, 0, QStringLiteral("4711"), 0, QDateTime(QDate(2008, 3, 1), QTime(0, 0)), 2.5,
     QStringLiteral("Meier"), QStringLiteral("Stadtwerke"), QStringLiteral("063 01 00042")},
    {2, false, 1, QStringLiteral("04711"), 2, QDateTime(QDate(2008, 3, 1), QTime(23, 59)), 2.4,
     QStringLiteral("M*ier"), QStringLiteral("O'Brien"), QStringLiteral("063 01 00043")},
    {3, false, 2, QStringLiteral("4712"), 1, QDateTime(QDate(2008, 3, 2), QTime(0, 0)), 7,
     QStringLiteral("Müller"), QStringLiteral("Stadtwerke"), QStringLiteral("063 01 00042")},
    {4, false, 3, QStringLiteral("4711"), 255, QDateTime(QDate(2008, 3, 2), QTime(0, 1)), 0,
     QStringLiteral("Meier"), QStringLiteral("O'Brien"), QStringLiteral("063 01 00042")},
    {5, false, 0, QStringLiteral("4711"), 3, QDateTime(QDate(2008, 2, 29), QTime(23, 59)), 3,
     QStringLiteral("Meier"), QStringLiteral("Stadtwerke"), QStringLiteral("063 01 00042")},
    {6, true, 0, QString(), 0, QDateTime(QDate(2008, 3, 1), QTime(12, 0)), 2.5,
     QStringLiteral("Meier"), QStringLiteral("Stadtwerke"), QStringLiteral("063 01 00042")},
    {7, false, 1, QStringLiteral("9999"), 4, QDateTime(QDate(2009, 1, 5), QTime(8, 0)), 0,
     QStringLiteral("Schulz"), QStringLiteral("Gaswerk"), QStringLiteral("063 01 00099")},
};

// Field names are the German column captions, so the bracketed names in the filter text find their
// columns. Only the id column is named literally.
std::unique_ptr<Recordset> testsList()
{
    using T = RecordsetField::Type;
    const QList<RecordsetField> fields{
        RecordsetField::named(QStringLiteral("id"), T::Integer),
        RecordsetField::named(columnCaption(ColumnId::NewTest), T::Bool),
        RecordsetField::named(columnCaption(ColumnId::TestKind), T::Integer),
        RecordsetField::named(columnCaption(ColumnId::TestCustomerNumber), T::Text),
        RecordsetField::named(columnCaption(ColumnId::Finding), T::Integer),
        RecordsetField::named(columnCaption(ColumnId::TestDate), T::DateTime),
        RecordsetField::named(columnCaption(ColumnId::Flow), T::Real),
        RecordsetField::named(columnCaption(ColumnId::Inspector), T::Text),
        RecordsetField::named(columnCaption(ColumnId::Client), T::Text),
        RecordsetField::named(columnCaption(ColumnId::FactoryNumber), T::Text),
    };
    // neu is stored as an int, and datum goes through SqlDialect::dateTimeToStorage to get its
    // stored form.
    QList<QVariantList> rows;
    for (const Test &t : tests)
        rows << QVariantList{t.id, int(t.neu), t.kind, t.kundenNr, t.befund,
                             SqlDialect::dateTimeToStorage(t.datum), t.fluss, t.pruefer,
                             t.auftraggeber, t.fabNr};
    return std::make_unique<Recordset>(fields, rows);
}

} // namespace

class TestQueryTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The language must be set before LoadColumnCaptions, because the expected texts use the
        // German captions.
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
    }

    void filterText_data()
    {
        QTest::addColumn<TestQuery>("criteria");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("matches");

        // Every filed-tests row starts with this clause. The new-tests text has two blanks before
        // TRUE, and since texts are compared literally, that spacing is part of the expected
        // output.
        const QString filedBase = QStringLiteral("[Neue Prüfung] = FALSE");
        QTest::newRow("new tests only") << TestQuery{} << german
                                        << QStringLiteral("[Neue Prüfung] =  TRUE")
                                        << QList<int>{6};
        QTest::newRow("filed tests only") << filed() << german << filedBase
                                          << QList<int>{1, 2, 3, 4, 5, 7};
        // German input "2,5" appears as 2.5 in the filter text, so the filter writes numbers with
        // a point whatever the locale. Only id 6 is a new test of kind 0.
        QTest::newRow("kind and flow with a comma")
            << with(TestQuery{},
                    [](TestQuery &q) {
                        q.kind = 0;
                        q.flowMin = "2,5";
                    })
            << german
            << QStringLiteral("[Neue Prüfung] =  TRUE AND [Prüfart] = 0 AND [Fluss (l / h)] >= 2.5")
            << QList<int>{6};
        // Surrounding blanks are trimmed. LIKE '4711' does not match id 2's "04711", so customers
        // are compared as text, not as numbers.
        QTest::newRow("customer exact, leading zeros differ")
            << with(filed(), [](TestQuery &q) { q.customer = " 4711 "; }) << german
            << filedBase + " AND [Kunden-Nr] LIKE '4711'" << QList<int>{1, 4, 5};
        // The user's star is passed into the LIKE pattern unchanged and works as a wildcard, so
        // "04711" now matches too.
        QTest::newRow("customer with the user's wildcard")
            << with(filed(), [](TestQuery &q) { q.customer = "*4711"; }) << german
            << filedBase + " AND [Kunden-Nr] LIKE '*4711'" << QList<int>{1, 2, 4, 5};
        // The quote is doubled for the string literal, and no row matches.
        QTest::newRow("customer with a quote")
            << with(filed(), [](TestQuery &q) { q.customer = "47'11"; }) << german
            << filedBase + " AND [Kunden-Nr] LIKE '47''11'" << QList<int>{};
        QTest::newRow("finding")
            << with(filed(), [](TestQuery &q) { q.finding = 2; }) << german
            << filedBase + " AND [Befund] LIKE '2'" << QList<int>{2};
        // Finding 3 expands to both aborted codes in parentheses, so the OR binds before the
        // surrounding ANDs. This matches id 5 (code 3) and id 7 (code 4).
        QTest::newRow("Messabbruch finds both aborted codes")
            << with(filed(), [](TestQuery &q) { q.finding = 3; }) << german
            << filedBase + " AND ([Befund] LIKE '3' OR [Befund] LIKE '4')" << QList<int>{5, 7};
        // The end date moves one day forward: a "to" of 1 March gives <= #02.03.2008#. Id 2 at
        // 23:59 and id 3 at exactly midnight are inside, while id 4 at 00:01 is outside.
        QTest::newRow("one day, up to midnight of the next")
            << with(filed(), [](TestQuery &q) {
                   q.from = QDate(2008, 3, 1);
                   q.to = QDate(2008, 3, 1);
               })
            << german
            << filedBase + " AND [Prüfdatum] >= #01.03.2008# AND [Prüfdatum] <= #02.03.2008#"
            << QList<int>{1, 2, 3};
        // With only a start date there is no upper bound, so ids 3, 4 and 7 match.
        QTest::newRow("start only")
            << with(filed(), [](TestQuery &q) { q.from = QDate(2008, 3, 2); }) << german
            << filedBase + " AND [Prüfdatum] >= #02.03.2008#" << QList<int>{3, 4, 7};
        // A "to" of 29 February becomes <= 1 March 00:00, which takes id 5 at 23:59 and id 1 at
        // exactly midnight.
        QTest::newRow("end only")
            << with(filed(), [](TestQuery &q) { q.to = QDate(2008, 2, 29); }) << german
            << filedBase + " AND [Prüfdatum] <= #01.03.2008#" << QList<int>{1, 5};
        // The end is not corrected; it only gets its one extra day. 1 March plus one day equals
        // the start, so only id 3, at exactly midnight on 2 March, passes. problem() reports this
        // case separately.
        QTest::newRow("end before start")
            << with(filed(), [](TestQuery &q) {
                   q.from = QDate(2008, 3, 2);
                   q.to = QDate(2008, 3, 1);
               })
            << german
            << filedBase + " AND [Prüfdatum] >= #02.03.2008# AND [Prüfdatum] <= #02.03.2008#"
            << QList<int>{3};
        // The English locale writes dates as month/day/year. setFilter is given the same locale,
        // so it reads them back the same way.
        QTest::newRow("english dates")
            << with(filed(), [](TestQuery &q) { q.from = QDate(2008, 3, 1); }) << english
            << filedBase + " AND [Prüfdatum] >= #03/01/2008#" << QList<int>{1, 2, 3, 4, 7};
        // Both bounds are inclusive: ids 1 (2.5), 3 (7) and 5 (3) match, and id 2 at 2.4 does not.
        QTest::newRow("flow range")
            << with(filed(), [](TestQuery &q) { q.flowMin = "2,5"; q.flowMax = "7"; })
            << german
            << filedBase + " AND [Fluss (l / h)] >= 2.5 AND [Fluss (l / h)] <= 7"
            << QList<int>{1, 3, 5};
        // Blanks are trimmed and the English point is accepted. Ids 4 and 7 have a flow of 0, so
        // they fall below the bound.
        QTest::newRow("flow max only, english point")
            << with(filed(), [](TestQuery &q) { q.flowMax = " 2.5 "; }) << english
            << filedBase + " AND [Fluss (l / h)] <= 2.5" << QList<int>{1, 2, 4, 7};
        // A flow that is not a number is dropped from the text without notice. problem() is what
        // flags it.
        QTest::newRow("flow that is no number adds nothing")
            << with(filed(), [](TestQuery &q) { q.flowMin = "abc"; })
            << german << filedBase << QList<int>{1, 2, 3, 4, 5, 7};
        QTest::newRow("inspector")
            << with(filed(), [](TestQuery &q) { q.inspector = "Meier"; }) << german
            << filedBase + " AND [Prüfer] LIKE 'Meier'" << QList<int>{1, 4, 5};
        // A star in the inspector switches the clause to = instead of LIKE, so the star is matched
        // literally and only id 2 passes.
        QTest::newRow("inspector with a star matches literally")
            << with(filed(), [](TestQuery &q) { q.inspector = "M*ier"; }) << german
            << filedBase + " AND [Prüfer] = 'M*ier'" << QList<int>{2};
        QTest::newRow("client with a quote")
            << with(filed(), [](TestQuery &q) { q.client = "O'Brien"; }) << german
            << filedBase + " AND [Auftraggeber] LIKE 'O''Brien'" << QList<int>{2, 4};
        QTest::newRow("instrument")
            << with(filed(), [](TestQuery &q) { q.instrument = "063 01 00043"; }) << german
            << filedBase + " AND [Fab-Nr] LIKE '063 01 00043'" << QList<int>{2};
        // This fixes the clause order: kind, customer, finding, dates, flow, inspector, client and
        // instrument.
        QTest::newRow("everything, in order")
            << with(filed(), [](TestQuery &q) {
                   q.kind = 0;
                   q.customer = "4711";
                   q.finding = 0;
                   q.from = QDate(2008, 3, 1);
                   q.to = QDate(2008, 3, 1);
                   q.flowMin = "2";
                   q.flowMax = "3";
                   q.inspector = "Meier";
                   q.client = "Stadtwerke";
                   q.instrument = "063 01 00042";
               })
            << german
            << filedBase + " AND [Prüfart] = 0 AND [Kunden-Nr] LIKE '4711' AND [Befund] LIKE '0'"
                           " AND [Prüfdatum] >= #01.03.2008# AND [Prüfdatum] <= #02.03.2008#"
                           " AND [Fluss (l / h)] >= 2 AND [Fluss (l / h)] <= 3"
                           " AND [Prüfer] LIKE 'Meier' AND [Auftraggeber] LIKE 'Stadtwerke'"
                           " AND [Fab-Nr] LIKE '063 01 00042'"
            << QList<int>{1};
    }

    void filterText()
    {
        QFETCH(TestQuery, criteria);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QFETCH(QList<int>, matches);
        // The text is pinned literally and is also evaluated by the recordset, so both the SQL
        // wording and its effect are checked.
        const QString text = criteria.filterText(locale);
        QCOMPARE(text, expected);

        auto list = testsList();
        // The same locale is passed so that the date literals in the text are read in the format
        // they were written in.
        list->setFilter(text, locale);
        QList<int> ids;
        // Ids are collected in recordset order, which follows the tests list, so the expected
        // lists are ascending.
        for (list->moveFirst(); !list->eof(); list->moveNext())
            ids << list->value(0).toInt();
        QCOMPARE(ids, matches);
    }

    void problem_data()
    {
        QTest::addColumn<TestQuery>("criteria");
        QTest::addColumn<int>("message");
        // The value 0 stands for "no message", reached when problem() returns an empty optional.
        QTest::newRow("nothing") << TestQuery{} << 0;
        QTest::newRow("one day") << with(filed(), [](TestQuery &q) {
            q.from = QDate(2008, 3, 1);
            q.to = QDate(2008, 3, 1);
        }) << 0;
        QTest::newRow("end before start") << with(filed(), [](TestQuery &q) {
            q.from = QDate(2008, 3, 2);
            q.to = QDate(2008, 3, 1);
        }) << 25180;
        QTest::newRow("flow min no number")
            << with(filed(), [](TestQuery &q) { q.flowMin = "abc"; }) << 25181;
        // "1,2,3" is not a German number, so it gives the same message as "abc".
        QTest::newRow("flow max no number")
            << with(filed(), [](TestQuery &q) { q.flowMax = "1,2,3"; }) << 25181;
        // A flow of only blanks counts as not given and raises no problem.
        QTest::newRow("flow blank") << with(filed(), [](TestQuery &q) { q.flowMax = " "; })
                                    << 0;
    }

    void problem()
    {
        QFETCH(TestQuery, criteria);
        QFETCH(int, message);
        QCOMPARE(int(criteria.problem(german).value_or(TextId{})), message);
    }

    void flowValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("value");
        // flowValue trims the text and returns it with a decimal point, or an empty text when it
        // is blank or not a number.
        QTest::newRow("german comma") << " 2,5 " << german << "2.5";
        QTest::newRow("english point") << "2.5" << english << "2.5";
        QTest::newRow("whole number") << "7" << german << "7";
        QTest::newRow("empty") << "  " << german << "";
        QTest::newRow("letters") << "abc" << german << "";
        // "inf" is rejected, so no infinite bound can reach the filter.
        QTest::newRow("infinity") << "inf" << english << "";
    }

    void flowValue()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QFETCH(QString, value);
        QCOMPARE(TestQuery::flowValue(text, locale), value);
    }

    void columnFormat_data()
    {
        QTest::addColumn<ColumnFormat>("format");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("print");
        using F = ColumnFormat;
        QTest::newRow("finding OK") << F::Finding << QVariant(0) << "OK" << "OK";
        QTest::newRow("finding bOK") << F::Finding << QVariant(1) << "bOK" << "bOK";
        QTest::newRow("finding nOK") << F::Finding << QVariant(2) << "nOK" << "nOK";
        // Codes 3 and 4 both read "Messabbruch", matching the paired filter clause above.
        QTest::newRow("finding 3") << F::Finding << QVariant(3) << "Messabbruch" << "Messabbruch";
        QTest::newRow("finding 4") << F::Finding << QVariant(4) << "Messabbruch" << "Messabbruch";
        QTest::newRow("finding none") << F::Finding << QVariant(255) << "" << "";
        // For an unknown code the grid shows the raw number while print shows nothing. The same
        // holds for the other coded formats below.
        QTest::newRow("finding unknown") << F::Finding << QVariant(7) << "7" << "";
        QTest::newRow("gas meter missing") << F::GasMeterSafety << QVariant(3) << "fehlt"
                                           << "fehlt";
        QTest::newRow("gas meter nOK") << F::GasMeterSafety << QVariant(2) << "nOK" << "nOK";
        QTest::newRow("gas meter 1 unknown") << F::GasMeterSafety << QVariant(1) << "1" << "";
        QTest::newRow("gas meter none") << F::GasMeterSafety << QVariant(255) << "" << "";
        QTest::newRow("zero closure n/a") << F::ZeroClosure << QVariant(3) << "entfällt"
                                          << "entfällt";
        QTest::newRow("zero closure OK") << F::ZeroClosure << QVariant(0) << "OK" << "OK";
        // The row names -99999.0 as "not measured", and the value shows as empty in both grid and
        // print.
        QTest::newRow("not measured") << F::MissingValue << QVariant(-99999.0) << "" << "";
        QTest::newRow("measured") << F::MissingValue << QVariant(21.5) << "21,5" << "21,5";
        // A float widened to double still prints as 21,7, without extra digits.
        QTest::newRow("measured single") << F::MissingValue << QVariant(double(21.7f))
                                         << "21,7" << "21,7";
        // Plain numbers get no digit grouping, and dates are shown with a four-digit year and with
        // seconds.
        QTest::newRow("no digit grouping") << F::None << QVariant(1050.0) << "1050" << "1050";
        QTest::newRow("date with century and seconds")
            << F::None << QVariant(QDateTime(QDate(2009, 6, 15), QTime(9, 5)))
            << "15.06.2009 09:05:00" << "15.06.2009 09:05:00";
        // StoredNumber reads a point or a comma, prints the locale's comma and drops the trailing
        // zero. Text that is not a number passes through unchanged.
        QTest::newRow("number text stored with a point")
            << F::StoredNumber << QVariant("1.1") << "1,1" << "1,1";
        QTest::newRow("number text stored with a comma")
            << F::StoredNumber << QVariant("2,30") << "2,3" << "2,3";
        QTest::newRow("number text that is no number")
            << F::StoredNumber << QVariant("kaputt") << "kaputt" << "kaputt";
        // Under F::None a numeric-looking text keeps its leading zeros, so it is not converted to
        // a number.
        QTest::newRow("customer number keeps its zeros")
            << F::None << QVariant("004711") << "004711" << "004711";
        QTest::newRow("kind 0") << F::TestKind << QVariant(0) << "Gebrauchsfähigkeitsprüfung"
                                << "Gebrauchsfähigkeitsprüfung";
        QTest::newRow("kind 3") << F::TestKind << QVariant(3) << "Reglerprüfung"
                                << "Reglerprüfung";
        QTest::newRow("kind unknown") << F::TestKind << QVariant(9) << "9" << "";
        // A null QVariant gives empty text in both forms.
        QTest::newRow("null") << F::Finding << QVariant() << "" << "";
    }

    void columnFormat()
    {
        QFETCH(ColumnFormat, format);
        QFETCH(QVariant, stored);
        QFETCH(QString, grid);
        QFETCH(QString, print);
        QCOMPARE(GridText(format, stored), grid);
        QCOMPARE(PrintText(format, stored), print);
    }

    // The grid's texts, alignment and header over a tests list of the select list's captions.
    void gridModel()
    {
        using T = RecordsetField::Type;
        // The one row holds kind 3, an unknown finding 7, a static pressure of -99999, a gas
        // shortage code 3 and a remark "2" that must stay text.
        Recordset list(
            {RecordsetField::named(columnCaption(ColumnId::TestCustomerNumber), T::Text),
             RecordsetField::named(columnCaption(ColumnId::TestKind), T::Integer),
             RecordsetField::named(columnCaption(ColumnId::Finding), T::Integer),
             RecordsetField::named(columnCaption(ColumnId::StaticPressure), T::Real),
             RecordsetField::named(columnCaption(ColumnId::GasShortageFinding), T::Integer),
             RecordsetField::named(columnCaption(ColumnId::Remark), T::Text)},
            {{QStringLiteral("4711"), 3, 7, -99999.0, 3, QStringLiteral("2")}});
        RecordsetModel source(&list);
        StatisticsGridModel grid;
        grid.setSourceModel(&source);
        QStringList texts;
        for (int column = 0; column < grid.columnCount(); ++column)
            texts << grid.index(0, column).data().toString();
        // Each column's format is chosen by its caption, so only the coded and measured columns
        // are translated.
        QCOMPARE(texts, (QStringList{"4711", "Reglerprüfung", "7", "", "fehlt", "2"}));
        // Finding and static pressure are centred. The remark column returns no alignment, which
        // leaves the view's default.
        QCOMPARE(grid.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(grid.index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QVERIFY(!grid.index(0, 5).data(Qt::TextAlignmentRole).isValid());
        // In new-tests mode the first header shows the combined caption, and after
        // setNewTests(false) it reads as the customer number.
        QCOMPARE(grid.headerData(0, Qt::Horizontal).toString(),
                 columnCaption(ColumnId::MeasurementOrCustomerNumber));
        grid.setNewTests(false);
        QCOMPARE(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Kunden-Nr"));
        QCOMPARE(grid.headerData(5, Qt::Horizontal).toString(), columnCaption(ColumnId::Remark));
    }
};

QTEST_GUILESS_MAIN(TestQueryTest)
#include "TestQueryTest.moc"
