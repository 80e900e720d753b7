// Renders protocols of all four kinds with curves and a logo into one PDF file and prints the
// time, pages per second and the peak memory. Usage: ProtocolPrintBench [COUNT] (default 1000).

#include "database/ColumnId.h"
#include "text/StringTable.h"
#include "export/PdfFile.h"
#include "reports/ProtocolBatch.h"
#include "reports/ProtocolBuilder.h"
#include "model/NotMeasured.h"
#include "model/Test.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Builds a test that depends only on i, so each run renders the same protocols.
Test benchTest(int i)
{
    Test test;
    // Kinds cycle through 0 to 3, which gives the four protocol kinds.
    test.kind = i % 4;
    // For example, i = 10 gives 11 January 2009 at 09:10; the day repeats every 700 tests.
    test.date = QDateTime(QDate(2009, 1, 1).addDays(i % 700), QTime(8 + i % 9, i % 60));
    // The number is padded to six digits. For example, i = 10 gives "K000010".
    test.customerNumber = QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0'));
    test.customer.name1 = QStringLiteral("Kunde %1").arg(i);
    test.customer.street = QStringLiteral("Lindenstraße %1").arg(i % 200);
    test.customer.postcode = QStringLiteral("12345");
    test.customer.town = QStringLiteral("Musterstadt");
    test.customer.meterNumber = QStringLiteral("Z%1").arg(i);
    test.startPressure = 25.4;
    test.endPressure = 24.9;
    test.flow = 1.2;
    // Since 8 is a multiple of 4, only kind-0 tests, every second one, get pipe volume, reference
    // pressure and leak rate.
    if (i % 8 == 0) {
        test.pipeVolume = QStringLiteral("2");
        test.referencePressure = QStringLiteral("23");
        test.leakRate = QStringLiteral("0.8");
    }
    test.flowPressure = 21.8;
    test.staticPressure = NotMeasured;
    test.safetyValvePressure = 48.2;
    test.finding = i % 3;
    test.inspector = QStringLiteral("Max Prüfer");
    test.instrumentNumber = QStringLiteral("063 01 04711");
    // Both curves are fixed colon-separated texts, so every protocol draws the same curves.
    test.pressureCurve = QStringLiteral("260:230:8:230:245:258:260:252:247:244:242:");
    test.flowCurve = QStringLiteral("20:5:6:5:12:18:20:16:15:");
    test.duration = 300;
    return test;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // An argument that is not a number gives 0 protocols.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    StringTable::setLanguage(QStringLiteral("de"));
    LoadColumnCaptions();

    QTemporaryDir dir;
    // A solid-colour 600×200 image is saved into the temporary directory to serve as the
    // protocols' logo file.
    QImage logo(600, 200, QImage::Format_RGB32);
    logo.fill(QColor(20, 60, 160));
    const QString logoFile = dir.filePath(QStringLiteral("Firma.png"));
    logo.save(logoFile);
    QList<Test> tests;
    for (int i = 0; i < count; ++i)
        tests << benchTest(i);

    QElapsedTimer timer;
    // The timing excludes building the test list. It covers constructing the builder, the batch
    // and writing the PDF.
    timer.start();
    ProtocolBuilder builder(QStringLiteral(LUMETRA4_SOURCE_DIR "/templates"), 1, logoFile,
                            QLocale(QLocale::German, QLocale::Germany));
    const ProtocolBatch batch(builder, tests);
    const QString pdf = dir.filePath(QStringLiteral("protocols.pdf"));
    QString error;
    if (PdfFile::write(batch, pdf, ExportFile::Existing::Replace, &error)
        != ExportFile::Result::Written) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives the printed megabytes. Pages
    // per second is the batch's page count over the measured seconds.
    std::printf("%d protocols, %d pages in %.2f s: %.1f pages/s; PDF %.1f MB; "
                "peak memory %.1f MB\n",
                count, batch.pageCount(), seconds, batch.pageCount() / seconds,
                static_cast<double>(QFileInfo(pdf).size()) / 1048576.0,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
