/*
 * Small recordset operations for the windows: finding a customer number while allowing for leading
 * zeros, deleting one or several records and writing the deletions back, and sorting by a clicked
 * column. The customer count works on a clone, so the filter it sets never lands on the caller's
 * recordset. Deletions go through the recordset's current record, and under a batch lock they are
 * written together at the end. SortByColumn keeps the click state in the caller's variables and
 * hands the sort text to SortAgain.
 */
#include "database/RecordsetHelpers.h"

#include "core/Progress.h"
#include "database/Recordset.h"
#include "database/RecordsetFilter.h"
#include "core/RuntimeError.h"

namespace {

// Attempts 0 to 29: the first uses key as typed, and each later one adds one more leading zero.
constexpr int zeroAttempts = 30;

void writeBack(Recordset &recordset)
{
    if (recordset.lockType() == LockType::Optimistic)
        return; // written at once by deleteCurrent()
    recordset.updateBatch();
}

} // namespace

int CountCustomerNumberMatches(Recordset &recordset, int customerNumberField, QString &key)
{
    auto clone = recordset.clone();
    if (clone->recordCount() == 0)
        return 0;
    const QString field = RecordsetFilter::field(clone->fieldName(customerNumberField));
    // Trimmed first, so " 42" is tried as "42", then "042", "0042" and so on; on a match, key
    // holds the form that matched.
    key = key.trimmed();
    int matches = 0;
    for (int attempt = 0; attempt < zeroAttempts; ++attempt) {
        // '=' compares the whole number like LIKE without wildcards, but a '*' or '?' typed in
        // a customer number stays literal.
        clone->setFilter(field + QStringLiteral(" = ") + RecordsetFilter::quoted(key));
        matches = clone->recordCount();
        if (matches > 0)
            break;
        key.prepend(u'0');
    }
    return matches;
}

void DeleteCurrentRecord(Recordset &recordset)
{
    try {
        recordset.deleteCurrent();
        writeBack(recordset);
    } catch (const RuntimeErrorException &) {
        // The record stays; the list shows it still.
    }
}

int DeleteSelectedRows(Recordset &recordset, const QList<int> &bookmarks, Progress *progress)
{
    int deleted = 0;
    for (int bookmark : bookmarks) {
        if (progress)
            progress->StepProgress();
        try {
            recordset.setBookmark(bookmark);
            recordset.deleteCurrent();
            ++deleted;
        } catch (const RuntimeErrorException &) {
            // One row that cannot go does not stop the others.
        }
    }
    // A batch that fails to write is cancelled as a whole, so none of the deletions count and 0 is
    // returned.
    if (recordset.lockType() == LockType::BatchOptimistic) {
        try {
            recordset.updateBatch();
        } catch (const RuntimeErrorException &) {
            recordset.cancelBatch();
            deleted = 0;
        }
    }
    return deleted;
}

void SortByColumn(Recordset &recordset, int column, int &previousColumn, QString &direction)
{
    // Example: the first click on column 2 gives ASC, a second click gives DESC, and a third
    // returns to ASC; a click on another column always starts at ASC.
    if (column == previousColumn && !direction.isEmpty() && direction != QLatin1String("DESC"))
        direction = QStringLiteral("DESC");
    else
        direction = QStringLiteral("ASC");
    previousColumn = column;
    SortAgain(recordset, column, direction);
}

void SortAgain(Recordset &recordset, int column, const QString &direction)
{
    // Builds a sort text such as the bracketed field name followed by " DESC"; a column below 0 or
    // an empty direction leaves the sort as it is.
    if (column >= 0 && !direction.isEmpty())
        recordset.setSort(RecordsetFilter::field(recordset.fieldName(column)) + u' ' + direction);
}
