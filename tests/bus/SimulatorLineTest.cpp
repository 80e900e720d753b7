/*
 * Runs the real bus library against simulated instruments behind a pseudo-terminal. startLine
 * wraps an InstrumentLine in a PseudoTerminalLine, points VLM_BUS_COM1 at its path and selects
 * port 1; start() then opens communication. Each test then calls library functions and checks
 * their results and error texts. Through withLine it also checks the simulator's state and the
 * telegrams it received. cleanup stops communication, turns echo mode off, drops the line and
 * unsets the variable, so every test starts from a closed port.
 */
#include "bus/client/VlmBusLibrary.h"
#include "tools/simulator/FixtureReader.h"
#include "tools/simulator/PseudoTerminalLine.h"
#include "tools/simulator/StandardParameters.h"
#include "support/Fixtures.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint32_t first = 0x3F01002A;  // "063 01 00042"
// The second FAB number: the late joiner, the unplugged instrument and the foreign answer use it.
constexpr uint32_t second = 0x3F020007; // "063 02 00007"

QString fixture(const char *name)
{
    return fixturePath(QStringLiteral("bus/") + QLatin1String(name));
}

// Seeding by memory type makes each type's memory differ. The i / 256 term makes each 256-byte
// block differ, since i * 13 alone repeats every 256 bytes. Example with seed 0: byte 0 is 0,
// while byte 256 is 3328 + 1, which truncates to 1.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13 + seed + i / 256);
    return bytes;
}

// Read requests of one service code among the telegrams the line received.
int readRequests(const InstrumentLine &line, uint8_t service)
{
    // Counts telegrams whose first byte is 0xAA and whose sixth byte equals the service code, so
    // retries show up as repeated requests.
    return int(std::count_if(line.received().begin(), line.received().end(),
                             [&](const Bytes &telegram) {
                                 return telegram[0] == 0xAA && telegram[5] == service;
                             }));
}

} // namespace

// The shared library against the instrument simulator on a real pseudo-terminal: discovery,
// parameters of every type, memory across page boundaries, retries, time-outs, faults and the
// error texts of bad calls.
class SimulatorLineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void discovery_data();
    void discovery();
    void parameterTypes_data();
    void parameterTypes();
    void setParameterTypeMismatchWritesNothing();
    void memoryAcrossPages_data();
    void memoryAcrossPages();
    void retries_data();
    void retries();
    void silentInstrumentTimesOut();
    void unpluggedInstrumentIsRemoved();
    void badAnswers_data();
    void badAnswers();
    void instrumentJoinsMidRun();
    void deletionEmptiesMemory();
    void badCalls_data();
    void badCalls();
    void lineGoesAway();
    void noiseAndBrokenTelegramsGoUnanswered();

private:
    // Starts the line with the instruments and selects it as port 1.
    void startLine(InstrumentLine instruments, bool echo = true);
    // 100 is the time-out most tests open with; discovery uses 300 and retries 120.
    uint8_t start(uint16_t timeOut = 100);
    QString errorText() { return VlmBusLibrary::instance().errorText(); }

    // Bound once in initTestCase and shared by every test.
    const VlmBusFunctions *m_call = nullptr;
    // Lives for the whole run, so the runtime directory set in initTestCase stays valid.
    QTemporaryDir m_runtime;
    std::unique_ptr<PseudoTerminalLine> m_line;
};

void SimulatorLineTest::initTestCase()
{
    // Set before the library is loaded, so every later call in this process sees the temporary
    // runtime directory.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    VlmBusLibrary::instance().reset(QStringLiteral(VLM_BUS_FILE));
    m_call = &VlmBusLibrary::instance().functions();
}

void SimulatorLineTest::cleanup()
{
    // Called after every test, even one that never opened the port; its result is ignored.
    m_call->StopCommunication();
    // discovery turns echo mode on for the line without echo, and later tests expect it off.
    m_call->EchoMode(0);
    // Drops the pseudo-terminal so the next test creates its own.
    m_line.reset();
    qunsetenv("VLM_BUS_COM1");
}

