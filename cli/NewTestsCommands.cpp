/*
 * Implements the "tests" and "file" commands. runTestsCommand either lists the new tests through
 * listNewTests or parses criteria, --archive and --format and hands them to listTests. listTests
 * opens the program database or an archive, runs the selection and writes each row as it is read,
 * as a table, csv or json. runFileCommand collects a bookmark for every row of the new-tests list,
 * passes them to RunAutomaticFiling and prints one line per outcome through describe. Both
 * commands open a DatabaseSession first: a failed open is shown and gives exit code 1, while wrong
 * arguments go through usage or usageError.
 */
#include "cli/NewTestsCommands.h"

#include "cli/Command.h"
#include "database/ColumnId.h"
#include "database/RecordsetColumns.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "settings/FileLocations.h"
#include "database/ProgramDatabase.h"
#include "database/Recordset.h"
#include "database/Schema.h"
#include "database/SelectLists.h"
#include "newtests/AutomaticFiling.h"
#include "newtests/NewTestsList.h"
#include "model/ColumnFormat.h"
#include "model/TestTexts.h"
#include "cli/TestSelection.h"
#include "text/StringTable.h"
#include "text/ValueText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoreApplication>

namespace {

// Opens the database the program would open, brought to the current version, with the
// shared recordsets.
bool openSession(DatabaseSession &session)
{
    // Any RuntimeErrorException from opening is shown through ErrorReport and becomes false, so
    // callers only have to turn false into exit code 1.
    try {
        openProgramDatabase(session, programConnectionString(programLocations()));
        return true;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return false;
    }
}

// Builds the status line the file command prints for one outcome. The test is named by its
// customer number and its meter number, or "-" when it has none, for example "4711 (meter -)".
QString describe(const FilingOutcome &outcome)
{
    const QString test = QStringLiteral("%1 (meter %2)")
                             .arg(outcome.kundenNr,
                                  outcome.zaehlerNr.isEmpty() ? QStringLiteral("-")
                                                              : outcome.zaehlerNr);
    switch (outcome.status) {
    case FilingOutcome::Status::Filed:
        return QStringLiteral("filed     %1 under customer %2").arg(test, outcome.customerNr);
    case FilingOutcome::Status::NoCase:
        return QStringLiteral("stays new %1: no customer or measurement number to search for")
            .arg(test);
    case FilingOutcome::Status::NoCustomer:
        return QStringLiteral("stays new %1: no customer holds \"%2\"").arg(test, outcome.key);
    case FilingOutcome::Status::Ambiguous:
        // The arg calls are chained one at a time because matches is a number: %1 takes the test,
        // %2 the count and %3 the key.
        return QStringLiteral("stays new %1: %2 customers hold \"%3\"")
            .arg(test).arg(outcome.matches).arg(outcome.key);
    case FilingOutcome::Status::Failed:
        return QStringLiteral("stays new %1: filing failed (reported above)").arg(test);
    }
    // Reached only when status holds a value outside the five handled cases; the line is then
    // empty.
    return {};
}

// Prints the help text. Exit code is 0 when --help is among the arguments and 2 otherwise, so a
// wrong call fails in a script while an asked-for help succeeds.
int usage(const QStringList &arguments, const QString &text)
{
    printLine(text);
    return arguments.contains(QStringLiteral("--help")) ? 0 : 2;
}

} // namespace

