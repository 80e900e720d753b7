/*
 * Implements "sync". It starts from the settings of the ini file, overrides them from the
 * arguments, refreshes the port map for the search order and opens the database. It then runs
 * SerialSynchronisation under a progress line, with Ctrl+C routed to its stop request. Read
 * records are stored with StoreTests and counted, and only then may the read tests be deleted on
 * the instruments. Each outcome other than Read prints its error and exits with 1; finish is
 * called on the communication-error and stopped paths and on every path after reading.
 */
#include "cli/SyncCommand.h"

#include "bus/ports/PortMap.h"
#include "cli/Command.h"
#include "cli/CommunicationLog.h"
#include "cli/ProgressLine.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "settings/IniFile.h"
#include "database/ProgramDatabase.h"
#include "settings/Settings.h"
#include "text/StringTable.h"
#include "sync/BusInstrumentMemory.h"
#include "sync/BusInstrumentParameters.h"
#include "sync/SerialPortDiagnosis.h"
#include "sync/SerialSynchronisation.h"
#include "sync/TestStore.h"
#include "sync/VlmMemLibrary.h"


#include <csignal>
#include <cstdio>

namespace {

const QString usageText = QStringLiteral(
    "Usage: lumetra4 sync [--port N] [--timeout MS] [--delete] [--log FILE]\n"
    "Reads the stored tests of every instrument on the serial line into the database as new\n"
    "tests; tests already stored are skipped. --port uses COM port N (1-8, as lumetra4 bus\n"
    "ports lists them) instead of the configured port or the automatic search, which tries\n"
    "the USB serial adapters first; --timeout sets the bus time-out (500-30000 ms); --delete\n"
    "tells the instruments to delete the tests that were read, also when the setting to delete\n"
    "synchronised tests is off; --log appends the bus library's communication log to FILE (as\n"
    "VLM_BUS_DEBUG_LOG=FILE does; a new FILE is owner-only, an existing one must be such a\n"
    "log, never a link). Ctrl+C stops with nothing stored.");

// Points at the running synchronisation only while connectAndRead runs, so a Ctrl+C at any other
// time finds null and does nothing.
SerialSynchronisation *runningSync = nullptr;

void stopOnInterrupt(int)
{
    if (runningSync)
        runningSync->requestStop(); // an atomic flag: safe in a signal handler
}

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace

int runSyncCommand(const QStringList &arguments)
{
    const FileLocations locations = programLocations();
    const Settings settings = Settings::load(IniFile(locations.iniFile()));
    SerialSyncSettings sync;
    sync.autoCommPort = settings.autoCommPort;
    sync.commPort = settings.commPort;
    sync.timeOut = settings.timeOut;
    sync.deleteSyncedPruef = settings.deleteSyncedPruef;
    // Arguments override the settings. --help anywhere prints the usage and exits 0 at once, even
    // after other arguments.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        bool ok = true;
        if (argument == QLatin1String("--help")) {
            printLine(usageText);
            return 0;
        } else if (argument == QLatin1String("--delete")) {
            sync.deleteSyncedPruef = true;
        } else if (argument == QLatin1String("--port") && i + 1 < arguments.size()) {
            // A given port turns off the automatic search. Only a number outside 1 to 8 gets this
            // message; a non-number falls to the general error below.
            sync.autoCommPort = false;
            sync.commPort = arguments[++i].toInt(&ok);
            if (ok && (sync.commPort < 1 || sync.commPort > 8))
                return usageError(QStringLiteral("--port takes a COM port number from 1 to 8, "
                                                 "not '%1' (lumetra4 bus ports lists them)")
                                      .arg(arguments[i]));
        } else if (argument == QLatin1String("--timeout") && i + 1 < arguments.size()) {
            // Only checked to be a number here; the range given in the usage is not tested in this
            // loop.
            sync.timeOut = arguments[++i].toInt(&ok);
        } else if (argument == QLatin1String("--log") && i + 1 < arguments.size()) {
            // Checked before anything runs; the library appends to the log.
            if (!CommunicationLog::use(arguments[++i]))
                return 2;
            sync.communicationLog = true;
        } else {
            // Anything else, including an option that lacks its value, prints the usage and is
            // reported as unexpected.
            ok = false;
        }
        if (!ok) {
            printLine(usageText);
            return usageError(QStringLiteral("unexpected argument '%1'").arg(argument));
        }
    }

