#pragma once

#include <QList>
#include <QString>

class Recordset;

// The search of a list for a key anywhere in any column, as the customer searches of the
// statistics window and of filing and the master data lists do it.
//
// One trailing "*" of the key is dropped, as users type it out of habit.
QString SearchText(const QString &key);

// Whether the search text holds a wildcard of the filter language: "*", "?" or "%".
bool HasWildcard(const QString &searchText);

// The filter "[col] LIKE '*text*' OR ..." over every column of the recordset, for the search
// text of key. The text goes in as a quoted filter value, so quotes, "#" and brackets in it are
// plain characters; "*", "?" and "%" inside it keep their wildcard meaning. Empty when there is
// nothing to search for: the list is then not narrowed.
QString AllColumnsLikeFilter(const Recordset &recordset, const QString &key);

// The bookmarks of the rows the recordset shows that hold the search text of key literally
// (ignoring case) in one of their columns: the rows of an AllColumnsLikeFilter search without
// the ones that only a wildcard in the key let through.
QList<int> RowsContainingLiterally(Recordset &recordset, const QString &key);
