/*
 * Files one new test under one customer. MeterNumberQuestion decides whether to offer the test's
 * meter number in place of the customer's. FileTestUnderCustomer then claims the test through
 * ClaimNewTest and rewrites the customer's three columns through RowWrites::update, both inside
 * one Transaction. Both meter-number helpers fill a missing number with missingMeter by the
 * FilingVariant's rules, so the question and the write see the same values.
 */
#include "newtests/FileTestUnderCustomer.h"

#include "database/RecordsetColumns.h"
#include "database/Database.h"
#include "database/DatabaseError.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/RowWrites.h"
#include "text/StringTable.h"
#include "newtests/FilingCase.h"

namespace {

const QString missingMeter = QStringLiteral("00000000");

QString measuredMeterNumber(const Recordset &test, FilingVariant variant)
{
    const QVariant value = fieldValue(test, ColumnId::TestMeterNumber);
    // In the automatic run a null reads as empty text. Either way meterNumberCounts refuses it,
    // since "00000000" reads as 0.
    if (value.isNull() && variant == FilingVariant::FilingWindow)
        return missingMeter;
    return value.toString().trimmed();
}

QString customerMeterNumber(const Recordset &customer, FilingVariant variant)
{
    const QVariant value = fieldValue(customer, ColumnId::CustomerMeterNumber);
    const bool fill = variant == FilingVariant::FilingWindow ? value.isNull()
                                                              : value.toString().isEmpty();
    // The filled value is also written back: without a Yes, current becomes the meter number, so
    // an empty one turns into "00000000" in the automatic run.
    return fill ? missingMeter : value.toString();
}

// The measured meter number counts when it is a number above 0; one that is no number at all
// cannot be compared and refuses the filing.
bool meterNumberCounts(const QString &measured)
{
    if (measured.isEmpty())
        return false;
    qint64 number = 0;
    if (!readWholeNumber(measured, &number)) {
        // Thrown while the question is built, so FileTestUnderCustomer reports it before any
        // transaction is opened.
        throw RuntimeErrorException(13, QStringLiteral("FileTestUnderCustomer"),
                                    resString(TextId::ErrorMeterNumberNotNumber).arg(measured));
    }
    return number > 0;
}

} // namespace

void ClaimNewTest(Database &connection, const Recordset &test, const QVariant &customerNumber)
{
    const qint64 key = test.rowKey(QStringLiteral("Pruefungen"));
    // A key of 0 is taken as the list being on no test row.
    if (key == 0) {
        throw DatabaseError::make(DatabaseError::NotUpdatable,
                                  QStringLiteral("FileTestUnderCustomer"),
                                  QStringLiteral("The list holds no test to file."));
    }
    // The condition on PFG_NeuePruefung puts check and claim into one statement: a test that is no
    // longer new is left as it is.
    const int claimed = connection.execute(
        QStringLiteral("UPDATE Pruefungen SET PFG_NeuePruefung = ?, PFG_KundenNr = ? "
                       "WHERE rowid = ? AND PFG_NeuePruefung <> ?"),
        {false, customerNumber, key, false});
    // Nothing changed: taken as the test having been filed since the list was read.
    if (claimed == 0) {
        throw DatabaseError::make(DatabaseError::RowNotFound,
                                  QStringLiteral("FileTestUnderCustomer"),
                                  resString(TextId::TestAssignedMeanwhile));
    }
}

QString MeterNumberQuestion(const Recordset &test, const Recordset &customer,
                            FilingVariant variant)
{
    const QString measured = measuredMeterNumber(test, variant);
    const QString current = customerMeterNumber(customer, variant);
    // The comparison is on the text: a measured "4711" against a stored "04711" still asks.
    if (!meterNumberCounts(measured) || measured == current)
        return {};
    return resString(TextId::AskReplaceMeterNumber) + QStringLiteral("\n\n")
           + resString(TextId::MeterNumberPrevious) + current + u'\n'
           + resString(TextId::MeterNumberFromTest) + measured;
}

bool FileTestUnderCustomer(Database &connection, Recordset &test, Recordset &customer,
                           FilingVariant variant, const AskYesNo &ask)
{
    try {
        const QString question = MeterNumberQuestion(test, customer, variant);
        const bool replace = !question.isEmpty() && ask(question);
        const QString measured = measuredMeterNumber(test, variant);
        const QString current = customerMeterNumber(customer, variant);

        // The customer as the list showed it; the write below finds it so or refuses.
        const StoredRow before = StoredRow::of(
            customer, {ColumnId::CustomerNumber, ColumnId::CustomerMeterNumber,
                       ColumnId::CustomerOldMeterNumber});
        // The values follow the column order above: 0 number, 1 meter number, 2 old meter number.
        StoredRow after = before;
        if (replace) {
            after.values[2] = current;
            after.values[1] = measured;
        } else {
            // Without a Yes the meter number changes only where customerMeterNumber filled a
            // missing one.
            after.values[1] = current;
        }
        Transaction transaction(connection);
        // The test is claimed first; if that throws, the customer's row is not written.
        ClaimNewTest(connection, test, before.values.at(0));
        RowWrites::update(connection, customer.rowKey(before.table), before, after);
        transaction.commit();
        return true;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    return false;
}
