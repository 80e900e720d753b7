/*
 * Turns the command line's criterion options into a TestQuery and uses it to pick tests. Commands
 * call take for each argument of their loop, and it fills the query one option at a time. Dates
 * and flows are checked by building the recordset filter from a probe query that holds only that
 * criterion. select fetches one test by number or filters a clone of the session's tests
 * recordset.
 */
#include "cli/TestSelection.h"

#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "database/Recordset.h"
#include "database/RecordsetFilter.h"
#include "core/RuntimeError.h"
#include "database/RecordsetColumns.h"
#include "database/SelectLists.h"
#include "statistics/StatisticsColumns.h"

namespace {

// Whether the filter that the criteria make can be read. A value the option check lets
// through must not fail later inside the filter with a message about its syntax.
bool filterAccepts(const TestQuery &criteria)
{
    // The captions name the fields the filter refers to, so they are loaded before columnCaption
    // is asked for them.
    LoadColumnCaptions();
    using Type = RecordsetField::Type;
    const QList<RecordsetField> fields{
        RecordsetField::named(columnCaption(ColumnId::NewTest), Type::Bool),
        RecordsetField::named(columnCaption(ColumnId::TestDate), Type::DateTime),
        RecordsetField::named(columnCaption(ColumnId::Flow), Type::Real)};
    // Building the filter is the check: a text it cannot read throws RuntimeErrorException, which
    // becomes false here.
    try {
        // Written and read in the program's locale, whatever the environment's: under
        // LANG=C or in cron's empty environment the two differ.
        const RecordsetFilter filter(criteria.filterText(), fields, programLocale());
        return true;
    } catch (const RuntimeErrorException &) {
        return false;
    }
}

} // namespace

QString TestSelection::criteriaHelp()
{
    return QStringLiteral(
        "Criteria (all optional; without --new the filed tests):\n"
        "  --new | --filed       the new tests, or the filed ones\n"
        "  --kind N              test kind 0-3\n"
        "  --customer NR         customer number (* and ? match any text)\n"
        "  --inspector NAME      the inspector's name\n"
        "  --client NAME         the client's name\n"
        "  --instrument FAB      the instrument (\"063 01 00042\")\n"
        "  --finding CODE        finding 0 OK, 1 bOK, 2 nOK, 3 aborted\n"
        "  --from DATE           tests on or after DATE (YYYY-MM-DD)\n"
        "  --to DATE             tests on or before DATE (YYYY-MM-DD)\n"
        "  --flow-min X          flow at least X l/h\n"
        "  --flow-max X          flow at most X l/h\n");
}

bool TestSelection::take(const QStringList &arguments, int &i, QString *error)
{
    const QString &option = arguments.at(i);
    if (option == QLatin1String("--new") || option == QLatin1String("--filed")) {
        query.newTests = option == QLatin1String("--new");
        return true;
    }
    static const QStringList valued{"--kind", "--customer", "--inspector", "--client",
                                    "--instrument", "--finding", "--from", "--to",
                                    "--flow-min", "--flow-max"};
    // Returning false for an unknown option lets the caller try its own options on it.
    if (!valued.contains(option))
        return false;
    // A criterion without a value still returns true, because the option was recognised; the error
    // tells the caller what failed.
    if (i + 1 >= arguments.size()) {
        *error = QStringLiteral("%1 needs a value").arg(option);
        return true;
    }
    const QString value = arguments.at(++i);
    bool ok = true;
    if (option == QLatin1String("--kind") || option == QLatin1String("--finding")) {
        const int code = value.toInt(&ok);
        // A value that is not a number, or is out of range, sets ok to false. The code is stored
        // anyway and the bad-value error below is set. Example: --finding 5 fails the range check.
        ok = ok && code >= 0 && code <= 3;
        (option == QLatin1String("--kind") ? query.kind : query.finding) = code;
    } else if (option == QLatin1String("--from") || option == QLatin1String("--to")) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        TestQuery probe;
        (option == QLatin1String("--from") ? probe.from : probe.to) = date;
        if (!date.isValid() || !filterAccepts(probe)) {
            *error = QStringLiteral("%1: '%2' is not a date the criteria can use (YYYY-MM-DD, "
                                    "from 0001-01-01 to 9999-12-30)").arg(option, value);
            return true;
        }
        (option == QLatin1String("--from") ? query.from : query.to) = date;
    } else if (option.startsWith(QLatin1String("--flow"))) {
        TestQuery probe;
        // Both --flow-min and --flow-max are probed as flowMin, since only the filter's acceptance
        // is tested; the raw text, such as 1.5, is stored.
        probe.flowMin = value;
        if (TestQuery::flowValue(value).isEmpty() || !filterAccepts(probe)) {
            *error = QStringLiteral("%1: '%2' is not a flow in l/h (digits with one decimal "
                                    "separator, such as 1.5)").arg(option, value);
            return true;
        }
        (option == QLatin1String("--flow-min") ? query.flowMin : query.flowMax) = value;
    } else {
        (option == QLatin1String("--customer")     ? query.customer
         : option == QLatin1String("--inspector")  ? query.inspector
         : option == QLatin1String("--client")     ? query.client
                                                   : query.instrument) = value;
    }
    if (!ok)
        *error = QStringLiteral("%1: bad value '%2'").arg(option, value);
    return true;
}