    QString portFileError;
    // The port map supplies the search order. An error reading its file is printed but does not
    // stop the sync.
    sync.searchOrder = PortMap::refresh(&portFileError).searchOrder();
    if (!portFileError.isEmpty())
        printError(portFileError);

    DatabaseSession session;
    try {
        openProgramDatabase(session, programConnectionString(locations));
        VlmMemLibrary::instance().ensureLoaded();
        const VlmBusFunctions &bus = VlmBusLibrary::instance().functions();
        BusInstrumentParameters parameters(bus);
        SerialSynchronisation run(
            bus, parameters,
            [&bus](uint32_t fab) { return std::make_unique<BusInstrumentMemory>(bus, fab); },
            sync);
        using Outcome = SerialSynchronisation::Outcome;
        Outcome outcome;
        {
            ProgressLine progress;
            run.onInstrument = [&progress](const QString &text) { progress.setLabel(text); };
            run.onStage = [&progress](TextId stage) { progress.setLabel(resString(stage)); };
            run.onProgress = [&progress](int percent) { progress.show(percent, 100); };
            runningSync = &run;
            // The handler is installed only around reading, and the previous handler is restored
            // before runningSync is cleared.
            const auto previous = std::signal(SIGINT, stopOnInterrupt);
            outcome = run.connectAndRead();
            std::signal(SIGINT, previous);
            runningSync = nullptr;
        }
        switch (outcome) {
        case Outcome::PortUnavailable:
            printError(portUnavailableText(run.port()));
            return 1;
        case Outcome::StartFailed:
            printError(QStringLiteral("ErrorCode: %1\n").arg(run.startCode()) + run.errorText());
            return 1;
        case Outcome::NoInstruments:
            printError(resString(TextId::ErrorNoInstrumentsFound));
            return 1;
        case Outcome::CommunicationError:
            // When the adapter itself is gone, its text replaces the library's error, with the
            // note that nothing was stored or deleted.
            if (const QString pulled = disconnectedAdapterText(run.port()); !pulled.isEmpty())
                printError(pulled + u'\n' + resString(TextId::NothingStoredOrDeleted));
            else
                printError(run.errorText() + u'\n' + resString(TextId::ErrorCommunication));
            run.finish();
            return 1;
        case Outcome::Stopped:
            run.finish();
            return 1;
        case Outcome::Read:
            break;
        }
        StoreCounts counts;
        // Storing comes before any deletion, so a failed store ends the command without deleting
        // anything on the instruments.
        if (!StoreTests(session.dbConnection, run.records(), &counts)) {
            run.finish();
            return 1;
        }
        int invalid = 0;
        // Sums the blocks that held no test over all read instruments; they are printed as invalid
        // beside the stored and skipped counts.
        for (const ReadInstrument &instrument : run.readInstruments())
            invalid += instrument.blocksWithoutTest;
        printLine(resString(TextId::TestsStoredPresentInvalid).arg(QString::number(counts.stored),
                                       QString::number(counts.skipped), QString::number(invalid)));
        bool succeeded = true;
        // Runs when the setting or --delete asks for it. Tests that could not be deleted are
        // listed, but only a communication error makes the exit code 1.
        if (sync.deleteSyncedPruef) {
            const DeletionReport report = run.deleteReadTests();
            for (const QString &line : report.notDeleted)
                printError(line);
            if (report.communicationError) {
                if (const QString pulled = disconnectedAdapterText(run.port()); !pulled.isEmpty())
                    printError(pulled);
                printError(report.libraryError + u'\n' + resString(TextId::ErrorCommunication));
                succeeded = false;
            }
        }
        run.finish();
        return succeeded ? 0 : 1;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return 1;
    }
}
