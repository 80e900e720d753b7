#include "sync/TestStore.h"

#include "database/Database.h"
#include "core/ErrorReport.h"
#include "database/SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString insertStatement = QStringLiteral(
    "INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, PFG_Druck, PFG_EndDruck, PFG_Fluss, "
    "PFG_Gasart, PFG_Befund, PFG_Datum, PFG_Pruefer, PFG_Druckkurve, PFG_Flusskurve, "
    "PFG_Auftraggeber, PFG_FabNr, PFG_Dauer, PFG_Bemerkung, PFG_NeuePruefung, PFG_Fliessdruck, "
    "PFG_Ruhedruck, PFG_SAVDruck, PFG_Befund_Nullabschluss, PFG_Befund_GMSicherung, "
    "PFG_ZaehlerNr, PFG_LeitungsVol, PFG_Messzeit, PFG_RefDruck, PFG_Leckrate) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QString storedDate(const QString &text)
{
    if (text.size() == 19 && text.at(10) == u' ')
        return text; // the usual form; older files may hold others
    return SqlDialect::dateTimeToStorage(SqlDialect::dateTimeFromStorage(text));
}

QString key(const QString &date, const QString &fabNumber)
{
    return date + u'\t' + fabNumber;
}

// The columns the instrument measured: a stored test is the same test as a record only when
// all of them agree. Customer and meter number are left out, as filing may change them.
const QStringList &measuredColumns()
{
    static const QStringList columns = {
        QStringLiteral("PFG_Pruefart"), QStringLiteral("PFG_Druck"),
        QStringLiteral("PFG_EndDruck"), QStringLiteral("PFG_Fluss"),
        QStringLiteral("PFG_Gasart"), QStringLiteral("PFG_Befund"),
        QStringLiteral("PFG_Druckkurve"), QStringLiteral("PFG_Flusskurve"),
        QStringLiteral("PFG_Dauer"), QStringLiteral("PFG_Fliessdruck"),
        QStringLiteral("PFG_Ruhedruck"), QStringLiteral("PFG_SAVDruck"),
        QStringLiteral("PFG_Befund_Nullabschluss"), QStringLiteral("PFG_Befund_GMSicherung"),
        QStringLiteral("PFG_LeitungsVol"), QStringLiteral("PFG_Messzeit"),
        QStringLiteral("PFG_RefDruck"), QStringLiteral("PFG_Leckrate")};
    return columns;
}

// A missing value is stored as null.
template<typename T>
QVariant stored(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariantList measuredValues(const Test &test)
{
    return {stored(test.kind),          stored(test.startPressure),
            stored(test.endPressure),   stored(test.flow),
            test.gasType,               stored(test.finding),
            test.pressureCurve,         test.flowCurve,
            test.duration,              stored(test.flowPressure),
            stored(test.staticPressure), stored(test.safetyValvePressure),
            stored(test.zeroShutOffFinding), stored(test.lowFlowSafetyFinding),
            test.pipeVolume,            test.measuringTime,
            test.referencePressure,     test.leakRate};
}

// The stored rows of each date and instrument number, by rowid.
using StoredRows = QHash<QString, QList<qint64>>;

// The tests already stored for the instruments of the list. One pass over the table instead
// of one look-up per record.
StoredRows storedTests(Database &database, const QList<Test> &records)
{
    QSet<QString> fabNumbers;
    for (const Test &record : records)
        fabNumbers.insert(record.instrumentNumber);
    StoredRows rows;
    if (fabNumbers.isEmpty())
        return rows;
    QVariantList parameters;
    for (const QString &fabNumber : fabNumbers)
        parameters << fabNumber;
    const QString placeholders = QStringLiteral("?, ").repeated(parameters.size()).chopped(2);
    QSqlQuery query = database.select(
        QStringLiteral("SELECT PFG_Datum, PFG_FabNr, rowid FROM Pruefungen "
                       "WHERE PFG_FabNr IN (%1)")
            .arg(placeholders),
        parameters);
    while (query.next()) {
        rows[key(storedDate(query.value(0).toString()), query.value(1).toString())]
            << query.value(2).toLongLong();
    }
    return rows;
}

// Whether the stored row holds what the record measured. The values are compared by the
// database, after the same conversions as when they were written.
bool holdsSameTest(Database &database, qint64 rowid, const Test &test)
{
    QStringList conditions;
    for (const QString &column : measuredColumns())
        conditions << column + QStringLiteral(" IS ?");
    QVariantList parameters = measuredValues(test);
    parameters.prepend(rowid);
    QSqlQuery query = database.select(
        QStringLiteral("SELECT count(*) FROM Pruefungen WHERE rowid = ? AND ")
            + conditions.join(QStringLiteral(" AND ")),
        parameters);
    return query.next() && query.value(0).toInt() == 1;
}

QVariantList rowOf(const Test &test)
{
    const QString meterNumber = test.meterNumber.trimmed();
    return {test.customerNumber.trimmed(),
            stored(test.kind),
            stored(test.startPressure),
            stored(test.endPressure),
            stored(test.flow),
            test.gasType,
            stored(test.finding),
            test.date,
            test.inspector,
            test.pressureCurve,
            test.flowCurve,
            test.client,
            test.instrumentNumber,
            test.duration,
            test.remark,
            true,
            stored(test.flowPressure),
            stored(test.staticPressure),
            stored(test.safetyValvePressure),
            stored(test.zeroShutOffFinding),
            stored(test.lowFlowSafetyFinding),
            meterNumber.isEmpty() ? QStringLiteral("00000000") : meterNumber,
            test.pipeVolume,
            test.measuringTime,
            test.referencePressure,
            test.leakRate};
}

} // namespace

bool StoreTests(Database &database, const QList<Test> &records, StoreCounts *counts,
                const std::function<void()> &afterEach)
{
    StoreCounts done;
    try {
        Transaction transaction(database);
        StoredRows stored = storedTests(database, records);
        for (const Test &test : records) {
            const QString testKey = key(SqlDialect::dateTimeToStorage(test.date),
                                        test.instrumentNumber);
            // Two tests of one instrument may share a date (a clock never set): only the
            // same measured values make a record one that is already stored.
            const QList<qint64> candidates = stored.value(testKey);
            const bool present = std::any_of(
                candidates.cbegin(), candidates.cend(),
                [&](qint64 rowid) { return holdsSameTest(database, rowid, test); });
            if (present) {
                ++done.skipped;
            } else {
                database.execute(insertStatement, rowOf(test));
                QSqlQuery inserted = database.select(QStringLiteral("SELECT last_insert_rowid()"));
                stored[testKey] << (inserted.next() ? inserted.value(0).toLongLong() : 0);
                ++done.stored;
            }
            if (afterEach)
                afterEach();
        }
        transaction.commit();
    } catch (const RuntimeErrorException &error) {
        ErrorReport::ShowError(error.error()); // the transaction has rolled back
        return false;
    }
    if (counts)
        *counts = done;
    return true;
}
