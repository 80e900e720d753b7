/*
 * Files a list of new tests under customers without asking which customer. For each bookmark it
 * reads the test's customer and meter numbers and lets FilingCase decide whether there is anything
 * to search. It then searches the clone candidates for the FilingKey and files through
 * FileTestUnderCustomer when exactly one customer holds it; customers itself is only cloned. An
 * error while reading or searching is reported and ends the run with ended set.
 */
#include "newtests/AutomaticFiling.h"

#include "database/RecordsetColumns.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "query/AllColumnsLikeFilter.h"
#include "newtests/FilingCase.h"
#include "newtests/NewCustomerFiling.h"

namespace {

QString orZero(const QString &text)
{
    // An empty number becomes "0", so FilingCase and FilingKey always get text for both numbers: a
    // test without meter number passes "0".
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// The customers with key anywhere in their data.
QList<int> customersContaining(Recordset &customers, const QString &key)
{
    // The previous key's filter goes first, so each search sees the whole list; the like-filter is
    // set only when that list holds records.
    customers.setFilter(QString());
    if (customers.recordCount() > 0)
        customers.setFilter(AllColumnsLikeFilter(customers, key));
    return RowsContainingLiterally(customers, key);
}

// The customers whose number is the number kundenNr, whatever leading zeros either has.
QList<int> customersNumbered(Recordset &customers, const QString &kundenNr)
{
    // Example: kundenNr "004711" searches for "4711", then keeps customers numbered "4711" or
    // "04711" and drops "14711", which contains it too.
    const QString number = WithoutLeadingZeros(kundenNr);
    QList<int> numbered;
    for (int bookmark : customersContaining(customers, number)) {
        customers.setBookmark(bookmark);
        if (WithoutLeadingZeros(fieldValue(customers, ColumnId::CustomerNumber).toString())
            == number)
            numbered << bookmark;
    }
    return numbered;
}

} // namespace

AutomaticFilingResult RunAutomaticFiling(Database &connection, Recordset &tests,
                                         Recordset &customers, const QList<int> &testBookmarks,
                                         const AskYesNo &ask)
{
    AutomaticFilingResult result;
    std::unique_ptr<Recordset> candidates = customers.clone();
    for (int bookmark : testBookmarks) {
        FilingOutcome outcome;
        outcome.bookmark = bookmark;
        try {
            tests.setBookmark(bookmark);
            outcome.kundenNr = fieldValue(tests, ColumnId::TestCustomerNumber).toString();
            outcome.zaehlerNr = fieldValue(tests, ColumnId::TestMeterNumber).toString().trimmed();
            const std::optional<int> filingCase = FilingCase(orZero(outcome.kundenNr),
                                                             orZero(outcome.zaehlerNr));
            // Nothing to search: the outcome keeps the status it was constructed with, and no
            // customer is looked for.
            if (!filingCase) {
                result.outcomes << outcome;
                continue;
            }
            outcome.key = FilingKey(*filingCase, orZero(outcome.kundenNr),
                                    orZero(outcome.zaehlerNr));
            QList<int> found = customersContaining(*candidates, outcome.key);
            // A customer number is the same number with or without leading zeros: a test that
            // reads 004711 belongs to customer 4711, although no customer's data contains it.
            if (found.isEmpty() && *filingCase >= 2) {
                const QList<int> sameNumber = customersNumbered(*candidates, outcome.key);
                // The fallback counts only when it finds exactly one customer; several leave found
                // empty, so the test ends as NoCustomer rather than Ambiguous.
                if (sameNumber.size() == 1)
                    found = sameNumber;
            }
            outcome.matches = int(found.size());
            if (found.size() != 1) {
                outcome.status = found.isEmpty() ? FilingOutcome::Status::NoCustomer
                                                 : FilingOutcome::Status::Ambiguous;
                result.outcomes << outcome;
                continue;
            }
            // The single match becomes the current record of candidates, which
            // FileTestUnderCustomer files under.
            candidates->setBookmark(found.first());
            outcome.customerNr = fieldValue(*candidates, ColumnId::CustomerNumber).toString();
        } catch (const RuntimeErrorException &e) {
            ErrorReport::ShowError(e.error());
            // The test being read gets no outcome; those before it stay in the result.
            result.ended = true;
            return result;
        }
        const bool filed = FileTestUnderCustomer(connection, tests, *candidates,
                                                 FilingVariant::Automatic, ask);
        outcome.status = filed ? FilingOutcome::Status::Filed : FilingOutcome::Status::Failed;
        result.outcomes << outcome;
    }
    return result;
}
