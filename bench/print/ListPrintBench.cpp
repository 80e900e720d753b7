// Prints the tests list of a database into a PDF file, as `lumetra4 print-list` does: the
// columns the statistics window shows for filed tests, every test of the file, read a page at a
// time. Prints the time to lay the list out (every row read once to size the columns), the time
// to write the PDF, the pages, and the memory before and after.
//
//   ListPrintBench FILE [ROWS]     FILE: a database, such as ListBench's fixture
//                                  QDir::tempPath()/l4-list-100000.db; ROWS (default all)
//                                  limits the list to its first ROWS tests.
#include "bench/ProcessMemory.h"
#include "database/ColumnId.h"
#include "database/Database.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetFilter.h"
#include "database/SelectLists.h"
#include "export/PdfFile.h"
#include "reports/ListDocument.h"
#include "reports/TestListDocument.h"
#include "statistics/StatisticsColumns.h"
#include "text/StringTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

double seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The processor time of this program so far: on a loaded machine the wall time also counts the
// waits for a processor.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2 || !QFileInfo::exists(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "Usage: ListPrintBench FILE [ROWS]\n");
        return 2;
    }
    StringTable::setLanguage(QStringLiteral("de"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadColumnCaptions();

    Database db;
    db.open(Database::BuildConnectionString(QString::fromLocal8Bit(argv[1])));
    Recordset list(db, SqlPruefungenKunden(), LockType::ReadOnly);
    if (argc > 2) {
        // The first ROWS tests of the list's own order: those up to a customer number.
        const int rows = QString::fromLocal8Bit(argv[2]).toInt();
        if (rows > 0 && rows < list.recordCount()) {
            const QString last =
                list.valueAt(rows - 1, fieldIndex(list, ColumnId::TestCustomerNumber)).toString();
            list.setFilter(filterField(ColumnId::TestCustomerNumber) + QStringLiteral(" <= ")
                           + RecordsetFilter::quoted(last));
        }
    }
    QList<int> fields;
    for (int field = 0; field < list.fieldCount(); ++field) {
        if (StatisticsColumns::shownByDefault(columnIdOf(list.field(field)), false))
            fields << field;
    }
    const long rssStart = memoryKiB("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    const auto document = BuildTestList(list, fields, QStringLiteral("Prüfungen"));
    const double layout = seconds(timer);
    const double cpuLayout = cpuSeconds() - cpuStart;
    const long rssLayout = memoryKiB("VmRSS:");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    timer.restart();
    if (PdfFile::write(*document, pdf, ExportFile::Existing::Replace, &error)
        != ExportFile::Result::Written) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double writing = seconds(timer);
    const double cpuAll = cpuSeconds() - cpuStart;
    std::printf("%d tests, %d columns, %d pages: laid out in %.2f s, PDF written in %.2f s, "
                "%.2f s in all (processor time %.2f s, of which %.2f s the layout); PDF %.1f MB\n"
                "memory: %.1f MiB more after the layout, %.1f MiB more at the end "
                "(peak RSS %.0f MiB)\n",
                list.recordCount(), int(fields.size()), document->pageCount(), layout, writing,
                layout + writing, cpuAll, cpuLayout, static_cast<double>(QFileInfo(pdf).size()) / 1048576.0,
                static_cast<double>(rssLayout - rssStart) / 1024.0,
                static_cast<double>(memoryKiB("VmRSS:") - rssStart) / 1024.0,
                static_cast<double>(memoryKiB("VmHWM:")) / 1024.0);
    return 0;
}
