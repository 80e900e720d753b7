#pragma once

#include "reports/PagedDocument.h"

#include <QFont>
#include <QList>
#include <QStringList>

#include <functional>

// A printed list: a table with its column headings repeated on every page, columns as wide as
// their contents, the whole table made smaller when it is wider than the page (one page
// across, as many pages down as the rows need), grid lines, and the page's header and footer.
class ListDocument : public PagedDocument
{
public:
    // The rows to print, read one at a time: their number and the cells of a row. They are
    // read once to size the columns and again page by page as pages are printed, so a long
    // list is never held whole.
    struct Rows
    {
        int count = 0;
        std::function<QStringList(int row)> at;

        static Rows of(QList<QStringList> rows);
    };

    ListDocument(QStringList headings, Rows rows, const PageSetup &setup = listPageSetup());
    ListDocument(QStringList headings, QList<QStringList> rows,
                 const PageSetup &setup = listPageSetup())
        : ListDocument(std::move(headings), Rows::of(std::move(rows)), setup)
    {}

    // A4 portrait; 6.5 cm at the top leave room for a header block of thirteen lines (a
    // shorter header lets the table start 4 mm below its last line); 2.5 cm left, 2 cm
    // right, 2.5 cm at the bottom with the footer 2 cm above the edge, the header 1 cm below
    // the top edge.
    static PageSetup listPageSetup();

    const QStringList &headings() const { return m_headings; }
    int rowsPerPage() const { return m_rowsPerPage; }
    double scale() const { return m_scale; }              // 1 or less
    const QList<double> &columnWidths() const { return m_widths; } // page units, unscaled

    PageSetup pageSetup() const override { return m_setup; }
    int pageCount() const override;
    void paintPage(QPainter &painter, const QRectF &paper, int index,
                   const PageContext &context) const override;

private:
    void layout();
    QRectF contentRect() const;

    QStringList m_headings;
    Rows m_rows;
    PageSetup m_setup;
    QFont m_font;
    QFont m_headingFont;
    QList<double> m_widths;
    QList<bool> m_capped;       // narrower than its widest text
    QList<qsizetype> m_longest; // the most characters of a text it was sized for
    double m_rowHeight = 0;
    double m_scale = 1;
    int m_rowsPerPage = 1;
};