QString TestSelection::unstatedInExport() const
{
    const std::optional<TestKind> kind = query.chosenKind();
    // The checks run in this order, and the first that applies is returned: a finding needs a kind
    // other than the regulator, flow limits need the serviceability kind, and a customer needs the
    // filed tests. A customer of only spaces counts as none.
    if (query.finding && (!kind || kind == TestKind::Regulator))
        return QStringLiteral("--finding needs --kind 0, 1 or 2");
    if ((!query.flowMin.isEmpty() || !query.flowMax.isEmpty())
        && kind != TestKind::Serviceability)
        return QStringLiteral("--flow-min and --flow-max need --kind 0");
    if (!query.customer.trimmed().isEmpty() && query.newTests)
        return QStringLiteral("--customer needs --filed");
    return {};
}

QList<bool> TestSelection::shownColumns(const Recordset &tests) const
{
    QList<bool> visible;
    // Starts from each field's default for the chosen data base, giving one entry per field of
    // tests, in field order.
    for (int field = 0; field < tests.fieldCount(); ++field)
        visible << StatisticsColumns::shownByDefault(columnIdOf(tests.field(field)),
                                                    query.newTests);
    const auto set = [&](ColumnId column, bool shown) {
        const int field = fieldIndex(tests, column);
        if (field >= 0)
            visible[field] = shown;
    };
    // The test kind's settings override the defaults, and the columns hidden for the data base are
    // forced off last, so they win over both. set skips a column the recordset lacks.
    for (const auto &[column, shown] : StatisticsColumns::forTestKind(query.chosenKind()))
        set(column, shown);
    for (ColumnId column : StatisticsColumns::hiddenFor(query.newTests))
        set(column, false);
    return visible;
}

std::unique_ptr<Recordset> TestSelection::select(DatabaseSession &session) const
{
    if (testId) {
        // The test number goes in as a WHERE clause placed before the statement's ORDER BY; the
        // result is a read-only recordset on the session's connection.
        QString select = SqlPruefungenKunden();
        // The number went through toInt(), so it is a plain integer in the statement.
        select.replace(QStringLiteral(" ORDER BY "),
                       QStringLiteral(" WHERE Pruefungen.PFG_ID = %1 ORDER BY ").arg(*testId));
        return std::make_unique<Recordset>(session.dbConnection, select, LockType::ReadOnly);
    }
    // The filter goes on a clone, not on the session's recordset, and uses the program's locale as
    // filterAccepts does.
    std::unique_ptr<Recordset> tests = session.rsPruefungenKunden->clone();
    tests->setFilter(query.filterText(), programLocale());
    return tests;
}
