/*
 * Prints a table over as many pages as the rows need. layout() runs once in the constructor. It
 * reads every row through Rows::at to size the columns, caps each column at half the content width
 * and derives one scale for the whole table and the number of rows per page. paintPage then reads
 * only its own page's rows and repeats the heading row at the top of each page.
 */
#include "reports/ListDocument.h"

#include "reports/HeaderFooterText.h"
#include "reports/PageContext.h"
#include "reports/PageUnits.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// The 1 mm padding is left and right of each cell's text and is also added once to the row height.
const double padding = PageUnits::fromMm(1);
constexpr double headerGapMm = 4;

} // namespace

ListDocument::Rows ListDocument::Rows::of(QList<QStringList> rows)
{
    const int count = int(rows.size());
    // The closure owns the moved list, and count is taken before the move.
    return {count, [rows = std::move(rows)](int row) { return rows.at(row); }};
}

ListDocument::ListDocument(QStringList headings, Rows rows, const PageSetup &setup)
    : m_headings(std::move(headings)), m_rows(std::move(rows)), m_setup(setup),
      m_font(PageUnits::font(QStringLiteral("Arial"), 10)), m_headingFont(m_font)
{
    m_headingFont.setBold(true);
    layout();
}

PageSetup ListDocument::listPageSetup()
{
    PageSetup setup;
    // The margins and the header and footer distances are in millimetres.
    setup.margins = QMarginsF(25, 65, 20, 25);
    setup.header = 10;
    setup.footer = 20;
    return setup;
}

QRectF ListDocument::contentRect() const
{
    const QSizeF sheet = m_setup.orientedPaper() * PageUnits::perMm;
    QRectF content =
        QRectF(QPointF(0, 0), sheet).marginsRemoved(m_setup.margins * PageUnits::perMm);
    // The table follows the header closely; the top margin is only the most the header gets.
    if (!m_setup.headerText.isEmpty()) {
        // The header is measured with a default PageContext, not a real page's numbers or date. If
        // the header ends 20 mm down, the table starts at 24 mm instead of the 65 mm margin; a
        // header taller than the margin leaves the margin as it is.
        const double headerBottom =
            PageUnits::fromMm(m_setup.header)
            + HeaderFooterText(m_setup.headerText, m_font).height(PageContext())
            + PageUnits::fromMm(headerGapMm);
        content.setTop(std::min(content.top(), headerBottom));
    }
    return content;
}

void ListDocument::layout()
{
    const QRectF content = contentRect();
    const QFontMetricsF metrics(m_font);
    const QFontMetricsF headingMetrics(m_headingFont);
    m_widths.clear();
    m_longest.clear();
    for (const QString &heading : std::as_const(m_headings)) {
        m_widths.append(headingMetrics.horizontalAdvance(heading));
        m_longest.append(heading.size());
    }
    for (int row = 0; row < m_rows.count; ++row) {
        const QStringList cells = m_rows.at(row);
        // Cells beyond the number of headings are ignored; a row with fewer cells widens only the
        // columns it has.
        for (qsizetype column = 0; column < std::min(cells.size(), m_widths.size()); ++column) {
            m_widths[column] = std::max(m_widths.at(column),
                                        metrics.horizontalAdvance(cells.at(column)));
            m_longest[column] = std::max(m_longest.at(column), cells.at(column).size());
        }
    }
    // One very long text must not shrink the whole table to nothing.
    m_capped.clear();
    for (double &width : m_widths) {
        m_capped.append(width + 2 * padding > content.width() / 2);
        // With content 1600 units wide, a column needing 1000 plus padding is capped at 800 and
        // flagged, so paintPage knows its texts may need clipping.
        width = std::min(width + 2 * padding, content.width() / 2);
    }
    m_rowHeight = std::max(metrics.height(), headingMetrics.height()) + padding;
    double total = 0;
    for (double width : std::as_const(m_widths))
        total += width;
    // If the columns add up to 2000 units against content 1600 wide, every column is drawn at 0.8.
    m_scale = total > content.width() ? content.width() / total : 1.0;
    const double rowsHigh = content.height() / (m_rowHeight * m_scale);
    // The page's height in scaled rows, less one row for the headings, with at least one data row:
    // content 2000 high, rows 50 high at scale 0.8 give 50 rows, so 49 data rows.
    m_rowsPerPage = std::max(1, int(std::floor(rowsHigh)) - 1);
}

int ListDocument::pageCount() const
{
    // This is a ceiling division; an empty list still prints one page with its headings.
    return std::max<int>(1, (m_rows.count + m_rowsPerPage - 1) / m_rowsPerPage);
}

void ListDocument::paintPage(QPainter &painter, const QRectF &paper, int index,
                             const PageContext &context) const
{
    painter.save();
    beginPage(painter, paper);
    const QRectF content = contentRect();
    const double footerBottom = m_setup.orientedPaper().height() * PageUnits::perMm
                                - PageUnits::fromMm(m_setup.footer);
    HeaderFooterText(m_setup.headerText, m_font)
        .paint(painter, QRectF(content.left(), PageUnits::fromMm(m_setup.header),
                               content.width(), content.top()), true, context);
    HeaderFooterText(m_setup.footerText, m_font)
        .paint(painter, QRectF(content.left(), content.bottom(), content.width(),
                               footerBottom - content.bottom()), false, context);

    painter.translate(content.topLeft());
    painter.scale(m_scale, m_scale);
    // Page index covers rows index*rowsPerPage up to the next page's first row, with the last page
    // cut at the row count.
    const int first = index * m_rowsPerPage;
    const int last = std::min(m_rows.count, first + m_rowsPerPage);
    painter.setPen(QPen(Qt::black, PageUnits::perPoint / 2));
    auto paintRow = [&](const QStringList &cells, double y, const QFont &font) {
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        double x = 0;
        // Every column gets its grid rectangle even when the row has fewer cells. Text is a single
        // line, vertically centred.
        for (qsizetype column = 0; column < m_widths.size(); ++column) {
            const QRectF cell(x, y, m_widths.at(column), m_rowHeight);
            painter.drawRect(cell);
            if (column < cells.size()) {
                const QString &text = cells.at(column);
                const QRectF inner = cell.adjusted(padding, 0, -padding, 0);
                // A clip costs the PDF engine a path per cell; only a text wider than its
                // column needs one: in a column layout() capped, or longer than every text
                // the column was sized for (the list changed meanwhile).
                const bool clipped =
                    (m_capped.at(column) || text.size() > m_longest.at(column))
                    && metrics.horizontalAdvance(text) > inner.width();
                if (clipped) {
                    painter.save();
                    painter.setClipRect(cell);
                }
                painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 text);
                if (clipped)
                    painter.restore();
            }
            x += cell.width();
        }
    };
    // The headings take the first row position, and data rows follow one row height apart.
    paintRow(m_headings, 0, m_headingFont);
    for (int row = first; row < last; ++row)
        paintRow(m_rows.at(row), double(row - first + 1) * m_rowHeight, m_font);
    painter.restore();
}