void SimulatorLineTest::startLine(InstrumentLine instruments, bool echo)
{
    // The first option is whether the simulated line echoes what the PC sends.
    m_line = std::make_unique<PseudoTerminalLine>(std::move(instruments),
                                                  PseudoTerminalLine::Options{echo, false, 57600});
    // A line that failed to open stops this helper and reports the simulator's own error.
    QVERIFY2(m_line->isValid(), m_line->error().c_str());
    m_line->start();
    // Must be set before SetCommPort so that port 1 resolves to this pseudo-terminal's path.
    qputenv("VLM_BUS_COM1", QByteArray::fromStdString(m_line->path()));
    QCOMPARE(m_call->SetCommPort(1), uint8_t(1));
}

uint8_t SimulatorLineTest::start(uint16_t timeOut)
{
    return m_call->StartCommunication(timeOut);
}

void SimulatorLineTest::discovery_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("echo");
    QTest::newRow("one") << fixture("one-instrument.json") << true;
    QTest::newRow("three, one of another type") << fixture("three-instruments.json") << true;
    QTest::newRow("three, line without echo") << fixture("three-instruments.json") << false;
    QTest::newRow("fifty") << fixture("fifty-instruments.json") << true;
}

void SimulatorLineTest::discovery()
{
    QFETCH(QString, file);
    QFETCH(bool, echo);
    FixtureReader::Fixture read = FixtureReader::readFile(file);
    std::vector<uint32_t> expected;
    // FAB numbers in fixture order; GetConnectedDevices must report them in the same order.
    for (SimulatedInstrument &instrument : read.line.instruments())
        expected.push_back(instrument.fabNumber());
    startLine(std::move(read.line), echo);
    // On a line without echo the library is told so with mode 0xFF, which EchoMode returns.
    if (!echo)
        QCOMPARE(m_call->EchoMode(0xFF), uint8_t(0xFF));
    // StartCommunication returns how many instruments it attached.
    QCOMPARE(int(start(300)), int(expected.size()));
    uint32_t devices[52] = {};
    QCOMPARE(int(m_call->GetConnectedDevices(devices)), int(expected.size()));
    QCOMPARE(std::vector<uint32_t>(devices, devices + expected.size()), expected);
    m_line->withLine([&](InstrumentLine &line) {
        for (SimulatedInstrument &instrument : line.instruments()) {
            // Every attached instrument has received the time-out passed to start().
            QCOMPARE(instrument.timeOut(), uint16_t(300));
            QCOMPARE(instrument.lock(), uint8_t(0)); // unlocked again after the attach
        }
    });
    // Stopping returns 1 and switches every instrument off the bus.
    QCOMPARE(m_call->StopCommunication(), uint8_t(1));
    m_line->withLine([](InstrumentLine &line) {
        for (SimulatedInstrument &instrument : line.instruments())
            QVERIFY(!instrument.isAttached()); // bus state 0 written to each
    });
}

void SimulatorLineTest::parameterTypes_data()
{
    // Columns: parameter number, type code the instrument reports, bytes to write, and the result
    // SetParameter must return.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("newValue");
    QTest::addColumn<int>("writeResult");
    QTest::newRow("0 U8") << 2 << 0 << QByteArray("\x07", 1) << 1;
    QTest::newRow("1 S8") << 3 << 1 << QByteArray("\xFE", 1) << 1;
    QTest::newRow("2 U16") << 4 << 2 << QByteArray("\x3C\x00", 2) << 1;
    QTest::newRow("3 S16") << 5 << 3 << QByteArray("\x9C\xFF", 2) << 1;
    QTest::newRow("4 U32") << 6 << 4 << QByteArray("\x01\x02\x03\x04", 4) << 1;
    QTest::newRow("5 S32") << 7 << 5 << QByteArray("\xFF\xFF\xFF\x7F", 4) << 1;
    QTest::newRow("6 Float") << 8 << 6 << QByteArray("\x00\x00\x80\x3F", 4) << 1;
    QTest::newRow("7 String") << 9 << 7 << QByteArray("Lumetra 4 Werkstatt") << 1;
    // Both refused rows expect 249: a read-only type, and a U16 sent with one byte.
    QTest::newRow("8 byte array, read-only") << 10 << 8 << QByteArray("\x01\x02", 2) << 249;
    QTest::newRow("U16 of wrong length") << 4 << 2 << QByteArray("\x01", 1) << 249;
}

