/*
 * Builds the printable list from a clone of the given recordset, sorted as the list is. The
 * headings are the field names, and each row's cells are read as text from the clone when the
 * document asks for that row.
 */
#include "masterdata/MasterListDocument.h"

#include "database/Recordset.h"
#include "text/StringTable.h"

std::unique_ptr<ListDocument> MasterListDocument(Recordset &list, const QString &caption,
                                                 bool landscape)
{
    // The clone is owned by a shared_ptr that the row reader captures, so it stays alive as long
    // as the document holds its rows.
    const std::shared_ptr<Recordset> all = list.clone();
    // The sort is copied explicitly, so the rows print in the order the list shows.
    all->setSort(list.sort());
    QStringList headings;
    for (int field = 0; field < all->fieldCount(); ++field)
        headings << all->fieldName(field);
    const ListDocument::Rows rows{all->recordCount(), [all](int row) {
                                      QStringList cells;
                                      for (int field = 0; field < all->fieldCount(); ++field)
                                          cells << all->valueAt(row, field).toString();
                                      return cells;
                                  }};
    PageSetup setup = ListDocument::listPageSetup();
    setup.landscape = landscape;
    setup.headerText = QStringLiteral("&L") + caption + QStringLiteral(" &R&D");
    setup.footerText = QStringLiteral("&C") + resString(TextId::MasterListPage)
                       + QStringLiteral(" &P/&N");
    // The page setup starts from the common list setup; only the orientation, header and footer
    // are changed here.
    return std::make_unique<ListDocument>(headings, rows, setup);
}
