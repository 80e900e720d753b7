/*
 * Sets up a painter so each page paints in page units from the sheet's top-left corner.
 */
#include "reports/PagedDocument.h"

#include "reports/PageUnits.h"

#include <QPainter>

void PagedDocument::beginPage(QPainter &painter, const QRectF &paper) const
{
    const QSizeF sheet = pageSetup().orientedPaper() * PageUnits::perMm;
    // The smaller ratio keeps the sheet's shape, so a differently shaped target leaves blank space
    // instead of stretching.
    const double scale = std::min(paper.width() / sheet.width(), paper.height() / sheet.height());
    painter.translate(paper.topLeft());
    painter.scale(scale, scale);
    painter.fillRect(QRectF(QPointF(0, 0), sheet), Qt::white);
}