void SimulatorLineTest::parameterTypes()
{
    QFETCH(int, number);
    QFETCH(int, type);
    QFETCH(QByteArray, newValue);
    QFETCH(int, writeResult);
    SimulatedInstrument instrument(first);
    StandardParameters::addTo(instrument);
    // The value and description are taken before the instrument is handed to the line.
    const SimulatedParameter before = *instrument.parameter(uint16_t(number));
    InstrumentLine instruments;
    instruments.add(instrument);
    startLine(std::move(instruments));
    QCOMPARE(start(), uint8_t(1));

    BusDataObject record = {};
    // GetParameter returns 1 and fills number, type, length and value.
    QCOMPARE(m_call->GetParameter(first, uint16_t(number), &record), uint8_t(1));
    QCOMPARE(int(record.ParamNr), number);
    QCOMPARE(int(record.DataType), type);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(record.Value), record.Length),
             QByteArray(reinterpret_cast<const char *>(before.value.data()),
                        qsizetype(before.value.size())));
    // Only the first description character is compared.
    QCOMPARE(record.Description[0], before.description[0]);

    // Only value and length change, so the write keeps the number and type just read.
    std::copy(newValue.begin(), newValue.end(), record.Value);
    record.Length = uint8_t(newValue.size());
    QCOMPARE(int(m_call->SetParameter(first, &record)), writeResult);
    BusDataObject reread = {};
    QCOMPARE(m_call->GetParameter(first, uint16_t(number), &reread), uint8_t(1));
    const QByteArray stored(reinterpret_cast<char *>(reread.Value), reread.Length);
    // After a refusal the stored value keeps its old length.
    if (writeResult == 1)
        QCOMPARE(stored, newValue);
    else
        QCOMPARE(stored.size(), qsizetype(before.value.size()));
}

void SimulatorLineTest::setParameterTypeMismatchWritesNothing()
{
    SimulatedInstrument instrument(first);
    StandardParameters::addTo(instrument);
    InstrumentLine instruments;
    instruments.add(instrument);
    startLine(std::move(instruments));
    QCOMPARE(start(), uint8_t(1));
    BusDataObject record = {};
    // Type 3 on a parameter held as type 2 must be refused with 251.
    record.ParamNr = 4;
    record.DataType = 3; // the instrument holds it as type 2
    record.Length = 2;
    QCOMPARE(m_call->SetParameter(first, &record), uint8_t(251));
    QCOMPARE(errorText(), QStringLiteral(
        "data type in 'BusDataObject' not identically with device data type!"));
    m_line->withLine([](InstrumentLine &line) {
        // Counts writes of that parameter's value; a mismatch must be caught before any reaches
        // the line.
        const auto valueWrites = std::count_if(
            line.received().begin(), line.received().end(), [](const Bytes &telegram) {
                return telegram[0] == 0xAA && telegram[5] == 3 + 0x40 && telegram[6] == 1;
            });
        QCOMPARE(valueWrites, 0);
    });
}

