/*
 * Turns the stored portrait paper measures into the oriented sheet and a margin-free page layout.
 */
#include "reports/PageSetup.h"

#include <QPageSize>

QSizeF PageSetup::orientedPaper() const
{
    // For example, A4 landscape gives 297×210.
    return landscape ? paperSize.transposed() : paperSize;
}

QPageLayout PageSetup::pageLayout() const
{
    const QPageSize size(paperSize, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
