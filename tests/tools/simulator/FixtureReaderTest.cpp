/*
 * Checks the reader of the simulator's JSON fixtures. Fixtures that load are checked for
 * instrument count, first and last FAB numbers and echo flag, the fault fixture field by field,
 * and rejected input for the start of its message. InstrumentSimulator::fromFixture and fromJson
 * return nothing and fill the error string when reading fails, while FixtureReader::readFile
 * returns the parsed Fixture with its line of instruments. Messages begin with "fixture:" and name
 * the instrument and test by position from 1, and a memory by its key.
 */
#include "support/Fixtures.h"
#include "tools/simulator/FixtureReader.h"
#include "tools/simulator/InstrumentSimulator.h"

#include <QTest>

namespace {

// Fixture files lie under bus/ in the test data, and fixturePath resolves them.
QString fixture(const char *name)
{
    return fixturePath(QStringLiteral("bus/") + QLatin1String(name));
}

// Wraps one instrument object into a whole fixture, so each refusal row changes only that object.
std::string oneInstrumentWith(const std::string &instrument)
{
    return R"({"instruments": [)" + instrument + "]}";
}

} // namespace

// The simulator's fixtures: the ready ones and what they set up, FAB numbers as written, and
// what the reader says about a fixture it cannot use: the place in the file and the fault, so
// that whoever wrote it can mend it.
class FixtureReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void readyFixtures_data();
    void readyFixtures();
    void everyFault();
    void refused_data();
    void refused();
    void missingFile();
    void testsWithEveryField();
};

void FixtureReaderTest::readyFixtures_data()
{
    QTest::addColumn<QString>("file");
    // count is the number of instruments, and firstFab and lastFab are the first and last entries
    // of fabNumbers().
    QTest::addColumn<int>("count");
    QTest::addColumn<uint>("firstFab");
    QTest::addColumn<uint>("lastFab");
    QTest::addColumn<bool>("echo");
    QTest::newRow("one") << fixture("one-instrument.json") << 1 << 0x3F01002Au << 0x3F01002Au
                         << true;
    QTest::newRow("three, one of another type")
        << fixture("three-instruments.json") << 3 << 0x3F01002Au << 0x2D010137u << true;
    // The last FAB exceeds the first by 0x31 = 49, as fifty numbers one apart would.
    QTest::newRow("fifty") << fixture("fifty-instruments.json") << 50 << 0x3F010064u
                           << 0x3F010095u << true;
    QTest::newRow("faults") << fixture("every-fault.json") << 4 << 0x3F010001u << 0x3F010004u
                            << true;
    QTest::newRow("demo") << fixture("demo.json") << 4 << 0x3F01002Au << 0x2D010137u << true;
}

void FixtureReaderTest::readyFixtures()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(uint, firstFab);
    QFETCH(uint, lastFab);
    QFETCH(bool, echo);
    std::string error;
    const auto simulator = InstrumentSimulator::fromFixture(file.toStdString(), &error);
    // QVERIFY2 prints the reader's message when the fixture does not load.
    QVERIFY2(simulator, error.c_str());
    QCOMPARE(simulator->instrumentCount(), size_t(count));
    QCOMPARE(simulator->fabNumbers().front(), firstFab);
    QCOMPARE(simulator->fabNumbers().back(), lastFab);
    QCOMPARE(simulator->echo(), echo);
    // Every instrument carries the three parameters the program reads.
    for (const uint32_t fab : simulator->fabNumbers()) {
        // Parameters are looked up per FAB by number; parameterValue gives no value for a
        // parameter the instrument lacks.
        for (const uint16_t number : std::initializer_list<uint16_t>{13, 71, 72})
            QVERIFY(simulator->parameterValue(fab, number).has_value());
    }
}

