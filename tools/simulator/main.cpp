// lumetra4-sim: Lumetra 4 instruments on a pseudo-terminal, for trying and testing the serial
// path without hardware. Prints the device path to open as the serial port on its first line,
// then serves the line until it is interrupted.

#include "tools/simulator/GeneratedTests.h"
#include "tools/simulator/InstrumentSimulator.h"
#include "tools/simulator/StandardParameters.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

// Without a fixture: one instrument, "063 01 00001", with 40 stored tests.
std::unique_ptr<InstrumentSimulator> defaultSimulator()
{
    SimulatedInstrument instrument(0x3F010001);
    StandardParameters::addTo(instrument);
    // Runs after the standard parameters so that the firmware number and info block address keep
    // their types and get the memory image's values.
    instrument.setTests(3000, GeneratedTests::tightnessTests(40));
    InstrumentLine line;
    line.add(std::move(instrument));
    return std::make_unique<InstrumentSimulator>(std::move(line));
}

int refuse(const QString &message)
{
    // Errors go to stderr so that stdout carries only the device path; the 1 becomes the exit
    // status.
    std::fprintf(stderr, "lumetra4-sim: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumetra4-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays Lumetra 4 instruments on a pseudo-terminal. The first line printed is the device "
        "to open as the serial port (for example VLM_BUS_COM1=<path>); stop with Ctrl+C.\n"
        "Without --fixture: one instrument, 063 01 00001, with 40 stored tests."));
    parser.addHelpOption();
    const QCommandLineOption fixtureOption(QStringLiteral("fixture"),
                                           QStringLiteral("JSON file listing the instruments."),
                                           QStringLiteral("file"));
    const QCommandLineOption paceOption(
        QStringLiteral("pace"),
        QStringLiteral("Deliver bytes at the line's baud rate, 11 bits a byte."));
    const QCommandLineOption baudOption(
        QStringLiteral("baud"),
        QStringLiteral("Pace at this rate (19200, 38400, 57600 or 115200) instead of the rate "
                       "the program sets on its port."),
        QStringLiteral("rate"));
    const QCommandLineOption noEchoOption(QStringLiteral("no-echo"),
                                          QStringLiteral("The line does not echo."));
    parser.addOptions({fixtureOption, paceOption, baudOption, noEchoOption});
    parser.process(app);
    // Any positional argument stops the program before a simulator is built.
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument %1")
                          .arg(parser.positionalArguments().constFirst()));

    std::string error;
    // fromFixture returns null and fills error when the file cannot be used.
    std::unique_ptr<InstrumentSimulator> simulator =
        parser.isSet(fixtureOption)
            ? InstrumentSimulator::fromFixture(parser.value(fixtureOption).toStdString(), &error)
            : defaultSimulator();
    if (!simulator)
        return refuse(QString::fromStdString(error));
    if (parser.isSet(baudOption)) {
        const QString rate = parser.value(baudOption);
        // Compared as text, so only these exact spellings pass; "019200" is refused.
        if (!QStringList{"19200", "38400", "57600", "115200"}.contains(rate))
            return refuse(QStringLiteral("--baud %1: the rate must be 19200, 38400, 57600 or "
                                         "115200").arg(rate));
        simulator->setBaudRate(rate.toUInt());
    }
    // --no-echo can only turn echo off; without it the simulator's own echo setting stands.
    simulator->setEcho(simulator->echo() && !parser.isSet(noEchoOption));
    simulator->setPace(parser.isSet(paceOption));
    simulator->setRecording(false); // a line that runs for hours keeps no history

    // The serving thread inherits the blocked signals, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Signals are already blocked here, so the serving thread that start runs inherits the mask.
    if (!simulator->start())
        return refuse(QString::fromStdString(simulator->error()));
    // Flushed at once so that a process reading the pipe gets the path before the line is served.
    std::printf("%s\n", simulator->devicePath().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "lumetra4-sim: %zu instrument(s) on %s\n",
                 simulator->instrumentCount(), simulator->devicePath().c_str());
    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; stopping then ends the program with status 0.
    sigwait(&stopSignals, &received);
    simulator->stop();
    return 0;
}
