/*
 * Normalises a typed customer number and adds a new customer while filing the current test under
 * it. Both writes run inside one database transaction, so a failure in either leaves neither
 * change behind.
 */
#include "newtests/NewCustomerFiling.h"

#include "database/RecordsetColumns.h"
#include "database/Database.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/RowWrites.h"
#include "newtests/FileTestUnderCustomer.h"

QString WithoutLeadingZeros(const QString &typed)
{
    QString number = typed.trimmed();
    // Stops at one character: "007" becomes "7", and "000" becomes "0" rather than empty.
    while (number.size() > 1 && number.startsWith(u'0'))
        number.remove(0, 1);
    return number;
}

bool CreateCustomerAndFile(Database &connection, Recordset &customers, Recordset &tests,
                           const QStringList &columnTexts)
{
    QVariantList texts;
    // Takes one text per customer column. A missing text becomes empty through value(i), and extra
    // texts are ignored.
    for (int i = 0; i < customers.fieldCount(); ++i)
        texts << columnTexts.value(i).trimmed();
    // The number is only trimmed, not stripped of zeros, so the test and the customer both store
    // it as typed.
    const QString number = texts.value(0).toString();
    try {
        Transaction transaction(connection);
        // The claim comes before the insert in the same transaction. An exception from either call
        // skips commit().
        ClaimNewTest(connection, tests, number);
        RowWrites::insert(connection,
                          StoredRow::ofList(customers, QStringLiteral("Kunden"), texts));
        transaction.commit();
        return true;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    return false;
}