void FixtureReaderTest::everyFault()
{
    // readFile takes no error string, so the checks below assume the file reads.
    FixtureReader::Fixture faults = FixtureReader::readFile(fixture("every-fault.json"));
    QVERIFY(faults.echo);
    std::vector<SimulatedInstrument> &instruments = faults.line.instruments();
    QCOMPARE(instruments.size(), size_t(4));

    const InstrumentFaults &first = instruments[0].faults();
    // These fields match the fault keys the simulator test's fixtures use: delayMs, busy,
    // badChecksum, shortMemory, unplugAfter and refuse.
    QCOMPARE(first.delayMs, 5u);
    QCOMPARE(first.busyAnswers, 2u);
    QCOMPARE(first.badChecksums, 1u);
    QCOMPARE(first.shortMemory, 3u);
    QCOMPARE(first.unplugAfter, std::optional<uint32_t>(500));
    QCOMPARE(first.refusals.size(), size_t(1));
    // A refusal's service, subIndex and write are each optional; the simulator test's "every write
    // refused" row sets write alone.
    QCOMPARE(first.refusals[0].service, std::optional<uint8_t>(3));
    QCOMPARE(first.refusals[0].subIndex, std::optional<uint8_t>(1));
    QCOMPARE(first.refusals[0].write, std::optional<bool>(true));
    // memory(0) returns the bytes given as hex; memory(4) is checked only by its length of 1024
    // bytes.
    QCOMPARE(instruments[0].memory(0), std::vector<uint8_t>({0x00, 0x11, 0x22, 0x33}));
    QCOMPARE(instruments[0].memory(4).size(), size_t(1024));
    QCOMPARE(instruments[0].tests().size(), size_t(3));

    QCOMPARE(instruments[1].faults().foreignFab, std::optional<uint32_t>(0x3F090009));
    QVERIFY(instruments[1].faults().oversizeLength);
    QVERIFY(instruments[2].faults().silent);
    // A silent instrument is not present even at telegram count 0.
    QVERIFY(!instruments[2].isPresent(0));
    QCOMPARE(instruments[3].faults().joinAfter, 200u);
    // With joinAfter 200 the instrument is absent at count 199 and present at 200.
    QVERIFY(!instruments[3].isPresent(199));
    QVERIFY(instruments[3].isPresent(200));
}

void FixtureReaderTest::refused_data()
{
    // Each row gives the fixture text and the start of the expected message.
    QTest::addColumn<std::string>("json");
    QTest::addColumn<QString>("message");
    // The lambda converts each message from Latin-1 and adds the row under its name.
    const auto row = [](const char *name, const std::string &json, const char *message) {
        QTest::newRow(name) << json << QString::fromLatin1(message);
    };
    // Only the prefix is compared, so the parser's own detail after "not JSON: " may vary.
    row("not JSON", R"({"instruments": [)", "fixture: not JSON: ");
    row("a list, not an object", R"([{"fab": 1}])",
        R"(fixture: a fixture is an object { "instruments": [ ... ] })");
    row("no instruments", R"({"echo": true})",
        R"(fixture: "instruments" must list at least one instrument)");
    row("instruments not a list", R"({"instruments": {"fab": 1}})",
        R"(fixture: "instruments" must be a list)");
    row("instrument not an object", R"({"instruments": [42]})",
        R"(fixture: every entry of "instruments" must be an object { ... })");
    row("echo not a flag", R"({"echo": "yes", "instruments": [{"fab": 1}]})",
        R"(fixture: "echo" must be true or false)");
    row("missing FAB number", oneInstrumentWith(R"({"tests": 2})"),
        R"(fixture: instrument 1: an instrument needs its "fab")");
    row("misspelt key", oneInstrumentWith(R"({"fab": 1, "test": 2})"),
        R"(fixture: instrument 1: unknown key "test")");
    row("parameters not a list",
        oneInstrumentWith(R"({"fab": 1, "parameters": {"number": 20}})"),
        R"(fixture: instrument 1: "parameters" must be a list)");
    row("parameter without type",
        oneInstrumentWith(R"({"fab": 1, "parameters": [{"number": 20, "value": 1}]})"),
        R"(fixture: instrument 1: "type" is missing)");
    row("parameter without number",
        oneInstrumentWith(R"({"fab": 1, "parameters": [{"type": 0, "value": 1}]})"),
        R"(fixture: instrument 1: "number" is missing)");
    row("parameter without value",
        oneInstrumentWith(R"({"fab": 1, "parameters": [{"number": 20, "type": 0}]})"),
        R"(fixture: instrument 1: a parameter needs a "value" or "hex")");
    // 504 hex characters make 252 bytes, one more than the 251 a value may hold.
    row("parameter value too long",
        oneInstrumentWith(R"({"fab": 1, "parameters": [{"number": 20, "type": 8,
                              "hex": ")" + std::string(504, 'a') + R"("}]})"),
        "fixture: instrument 1: a value holds at most 251 bytes");
    row("faults not an object", oneInstrumentWith(R"({"fab": 1, "faults": [1]})"),
        R"(fixture: instrument 1: "faults" must be an object { ... })");
    row("fault flag not a flag", oneInstrumentWith(R"({"fab": 1, "faults": {"silent": 1}})"),
        R"(fixture: instrument 1: "silent" must be true or false)");
    // 0 to 4294967295 is the range of a 32-bit unsigned count, and -1 lies outside it.
    row("negative busy count", oneInstrumentWith(R"({"fab": 1, "faults": {"busy": -1}})"),
        R"(fixture: instrument 1: "busy" must be a whole number from 0 to 4294967295)");
    row("refusals not a list", oneInstrumentWith(R"({"fab": 1, "faults": {"refuse": 3}})"),
        R"(fixture: instrument 1: "refuse" must be a list)");
    row("memory without bytes", oneInstrumentWith(R"({"fab": 1, "memory": {"0": {}}})"),
        R"(fixture: instrument 1, memory 0: a memory needs its "hex" bytes or a "size")");
    // Each memory key must map to an object, and the message names the memory by its key, here
    // "0".
    row("memory not an object", oneInstrumentWith(R"({"fab": 1, "memory": {"0": "00 01"}})"),
        R"(fixture: instrument 1, memory 0: "0" must be an object { ... })");
    row("test without date", oneInstrumentWith(R"({"fab": 1, "tests": [{"kind": 2}]})"),
        R"(fixture: instrument 1, test 1: "date" must be a date like "2025-03-01T08:30:00")");
    row("test without kind",
        oneInstrumentWith(R"({"fab": 1, "tests": [{"date": "2025-03-01T08:30:00"}]})"),
        R"(fixture: instrument 1, test 1: "kind" is missing)");
    row("pressure not a number",
        oneInstrumentWith(R"({"fab": 1, "tests": [{"kind": 2, "date": "2025-03-01T08:30:00",
                              "startPressure": "high", "endPressure": 0.02}]})"),
        R"(fixture: instrument 1, test 1: "startPressure" must be a number)");
    // The list of accepted fault names after "one of " is left out by the prefix check.
    row("unknown block fault",
        oneInstrumentWith(R"({"fab": 1, "tests": [{"kind": 2, "date": "2025-03-01T08:30:00",
                              "fault": "crc"}]})"),
        R"(fixture: instrument 1, test 1: "fault" must be one of )");
    // The JSON is valid and every key is known, but kind 0 records only its end pressure, so the
    // startPressure is refused when the test is stored, not when it is read.
    row("test the memory cannot hold",
        oneInstrumentWith(R"({"fab": 1, "tests": [{"kind": 0, "date": "2025-03-01T08:30:00",
                              "startPressure": 0.02}]})"),
        "fixture: instrument 1: test cannot be stored: a serviceability test records only its "
        "end pressure");
}

