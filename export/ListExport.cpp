/*
 * Builds the list export as text lines: the query's criteria, a title, a heading of the visible
 * captions, and one line per grid row with every field ended by ";". ListExportLines gathers
 * whatever WriteListExport hands its sink, so both give the same lines.
 */
#include "export/ListExport.h"

#include "text/StringTable.h"
#include "export/ExportGrid.h"
#include "query/TestQuery.h"

QStringList ListExportLines(const TestQuery &query, const ExportGrid &grid)
{
    QStringList lines;
    WriteListExport(query, grid, [&lines](const QString &line) { lines << line; });
    return lines;
}

void WriteListExport(const TestQuery &query, const ExportGrid &grid,
                     const ExportFile::LineSink &sink)
{
    for (const QString &line : query.exportLines(TestQuery::Export::List))
        sink(line);
    sink(resString(TextId::TestsTitle));
    // The visible columns are picked once, so the heading and every row use the same columns in
    // grid order.
    QList<int> shown;
    for (const int column : grid.columns()) {
        if (grid.visible(column))
            shown << column;
    }
    QString heading;
    for (const int column : shown)
        heading += grid.caption(column) + u';';
    sink(heading);
    const int rows = grid.rowCount();
    for (int row = 0; row < rows; ++row) {
        QString line;
        for (const int column : shown)
            line += grid.text(row, column) + u';';
        sink(line);
    }
    sink(QString());
}
