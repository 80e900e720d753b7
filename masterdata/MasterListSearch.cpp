/*
 * Sets or clears a master list's search filter, refusing keys that the filter language would read
 * as wildcards.
 */
#include "masterdata/MasterListSearch.h"

#include "database/DatabaseError.h"
#include "database/Recordset.h"
#include "query/AllColumnsLikeFilter.h"
#include "text/StringTable.h"

bool ApplyMasterListSearch(Recordset &list, const QString &key)
{
    // Cleared first, so an empty key or a refused one leaves the whole list.
    list.setFilter(QString());
    if (key.isEmpty())
        return false;
    // With no rows there is nothing to filter, but the call still reports a search as set.
    if (list.recordCount() == 0)
        return true;
    if (HasWildcard(SearchText(key)))
        throw DatabaseError::make(DatabaseError::InvalidArgument,
                                  QStringLiteral("MasterListSearchFilter"),
                                  resString(TextId::ErrorSearchInvalid));
    list.setFilter(AllColumnsLikeFilter(list, key));
    return true;
}