namespace {

// One output row of lumetra4 tests: the grid's columns with the grid's texts.
struct TestColumn
{
    // Picks the recordset field the column reads.
    ColumnId id;
    // Picks how the grid turns the stored value into text; cellText also uses it to decide whether
    // csv keeps that text.
    ColumnFormat format;
};

// Fixed order of the table and csv columns after the leading ID. The csv header reads the captions
// in this same order, so header and cells stay aligned if the list changes.
QList<TestColumn> testColumns()
{
    return {{ColumnId::TestCustomerNumber, ColumnFormat::None},
            {ColumnId::TestKind, ColumnFormat::TestKind},
            {ColumnId::TestDate, ColumnFormat::None},
            {ColumnId::Finding, ColumnFormat::Finding},
            {ColumnId::Pressure, ColumnFormat::None},
            {ColumnId::EndPressure, ColumnFormat::None},
            {ColumnId::Flow, ColumnFormat::MissingValue},
            {ColumnId::Inspector, ColumnFormat::None},
            {ColumnId::Client, ColumnFormat::None},
            {ColumnId::FactoryNumber, ColumnFormat::None},
            {ColumnId::TestMeterNumber, ColumnFormat::None}};
}

// The table shows the grid's texts for people; csv keeps the codes' names but writes numbers
// with a decimal point and dates in ISO 8601, whatever the language.
QString cellText(const Recordset &tests, const TestColumn &column, bool forMachines)
{
    // For example, a finding keeps its grid text in csv, while a pressure of 2.3 reads "2,3" in a
    // German table and "2.3" in csv.
    const QVariant value = fieldValue(tests, column.id);
    const QString shown = GridText(column.format, value).trimmed();
    // Codes (finding, test kind) keep their grid text for machines too, and a missing-value column
    // whose grid text is empty stays empty. Every other case is rewritten through
    // ValueText::forMachines.
    if (!forMachines || column.format == ColumnFormat::Finding
        || column.format == ColumnFormat::TestKind
        || (column.format == ColumnFormat::MissingValue && shown.isEmpty()))
        return shown;
    return ValueText::forMachines(value).trimmed();
}

// A stored value for json: singles without their binary noise, dates in ISO 8601, numbers kept
// as text with a decimal point.
QJsonValue jsonValue(const RecordsetField &field, const QVariant &value)
{
    // Only StoredNumber columns are parsed. When parsing yields a number it is written as its
    // machine text; otherwise the value falls through to the general conversion below.
    if (columnFormatOf(columnIdOf(field)) == ColumnFormat::StoredNumber) {
        if (const std::optional<double> number = ValueText::parse(value))
            return ValueText::forMachines(*number);
    }
    return QJsonValue::fromVariant(ValueText::machineValue(value));
}

// Quotes a cell only when it holds the separator, a quote or a newline, and doubles inner quotes:
// a"b;c becomes "a""b;c".
QString csvField(QString text)
{
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n'))
        text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

// Opens an archive for reading its tests as the statistics window on an archive does.
bool openArchive(DatabaseSession &session, const QString &file)
{
    // The schema is brought up to date before the recordset is opened, so SqlPruefungenKunden runs
    // against the current layout. The recordset is opened read-only.
    try {
        LoadColumnCaptions();
        session.dbConnection.open(Database::BuildConnectionString(file));
        Schema::upgrade(session.dbConnection);
        OpenRecordset(session.rsPruefungenKunden, session.dbConnection, SqlPruefungenKunden(),
                      LockType::ReadOnly);
        return true;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return false;
    }
}

int listTests(const TestSelection &selection, const QString &format, const QString &archive)
{
    DatabaseSession session;
    // An empty archive path means the program's own database.
    if (archive.isEmpty() ? !openSession(session) : !openArchive(session, archive))
        return 1;
    // The criteria are checked only after the database is open. A problem ends the command with
    // its text from the string table.
    if (const std::optional<TextId> problem = selection.query.problem())
        return usageError(resString(*problem));
    std::unique_ptr<Recordset> tests;
    try {
        // Selection errors are shown and end the command with 1 before any output is written.
        tests = selection.select(session);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return 1;
    }
    const QList<TestColumn> columns = testColumns();
    const bool json = format == QLatin1String("json");
    const bool csv = format == QLatin1String("csv");
    if (csv) {
        // The header starts with "ID" to match the leading id of each row; captions are escaped
        // like cells.
        QStringList header{QStringLiteral("ID")};
        for (const TestColumn &column : columns)
            header << csvField(columnCaption(column.id));
        printLine(header.join(u';'));
    }
    // Each test goes out as it is read, so that the first lines come as soon as the database
    // finds them; json is laid out as the indented document of the whole array would be.
    if (json)
        std::fputs("[\n", stdout);
    bool first = true;
    for (tests->moveFirst(); !tests->eof(); tests->moveNext()) {
        // The id is the key of the Pruefungen row and leads in every format.
        const qint64 id = tests->rowKey(QStringLiteral("Pruefungen"));
        if (json) {
            QJsonObject raw;
            // json writes every stored field that is not lazy, by its field name. It does not
            // follow the column choice of the table and csv.
            for (int field = 0; field < tests->fieldCount(); ++field) {
                if (tests->field(field).lazy)
                    continue; // curves are long; the id leads to them
                raw.insert(tests->fieldName(field),
                           jsonValue(tests->field(field), tests->value(field)));
            }
            // chopped(1) drops the newline that toJson ends with, so the separator written before
            // the next object follows the closing brace directly.
            const QByteArray object = QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                                {QStringLiteral("values"), raw}})
                                          .toJson(QJsonDocument::Indented)
                                          .chopped(1);
            std::fputs(first ? "    " : ",\n    ", stdout);
            // Indenting every inner line by four spaces nests the object inside the array. The
            // first object gets only the indent, later ones get ",\n" before it.
            std::fputs(QByteArray(object).replace("\n", "\n    ").constData(), stdout);
            first = false;
            continue;
        }
        QStringList cells{QString::number(id)};
        for (const TestColumn &column : columns)
            cells << (csv ? csvField(cellText(*tests, column, true))
                          : cellText(*tests, column, false));
        printLine(csv ? cells.join(u';') : cells.join(QStringLiteral("  ")));
    }
    // With no rows, first is still true, so no newline comes before the closing bracket and the
    // output is the empty array "[" then "]".
    if (json)
        printLine(first ? QStringLiteral("]\n") : QStringLiteral("\n]\n"));
    else if (!csv)
        printLine(QStringLiteral("%1 test(s)").arg(tests->recordCount()));
    return 0;
}

