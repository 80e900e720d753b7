/*
 * Runs the export-list and export-protocol commands through one shared run function. It parses the
 * arguments into a TestSelection and a file name, selects the tests, passes them through a
 * RecordsetModel and a StatisticsGridModel into an ExportGrid, and writes the lines with
 * ExportFile::writeLines. The list mode writes the matching tests under their criteria; the
 * protocol mode takes a single test given by --test and writes its protocol lines. The result of
 * writeLines decides the message and the exit status.
 */
#include "cli/ExportCommands.h"

#include "cli/Command.h"
#include "cli/TestSelection.h"
#include "database/RecordsetColumns.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/ProgramDatabase.h"
#include "database/Recordset.h"
#include "database/RecordsetModel.h"
#include "text/StringTable.h"
#include "export/ExportFile.h"
#include "export/ExportGrid.h"
#include "export/ListExport.h"
#include "export/ProtocolExport.h"
#include "model/Test.h"
#include "statistics/StatisticsColumns.h"
#include "statistics/StatisticsGridModel.h"

#include <cstdio>
#include <numeric>

namespace {

void printError(const QString &message)
{
    // Messages go to standard error with a "lumetra4:" prefix, apart from the printed results.
    std::fprintf(stderr, "lumetra4: %s\n", message.toUtf8().constData());
}

// protocol chooses the mode: it turns --test on and the selection criteria off.
int run(const QStringList &arguments, bool protocol, const QString &usage)
{
    if (arguments.contains(QStringLiteral("--help"))) {
        printLine(usage + (protocol ? QString() : TestSelection::criteriaHelp()));
        return 0;
    }
    TestSelection selection;
    QString file;
    for (int i = 0; i < arguments.size(); ++i) {
        QString error;
        const QString &argument = arguments.at(i);
        // take consumes a criterion and may move i past its value; it returns true with an error
        // set for a malformed one.
        if (!protocol && selection.take(arguments, i, &error)) {
            if (!error.isEmpty())
                return usageError(error + QStringLiteral("; see --help"));
        } else if (protocol && argument == QLatin1String("--test")) {
            // ok is false when --test is the last argument or its value is not a number, as in
            // "--test abc"; both give the same usage error.
            bool ok = i + 1 < arguments.size();
            selection.testId = ok ? arguments.at(++i).toInt(&ok) : 0;
            if (!ok)
                return usageError(QStringLiteral("--test needs a test number; see --help"));
        } else if (argument.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            return usageError(QStringLiteral("unexpected %1; see --help").arg(argument));
        } else {
            file = argument;
        }
    }
    if (file.isEmpty())
        return usageError(QStringLiteral("FILE is required; see --help"));
    if (protocol && !selection.testId)
        return usageError(QStringLiteral("--test ID is required; see --help"));
    // The file states the criteria it was made with; one it cannot state is not applied either.
    if (const QString unstated = selection.unstatedInExport(); !protocol && !unstated.isEmpty())
        return usageError(unstated + QStringLiteral(": the export file states it only then"));
    try {
        DatabaseSession session;
        openProgramDatabase(session, programConnectionString(programLocations()));
        const std::unique_ptr<Recordset> tests = selection.select(session);
        // Only the protocol needs a test to exist; an empty list export is still written.
        if (protocol && tests->recordCount() == 0) {
            printError(QStringLiteral("there is no test %1").arg(*selection.testId));
            return 1;
        }
        RecordsetModel model(tests.get());
        StatisticsGridModel grid;
        grid.setSourceModel(&model);
        if (protocol) {
            // The protocol takes newTests from its own test's row, and this has to be set before
            // setNewTests below reads it.
            tests->moveFirst();
            selection.query.newTests = fieldValue(*tests, ColumnId::NewTest).toBool();
        }
        grid.setNewTests(selection.query.newTests);
        // Columns keep their recordset order: 0, 1, 2 and so on for each field.
        QList<int> order(tests->fieldCount());
        std::iota(order.begin(), order.end(), 0);
        const ExportGrid exportGrid(grid, order, selection.shownColumns(*tests));
        const TestQuery &criteria = selection.query;
        // The protocol lines are built before writing starts, so the sink below only passes them
        // on.
        const QStringList protocolLines = protocol ? ProtocolExportLines(
                                              criteria, exportGrid, 0,
                                              Test::fromRecordset(*tests).referencePressure)
                                                   : QStringList();
        QString failure;
        const auto lines = [&](const ExportFile::LineSink &sink) {
            if (!protocol) {
                WriteListExport(criteria, exportGrid, sink);
                return;
            }
            for (const QString &line : protocolLines)
                sink(line);
        };
        // The file is written in the code page of the running language.
        switch (ExportFile::writeLines(file, ExportFile::runningCodePage(), lines, &failure)) {
        case ExportFile::Result::Written:
            printLine(QStringLiteral("written: %1 (%2 test(s))")
                          .arg(file)
                          .arg(protocol ? 1 : tests->recordCount()));
            return 0;
        case ExportFile::Result::Exists:
            printError(file + u' ' + resString(TextId::ErrorFileExists) + u' '
                       + resString(TextId::EnterDifferentFileName));
            return 1;
        case ExportFile::Result::Protected:
            printError(failure);
            return 1;
        case ExportFile::Result::Failed:
            printError(resString(TextId::ErrorFileNotCreated).arg(file, failure));
            return 1;
        }
        // Only reached if writeLines returns a value outside the four cases.
        return 1;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return 1;
    }
}

} // namespace

int runExportListCommand(const QStringList &arguments)
{
    return run(arguments, false, QStringLiteral(
        "Usage: lumetra4 export-list FILE [criteria]\n"
        "Writes the tests that match the criteria as a semicolon-separated list into FILE, in\n"
        "the code page of the running language with CR LF line ends: the criteria, the columns\n"
        "the statistics window shows and one line per test. FILE must not exist yet; it\n"
        "appears only when it is complete.\n"));
}

int runExportProtocolCommand(const QStringList &arguments)
{
    return run(arguments, true, QStringLiteral(
        "Usage: lumetra4 export-protocol --test ID FILE\n"
        "Writes the data of test ID (its number in the database) as a semicolon-separated\n"
        "protocol into FILE: customer, leak rate values, measured values and curve points.\n"
        "FILE must not exist yet; it appears only when it is complete.\n"));
}
