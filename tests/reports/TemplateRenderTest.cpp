/*
 * Renders the shipped protocol template filled with values, pictures and drawings, and checks the
 * output two ways. One way writes a PDF and searches the text pdfText pulls out of it. The other
 * paints page 0 into a black raster image at 4 pixels per millimetre and counts matching pixels
 * inside a cell rectangle, mapped through sheetRect. Every case starts from a fresh copy of the
 * shipped template. Cases that read PDF text are skipped when pdftotext is missing.
 */
#include "support/PdfText.h"

#include "reports/CurveChartData.h"
#include "reports/CurvePainter.h"
#include "export/PdfFile.h"
#include "reports/DocumentPrinter.h"
#include "reports/FilledTemplate.h"
#include "reports/PageContext.h"
#include "reports/PageUnits.h"
#include "reports/ProtocolNames.h"
#include "reports/TemplateReader.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

// A filled protocol on paper: its texts in the PDF, its pictures in their rectangles.
class TemplateRenderTest : public QObject
{
    Q_OBJECT
private:
    // Reads the template anew on each call. A read failure aborts the whole run, since every case
    // depends on it.
    WorkbookTemplate shippedTemplate()
    {
        TemplateReader reader(protocolNames());
        const auto workbook = reader.read(QStringLiteral(LUMETRA4_SOURCE_DIR)
                                          + QStringLiteral("/templates/Leckmengen1_G5952.vts"));
        if (!workbook)
            qFatal("%s", qPrintable(reader.errorText()));
        return *workbook;
    }

    static FilledTemplate::Drawing chartDrawing()
    {
        // The curve data and its parameters are fixed, so every run draws the same chart.
        const CurveChartData chart = DrawCurve(QStringLiteral("254:240:3:240:247:254:"), 120,
                                               QStringLiteral("Druckkurve"), 0, 25.0f,
                                               QLocale(QLocale::German));
        // The chart is captured by value, so the drawing stays usable after this function returns.
        return [chart](QPainter &painter, const QRectF &target) {
            paintCurve(painter, target, chart);
        };
    }

    static QImage render(const FilledTemplate &protocol)
    {
        // The oriented paper is in millimetres; the landscape case shows 297 by 210.
        const QSizeF sheet = protocol.pageSetup().orientedPaper();
        // A 210 by 297 mm sheet gives an 840 by 1188 pixel image.
        QImage image(QSize(qRound(sheet.width() * 4), qRound(sheet.height() * 4)),
                     QImage::Format_RGB32); // 4 pixels per millimetre
        // Black is the starting colour, so any part paintPage leaves unpainted counts as not white
        // in the checks.
        image.fill(Qt::black);
        QPainter painter(&image);
        protocol.paintPage(painter, image.rect(), 0, PageContext());
        return image;
    }

    // Pixels of the rectangle (a little inside it, away from borders) that match.
    static int countPixels(const QImage &image, const FilledTemplate &protocol,
                           const CellRectangle &rectangle,
                           const std::function<bool(const QColor &)> &match)
    {
        // sheetRect works in page units, so the scale is image pixels per page unit: the image
        // width divided by the paper width in millimetres times PageUnits::perMm.
        const double scale = image.width() / (protocol.pageSetup().orientedPaper().width()
                                              * PageUnits::perMm);
        const QRect area = QRectF(protocol.sheetRect(rectangle).topLeft() * scale,
                                  protocol.sheetRect(rectangle).size() * scale)
                               .toAlignedRect().adjusted(4, 4, -4, -4);
        int count = 0;
        // QRect's right and bottom are inclusive, hence the <= bounds.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += match(image.pixelColor(x, y));
        }
        return count;
    }

