/*
 * Deletes customers together with their filed tests. FiledTestsFilter and CountFiledTests find one
 * customer's filed tests in a recordset. DeleteCustomerAndFiledTests removes them with SQL, then
 * removes the customer row. DeleteCustomers captures the chosen rows first, deletes them in one
 * transaction, and rereads both recordsets whether it succeeded or failed.
 */
#include "masterdata/CustomerDeletion.h"

#include "database/Database.h"
#include "core/Progress.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetFilter.h"
#include "database/RowWrites.h"
#include "database/SqlDialect.h"
#include "core/RuntimeError.h"

namespace {

const QString customerTable = QStringLiteral("Kunden");

void reread(Recordset &customers, Recordset &tests)
{
    // A requery failure is dropped, so the second list is still reread and, on the failure path,
    // the first exception is the one rethrown.
    for (Recordset *list : {&customers, &tests}) {
        try {
            list->requery();
        } catch (const RuntimeErrorException &) {
            // The original failure is the one worth reporting.
        }
    }
}

} // namespace

QString FiledTestsFilter(const QString &kundenNr)
{
    return filterField(ColumnId::TestCustomerNumber) + QStringLiteral(" = ")
           + RecordsetFilter::quoted(kundenNr) + QStringLiteral(" AND ")
           + filterField(ColumnId::NewTest) + QStringLiteral(" = False");
}

int CountFiledTests(Recordset &tests, const QString &kundenNr)
{
    // Only the clone gets the filter, so the caller's recordset keeps its own.
    const std::unique_ptr<Recordset> filed = tests.clone();
    filed->setFilter(FiledTestsFilter(kundenNr));
    return filed->recordCount();
}

void DeleteCustomerAndFiledTests(Database &connection, qint64 key, const StoredRow &before)
{
    // The number is looked up by column name. A missing column gives index -1, an invalid value
    // and so an empty number.
    const QString kundenNr = before.values.value(before.columns.indexOf(
                                                     QStringLiteral("ADS_KundenNr")))
                                 .toString();
    // The same numbers as FiledTestsFilter counts: compared ignoring case.
    const SqlEngine engine = connection.engine();
    // The tests go before the customer row. Binding false to PFG_NeuePruefung keeps the new tests
    // of the same number.
    connection.execute(QStringLiteral("DELETE FROM Pruefungen WHERE %1 = %2 "
                                      "AND PFG_NeuePruefung = ?")
                           .arg(SqlDialect::caseless(QStringLiteral("PFG_KundenNr"), engine),
                                SqlDialect::caselessValue(engine)),
                       {kundenNr, false});
    RowWrites::remove(connection, key, before);
}

void DeleteCustomers(Database &connection, Recordset &customers, Recordset &tests,
                     const QList<int> &bookmarks, Progress *progress)
{
    try {
        QList<std::pair<qint64, StoredRow>> chosen;
        // Keys and stored rows are collected before any write, because setBookmark moves the
        // current row of customers and each deletion needs the row as it was read.
        for (int bookmark : bookmarks) {
            customers.setBookmark(bookmark);
            chosen.append({customers.rowKey(customerTable),
                           StoredRow::current(customers, customerTable)});
        }
        // One transaction spans every customer. The commit comes only after the last deletion, so
        // an exception skips it.
        Transaction transaction(connection);
        for (const auto &[key, before] : std::as_const(chosen)) {
            if (progress)
                progress->StepProgress();
            DeleteCustomerAndFiledTests(connection, key, before);
        }
        transaction.commit();
    } catch (const RuntimeErrorException &) {
        reread(customers, tests);
        throw;
    }
    reread(customers, tests);
}
