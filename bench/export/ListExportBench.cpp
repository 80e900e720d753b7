// The list export of 10,000 listed tests with the statistics grid's columns: grid texts, lines,
// code page and the file. Goal: under 2 s.
#include "database/ColumnId.h"
#include "database/Recordset.h"
#include "database/RecordsetModel.h"
#include "text/StringTable.h"
#include "query/TestQuery.h"
#include "export/ExportFile.h"
#include "export/ExportGrid.h"
#include "export/ListExport.h"
#include "statistics/StatisticsGridModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <numeric>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    StringTable::setLanguage(QStringLiteral("de"));
    // The captions must be loaded before columnCaption names the fields below.
    LoadColumnCaptions();
    // Twelve columns; each row below supplies its twelve values in this same order.
    const QList<ColumnId> names = {ColumnId::TestCustomerNumber, ColumnId::CustomerName1,
                                   ColumnId::TestKind,           ColumnId::TestDate,
                                   ColumnId::Finding,            ColumnId::Inspector,
                                   ColumnId::Client,             ColumnId::Pressure,
                                   ColumnId::EndPressure,        ColumnId::Flow,
                                   ColumnId::FactoryNumber,      ColumnId::Remark};
    QList<RecordsetField> fields;
    for (ColumnId name : names)
        fields << RecordsetField::named(columnCaption(name), RecordsetField::Type::Variant);
    QList<QVariantList> rows;
    const QDateTime date(QDate(2008, 6, 2), QTime(9, 30));
    // 10,000 rows, their dates one minute apart from the fixed start.
    for (int i = 0; i < 10000; ++i) {
        rows << QVariantList{QStringLiteral("K-%1").arg(i), QStringLiteral("Müller"), i % 4,
                             date.addSecs(i * 60), i % 3, QStringLiteral("Meier"),
                             QStringLiteral("Stadtwerke"), 25.0, 23.4, 1.5 + i % 7,
                             QStringLiteral("063 01 00042"), QStringLiteral("Bemerkung")};
    }
    Recordset tests(fields, rows);
    RecordsetModel model(&tests);
    StatisticsGridModel grid;
    grid.setSourceModel(&model);
    // This and criteria.newTests are both false, so the grid and the export lines agree on filed
    // tests.
    grid.setNewTests(false);
    // The identity order 0..11 exports the columns in source order, and every column is shown.
    QList<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    TestQuery criteria;
    criteria.newTests = false;
    QTemporaryDir dir;

    // The timing starts after the recordset and models are built. It covers building the export
    // grid, producing the lines, encoding them to the code page and writing the file.
    QElapsedTimer timer;
    timer.start();
    const ExportGrid exportGrid(grid, order, QList<bool>(names.size(), true),
                                QLocale(QLocale::German, QLocale::Germany));
    const QByteArray bytes =
        ExportFile::bytes(ListExportLines(criteria, exportGrid), CodePage::Id::Windows1252);
    QString failure;
    const ExportFile::Result result =
        ExportFile::write(dir.filePath(QStringLiteral("Daten-Export.csv")), bytes, &failure);
    const qint64 ms = timer.elapsed();
    std::printf("list export of %d tests: %lld ms, %lld bytes, %s (goal < 2000 ms)\n",
                tests.recordCount(), ms, qint64(bytes.size()),
                result == ExportFile::Result::Written ? "written" : qPrintable(failure));
    // The exit status depends only on whether the file was written; the 2 s goal is printed but
    // not checked.
    return result == ExportFile::Result::Written ? 0 : 1;
}
