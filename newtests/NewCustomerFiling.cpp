#include "newtests/NewCustomerFiling.h"

#include "database/RecordsetColumns.h"
#include "database/Database.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "newtests/FileTestUnderCustomer.h"

QString WithoutLeadingZeros(const QString &typed)
{
    QString number = typed.trimmed();
    while (number.size() > 1 && number.startsWith(u'0'))
        number.remove(0, 1);
    return number;
}

bool CreateCustomerAndFile(Database &connection, Recordset &customers, Recordset &tests,
                           const QStringList &columnTexts)
{
    try {
        Transaction transaction(connection);
        ClaimNewTest(connection, tests);
        customers.addNew();
        for (int i = 0; i < customers.fieldCount() && i < columnTexts.size(); ++i)
            customers.setValue(i, columnTexts.at(i).trimmed());
        customers.update();
        setFieldValue(tests, ColumnId::TestCustomerNumber, columnTexts.value(0).trimmed());
        setFieldValue(tests, ColumnId::NewTest, false);
        tests.update();
        transaction.commit();
        return true;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    try {
        customers.cancelUpdate();
        tests.cancelUpdate();
    } catch (const RuntimeErrorException &) {
        // Nothing was being edited.
    }
    return false;
}
