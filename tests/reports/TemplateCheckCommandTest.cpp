/*
 * Runs the lumetra4 command-line binary as a child process with template-check arguments, then
 * checks its exit code, standard output, standard error and whether a PDF file appeared. Every
 * test goes through the run helper, which starts the process, waits up to sixty seconds and
 * decodes both streams as UTF-8. Broken templates are written into a temporary directory and must
 * yield exit code 1, a path:line message on stderr and no PDF. Malformed command lines must yield
 * exit code 2.
 */
#include "support/PdfText.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// lumetra4 template-check as an author of templates runs it.
class TemplateCheckCommandTest : public QObject
{
    Q_OBJECT
private:
    // Outcome of one command run, with both streams already decoded.
    struct Run
    {
        int exitCode;
        QString out;
        QString err;
    };
    static Run run(const QStringList &arguments)
    {
        QProcess process;
        // The binary path is the LUMETRA4_CLI macro, used as a string literal.
        process.start(QStringLiteral(LUMETRA4_CLI), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    static QString shipped()
    {
        // Adjacent literals join, so LUMETRA4_SOURCE_DIR must expand to a string literal.
        return QStringLiteral(LUMETRA4_SOURCE_DIR "/templates/Leckmengen1_G5952.vts");
    }

private slots:
    void checksAndRendersTheShippedTemplate()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("check.pdf"));
        const Run result = run({QStringLiteral("template-check"), shipped(),
                                QStringLiteral("--pdf"), pdf});
        QCOMPARE(result.exitCode, 0);
        // A change to the shipped template's grid size breaks this exact summary text.
        QVERIFY(result.out.contains(QStringLiteral("OK, 13 columns, 52 rows")));
        QVERIFY(QFile::exists(pdf));
        // Exit code and file existence are checked before the skip, so machines without pdftotext
        // still test the command.
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = pdfText(pdf);
        for (const char *expected : {"Erika Mustermann", "logo", "pressureChart", "Druckkurve"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    void reportsFaultsWithFileAndLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown placeholder")
            << QByteArray("<workbook-template version=\"1\">\n<column width=\"10\"/>\n"
                          "<row height=\"5\"/>\n<cell row=\"1\" col=\"1\">{Kundee}</cell>\n"
                          "</workbook-template>\n")
            << ":4: unknown placeholder {Kundee}";
        QTest::newRow("bad XML")
            << QByteArray("<workbook-template version=\"1\">\n<column width=\"10\">\n"
                          "</workbook-template>\n")
            << ":3: ";
        // Margins that leave no paper, or are no finite length, cannot give a page.
        const auto page = [](const char *attributes) {
            return QByteArray("<workbook-template version=\"1\">\n<page ") + attributes
                   + "/>\n<column width=\"10\"/>\n<row height=\"5\"/>\n</workbook-template>\n";
        };
        // 1e308 is finite, so it passes as a number and fails the room check against the 210 mm
        // portrait width.
        QTest::newRow("huge margin") << page("left=\"1e308\"")
                                     << ":2: the margins leave no room on the 210 x 297 mm paper";
        // inf is rejected as an attribute value before any room check.
        QTest::newRow("infinite margin") << page("top=\"inf\"") << ":2: attribute top=\"inf\"";
        // 120 + 100 = 220 mm exceeds the 210 mm width.
        QTest::newRow("margins wider than the paper")
            << page("left=\"120\" right=\"100\"") << ":2: the margins leave no room";
        // Landscape swaps the sides to 297 x 210, so 110 + 100 = 210 mm leaves no height.
        QTest::newRow("margins higher than landscape paper")
            << page("orientation=\"landscape\" top=\"110\" bottom=\"100\"")
            << ":2: the margins leave no room on the 297 x 210 mm paper";
        // 400 mm lies past the 297 mm paper height.
        QTest::newRow("header below the paper") << page("header=\"400\"")
                                                << ":2: the header or footer lies beyond";
    }
    void reportsFaultsWithFileAndLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Leckmengen1.vts"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        const Run result = run({QStringLiteral("template-check"), path, QStringLiteral("--pdf"),
                                pdf});
        QCOMPARE(result.exitCode, 1);
        // The reported path must match the argument exactly; stderr is shown on failure.
        QVERIFY2(result.err.contains(path + expected), qPrintable(result.err));
        // A rejected template must not leave a PDF behind.
        QVERIFY(!QFile::exists(pdf));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("help") << QStringList{"template-check", "--help"} << 0;
        QTest::newRow("no file") << QStringList{"template-check"} << 2;
        QTest::newRow("--pdf without a file") << QStringList{"template-check", "x.vts", "--pdf"}
                                              << 2;
        QTest::newRow("missing template") << QStringList{"template-check", "/nonexistent.vts"}
                                          << 1;
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        // QTEST compares against the exitCode column of the current row.
        QTEST(run(arguments).exitCode, "exitCode");
    }

    void unwritablePdfIsAnError()
    {
        // The template is valid, so the failure can only come from writing the PDF, and stderr
        // must name that path.
        const Run result = run({QStringLiteral("template-check"), shipped(),
                                QStringLiteral("--pdf"),
                                QStringLiteral("/nonexistent-folder/out.pdf")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains(QStringLiteral("/nonexistent-folder/out.pdf")));
    }
};

QTEST_GUILESS_MAIN(TemplateCheckCommandTest)
#include "TemplateCheckCommandTest.moc"
