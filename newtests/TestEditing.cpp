#include "newtests/TestEditing.h"

#include "database/RecordsetColumns.h"
#include "database/Database.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"

namespace {

void writeBack(Recordset &tests)
{
    if (tests.lockType() == LockType::BatchOptimistic)
        tests.updateBatch();
}

} // namespace

bool SaveTestEdits(Database &connection, Recordset &tests, const QString &pruefer,
                   const QString &auftraggeber, const QString &bemerkung)
{
    try {
        Transaction transaction(connection);
        setFieldValue(tests, ColumnId::Inspector, pruefer.trimmed());
        setFieldValue(tests, ColumnId::Client, auftraggeber.trimmed());
        setFieldValue(tests, ColumnId::Remark, bemerkung.trimmed());
        tests.update();
        writeBack(tests);
        transaction.commit();
        return true;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    try {
        tests.cancelUpdate();
    } catch (const RuntimeErrorException &) {
        // Nothing was being edited.
    }
    return false;
}

bool DeleteTest(Database &connection, Recordset &tests)
{
    try {
        Transaction transaction(connection);
        tests.deleteCurrent();
        writeBack(tests);
        transaction.commit();
        return true;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return false;
    }
}
