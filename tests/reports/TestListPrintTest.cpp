/*
 * Checks the printed tests list: the header that MakeHeader builds from TestQuery criteria, the
 * text TestListCellText gives raw column values, and BuildTestList's pages once written to PDF.
 * Every expected string is German. The language and column captions are therefore set once before
 * any case. filed() is the starting query for filed tests, whose header carries the title
 * "Eingepflegte Prüfungen".
 */
#include "support/PdfText.h"

#include "database/ColumnId.h"
#include "database/Recordset.h"
#include "text/StringTable.h"
#include "export/PdfFile.h"
#include "reports/ListHeader.h"
#include "reports/TestListDocument.h"
#include "query/TestQuery.h"
#include "model/NotMeasured.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// German formats: a decimal comma, and dates written dd.MM.yyyy.
const QLocale german(QLocale::German, QLocale::Germany);
// Header lines are separated by CRLF.
const QString crlf = QStringLiteral("\r\n");

TestQuery filed()
{
    TestQuery query;
    query.newTests = false;
    return query;
}
} // namespace

// These types must be registered as metatypes to serve as QTest data columns.
Q_DECLARE_METATYPE(TestQuery)
Q_DECLARE_METATYPE(ColumnId)

// The printed tests list: its header, its cells and its pages.
class TestListPrintTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The language is set before the captions are loaded; the expected captions are German.
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
    }

    void header_data()
    {
        QTest::addColumn<TestQuery>("criteria");
        QTest::addColumn<QString>("lines");

        QTest::newRow("no criterion") << filed() << QString();
        TestQuery flow = filed();
        // Surrounding blanks are trimmed: " 1,5" and "3 " become 1,5 and 3.
        flow.flowMin = QStringLiteral(" 1,5");
        flow.flowMax = QStringLiteral("3 ");
        QTest::newRow("flow min and max") << flow
                                          << "Fluss:             >= 1,5 L/h <= 3 L/h";
        TestQuery max = filed();
        max.flowMax = QStringLiteral("3");
        QTest::newRow("flow max") << max << "Fluss:             <= 3 L/h";
        TestQuery dates = filed();
        dates.from = QDate(2008, 3, 1);
        dates.to = QDate(2008, 3, 31);
        // The end date is printed as the day after it: 31.03.2008 shows as "bis 01.04.2008".
        QTest::newRow("dates") << dates << "Prüfdatum vom 01.03.2008 bis 01.04.2008";
        TestQuery end = filed();
        end.to = QDate(2008, 3, 31);
        // The double space after "dem" is part of the expected text.
        QTest::newRow("end only") << end << "Prüfdatum vor dem  01.04.2008";
        TestQuery several = filed();
        several.kind = 3; // Reglerprüfung
        several.customer = QStringLiteral("4711");
        several.instrument = QStringLiteral("063 01 00042");
        // Criteria appear in a fixed order, one per line, with labels padded so the values line
        // up.
        QTest::newRow("several in order")
            << several
            << "Prüfart:           Reglerprüfung" + crlf + "Kunden-Nr.:        4711" + crlf
                   + "Messgerät:         Velmora Lumetra 4 Fab.-Nr. 063 01 00042";
    }

    void header()
    {
        QFETCH(TestQuery, criteria);
        QFETCH(QString, lines);
        // A fixed prefix of header codes and the title, then two line breaks, then the criterion
        // lines; with no criteria the header ends in the two breaks.
        const QString expected = "&R&D" + crlf + "&L&B&12Auswahlliste Datenbasis "
                                 "\"Eingepflegte Prüfungen\"&\"Letter Gothic\"&10"
                                 + crlf + crlf + lines;
        QCOMPARE(MakeHeader(criteria, german), expected);
    }

    void cellTexts_data()
    {
        QTest::addColumn<ColumnId>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("kind") << ColumnId::TestKind << QVariant(3) << "Reglerprüfung";
        // A code with no text becomes empty; findings 7 and 255 do the same.
        QTest::newRow("unknown kind") << ColumnId::TestKind << QVariant(9) << "";
        QTest::newRow("finding 4") << ColumnId::Finding << QVariant(4) << "Messabbruch";
        QTest::newRow("finding 7") << ColumnId::Finding << QVariant(7) << "";
        QTest::newRow("finding 255") << ColumnId::Finding << QVariant(255) << "";
        // The NotMeasured value prints as an empty cell.
        QTest::newRow("not measured")
            << ColumnId::StaticPressure << QVariant(double(NotMeasured)) << "";
        QTest::newRow("regulator value")
            << ColumnId::RegulatorPressure << QVariant(48.25) << "48,25";
        // The same code 3 reads differently by column: "entfällt" for zero shut-off, "fehlt" for
        // gas shortage.
        QTest::newRow("zero shut-off 3")
            << ColumnId::ZeroShutOffFinding << QVariant(3) << "entfällt";
        QTest::newRow("gas shortage 3") << ColumnId::GasShortageFinding << QVariant(3) << "fehlt";
        QTest::newRow("gas shortage 2") << ColumnId::GasShortageFinding << QVariant(2) << "nOK";
        QTest::newRow("null") << ColumnId::Inspector << QVariant() << "";
    }

    void cellTexts()
    {
        QFETCH(ColumnId, column);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(TestListCellText(column, value, german), text);
    }

    // 120 tests in the list's sort order, headings on every page, "n/N" in every footer.
    void longListPaginates()
    {
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QList<QVariantList> rows;
        // Numbers padded to four digits, K0000 to K0119, so text order matches number order. Kind
        // cycles through 0 to 3, finding through 0 to 2, and the inspector column always holds
        // "hidden".
        for (int i = 0; i < 120; ++i)
            rows << QVariantList{QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')), i % 4,
                                 i % 3, QStringLiteral("hidden")};
        Recordset list({RecordsetField::named(columnCaption(ColumnId::TestCustomerNumber)),
                        RecordsetField::named(columnCaption(ColumnId::TestKind)),
                        RecordsetField::named(columnCaption(ColumnId::Finding)),
                        RecordsetField::named(columnCaption(ColumnId::Inspector))},
                       rows);
        // The sort is descending by customer number, so K0119 must print first.
        list.setSort(QStringLiteral("[%1] DESC").arg(columnCaption(ColumnId::TestCustomerNumber)));
        // Only columns 0 to 2 are printed; the inspector column with "hidden" must appear on no
        // page.
        const auto document = BuildTestList(list, {0, 1, 2},
                                            MakeHeader(filed(), german), false, german);
        const int pages = document->pageCount();
        QVERIFY(pages >= 2);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QVERIFY(PdfFile::write(*document, pdf, ExportFile::Existing::Replace, nullptr)
                == ExportFile::Result::Written);
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY(text.contains(columnCaption(ColumnId::TestCustomerNumber)));
            QVERIFY(text.contains(columnCaption(ColumnId::Finding)));
            QVERIFY(text.contains(QStringLiteral("Eingepflegte Prüfungen")));
            // One centred "Seite 2/3", not the word at the left edge and the numbers apart.
            QVERIFY2(text.contains(QStringLiteral("Seite %1/%2").arg(page).arg(pages)),
                     qPrintable(text.right(200)));
            QVERIFY(!text.contains(QStringLiteral("hidden")));
        }
        // The table follows the header closely: no empty band under the title.
        const QStringList lines = pdfText(pdf, 1).split(u'\n');
        qsizetype title = -1;
        qsizetype heading = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (title < 0 && lines.at(i).contains(QStringLiteral("Eingepflegte Prüfungen")))
                title = i;
            if (heading < 0 && lines.at(i).contains(columnCaption(ColumnId::Finding)))
                heading = i;
        }
        QVERIFY(title >= 0 && heading > title);
        // The title, its two empty lines and a small gap; the old band was thirteen lines.
        QVERIFY2(heading - title <= 6,
                 qPrintable(lines.mid(title, heading - title + 1).join(u'|')));
        const QString all = pdfText(pdf);
        QVERIFY(all.indexOf(QStringLiteral("K0119")) < all.indexOf(QStringLiteral("K0000")));
        // Each number appears exactly once, so no row is repeated or dropped at a page break.
        for (const QString &id : {QStringLiteral("K0000"), QStringLiteral("K0077")})
            QCOMPARE(all.count(id), 1);
    }
};

QTEST_MAIN(TestListPrintTest)
#include "TestListPrintTest.moc"
