/*
 * Checks the protocol preview window: the filled-in protocol and title, the zoom steps and their
 * limits, the view scale kept in the INI file, printing of copies, and an error when the template
 * is missing. Texts are German and the column captions are loaded once for all tests. Each test
 * builds its own WindowTestSetup, which supplies the IniFile and a home folder, and records
 * message boxes instead of showing them.
 */
#include "support/PdfText.h"

#include "database/ColumnId.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"
#include "statistics/PreviewWindow.h"
#include "model/NotMeasured.h"
#include "support/CapturingPresenter.h"
#include "support/PdfPrintDialog.h"
#include "support/RecordingMessageBoxes.h"
#include "support/WindowTestSetup.h"

#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The static pressure is NotMeasured, so the protocol must show "---" for Ruhedruck; the customer
// number REG-1 is what the printed pages are searched for.
Test regulatorTest()
{
    Test test;
    test.kind = 3;
    test.date = QDateTime(QDate(2010, 2, 3), QTime(14, 7));
    test.customerNumber = QStringLiteral("REG-1");
    test.staticPressure = NotMeasured;
    test.flowPressure = 21.8;
    return test;
}

} // namespace

// The protocol preview: its page, zoom limits, the kept view scale and printing.
class PreviewWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
    }

    void zoomIsKeptBetweenPreviews()
    {
        WindowTestSetup setup;
        IniFile &ini = setup.ini;
        RecordingMessageBoxes boxes;
        {
            PreviewWindow preview(ini, QString(), regulatorTest());
            QVERIFY(preview.protocol());
            QCOMPARE(preview.protocol()->value(QStringLiteral("Ruhedruck")), QStringLiteral("---"));
            QCOMPARE(preview.windowTitle(), QStringLiteral("Druckvorschau Prüfprotokoll"));
            // With no stored scale a new preview starts at 65.
            QCOMPARE(preview.viewScale(), 65);
            // The usual steps, not 5 % a click; the level is shown.
            const QList<int> up{67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 400};
            // From 65 the first step goes to 67; the last two clicks both give 400, so 400 is the
            // upper limit.
            for (int expected : up) {
                preview.CLICK_VERGROESSERN();
                QCOMPARE(preview.viewScale(), expected);
            }
            QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("lblZoom"))->text(),
                     QStringLiteral("Zoom: 400 %"));
            // Thirty clicks are more than the steps down from 400, so the scale ends at the lower
            // limit of 25.
            for (int i = 0; i < 30; ++i)
                preview.CLICK_VERKLEINERN();
            QCOMPARE(preview.viewScale(), 25);
            // One step up from 25 gives 33, the value that must be stored.
            preview.CLICK_VERGROESSERN();
            preview.close(); // however it is closed, the zoom is kept
        }
        // The preview was destroyed at the end of the block above, and the INI file now holds 33.
        QCOMPARE(ini.read(QStringLiteral("frmVorschau"), QStringLiteral("ViewScale"), {}),
                 QStringLiteral("33"));
        PreviewWindow again(ini, QString(), regulatorTest());
        // A new preview starts at the stored scale instead of 65.
        QCOMPARE(again.viewScale(), 33);
    }

    void printsTheCopiesOnce_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two copies") << 2 << false;
        QTest::newRow("cancelled") << 1 << true;
    }

    void printsTheCopiesOnce()
    {
        QFETCH(int, copies);
        QFETCH(bool, cancel);
        // The printed text is read with pdftotext, so without it the test cannot check anything.
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        WindowTestSetup setup;
        IniFile &ini = setup.ini;
        RecordingMessageBoxes boxes;
        const QString pdf = setup.home.filePath(QStringLiteral("out.pdf"));
        // The cancelled row passes an empty path, and then no PDF may appear.
        PdfPrintDialog dialog(cancel ? QString() : pdf, copies);
        PreviewWindow preview(ini, QString(), regulatorTest());
        preview.CLICK_DRUCKEN();
        if (cancel) {
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        // Each of the first copies pages holds the protocol and the page after them is empty, so 2
        // copies give two pages, not more.
        for (int page = 1; page <= copies; ++page)
            QVERIFY(pdfText(pdf, page).contains(QStringLiteral("REG-1")));
        QVERIFY(pdfText(pdf, copies + 1).trimmed().isEmpty());
    }

    void missingTemplateIsReported()
    {
        WindowTestSetup setup;
        IniFile &ini = setup.ini;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        // The folder argument points at the test home, and the preview then gets no protocol and
        // reports one error naming the template file.
        PreviewWindow preview(ini, QString(), regulatorTest(), nullptr, setup.home.path());
        QVERIFY(!preview.protocol());
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY(errors.messages.first().contains(QStringLiteral("Reglerprüfung1.vts")));
    }
};

QTEST_MAIN(PreviewWindowTest)
#include "PreviewWindowTest.moc"
