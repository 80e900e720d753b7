/*
 * Implements print-protocol and print-list, both through run with a flag telling which. parse
 * fills Options from the arguments, letting TestSelection claim criteria first. run then opens the
 * program database, selects the tests and builds either protocols (one PDF, or one per test
 * through ProtocolFiles::writeEach) or a test list document, and writes the result with PdfFile.
 * Existing files are kept unless --overwrite is given. Every failure is printed to stderr and
 * returns 1, while argument errors go through usageError.
 */
#include "cli/PrintCommands.h"

#include "cli/Command.h"
#include "cli/TestSelection.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/ProgramDatabase.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/SelectLists.h"
#include "text/StringTable.h"
#include "export/PdfFile.h"
#include "export/ProtocolFiles.h"
#include "reports/ListHeader.h"
#include "reports/ProtocolBatch.h"
#include "reports/ProtocolBuilder.h"
#include "reports/TestListDocument.h"

#include <QDate>
#include <QDateTime>

#include <cstdio>
#include <optional>

namespace {

// Filled by parse. For protocols, pdf and eachTo exclude each other and one of them is required.
// copies ranges over 1 to 99. An empty templates means the builder's default folder.
struct Options
{
    QString pdf;
    QString eachTo; // one PDF per test into this folder
    TestSelection selection;
    int copies = 1;
    bool landscape = false;
    bool overwrite = false;
    QString templates;
};

// Every message carries the "lumetra4: " prefix, so it can be told apart from other output on
// stderr.
void printError(const QString &message)
{
    std::fprintf(stderr, "lumetra4: %s\n", message.toUtf8().constData());
}

// Parses the options; an error text on failure.
QString parse(const QStringList &arguments, bool protocol, Options &options)
{
    // The two flags without a value are handled first. Any other option takes the next argument as
    // its value before its name is checked, so an unknown option given last reports "needs a
    // value".
    for (int i = 0; i < arguments.size(); ++i) {
        QString error;
        if (options.selection.take(arguments, i, &error)) {
            if (!error.isEmpty())
                return error;
            continue;
        }
        const QString &option = arguments.at(i);
        if (option == QLatin1String("--landscape")) {
            options.landscape = true;
            continue;
        }
        if (option == QLatin1String("--overwrite")) {
            options.overwrite = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(option);
        const QString value = arguments.at(++i);
        bool ok = true;
        if (option == QLatin1String("--pdf")) {
            options.pdf = value;
        } else if (protocol && option == QLatin1String("--each-to")) {
            options.eachTo = value;
        } else if (protocol && option == QLatin1String("--test")) {
            // The test id is stored in the selection itself, so select later picks that one test;
            // a non-number sets ok to false.
            options.selection.testId = value.toInt(&ok);
        } else if (protocol && option == QLatin1String("--copies")) {
            options.copies = value.toInt(&ok);
            // A copy count such as 0 or 100 is refused as a bad value, even though it parsed as a
            // number.
            ok = ok && options.copies >= 1 && options.copies <= 99;
        } else if (protocol && option == QLatin1String("--templates")) {
            options.templates = value;
        } else {
            return QStringLiteral("unknown option %1").arg(option);
        }
        if (!ok)
            return QStringLiteral("%1: bad value '%2'").arg(option, value);
    }
    // Checked only after all arguments are read, so the order of --pdf and --each-to does not
    // matter.
    if (protocol && !options.pdf.isEmpty() && !options.eachTo.isEmpty())
        return QStringLiteral("give either --pdf FILE or --each-to DIR");
    if (options.pdf.isEmpty() && options.eachTo.isEmpty())
        return protocol ? QStringLiteral("--pdf FILE or --each-to DIR is required")
                        : QStringLiteral("--pdf FILE is required");
    return {};
}

// The fields a printed list of tests shows, from left to right: the columns of the statistics
// window, as its list print prints them.
QList<int> listFields(const Recordset &tests, const TestSelection &selection)
{
    // Keeps the indices of the fields the selection marks as shown, in field order, which is the
    // left-to-right order of the printed list.
    QList<int> fields;
    const QList<bool> shown = selection.shownColumns(tests);
    for (int field = 0; field < shown.size(); ++field) {
        if (shown.at(field))
            fields << field;
    }
    return fields;
}

int run(const QStringList &arguments, bool protocol, const QString &usage)
{
    // Checked before parsing, so --help prints the usage even beside wrong options.
    if (arguments.contains(QStringLiteral("--help"))) {
        printLine(usage + TestSelection::criteriaHelp());
        return 0;
    }
    Options options;
    const QString error = parse(arguments, protocol, options);
    if (!error.isEmpty())
        return usageError(error + QStringLiteral("; see --help"));
    try {
        DatabaseSession session;
        openProgramDatabase(session, programConnectionString(programLocations()));
        const std::unique_ptr<Recordset> tests = options.selection.select(session);
        if (tests->recordCount() == 0) {
            // The message depends on whether a single test was asked for by id or the criteria
            // matched nothing.
            printError(options.selection.testId
                           ? QStringLiteral("there is no test %1").arg(*options.selection.testId)
                           : QStringLiteral("no test matches the criteria"));
            return 1;
        }
        QString failure;
        ExportFile::Result written = ExportFile::Result::Failed;
        const ExportFile::Existing existing =
            options.overwrite ? ExportFile::Existing::Replace : ExportFile::Existing::Keep;
        int pages = 0;
        if (protocol) {
            // The builder reads templates from the given folder or the default one, in the current
            // language, with the program's logo. Its notices go to stderr.
            ProtocolBuilder builder(options.templates.isEmpty()
                                        ? ProtocolBuilder::defaultTemplateFolder()
                                        : options.templates,
                                    StringTable::instance().languageNo(),
                                    programLocations().logoFile());
            builder.setNotice([](const QString &message) { printError(message); });
            // --each-to writes separate files and returns here; it never reaches the single-file
            // writing below.
            if (!options.eachTo.isEmpty()) {
                const ProtocolFiles::Result each = ProtocolFiles::writeEach(
                    builder, ProtocolBatch::Tests::of(tests->cloneView()), options.eachTo,
                    existing, options.copies, options.landscape);
                // Exists gets a hint that --overwrite replaces the file; other failures print only
                // their own text.
                if (each.result != ExportFile::Result::Written) {
                    printError(each.failure + (each.result == ExportFile::Result::Exists
                                                   ? QStringLiteral(" (--overwrite replaces it)")
                                                   : QString()));
                    return 1;
                }
                // A written result with no files means that no test had a protocol.
                if (each.files.isEmpty()) {
                    printError(QStringLiteral("none of the tests has a protocol (unknown test kind)"));
                    return 1;
                }
                for (const QString &file : each.files)
                    printLine(QStringLiteral("written: %1").arg(file));
                printLine(resString(TextId::ProtocolsWrittenToFolder)
                              .arg(each.files.size())
                              .arg(options.eachTo));
                return 0;
            }
            // Builds the protocols of all selected tests, with the asked-for copies and
            // orientation, into one batch.
            const ProtocolBatch batch(builder, ProtocolBatch::Tests::of(tests->cloneView()),
                                      options.copies, options.landscape);
            if (batch.protocolCount() == 0) {
                printError(QStringLiteral("none of the tests has a protocol (unknown test kind)"));
                return 1;
            }
            // Kept for the summary line after writing.
            pages = batch.pageCount();
            // One test's protocol says whose and of when it is; a batch is named as printed.
            PdfArchiveInfo info;
            info.title = resString(TextId::PrintPreviewTestReport);
            // A single test replaces the generic title with the archive info of that test. Curves
            // are skipped because the info does not need them.
            if (tests->recordCount() == 1) {
                const auto single = tests->cloneView();
                single->moveFirst();
                info = ProtocolFiles::archiveInfo(Test::fromRecordset(*single, Test::Curves::Skip));
            }
            written = PdfFile::write(batch, options.pdf, existing, &failure, info);
        } else {
            // The list's header shows the criteria, and its columns are those listFields picks.
            const auto document = BuildTestList(*tests, listFields(*tests, options.selection),
                                                MakeHeader(options.selection.query),
                                                options.landscape);
            pages = document->pageCount();
            written = PdfFile::write(*document, options.pdf, existing, &failure);
        }
        // Both branches meet here, and both report Exists with the same --overwrite hint.
        if (written != ExportFile::Result::Written) {
            printError(failure + (written == ExportFile::Result::Exists
                                      ? QStringLiteral(" (--overwrite replaces it)")
                                      : QString()));
            return 1;
        }
        // The page count comes from the batch or the document, depending on the branch.
        printLine(QStringLiteral("written: %1 (%2 test(s), %3 page(s))")
                      .arg(options.pdf).arg(tests->recordCount()).arg(pages));
        return 0;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return 1;
    }
}

} // namespace

int runPrintProtocolCommand(const QStringList &arguments)
{
    return run(arguments, true, QStringLiteral(
        "Usage: lumetra4 print-protocol (--test ID | [criteria]) (--pdf FILE | --each-to DIR)\n"
        "          [--copies N] [--landscape] [--templates DIR] [--overwrite]\n"
        "Writes the protocol of test ID (its number in the database), or of every test that\n"
        "matches the criteria, one page per test and copy, into FILE. The file appears only\n"
        "when it is complete. --templates reads the templates from DIR.\n"
        "--each-to writes one PDF per test into DIR instead, named by customer number, test\n"
        "date and kind (\"1001_2024-03-01_10-15_Dichtheitsprüfung.pdf\"; \"_2\" added when two\n"
        "tests share a name). The PDFs are PDF/A-1b with their fonts embedded; a test's\n"
        "title, subject and date are those of the test.\n"
        "An existing FILE is replaced only with --overwrite; the database and its files never.\n"));
}

int runPrintListCommand(const QStringList &arguments)
{
    return run(arguments, false, QStringLiteral(
        "Usage: lumetra4 print-list [criteria] --pdf FILE [--landscape] [--overwrite]\n"
        "Writes the list of the tests that match the criteria into FILE (A4, the criteria in\n"
        "the header, the columns the statistics window shows, page numbers).\n"
        "An existing FILE is replaced only with --overwrite; the database and its files never.\n"));
}