void SimulatorLineTest::memoryAcrossPages_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("address");
    // Rows cover a start at 0, a read across an end at 131 and 132, a long read, a read starting
    // at 264, and one running past the 1024-byte memory.
    QTest::addColumn<int>("length");
    QTest::newRow("type 0, first page") << 0 << 0u << 132;
    QTest::newRow("type 1, across the first page end") << 1 << 131u << 2;
    QTest::newRow("type 2, longest read across two pages") << 2 << 395u << 251;
    QTest::newRow("type 3, one whole page") << 3 << 264u << 132;
    QTest::newRow("type 4, past the memory end") << 4 << 1000u << 251;
}

void SimulatorLineTest::memoryAcrossPages()
{
    QFETCH(int, type);
    QFETCH(uint, address);
    QFETCH(int, length);
    SimulatedInstrument instrument(first);
    // Every memory type gets 1024 bytes of pattern seeded by its type number.
    for (int memoryType = 0; memoryType < SimulatedInstrument::memoryTypes; ++memoryType)
        instrument.setMemory(memoryType, pattern(1024, uint8_t(memoryType)));
    std::vector<uint8_t> expected(size_t(length), 0); // beyond the memory: zeros
    // Reading past the end yields zeros. For address 1000 and length 251, bytes 0 to 23 come from
    // 1000 to 1023, and the other 227 stay 0.
    for (size_t i = 0; i < expected.size() && address + i < 1024; ++i)
        expected[i] = instrument.memory(type)[address + i];
    InstrumentLine instruments;
    instruments.add(instrument);
    startLine(std::move(instruments));
    QCOMPARE(start(), uint8_t(1));

    BusMemoryObject block = {};
    block.Length = uint8_t(length);
    // Success returns 1 and keeps the requested length in the block.
    QCOMPARE(m_call->GetMemory(first, uint8_t(type), address, &block), uint8_t(1));
    QCOMPARE(int(block.Length), length);
    QCOMPARE(std::vector<uint8_t>(block.Data, block.Data + block.Length), expected);
}

void SimulatorLineTest::retries_data()
{
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("badChecksums");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("succeeds");
    // Pins how often the library retries: ten attempts for busy answers, four for bad checksums.
    QTest::newRow("busy 9 times, answered on the tenth") << 9 << 0 << 10 << true;
    QTest::newRow("busy 10 times, given up") << 10 << 0 << 10 << false;
    QTest::newRow("bad checksum 3 times, answered on the fourth") << 0 << 3 << 4 << true;
    QTest::newRow("bad checksum 4 times, given up") << 0 << 4 << 4 << false;
}

void SimulatorLineTest::retries()
{
    QFETCH(int, busy);
    QFETCH(int, badChecksums);
    QFETCH(int, attempts);
    QFETCH(bool, succeeds);
    InstrumentLine instruments;
    instruments.add(SimulatedInstrument(first));
    startLine(std::move(instruments));
    // Opened with 120 so that a successful GetTimeOutTime can be recognised by that value.
    QCOMPARE(start(120), uint8_t(1));
    // Faults are set only after the attach, so start() is not affected.
    m_line->withLine([&](InstrumentLine &line) {
        line.find(first)->faults().busyAnswers = uint32_t(busy);
        line.find(first)->faults().badChecksums = uint32_t(badChecksums);
    });
    // A failed read returns 0 instead of the time-out.
    QCOMPARE(m_call->GetTimeOutTime(first), uint16_t(succeeds ? 120 : 0));
    if (!succeeds)
        QCOMPARE(errorText(), QStringLiteral("get service 'time-out-time' fails!"));
    // The number of requests for this service equals the attempts made.
    m_line->withLine([&](InstrumentLine &line) { QCOMPARE(readRequests(line, 61), attempts); });
}