private slots:
    void pdfShowsTheValues()
    {
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        FilledTemplate protocol(shippedTemplate());
        // The CRLF inside the value must come out as two lines, with no carriage return left in
        // the text.
        protocol.defineName(QStringLiteral("Kunde"), QStringLiteral("Erika Müller\r\nHaus Süd"));
        protocol.defineName(QStringLiteral("Strasse"), QStringLiteral("Lindenstraße 12"));
        protocol.defineName(QStringLiteral("Druckende"), QStringLiteral("25,0"));
        protocol.defineName(QStringLiteral("LeckrateG5952"), QStringLiteral("1,4"));
        protocol.defineName(QStringLiteral("Befund"), QStringLiteral("2"));
        // Braces and the ampersand in a value must reach the PDF unchanged.
        protocol.defineName(QStringLiteral("Bemerkung"),
                            QStringLiteral("Zitat \"{Kunde}\" & {Ort}"));
        protocol.defineName(QStringLiteral("Messgeraet"),
                            QStringLiteral("Velmora Lumetra 4 Fab.-Nr. 063 01 04711"));
        protocol.placeDrawing({1, 32, 8, 43}, chartDrawing());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("protokoll.pdf"));
        QString error;
        QVERIFY2(PdfFile::write(protocol, path, ExportFile::Existing::Replace, &error)
                     == ExportFile::Result::Written,
                 qPrintable(error));
        const QString text = pdfText(path);
        // Units such as "mbar" and texts such as "nicht gebrauchsfähig (nOK)" come from the
        // template around the values, so this checks the template text and the substitution
        // together.
        for (const char *expected :
             {"Prüfprotokoll", "Erika Müller", "Haus Süd", "Lindenstraße 12", "25,0 mbar",
              "1,4 l/h", "nicht gebrauchsfähig (nOK)", "Zitat \"{Kunde}\" & {Ort}",
              "Velmora Lumetra 4 Fab.-Nr. 063 01 04711", "Druckkurve",
              "Erstellt mit Lumetra 4 Desktop"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The two lines of the customer stay two lines.
        QVERIFY(text.indexOf(QStringLiteral("Haus Süd")) > text.indexOf(QStringLiteral("Erika")));
        QVERIFY(!text.contains(u'\r'));
        // The areas are not outlined on a real protocol.
        QVERIFY(!text.contains(QStringLiteral("pressureChart")));
        // Only the finished PDF may remain in the folder, with no working file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"protokoll.pdf"});
    }

    void picturesFillTheirRectangles()
    {
        QTemporaryDir dir;
        const QString logo = dir.filePath(QStringLiteral("Firma.png"));
        QImage red(60, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(logo));

        FilledTemplate protocol(shippedTemplate());
        const CellRectangle logoArea{10, 1, 14, 7};
        const CellRectangle pressureArea{1, 32, 8, 43};
        const CellRectangle flowArea{8, 32, 14, 43};
        // placePicture reports whether the image could be loaded.
        QVERIFY(protocol.placePicture(logoArea, logo));
        QVERIFY(protocol.placeDrawing(pressureArea, chartDrawing()));
        const QImage image = render(protocol);

        auto isRed = [](const QColor &c) { return c.red() > 200 && c.green() < 60; };
        auto isBlue = [](const QColor &c) { return c.blue() > 150 && c.red() < 100; };
        auto notWhite = [](const QColor &c) { return c.lightness() < 250; };
        // The thresholds are loose: a solid red logo fills far more than 1000 pixels of its inset
        // rectangle.
        QVERIFY(countPixels(image, protocol, logoArea, isRed) > 1000);
        QVERIFY(countPixels(image, protocol, pressureArea, isBlue) > 100);
        // The curve supplies the blue pixels; its frame and labels add to the not-white count.
        QVERIFY(countPixels(image, protocol, pressureArea, notWhite) > 1000);
        // No flow curve: its part of the chart frame stays as the template draws it.
        QCOMPARE(countPixels(image, protocol, flowArea, notWhite), 0);
    }

    void missingOrBrokenLogoLeavesItsRectangleEmpty_data()
    {
        // The data column is empty for the case where no file is written.
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("this is no PNG");
        QTest::newRow("broken SVG") << QByteArray("<svg><unclosed");
    }
    void missingOrBrokenLogoLeavesItsRectangleEmpty()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        // Content starting with '<' is saved with an .svg name, so it is loaded as SVG rather than
        // PNG.
        const bool svg = content.startsWith('<');
        const QString logo = dir.filePath(svg ? QStringLiteral("Firma.svg")
                                              : QStringLiteral("Firma.png"));
        if (!content.isEmpty()) {
            QFile file(logo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        FilledTemplate protocol(shippedTemplate());
        const CellRectangle logoArea{10, 1, 14, 7};
        // A failed load returns false, and the test expects the rectangle to stay white.
        QVERIFY(!protocol.placePicture(logoArea, logo));
        const QImage image = render(protocol);
        QCOMPARE(countPixels(image, protocol, logoArea,
                             [](const QColor &c) { return c.lightness() < 250; }),
                 0);
    }

    void rectanglesOutsideTheGridAreRefused()
    {
        FilledTemplate protocol(shippedTemplate());
        QVERIFY(!protocol.placeDrawing({14, 1, 18, 7}, chartDrawing())); // the regulator logo
        // Rows 50 to 60 lie below the template's grid.
        QVERIFY(!protocol.placeDrawing({1, 50, 8, 60}, chartDrawing()));
        // An empty drawing is refused even inside a valid rectangle.
        QVERIFY(!protocol.placeDrawing({1, 32, 8, 43}, FilledTemplate::Drawing()));
    }

    void outlinedAreasForChecking()
    {
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        FilledTemplate protocol(shippedTemplate());
        // With outlining on, each area is drawn with its name, so the names appear in the PDF
        // text.
        protocol.setOutlineAreas(true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("check.pdf"));
        QVERIFY(PdfFile::write(protocol, path, ExportFile::Existing::Replace, nullptr)
                == ExportFile::Result::Written);
        const QString text = pdfText(path);
        for (const char *name : {"logo", "pressureChart", "flowChart"})
            QVERIFY2(text.contains(QLatin1String(name)), name);
    }

    void failedPdfLeavesNoFile()
    {
        QTemporaryDir dir;
        FilledTemplate protocol(shippedTemplate());
        // The folder does not exist, so the write must fail.
        const QString path = dir.filePath(QStringLiteral("missing-folder/protokoll.pdf"));
        QString error;
        QVERIFY(PdfFile::write(protocol, path, ExportFile::Existing::Replace, &error)
                != ExportFile::Result::Written);
        QVERIFY2(error.contains(path), qPrintable(error));
        // A failed write must leave no partial file at the target path.
        QVERIFY(!QFile::exists(path));

        // Over an old file, a finished PDF replaces it and nothing else is left behind.
        const QString old = dir.filePath(QStringLiteral("old.pdf"));
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        // Replace allows writing over the existing file.
        QVERIFY(PdfFile::write(protocol, old, ExportFile::Existing::Replace, &error)
                == ExportFile::Result::Written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The old content is gone; the file now begins with the PDF signature.
        QVERIFY(file.readAll().startsWith("%PDF"));
        // No temporary file is left beside the replaced one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.pdf"});
    }

    void printsThroughAPrinter()
    {
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        FilledTemplate protocol(shippedTemplate());
        protocol.defineName(QStringLiteral("Pruefer"), QStringLiteral("Max Prüfer"));
        QTemporaryDir dir;
        // A printer set to PDF output lets DocumentPrinter::print be checked without a real
        // printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("paper.pdf")));
        QString error;
        QVERIFY2(DocumentPrinter::print(protocol, printer, &error), qPrintable(error));
        const QString text = pdfText(printer.outputFileName());
        QVERIFY(text.contains(QStringLiteral("Max Prüfer")));
        QVERIFY(text.contains(QStringLiteral("Erstellt mit Lumetra 4 Desktop")));
    }

    void landscapeTurnsThePage()
    {
        FilledTemplate protocol(shippedTemplate());
        protocol.setLandscape(true);
        // Landscape swaps the paper to 297 by 210 mm and sets the layout's orientation.
        QCOMPARE(protocol.pageSetup().orientedPaper(), QSizeF(297, 210));
        QCOMPARE(protocol.pageSetup().pageLayout().orientation(), QPageLayout::Landscape);
        // The grid is taller than a landscape page, so it is printed smaller to fit.
        const QRectF chart = protocol.sheetRect({1, 32, 8, 43});
        // The chart's bottom edge, in page units, must lie within the 210 mm page height.
        QVERIFY(chart.bottom() <= 210 * PageUnits::perMm);
    }
};

// A GUI application object is needed for painting and printing.
QTEST_MAIN(TemplateRenderTest)
#include "TemplateRenderTest.moc"
