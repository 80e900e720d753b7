/*
 * Builds the one-line report after an automatic filing run: the tests filed out of all outcomes,
 * then the reasons why others were not filed.
 */
#include "newtests/FilingSummary.h"

#include "text/StringTable.h"
#include "newtests/AutomaticFiling.h"

#include <QStringList>

QString automaticFilingSummary(const AutomaticFilingResult &result)
{
    using Status = FilingOutcome::Status;
    int filed = 0, noCustomer = 0, ambiguous = 0, noNumber = 0;
    for (const FilingOutcome &outcome : result.outcomes) {
        switch (outcome.status) {
        case Status::Filed: ++filed; break;
        case Status::NoCustomer: ++noCustomer; break;
        case Status::Ambiguous: ++ambiguous; break;
        case Status::NoCase: ++noNumber; break;
        case Status::Failed: break; // reported on its own
        }
    }
    const QList<std::pair<int, TextId>> reasons{
        {noCustomer, TextId::FilingNoCustomerHoldsNumbers},
        {ambiguous, TextId::FilingSeveralCustomersHoldNumbers},
        {noNumber, TextId::FilingNoNumberToSearch}};
    // Counts appear only when more than one kind of reason occurs. 3 NoCustomer and 1 Ambiguous
    // give "text (3); text (1)", while 2 NoCustomer alone give just its text.
    int kinds = 0;
    for (const auto &[count, text] : reasons)
        kinds += count > 0 ? 1 : 0;
    QStringList why;
    for (const auto &[count, text] : reasons) {
        if (count > 0)
            why << (kinds > 1 ? QStringLiteral("%1 (%2)").arg(resString(text)).arg(count)
                              : resString(text));
    }
    const QString summary
        = resString(TextId::TestsFiledSummary).arg(filed).arg(result.outcomes.size());
    if (why.isEmpty())
        return summary;
    return summary + QStringLiteral(": ") + why.join(QStringLiteral("; "));
}