void SimulatorLineTest::silentInstrumentTimesOut()
{
    InstrumentLine instruments;
    instruments.add(SimulatedInstrument(first));
    startLine(std::move(instruments));
    QCOMPARE(start(), uint8_t(1));
    // Silent only after the attach, so the read is the first thing to go unanswered.
    m_line->withLine([](InstrumentLine &line) { line.find(first)->faults().silent = true; });
    QElapsedTimer timer;
    timer.start();
    BusMemoryObject block = {};
    block.Length = 200;
    QCOMPARE(m_call->GetMemory(first, 2, 0, &block), uint8_t(0));
    // Two services of four attempts, each bounded by its time-out: about a second, never more
    // than a few.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(errorText(), QStringLiteral("get service 'memory data' fails!"));
    // Only one service's requests are counted: four attempts.
    m_line->withLine([](InstrumentLine &line) { QCOMPARE(readRequests(line, 34), 4); });
}

void SimulatorLineTest::unpluggedInstrumentIsRemoved()
{
    FixtureReader::Fixture read = FixtureReader::readFile(fixture("three-instruments.json"));
    startLine(std::move(read.line));
    QCOMPARE(start(), uint8_t(3));
    m_line->withLine([](InstrumentLine &line) {
        SimulatedInstrument *instrument = line.find(second);
        // unplugAfter set to the telegrams already received makes the instrument stop answering
        // from now on.
        instrument->faults().unplugAfter = instrument->telegramsReceived();
    });
    // The first instrument still answers; only the second is removed with its FAB number in the
    // text.
    QCOMPARE(m_call->ActivateCommand(first), uint8_t(1));
    QCOMPARE(m_call->ActivateCommand(second), uint8_t(0));
    QCOMPARE(errorText(), QStringLiteral("Device: %1 removed!").arg(second));
}

void SimulatorLineTest::badAnswers_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("text");
    QTest::newRow("answer from a foreign FAB") << "foreignFab"
                                               << "get service 'memory data' fails!";
    QTest::newRow("length byte above 251") << "oversizeLength"
                                           << "get service 'memory data' fails!";
    QTest::newRow("fewer bytes than asked")
        << "shortMemory" << "invalid size (99 Bytes instead of 100 Bytes) of 'memory data'!";
    // The data are still read after the refused length, and that read's failure is the last.
    QTest::newRow("length refused")
        << "refuseLength" << "invalid size (0 Bytes instead of 100 Bytes) of 'memory data'!";
}

void SimulatorLineTest::badAnswers()
{
    QFETCH(QString, fault);
    QFETCH(QString, text);
    SimulatedInstrument instrument(first);
    instrument.setMemory(1, pattern(512, 1));
    InstrumentFaults &faults = instrument.faults();
    if (fault == "foreignFab")
        faults.foreignFab = second;
    if (fault == "oversizeLength")
        faults.oversizeLength = true;
    if (fault == "shortMemory")
        faults.shortMemory = 1;
    if (fault == "refuseLength")
        faults.refusals.push_back({33, 1, true});
    // A foreign FAB number cannot be attached under the right one; attach first, then break.
    const InstrumentFaults broken = faults;
    InstrumentLine instruments;
    instruments.add(std::move(instrument));
    startLine(std::move(instruments));
    // Clears the faults inside the line so the attach under the right FAB number succeeds.
    m_line->withLine([](InstrumentLine &line) { line.find(first)->faults() = {}; });
    QCOMPARE(start(), uint8_t(1));
    m_line->withLine([&](InstrumentLine &line) { line.find(first)->faults() = broken; });
    BusMemoryObject block = {};
    std::fill(std::begin(block.Data), std::end(block.Data), 0xEE);
    // 100 matches the sizes quoted in the expected texts.
    block.Length = 100;
    QCOMPARE(m_call->GetMemory(first, 1, 0, &block), uint8_t(0));
    QCOMPARE(errorText(), text);
}

