#include "sync/TestStore.h"

#include "database/Database.h"
#include "core/ErrorReport.h"
#include "database/SqlDialect.h"
#include "text/ValueText.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace {

const QString insertStatement = QStringLiteral(
    "INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, PFG_Druck, PFG_EndDruck, PFG_Fluss, "
    "PFG_Gasart, PFG_Befund, PFG_Datum, PFG_Pruefer, PFG_Druckkurve, PFG_Flusskurve, "
    "PFG_Auftraggeber, PFG_FabNr, PFG_Dauer, PFG_Bemerkung, PFG_NeuePruefung, PFG_Fliessdruck, "
    "PFG_Ruhedruck, PFG_SAVDruck, PFG_Befund_Nullabschluss, PFG_Befund_GMSicherung, "
    "PFG_ZaehlerNr, PFG_LeitungsVol, PFG_Messzeit, PFG_RefDruck, PFG_Leckrate) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// What is compared of a stored test, in this order.
const QString storedTestStatement = QStringLiteral(
    "SELECT PFG_Pruefart, PFG_Druck, PFG_EndDruck, PFG_Fluss, PFG_Gasart, PFG_Befund, "
    "PFG_Druckkurve, PFG_Flusskurve, PFG_Dauer, PFG_Fliessdruck, PFG_Ruhedruck, PFG_SAVDruck, "
    "PFG_Befund_Nullabschluss, PFG_Befund_GMSicherung, PFG_LeitungsVol, PFG_Messzeit, "
    "PFG_RefDruck, PFG_Leckrate, PFG_ZaehlerNr, PFG_KundenNr, PFG_NeuePruefung "
    "FROM Pruefungen WHERE rowid = ?");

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

// A missing value is stored as null.
template<typename T>
QVariant stored(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QString storedMeterNumber(const Test &test)
{
    const QString meterNumber = test.meterNumber.trimmed();
    return meterNumber.isEmpty() ? QStringLiteral("00000000") : meterNumber;
}

QVariantList rowOf(const Test &test)
{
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
            storedMeterNumber(test),
            test.pipeVolume,
            test.measuringTime,
            test.referencePressure,
            test.leakRate};
}

// A record's values as storedTestStatement reads them back, in its order.
QVariantList comparedValues(const Test &test)
{
    return {stored(test.kind),
            stored(test.startPressure),
            stored(test.endPressure),
            stored(test.flow),
            test.gasType,
            stored(test.finding),
            test.pressureCurve,
            test.flowCurve,
            test.duration,
            stored(test.flowPressure),
            stored(test.staticPressure),
            stored(test.safetyValvePressure),
            stored(test.zeroShutOffFinding),
            stored(test.lowFlowSafetyFinding),
            test.pipeVolume,
            test.measuringTime,
            test.referencePressure,
            test.leakRate,
            storedMeterNumber(test),
            test.customerNumber.trimmed(),
            true};
}

// The measured values are singles: the database holds the double nearest each.
bool sameSingle(const QVariant &stored, const std::optional<double> &value)
{
    if (stored.isNull() || !value)
        return stored.isNull() && !value;
    return float(stored.toDouble()) == float(*value);
}

bool sameCode(const QVariant &stored, const std::optional<int> &value)
{
    if (stored.isNull() || !value)
        return stored.isNull() && !value;
    return stored.toInt() == *value;
}

// Customer and meter numbers: the infrared files give them without the leading zeros that the
// serial run adds ("4711", "004711"); a measurement number keeps its "M".
bool sameNumbering(const QString &a, const QString &b)
{
    QStringView x = QStringView(a).trimmed();
    QStringView y = QStringView(b).trimmed();
    if (x == y)
        return true;
    const bool measurement = x.startsWith(u'M');
    if (measurement != y.startsWith(u'M'))
        return false;
    if (measurement) {
        x = x.mid(1);
        y = y.mid(1);
    }
    const auto digits = [](QStringView text) {
        if (text.isEmpty())
            return false;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    };
    if (!digits(x) || !digits(y))
        return false;
    const auto significant = [](QStringView text) {
        while (text.size() > 1 && text.front() == u'0')
            text = text.mid(1);
        return text;
    };
    return significant(x) == significant(y);
}

// One stored test of a date and instrument of the list, as far as it is compared.
struct StoredTest
{
    QVariantList values;
    // The measurement number the stored test stands for in this run: that of the record
    // stored as it, or of the first record found in it.
    std::optional<QString> measurement;
};

bool holdsSameTest(const QVariantList &row, const Test &test)
{
    if (row.size() < 21)
        return false;
    const auto text = [&row](int i) { return row.at(i).toString(); };
    const bool measuredAlike =
        sameCode(row.at(0), test.kind) && sameSingle(row.at(1), test.startPressure)
        && sameSingle(row.at(2), test.endPressure) && sameSingle(row.at(3), test.flow)
        && text(4).trimmed() == test.gasType.trimmed() && sameCode(row.at(5), test.finding)
        && SameCurveText(text(6), test.pressureCurve) && SameCurveText(text(7), test.flowCurve)
        && row.at(8).toInt() == test.duration && sameSingle(row.at(9), test.flowPressure)
        && sameSingle(row.at(10), test.staticPressure)
        && sameSingle(row.at(11), test.safetyValvePressure)
        && sameCode(row.at(12), test.zeroShutOffFinding)
        && sameCode(row.at(13), test.lowFlowSafetyFinding)
        && SameNumberText(text(14), test.pipeVolume) && SameNumberText(text(15), test.measuringTime)
        && SameNumberText(text(16), test.referencePressure)
        && SameNumberText(text(17), test.leakRate);
    if (!measuredAlike || !sameNumbering(text(18), storedMeterNumber(test)))
        return false;
    // Filing writes the customer's number over the one the instrument gave.
    const bool stillNew = row.at(20).toBool();
    return !stillNew || sameNumbering(text(19), test.customerNumber);
}

class StoredTests
{
public:
    explicit StoredTests(Database &database) : m_database(database) {}

    // The tests already stored for the instruments of the list. One pass over the keys of the
    // table instead of one look-up per record; the rows themselves are read when compared.
    void load(const QList<Test> &records)
    {
        QSet<QString> fabNumbers;
        QDate first, last;
        bool dated = true;
        for (const Test &record : records) {
            fabNumbers.insert(record.instrumentNumber);
            const QDate day = record.date.date();
            dated = dated && day.isValid();
            if (!first.isValid() || day < first)
                first = day;
            if (!last.isValid() || day > last)
                last = day;
        }
        if (fabNumbers.isEmpty())
            return;
        QVariantList parameters;
        for (const QString &fabNumber : fabNumbers)
            parameters << fabNumber;
        const QString placeholders = QStringLiteral("?, ").repeated(parameters.size()).chopped(2);
        // Only a test of the records' days can be one of them. Every form a date is stored in
        // begins with its day as "yyyy-MM-dd", so the days are a range of the texts, which the
        // date index serves (every test is new or filed, which it leads with).
        QString days;
        if (dated) {
            days = QStringLiteral(" AND PFG_NeuePruefung IN (0, 1) AND PFG_Datum >= ? AND "
                                  "PFG_Datum < ?");
            parameters << first.toString(Qt::ISODate) << last.addDays(1).toString(Qt::ISODate);
        }
        QSqlQuery query = m_database.select(
            QStringLiteral("SELECT PFG_Datum, PFG_FabNr, rowid FROM Pruefungen "
                           "WHERE PFG_FabNr IN (%1)%2")
                .arg(placeholders, days),
            parameters);
        while (query.next()) {
            m_keys[key(storedDate(query.value(0).toString()), query.value(1).toString())]
                << query.value(2).toLongLong();
        }
    }

    // Whether the test is stored; it then stands for the test's measurement number.
    bool contains(const Test &test)
    {
        for (const qint64 rowid : m_keys.value(keyOf(test))) {
            StoredTest &candidate = row(rowid);
            if (candidate.measurement && *candidate.measurement != test.measurementText)
                continue; // another test that the instrument numbers apart
            if (!holdsSameTest(candidate.values, test))
                continue;
            candidate.measurement = test.measurementText;
            return true;
        }
        return false;
    }

    void insert(const Test &test)
    {
        m_database.execute(insertStatement, rowOf(test));
        // Later records of the run are compared with it as it was written, without reading it
        // back; a negative number is never a row of the table.
        const qint64 id = --m_insertedInRun;
        m_keys[keyOf(test)] << id;
        m_rows.insert(id, StoredTest{comparedValues(test), test.measurementText});
    }

private:
    static QString keyOf(const Test &test)
    {
        return key(SqlDialect::dateTimeToStorage(test.date), test.instrumentNumber);
    }

    QVariantList read(qint64 rowid)
    {
        QSqlQuery query = m_database.select(storedTestStatement, {rowid});
        QVariantList values;
        if (query.next()) {
            for (int i = 0; i < 21; ++i)
                values << query.value(i);
        }
        return values;
    }

    StoredTest &row(qint64 rowid)
    {
        auto found = m_rows.find(rowid);
        if (found == m_rows.end())
            found = m_rows.insert(rowid, StoredTest{read(rowid), std::nullopt});
        return *found;
    }

    Database &m_database;
    QHash<QString, QList<qint64>> m_keys; // the stored rows of each date and instrument
    QHash<qint64, StoredTest> m_rows;
    qint64 m_insertedInRun = 0;
};

} // namespace

bool SameNumberText(const QString &a, const QString &b)
{
    const QStringView x = QStringView(a).trimmed();
    const QStringView y = QStringView(b).trimmed();
    if (x == y)
        return true;
    const std::optional<double> first = ValueText::parse(x);
    const std::optional<double> second = ValueText::parse(y);
    // Written from singles: equal singles are the same value.
    return first && second && float(*first) == float(*second);
}

bool SameCurveText(const QString &a, const QString &b)
{
    if (a.trimmed() == b.trimmed())
        return true;
    const QStringList first = a.trimmed().split(u':');
    const QStringList second = b.trimmed().split(u':');
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (!SameNumberText(first.at(i), second.at(i)))
            return false;
    }
    return true;
}

bool StoreTests(Database &database, const QList<Test> &records, StoreCounts *counts,
                const std::function<void()> &afterEach)
{
    StoreCounts done;
    try {
        Transaction transaction(database);
        StoredTests storedTests(database);
        storedTests.load(records);
        for (const Test &test : records) {
            if (storedTests.contains(test)) {
                ++done.skipped;
            } else {
                storedTests.insert(test);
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