// Prints one padded line per new test. The negative field widths in arg pad on the right, so the
// first four columns are left-aligned in 12, 10, 28 and 11 characters.
int listNewTests()
{
    DatabaseSession session;
    if (!openSession(session))
        return 1;
    auto list = OpenNewTestsList(*session.rsPruefungen);
    for (int row = 0; row < list->recordCount(); ++row) {
        // Rows are visited by position; value reads the current row through the lambda.
        list->move(row);
        const auto value = [&list](ColumnId column) { return fieldValue(*list, column); };
        printLine(QStringLiteral("%1  %2  %3  %4  %5  %6")
                      .arg(value(ColumnId::TestCustomerNumber).toString(), -12)
                      .arg(value(ColumnId::TestMeterNumber).toString().trimmed(), -10)
                      .arg(GridTestKindText(value(ColumnId::TestKind)), -28)
                      .arg(GridFindingText(value(ColumnId::Finding)), -11)
                      .arg(ValueText::dateTime(value(ColumnId::TestDate).toDateTime()))
                      .arg(value(ColumnId::FactoryNumber).toString()));
    }
    printLine(QStringLiteral("%1 new test(s)").arg(list->recordCount()));
    return 0;
}

} // namespace

int runTestsCommand(const QStringList &arguments)
{
    // The new tests as the new tests window lists them.
    if (arguments == QStringList{QStringLiteral("--new")})
        return listNewTests();
    const QString help = QStringLiteral(
        "Usage: lumetra4 tests --new\n"
        "       lumetra4 tests [--archive FILE] [criteria] [--format table|csv|json]\n"
        "The first lists the new tests as the new tests window does; the second the tests\n"
        "that match the criteria of the statistics window, with its texts (csv: semicolons;\n"
        "json: each test's id and stored values); --archive reads an archive database.\n"
        "The table writes numbers and dates as the program's language does (German:\n"
        "\"2,3\", \"15.06.2009 09:05:00\"). csv and json are for other programs: numbers with\n"
        "a decimal point (\"2.3\"), dates and times in ISO 8601 (\"2009-06-15T09:05:00\"),\n"
        "in every language.\n");
    TestSelection selection;
    QString format = QStringLiteral("table");
    QString archive;
    // Each argument is offered to the criteria first. Only what take does not claim is matched
    // against --archive and --format.
    for (int i = 0; i < arguments.size(); ++i) {
        QString error;
        if (selection.take(arguments, i, &error)) {
            // take claimed the argument but found it wrong; its message ends the command.
            if (!error.isEmpty())
                return usageError(error + QStringLiteral("; see --help"));
            continue;
        }
        // --archive as the last argument has no value and falls through to the help.
        if (arguments[i] == QLatin1String("--archive") && i + 1 < arguments.size()) {
            archive = arguments[++i];
            continue;
        }
        // --format accepts only table, csv or json; any other value, or none, prints the help.
        if (arguments[i] == QLatin1String("--format") && i + 1 < arguments.size()
            && QStringList{"table", "csv", "json"}.contains(arguments[i + 1])) {
            format = arguments[++i];
            continue;
        }
        // Any argument that matches nothing ends the command with the help text and the criteria's
        // help.
        return usage(arguments, help + TestSelection::criteriaHelp());
    }
    return listTests(selection, format, archive);
}

