/*
 * Reads the every-fault fixture and checks that each fault setting, the echo flag, the memory
 * contents and the test count land on the right one of its four instruments.
 */
#include "tools/simulator/FixtureReader.h"

#include <QTest>

// What a fixture sets up: every fault key reaches its instrument.
class FixtureReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFault();
};

void FixtureReaderTest::everyFault()
{
    FixtureReader::Fixture fixture =
        FixtureReader::readFile(QStringLiteral(BUS_FIXTURES "/every-fault.json"));
    QVERIFY(fixture.echo);
    std::vector<SimulatedInstrument> &instruments = fixture.line.instruments();
    QCOMPARE(instruments.size(), size_t(4));

    const InstrumentFaults &first = instruments[0].faults();
    QCOMPARE(first.delayMs, 5u);
    QCOMPARE(first.busyAnswers, 2u);
    QCOMPARE(first.badChecksums, 1u);
    QCOMPARE(first.shortMemory, 3u);
    QCOMPARE(first.unplugAfter, std::optional<uint32_t>(500));
    QCOMPARE(first.refusals.size(), size_t(1));
    QCOMPARE(first.refusals[0].service, std::optional<uint8_t>(3));
    QCOMPARE(first.refusals[0].subIndex, std::optional<uint8_t>(1));
    QCOMPARE(first.refusals[0].write, std::optional<bool>(true));
    QCOMPARE(instruments[0].memory(0), std::vector<uint8_t>({0x00, 0x11, 0x22, 0x33}));
    QCOMPARE(instruments[0].memory(4).size(), size_t(1024));
    QCOMPARE(instruments[0].tests().size(), size_t(3));

    // Each instrument carries faults of its own, so a key read onto the wrong instrument would
    // show.
    QCOMPARE(instruments[1].faults().foreignFab, std::optional<uint32_t>(0x3F090009));
    QVERIFY(instruments[1].faults().oversizeLength);
    QVERIFY(instruments[2].faults().silent);
    // A silent instrument is absent even at time 0.
    QVERIFY(!instruments[2].isPresent(0));
    QCOMPARE(instruments[3].faults().joinAfter, 200u);
    // joinAfter 200 is inclusive: absent at 199, present from 200.
    QVERIFY(!instruments[3].isPresent(199));
    QVERIFY(instruments[3].isPresent(200));
}

QTEST_GUILESS_MAIN(FixtureReaderTest)
#include "FixtureReaderTest.moc"