void SimulatorLineTest::instrumentJoinsMidRun()
{
    InstrumentLine instruments;
    instruments.add(SimulatedInstrument(first));
    SimulatedInstrument late(second);
    // The second instrument stays away until 30 telegrams have passed.
    late.faults().joinAfter = 30;
    instruments.add(late);
    startLine(std::move(instruments));
    QCOMPARE(start(), uint8_t(1));
    uint32_t devices[52] = {first};
    // Known list of one; before the join nothing new is found, so 0 is returned.
    QCOMPARE(m_call->SearchForNewDevices(devices, 1, 5), uint8_t(0));
    // Thirty commands push the line past the late instrument's joinAfter count.
    for (int i = 0; i < 30; ++i)
        m_call->ActivateCommand(first); // the keep-alive of a running synchronisation
    QCOMPARE(m_call->SearchForNewDevices(devices, 1, 5), uint8_t(1));
    // A new device is appended after the known entries.
    QCOMPARE(devices[1], second);
    // A null array is accepted here and only the count of attached devices is returned.
    QCOMPARE(m_call->GetConnectedDevices(nullptr), uint8_t(2));
}

void SimulatorLineTest::deletionEmptiesMemory()
{
    FixtureReader::Fixture read = FixtureReader::readFile(fixture("one-instrument.json"));
    startLine(std::move(read.line));
    QCOMPARE(start(), uint8_t(1));
    BusDataObject record = {};
    // The record read back supplies type and length, so only the value bytes change for the write.
    QCOMPARE(m_call->GetParameter(first, 72, &record), uint8_t(1));
    record.Value[0] = 0xFF;
    record.Value[1] = 0xFF;
    QCOMPARE(m_call->SetParameter(first, &record), uint8_t(1));
    m_line->withLine([](InstrumentLine &line) {
        // Writing all ones clears the instrument's tests, and the stored value becomes zeros.
        QVERIFY(line.find(first)->tests().empty());
        QCOMPARE(line.find(first)->parameter(72)->value, std::vector<uint8_t>(2, 0));
    });
}

void SimulatorLineTest::badCalls_data()
{
    // Columns: which call to make, whether communication is started first, the expected return and
    // the error text.
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("port 9") << "SetCommPort(9)" << false << 0
                            << "comm port already opened or selected comm port not valid!";
    QTest::newRow("port while open") << "SetCommPort(1)" << true << 0
                                     << "comm port already opened or selected comm port not valid!";
    QTest::newRow("9600 baud") << "SetBaudRate(9600)" << false << 0
                               << "comm port already opened or selected baud rate not valid!";
    QTest::newRow("NULL device array") << "SearchForNewDevices(NULL)" << true << 252
                                       << "device pointer points to NULL!";
    QTest::newRow("search, no port") << "SearchForNewDevices" << false << 255
                                     << "selected comm port is not available!";
    QTest::newRow("stop, no port") << "StopCommunication" << false << 0 << "comm port not opened!";
    QTest::newRow("memory object of 252") << "GetMemory(252)" << true << 0
                                          << "length of 'BusMemoryObject' is too big!";
    QTest::newRow("memory object of 0") << "GetMemory(0)" << true << 0
                                        << "length of 'BusMemoryObject' is 0!";
    QTest::newRow("NULL memory object") << "GetMemory(NULL)" << true << 0
                                        << "'BusMemoryObject' points to NULL!";
}

void SimulatorLineTest::badCalls()
{
    QFETCH(QString, call);
    QFETCH(bool, portOpen);
    QFETCH(int, result);
    QFETCH(QString, text);
    InstrumentLine instruments;
    instruments.add(SimulatedInstrument(first));
    startLine(std::move(instruments));
    if (portOpen)
        QCOMPARE(start(), uint8_t(1));
    uint32_t devices[52] = {};
    BusMemoryObject block = {};
    // Length 252 only for the "too big" row; all other rows leave it 0, which the GetMemory(0) row
    // relies on.
    block.Length = call == "GetMemory(252)" ? 252 : 0;
    // -1 marks a call string that matched no branch, so the QCOMPARE fails.
    int got = -1;
    if (call == "SetCommPort(9)")
        got = m_call->SetCommPort(9);
    else if (call == "SetCommPort(1)")
        got = m_call->SetCommPort(1);
    else if (call == "SetBaudRate(9600)")
        got = m_call->SetBaudRate(9600);
    else if (call == "SearchForNewDevices(NULL)")
        got = m_call->SearchForNewDevices(nullptr, 0, 1);
    else if (call == "SearchForNewDevices")
        got = m_call->SearchForNewDevices(devices, 0, 1);
    else if (call == "StopCommunication")
        got = m_call->StopCommunication();
    else if (call.startsWith("GetMemory"))
        got = m_call->GetMemory(first, 2, 0, call == "GetMemory(NULL)" ? nullptr : &block);
    QCOMPARE(got, result);
    QCOMPARE(errorText(), text);
}

