/*
 * Runs the import-ir command: it reads the instrument's test files from the infrared folder into
 * the database through InfraredImport, showing progress on a single line. The folder defaults to
 * the configured one, and the delete setting can turn deletion on but never off. Ctrl+C reaches
 * the running import through a file-scope pointer that a SIGINT handler installed only for the run
 * reads. Deferred notices go to standard error, the summary to standard output, and the exit
 * status follows the result.
 */
#include "cli/ImportIrCommand.h"

#include "cli/Command.h"
#include "cli/ProgressLine.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "settings/IniFile.h"
#include "database/ProgramDatabase.h"
#include "settings/Settings.h"
#include "text/StringTable.h"
#include "sync/InfraredImport.h"

#include <csignal>
#include <cstdio>

namespace {

const QString usageText = QStringLiteral(
    "Usage: lumetra4 import-ir [--folder DIR] [--delete]\n"
    "Reads the instrument's test files (LU4*.txt) of the infrared folder into the database as\n"
    "new tests; tests already stored are skipped. A file that is incomplete or cannot be read\n"
    "is named and left in the folder, the others are imported (exit status 1); an incomplete\n"
    "file changed in the last seconds is left for the next import. --folder reads DIR instead\n"
    "of the configured infrared folder; --delete deletes the files after their tests were\n"
    "stored, also when the setting to delete synchronised tests is off. Ctrl+C before the\n"
    "tests are stored ends the import with nothing stored.");

// Set only while run executes, so an interrupt before or after it does nothing.
InfraredImport *runningImport = nullptr;

void stopOnInterrupt(int)
{
    if (runningImport)
        runningImport->requestStop(); // an atomic flag: safe in a signal handler
}

} // namespace

int runImportIrCommand(const QStringList &arguments)
{
    QString folder;
    bool deleteFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help")) {
            printLine(usageText);
            return 0;
        }
        if (argument == QLatin1String("--delete")) {
            deleteFiles = true;
        } else if (argument == QLatin1String("--folder") && i + 1 < arguments.size()) {
            // --folder without a value falls to the last branch and is refused.
            folder = arguments[++i];
        } else {
            printLine(usageText);
            return usageError(QStringLiteral("unexpected argument '%1'").arg(argument));
        }
    }

    const FileLocations locations = programLocations();
    const Settings settings = Settings::load(IniFile(locations.iniFile()));
    if (folder.isEmpty())
        folder = settings.infrarotPath;
    // Either the flag or the setting makes the files be deleted.
    deleteFiles = deleteFiles || settings.deleteSyncedPruef;

    DatabaseSession session;
    try {
        openProgramDatabase(session, programConnectionString(locations));
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return 1;
    }

    InfraredImport import(session.dbConnection, folder, deleteFiles);
    InfraredImport::Result result;
    {
        // The block ends the progress line before the notices and the summary are printed.
        ProgressLine progress;
        import.onFile = [&progress](const QString &name) {
            // Each file being read is shown with the reading text in front of its name.
            progress.setLabel(resString(TextId::SyncReadingFile) + u' ' + name);
        };
        import.onStage = [&progress](InfraredImport::Stage stage) {
            if (stage == InfraredImport::Stage::Storing)
                progress.setLabel(resString(TextId::SyncSavingTests));
            else if (stage == InfraredImport::Stage::Deleting)
                progress.setLabel(resString(TextId::Delete));
        };
        import.onProgress = [&progress](int value, int maximum) {
            progress.show(value, maximum);
        };
        runningImport = &import;
        // The handler stays in place only for the run and the previous one is restored afterwards;
        // the pointer is cleared only after that, so the handler never reaches a finished import.
        const auto previous = std::signal(SIGINT, stopOnInterrupt);
        result = import.run();
        std::signal(SIGINT, previous);
        runningImport = nullptr;
    }
    for (const QString &notice : result.deferredNotices())
        std::fprintf(stderr, "%s\n", notice.toUtf8().constData());
    printLine(result.summary());
    // Files left unread make the result fail, giving 1 although the other tests were stored.
    return result.succeeded() ? 0 : 1;
}
