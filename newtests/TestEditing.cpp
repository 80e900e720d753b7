/*
 * Saves edits to the current test and deletes it, each inside its own transaction. Both build a
 * StoredRow of the columns as read and hand it with the row's key in Pruefungen to RowWrites.
 * Afterwards the recordset is requeried, and a requery error is reported on its own.
 */
#include "newtests/TestEditing.h"

#include "database/RecordsetColumns.h"
#include "database/Database.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/RowWrites.h"

namespace {

const QString testTable = QStringLiteral("Pruefungen");

void reread(Recordset &tests)
{
    try {
        tests.requery();
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
}

} // namespace

bool SaveTestEdits(Database &connection, Recordset &tests, const QString &pruefer,
                   const QString &auftraggeber, const QString &bemerkung)
{
    try {
        const StoredRow before = StoredRow::of(tests, {ColumnId::Inspector, ColumnId::Client,
                                                       ColumnId::Remark});
        StoredRow after = before;
        // The values follow the same column order as before: inspector, client, remark.
        after.values = {pruefer.trimmed(), auftraggeber.trimmed(), bemerkung.trimmed()};
        Transaction transaction(connection);
        RowWrites::update(connection, tests.rowKey(testTable), before, after);
        transaction.commit();
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        reread(tests);
        return false;
    }
    // Requeried on success too, so the list shows what the database now holds.
    reread(tests);
    return true;
}

bool DeleteTest(Database &connection, Recordset &tests)
{
    try {
        // Only the customer number is kept as the compare value for the deletion.
        const StoredRow before = StoredRow::of(tests, {ColumnId::TestCustomerNumber});
        Transaction transaction(connection);
        RowWrites::remove(connection, tests.rowKey(testTable), before);
        transaction.commit();
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        reread(tests);
        return false;
    }
    reread(tests);
    return true;
}
