/*
 * Searches a recordset for a key in any column in two ways: as a LIKE filter text over all
 * columns, and as a row-by-row literal scan that returns bookmarks. Both read the key through
 * SearchText, so they treat a trailing "*" alike.
 */
#include "query/AllColumnsLikeFilter.h"

#include "database/Recordset.h"
#include "database/RecordsetFilter.h"

QString SearchText(const QString &key)
{
    // Only one star is dropped: "Hub**" becomes "Hub*".
    return key.endsWith(u'*') ? key.chopped(1) : key;
}

bool HasWildcard(const QString &searchText)
{
    return searchText.contains(u'*') || searchText.contains(u'?') || searchText.contains(u'%');
}

QString AllColumnsLikeFilter(const Recordset &recordset, const QString &key)
{
    const QString text = SearchText(key);
    if (text.isEmpty())
        return {};
    const QString pattern = RecordsetFilter::quoted(u'*' + text + u'*');
    QString filter;
    for (int i = 0; i < recordset.fieldCount(); ++i) {
        if (i > 0)
            filter += QStringLiteral(" OR ");
        filter += RecordsetFilter::field(recordset.fieldName(i)) + QStringLiteral(" LIKE ")
                  + pattern;
    }
    return filter;
}

QList<int> RowsContainingLiterally(Recordset &recordset, const QString &key)
{
    const QString text = SearchText(key);
    QList<int> rows;
    for (int row = 0; row < recordset.recordCount(); ++row) {
        for (int field = 0; field < recordset.fieldCount(); ++field) {
            // contains with an empty text is always true, so an empty key returns every row that
            // has a column; the break counts each row once.
            if (recordset.valueAt(row, field).toString().contains(text, Qt::CaseInsensitive)) {
                // bookmark reads the current record, so the recordset is moved onto the row first
                // and is left on the last matching row.
                recordset.move(row);
                rows << recordset.bookmark();
                break;
            }
        }
    }
    return rows;
}
