/*
 * Turns grid coordinates into page geometry. Grid lines are numbered from 1. edge() adds up, in
 * millimetres, the sizes of the columns or rows before a line and converts the sum to page units.
 * rect, cellRect and gridSize are all built on edge(). contains() keeps rectangles to the lines
 * the grid has.
 */
#include "reports/WorkbookTemplate.h"

#include "reports/PageUnits.h"

QFont WorkbookTemplate::fontOf(const Cell &cell) const
{
    // An empty or unknown font id falls back to the default font.
    return fonts.value(cell.font, defaultFont);
}

double WorkbookTemplate::edge(const QList<double> &sizes, int index)
{
    double position = 0;
    // For example, with widths {14, 14, 20}, index 3 gives 28 mm and index 1 gives 0. An index
    // past the end stops at the total.
    for (int i = 0; i < index - 1 && i < sizes.size(); ++i)
        position += sizes.at(i);
    return PageUnits::fromMm(position);
}

QSizeF WorkbookTemplate::gridSize() const
{
    return QSizeF(edge(columnWidths, columnCount() + 1), edge(rowHeights, rowCount() + 1));
}

QRectF WorkbookTemplate::cellRect(const Cell &cell) const
{
    return rect(CellRectangle{cell.column, cell.row, cell.column + cell.columnSpan,
                              cell.row + cell.rowSpan});
}

bool WorkbookTemplate::contains(const CellRectangle &rectangle) const
{
    // Right and bottom are exclusive grid lines, so they may reach one past the last column or
    // row.
    return rectangle.left >= 1 && rectangle.top >= 1 && rectangle.left < rectangle.right
           && rectangle.top < rectangle.bottom && rectangle.right <= columnCount() + 1
           && rectangle.bottom <= rowCount() + 1;
}

QRectF WorkbookTemplate::rect(const CellRectangle &rectangle) const
{
    const QPointF topLeft(edge(columnWidths, rectangle.left), edge(rowHeights, rectangle.top));
    const QPointF bottomRight(edge(columnWidths, rectangle.right),
                              edge(rowHeights, rectangle.bottom));
    return QRectF(topLeft, bottomRight);
}

const WorkbookTemplate::Placement *WorkbookTemplate::area(const QString &name) const
{
    // Gives the first area with that name. The pointer points into areas and is valid only while
    // areas is unchanged.
    for (const Placement &placement : areas) {
        if (placement.name == name)
            return &placement;
    }
    return nullptr;
}
