#include "export/ListExport.h"

#include "text/StringTable.h"
#include "export/ExportGrid.h"
#include "query/TestQuery.h"

QStringList ListExportLines(const TestQuery &query, const ExportGrid &grid)
{
    QStringList lines = query.exportLines(TestQuery::Export::List);
    lines << resString(TextId::TestsTitle);
    QList<int> shown;
    for (const int column : grid.columns()) {
        if (grid.visible(column))
            shown << column;
    }
    QString heading;
    for (const int column : shown)
        heading += grid.caption(column) + u';';
    lines << heading;
    const int rows = grid.rowCount();
    lines.reserve(lines.size() + rows + 1);
    for (int row = 0; row < rows; ++row) {
        QString line;
        for (const int column : shown)
            line += grid.text(row, column) + u';';
        lines << line;
    }
    lines << QString();
    return lines;
}
