/*
 * Checks that the CSV list export and the printed PDF list state every selection criterion they
 * were made with, refuse a criterion the export cannot state, and show the same columns. Each test
 * builds its own fixture database with fill, runs the command line in the fixture's folder and
 * reads the export's bytes and the PDF's text. initTestCase skips the whole class when pdftotext
 * is missing, because every PDF check depends on it.
 */
#include "support/CliRun.h"
#include "support/FileBytes.h"
#include "support/NewTestsFixture.h"
#include "support/PdfText.h"

#include "database/RecordsetColumns.h"

#include <QTest>

using namespace NewTestsFixture;

// The printed list and the list export of the command line state every criterion they were
// made with, and show the columns the statistics window shows for the data base and kind.
class CliListCriteriaTest : public QObject
{
    Q_OBJECT

    static CliResult run(FixtureDb &db, const QStringList &arguments)
    {
        // The fixture's folder serves as the home folder, so the commands work on this fixture's
        // database only.
        return runCli(db.dir.path(), arguments);
    }

    // Two filed tests of the same customer and kind: one that every criterion below picks,
    // and one that differs in all of them; and a new one.
    static void fill(FixtureDb &db)
    {
        db.addCustomer({"42", "Erika Mustermann"});
        // The picked test: finding 2, flow 2.5, inspector, client and instrument, all matched by
        // the rows of everyCriterionIsStated.
        db.addTest({.kundenNr = "42",
                    .befund = 2,
                    .fluss = 2.5,
                    .bemerkung = "PICKED",
                    .pruefer = QStringLiteral("Anna Prüferin"),
                    .auftraggeber = QStringLiteral("Stadtwerke Nord"),
                    .fabNr = "063 01 00042",
                    .neu = false});
        // Differs from the picked test in finding, flow, inspector, client and instrument, so any
        // criterion that is stated but not applied lets OTHER into the output.
        db.addTest({.kundenNr = "42",
                    .befund = 0,
                    .fluss = 7.5,
                    .bemerkung = "OTHER",
                    .pruefer = QStringLiteral("Bert Anders"),
                    .auftraggeber = QStringLiteral("Stadtwerke Süd"),
                    .fabNr = "063 01 00099",
                    .neu = false});
        // Sets only customer and remark, so the --new rows can tell it apart by NEWONE.
        db.addTest({.kundenNr = "42", .bemerkung = "NEWONE"});
    }

private slots:
    void initTestCase()
    {
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    // The documented ISO dates work whatever locale the environment has, also the empty one a
    // scheduled job runs in.
    void isoDatesWorkInEveryEnvironment_data()
    {
        QTest::addColumn<QStringList>("environment");
        // Each row lists environment entries for the run: C.UTF-8, German, and a row naming the
        // locale and language variables without values.
        QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
        QTest::newRow("no locale, no language")
            << QStringList{"LANG", "LC_ALL", "LANGUAGE", "LC_TIME", "LUMETRA4_LANG"};
        QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"};
    }
    void isoDatesWorkInEveryEnvironment()
    {
        QFETCH(QStringList, environment);
        FixtureDb db;
        fill(db);
        // Passing means the ISO dates were parsed without complaint on stderr, and the picked
        // test, found by its inspector, is in the list.
        const CliResult result = runCli(db.dir.path(),
                                        {QStringLiteral("tests"), QStringLiteral("--from"),
                                         QStringLiteral("2000-01-01"), QStringLiteral("--to"),
                                         QStringLiteral("2099-12-31")},
                                        environment);
        QVERIFY2(result.exitCode == 0 && result.err.isEmpty(), qPrintable(result.err));
        QVERIFY2(result.out.contains(QStringLiteral("Anna Prüferin")), qPrintable(result.out));
    }

    // Each criterion is stated in the export's criteria block and in the printed header.
    void everyCriterionIsStated_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QStringList>("exportLines"); // the criteria block, as the file holds it
        QTest::addColumn<QStringList>("headerLines"); // in the printed list's header
        const QString none = QStringLiteral("-");
        // These three criteria lines appear as "-" whenever the row does not choose them; the
        // first two rows append them unchanged.
        const QStringList unchosen{"Prüfer:            ;-;", "Auftraggeber:      ;-;",
                                   "Fabrikations-Nr.:;-;"};
        QTest::newRow("finding")
            << QStringList{"--kind", "0", "--finding", "2"}
            << QStringList{"Befund:;nOK;",
                           "Fluss:             >= ;-;Fluss:             <= ;-;l / h;"}
                   + QStringList{"Kunden-Nr:;-;"} + unchosen
            << QStringList{"Befund:            nOK"};
        QTest::newRow("flow")
            << QStringList{"--kind", "0", "--flow-min", "1.5", "--flow-max", "3"}
            << QStringList{"Befund:;-;",
                           "Fluss:             >= ;1.5;Fluss:             <= ;3;l / h;",
                           "Kunden-Nr:;-;"}
                   + unchosen
            << QStringList{"Fluss:             >= 1.5 L/h <= 3 L/h"};
        QTest::newRow("inspector, client, instrument")
            << QStringList{"--kind",        "0",           "--inspector",
                           "Anna Prüferin", "--client",    "Stadtwerke Nord",
                           "--instrument",  "063 01 00042"}
            << QStringList{"Befund:;-;",
                           "Fluss:             >= ;-;Fluss:             <= ;-;l / h;",
                           "Kunden-Nr:;-;",
                           "Prüfer:            ;Anna Prüferin;",
                           "Auftraggeber:      ;Stadtwerke Nord;",
                           "Fabrikations-Nr.:;063 01 00042;"}
            << QStringList{"Prüfer:            Anna Prüferin", "Auftraggeber:      Stadtwerke Nord",
                           "Messgerät:         Velmora Lumetra 4 Fab.-Nr. 063 01 00042"};
        QTest::newRow("all at once")
            << QStringList{"--kind", "0",          "--finding", "2",        "--flow-min",
                           "2",      "--customer", "42",        "--client", "Stadtwerke Nord"}
            << QStringList{"Befund:;nOK;",
                           "Fluss:             >= ;2;Fluss:             <= ;-;l / h;",
                           "Kunden-Nr:;42;",
                           "Prüfer:            ;-;",
                           "Auftraggeber:      ;Stadtwerke Nord;",
                           "Fabrikations-Nr.:;-;"}
            << QStringList{"Befund:            nOK", "Fluss:             >= 2 L/h",
                           "Kunden-Nr.:        42", "Auftraggeber:      Stadtwerke Nord"};
    }
    void everyCriterionIsStated()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QStringList, exportLines);
        QFETCH(QStringList, headerLines);
        FixtureDb db;
        fill(db);
        const QString csv = db.dir.filePath(QStringLiteral("Liste.csv"));
        const QString pdf = db.dir.filePath(QStringLiteral("Liste.pdf"));
        // --filed selects the filed tests, so NEWONE never takes part here.
        const CliResult exported = run(db, QStringList{"export-list", csv, "--filed"} + criteria);
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        const CliResult printed = run(db, QStringList{"print-list", "--filed", "--pdf", pdf} + criteria);
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));

        // The file's criteria block, byte for byte (Windows-1252, CR LF).
        const QStringList block = QStringList{"Datenbasis;Eingepflegte Prüfungen;",
                                              "Prüfart:;Gebrauchsfähigkeitsprüfung;",
                                              "Prüfdatum nach dem ;-;Prüfdatum vor dem  ;-;"}
                                  + exportLines + QStringList{"", "Prüfungen"};
        // Joined with CR LF and closed by one more. Latin-1 gives the same bytes as Windows-1252
        // for ü and ä, since the two differ only in 0x80 to 0x9F.
        const QByteArray expected = (block.join(QStringLiteral("\r\n")) + "\r\n").toLatin1();
        const QByteArray file = FileBytes::read(csv);
        // Only the first bytes, as many as the expected block holds, are compared; the rows of
        // tests follow after "Prüfungen".
        QCOMPARE(file.left(expected.size()), expected);
        // The picked test only.
        QVERIFY(file.contains("PICKED"));
        QVERIFY(!file.contains("OTHER"));

        // Whitespace is collapsed on both sides, so the column spacing of the PDF does not affect
        // the match.
        const QString text = pdfText(pdf).simplified();
        QVERIFY(text.contains(QStringLiteral("Prüfart: Gebrauchsfähigkeitsprüfung")));
        for (const QString &line : std::as_const(headerLines))
            QVERIFY2(text.contains(line.simplified()), qPrintable(line + "\n" + text));
        QVERIFY(text.contains(QStringLiteral("PICKED")));
        QVERIFY(!text.contains(QStringLiteral("OTHER")));
    }

    // A criterion the export file has no line for (as in the window, where it cannot be
    // chosen then) is refused, not applied unstated; nothing is written.
    void criterionTheFileCannotStateIsRefused_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QString>("option");
        // Each row pairs a criterion with the option the error must name. The finding needs a
        // kind, and two kinds are refused here.
        QTest::newRow("finding without kind") << QStringList{"--finding", "2"} << "--finding";
        QTest::newRow("finding of regulator tests")
            << QStringList{"--kind", "3", "--finding", "2"} << "--finding";
        QTest::newRow("flow of load tests")
            << QStringList{"--kind", "1", "--flow-max", "3"} << "--flow-max";
    }
    void criterionTheFileCannotStateIsRefused()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QString, option);
        FixtureDb db;
        fill(db);
        const QString csv = db.dir.filePath(QStringLiteral("Liste.csv"));
        const CliResult exported = run(db, QStringList{"export-list", csv, "--filed"} + criteria);
        // Status 2 and no file, so the refused criterion stops the run before anything is written.
        QCOMPARE(exported.exitCode, 2);
        QVERIFY2(exported.err.contains(option), qPrintable(exported.err));
        QVERIFY(!QFile::exists(csv));
    }

    // The printed list has the columns of the export file, which are the window's.
    void printedColumnsAreTheWindows_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("hidden");
        // The new-tests list shows meter number, remark and kind and hides name, pressure and
        // flow; the filed serviceability list does roughly the reverse.
        QTest::newRow("new tests") << QStringList{"--new"}
                                   << QList<int>{int(ColumnId::TestMeterNumber),
                                                 int(ColumnId::Remark), int(ColumnId::TestKind)}
                                   << QList<int>{int(ColumnId::CustomerName1),
                                                 int(ColumnId::Pressure), int(ColumnId::Flow)};
        QTest::newRow("filed serviceability tests")
            << QStringList{"--filed", "--kind", "0"}
            << QList<int>{int(ColumnId::CustomerName1), int(ColumnId::Remark), int(ColumnId::Flow),
                          int(ColumnId::EndPressure)}
            << QList<int>{int(ColumnId::TestMeterNumber), int(ColumnId::Pressure),
                          int(ColumnId::TestKind)};
    }
    void printedColumnsAreTheWindows()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, hidden);
        FixtureDb db;
        fill(db);
        const QString csv = db.dir.filePath(QStringLiteral("Liste.csv"));
        const QString pdf = db.dir.filePath(QStringLiteral("Liste.pdf"));
        QCOMPARE(run(db, QStringList{"export-list", csv} + criteria).exitCode, 0);
        QCOMPARE(run(db, QStringList{"print-list", "--pdf", pdf} + criteria).exitCode, 0);

        const QStringList lines = QString::fromLatin1(FileBytes::read(csv)).split(QStringLiteral("\r\n"));
        // The "Prüfungen" line closes the criteria block, and the column captions follow on the
        // next line.
        const qsizetype title = lines.indexOf(QStringLiteral("Prüfungen"));
        QVERIFY(title > 0);
        QStringList captions = lines.at(title + 1).split(u';');
        // Every line ends in ';', so the split leaves an empty last piece: "A;B;" gives A, B and
        // "".
        captions.removeLast();
        for (int column : shown)
            QVERIFY2(captions.contains(columnCaption(ColumnId(column))),
                     qPrintable(columnCaption(ColumnId(column))));
        for (int column : hidden)
            QVERIFY2(!captions.contains(columnCaption(ColumnId(column))),
                     qPrintable(columnCaption(ColumnId(column))));

        const QString text = pdfText(pdf, 1).simplified();
        for (int column : shown)
            QVERIFY2(text.contains(columnCaption(ColumnId(column))),
                     qPrintable(columnCaption(ColumnId(column)) + "\n" + text));
        for (int column : hidden)
            QVERIFY2(!text.contains(columnCaption(ColumnId(column)) + u' '),
                     qPrintable(columnCaption(ColumnId(column)) + "\n" + text));
        // The remark, a column of the window, is printed.
        QVERIFY(text.contains(criteria.contains(QStringLiteral("--new")) ? "NEWONE" : "PICKED"));
    }
};

QTEST_MAIN(CliListCriteriaTest)
#include "CliListCriteriaTest.moc"
