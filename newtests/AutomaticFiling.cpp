#include "newtests/AutomaticFiling.h"

#include "database/RecordsetColumns.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "query/AllColumnsLikeFilter.h"
#include "newtests/FilingCase.h"

namespace {

QString orZero(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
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
            if (!filingCase) {
                result.outcomes << outcome;
                continue;
            }
            outcome.key = FilingKey(*filingCase, orZero(outcome.kundenNr),
                                    orZero(outcome.zaehlerNr));
            candidates->setFilter(QString());
            if (candidates->recordCount() > 0)
                candidates->setFilter(AllColumnsLikeFilter(*candidates, outcome.key));
            const QList<int> found = RowsContainingLiterally(*candidates, outcome.key);
            outcome.matches = int(found.size());
            if (found.size() != 1) {
                outcome.status = found.isEmpty() ? FilingOutcome::Status::NoCustomer
                                                 : FilingOutcome::Status::Ambiguous;
                result.outcomes << outcome;
                continue;
            }
            candidates->setBookmark(found.first());
            outcome.customerNr = fieldValue(*candidates, ColumnId::CustomerNumber).toString();
        } catch (const RuntimeErrorException &e) {
            ErrorReport::ShowError(e.error());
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