// Files new tests automatically and prints one line per outcome. Arguments must be exactly --auto
// plus at most one meter flag: "--auto --keep-meter" has size 2 = 1 + 1 and passes, "--auto
// --auto" has size 2 against 1 and fails, and both flags together fail.
int runFileCommand(const QStringList &arguments)
{
    const bool replace = arguments.contains(QStringLiteral("--yes-replace-meter"));
    const bool keep = arguments.contains(QStringLiteral("--keep-meter"));
    if (!arguments.contains(QStringLiteral("--auto")) || (replace && keep)
        || arguments.size() != 1 + int(replace || keep)) {
        return usage(arguments, QStringLiteral(
            "Usage: lumetra4 file --auto [--yes-replace-meter|--keep-meter]\n"
            "Files every new test under the one customer whose data hold its customer number\n"
            "(or, for a test with a measurement number only, its meter number). Tests with no\n"
            "or several such customers stay new. When a test's meter number differs from the\n"
            "customer's, --yes-replace-meter makes it the customer's meter number; by default\n"
            "(--keep-meter) the customer keeps its own. No question is asked."));
    }
    DatabaseSession session;
    if (!openSession(session))
        return 1;
    auto list = OpenNewTestsList(*session.rsPruefungen);
    // A bookmark for every row is collected before filing starts, so the filing is offered every
    // new test that the list held when it was opened.
    QList<int> bookmarks;
    for (int row = 0; row < list->recordCount(); ++row) {
        list->move(row);
        bookmarks << list->bookmark();
    }
    const AutomaticFilingResult result = RunAutomaticFiling(
        session.dbConnection, *list, *session.rsKunden, bookmarks,
        [replace](const QString &) { return replace; });
    int filed = 0;
    for (const FilingOutcome &outcome : result.outcomes) {
        printLine(describe(outcome));
        // Only Filed counts; tests that stay new for want of exactly one customer are printed but
        // not counted.
        filed += outcome.status == FilingOutcome::Status::Filed ? 1 : 0;
    }
    printLine(QStringLiteral("%1 of %2 new test(s) filed").arg(filed).arg(bookmarks.size()));
    // The exit code is 1 when the filing ended early or any single filing failed; tests left new
    // because no customer or several customers match do not fail the command.
    const bool failed = result.ended
                        || std::any_of(result.outcomes.begin(), result.outcomes.end(),
                                       [](const FilingOutcome &o) {
                                           return o.status == FilingOutcome::Status::Failed;
                                       });
    return failed ? 1 : 0;
}