void FixtureReaderTest::refused()
{
    QFETCH(std::string, json);
    QFETCH(QString, message);
    std::string error;
    // fromJson returns no simulator when the fixture is refused and puts the message in error.
    QVERIFY(!InstrumentSimulator::fromJson(json, &error));
    // startsWith lets a row give only the fixed start of a message.
    QVERIFY2(QString::fromStdString(error).startsWith(message), error.c_str());
}

void FixtureReaderTest::missingFile()
{
    std::string error;
    const std::string path = "/nonexistent/instruments.json";
    QVERIFY(!InstrumentSimulator::fromFixture(path, &error));
    // For a file that cannot be opened, the message begins with the path and ": ".
    QVERIFY2(error.starts_with(path + ": "), error.c_str());
}

void FixtureReaderTest::testsWithEveryField()
{
    std::string error;
    // One test with every optional field set, read back through the simulator's line.
    const auto simulator = InstrumentSimulator::fromJson(oneInstrumentWith(R"({"fab": 1,
        "tests": [{"kind": 3, "date": "2025-03-01T08:30:00", "startPressure": 0.021,
                   "endPressure": 0.02, "flowPressure": 0.023, "lowFlowSafetyFinding": 1,
                   "customerNumber": 4711, "meterNumber": 815,
                   "pipeVolumeCode": 2, "measurementNumber": 7, "sampleIntervalMs": 500,
                   "pressureCurve": [21.0, 20.9], "fault": "eventCrc"}]})"), &error);
    QVERIFY2(simulator, error.c_str());
    // withLine hands the simulator's InstrumentLine to the callback, which reaches the parsed
    // tests through it.
    simulator->withLine([](InstrumentLine &line) {
        const TestDescription &test = line.instruments().front().tests().front();
        QCOMPARE(test.kind, 3);
        QCOMPARE(test.flowPressure, std::optional<float>(0.023f));
        QCOMPARE(test.lowFlowSafetyFinding, std::optional<int>(1));
        // customerNumber and meterNumber are held as doubles, so 4711 compares as 4711.0.
        QCOMPARE(test.customerNumber, std::optional<double>(4711));
        QCOMPARE(test.meterNumber, std::optional<double>(815));
        QCOMPARE(test.pipeVolumeCode, std::optional<int>(2));
        // sampleIntervalMs and measurementNumber are plain 16-bit fields, not optionals.
        QCOMPARE(test.sampleIntervalMs, uint16_t(500));
        QCOMPARE(test.measurementNumber, uint16_t(7));
        // "eventCrc" in the JSON reads as BlockFault::EventCrc.
        QVERIFY(test.fault == BlockFault::EventCrc);
    });
}

QTEST_GUILESS_MAIN(FixtureReaderTest)
#include "FixtureReaderTest.moc"