void SimulatorLineTest::lineGoesAway()
{
    InstrumentLine instruments;
    instruments.add(SimulatedInstrument(first));
    startLine(std::move(instruments));
    QCOMPARE(start(), uint8_t(1));
    // The pseudo-terminal goes away while communication is running.
    m_line->unplug();
    QElapsedTimer timer;
    timer.start();
    BusMemoryObject block = {};
    block.Length = 10;
    QCOMPARE(m_call->GetMemory(first, 0, 0, &block), uint8_t(0));
    // The failed read must return within two seconds rather than hang on a vanished line.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    // Stopping fails too, with the text of the bus-state switch it could not send.
    QCOMPARE(m_call->StopCommunication(), uint8_t(0));
    QCOMPARE(errorText(), QStringLiteral("set service 'switch bus state' fails!"));
}

// The line as the PC's raw port sees it: noise, a telegram cut short and one with a wrong
// checksum get only their echo; the next whole search is answered.
void SimulatorLineTest::noiseAndBrokenTelegramsGoUnanswered()
{
    InstrumentLine instruments;
    instruments.add(SimulatedInstrument(first));
    // No echo, so everything read back on the port is an answer.
    m_line = std::make_unique<PseudoTerminalLine>(std::move(instruments),
                                                  PseudoTerminalLine::Options{false, false, 0});
    m_line->start(); // without echo: only answers come back
    // Opened directly, bypassing the library, to write arbitrary bytes.
    const int port = ::open(m_line->path().c_str(), O_RDWR | O_NOCTTY);
    QVERIFY(port >= 0);
    termios settings = {};
    tcgetattr(port, &settings);
    // Raw mode keeps the terminal driver from translating or buffering the bytes.
    cfmakeraw(&settings);
    tcsetattr(port, TCSANOW, &settings);
    // Writes the bytes, then collects the reply until 60 ms pass with nothing more to read.
    const auto exchange = [&](const Bytes &bytes) {
        Bytes received;
        if (::write(port, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            return Bytes{0xEE}; // never an answer: the comparison below reports it
        pollfd entry = {port, POLLIN, 0};
        while (poll(&entry, 1, 60) > 0) {
            uint8_t chunk[64];
            const ssize_t got = ::read(port, chunk, sizeof chunk);
            if (got <= 0)
                break;
            received.insert(received.end(), chunk, chunk + got);
        }
        return received;
    };
    const Bytes search{0x00, 0x00};
    // Framed with the simulator's own helper, so the test does not hard-code the frame bytes.
    Bytes found{0xFF, 0x2A, 0x00, 0x01, 0x3F};
    found = SimulatorTelegram::framed(found);
    QCOMPARE(exchange({0x13, 0x37, 0x55}), Bytes{});                      // noise
    QCOMPARE(exchange({0xAA, 0x2A, 0x00, 0x01, 0x3F, 0x03}), Bytes{});     // cut short
    QCOMPARE(exchange({0x00, 0x01}), Bytes{});                            // wrong checksum
    // After the broken input, a whole search is still answered.
    QCOMPARE(exchange(search), found);
    ::close(port);
}

QTEST_GUILESS_MAIN(SimulatorLineTest)
#include "SimulatorLineTest.moc"
