/*
 * Opens the list of new tests as a filtered clone of the tests recordset, and deletes the rows
 * given by bookmarks while a progress display runs.
 */
#include "newtests/NewTestsList.h"

#include "core/Progress.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetHelpers.h"
#include "text/StringTable.h"

QString NewTestsFilter()
{
    return filterField(ColumnId::NewTest) + QStringLiteral(" =  TRUE");
}

std::unique_ptr<Recordset> OpenNewTestsList(Recordset &rsPruefungen)
{
    std::unique_ptr<Recordset> list = rsPruefungen.clone();
    list->setFilter(NewTestsFilter());
    // Positions on the first row only when one exists; an empty list is left as the filter put it.
    if (list->recordCount() > 0)
        list->moveFirst();
    return list;
}

int DeleteMarkedTests(Recordset &tests, const QList<int> &bookmarks, Progress *progress)
{
    // progress may be null; then nothing is shown and only the deletion runs.
    if (progress)
        progress->ShowProgress(true, qint32(bookmarks.size()), resString(TextId::DeletingRecords));
    // The count returned is whatever DeleteSelectedRows reports.
    const int deleted = DeleteSelectedRows(tests, bookmarks, progress);
    if (progress)
        progress->ShowProgress(false);
    return deleted;
}
