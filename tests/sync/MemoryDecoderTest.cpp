/*
 * Checks MemoryDecoder against memory images built by the SyncFixtures helpers. imageOf lays tests
 * out as an instrument stores them, ImageMemory serves that image and logs every read as an
 * address and a length, and decode runs the whole read and returns the instrument, the records and
 * the outcome. Some tests edit the image after it is built. poke32 leaves the checksums stale,
 * while setHeader32 recomputes the header checksum, so a fault lands either in a checksum or in
 * the layout itself. Tests that drive the decoder step by step call startInstrument, then
 * ReadInfoBlock, before any table read.
 */
#include "SyncFixtures.h"

#include "sync/NumberText.h"
#include "model/Finding.h"
#include "model/NotMeasured.h"
#include "protocol/Crc16Kermit.h"
#include "protocol/LittleEndian.h"
#include "protocol/MemoryLayout.h"

#include <QTest>

using namespace SyncFixtures;

// Registers BlockFault with Qt's meta-type system, which QTest::addColumn<BlockFault> needs to
// carry it in data rows.
Q_DECLARE_METATYPE(BlockFault)

namespace {

// Writes a 32-bit value into an image and leaves the checksums as they are.
void poke32(MemoryImage &image, uint32_t address, uint32_t value)
{
    LittleEndian::put32(image.memory.data() + address, value);
}

// A stored value as the single the instrument measured; not a number when it is missing.
float single(const std::optional<double> &value)
{
    return value ? float(*value) : std::numeric_limits<float>::quiet_NaN();
}

// Reads a 32-bit little-endian field of the info block, with the offset counted from the block's
// start.
uint32_t infoField(const MemoryImage &image, uint32_t offset)
{
    return LittleEndian::u32(image.memory.data() + image.infoBlockAddress + offset);
}

// Returns the k-th block address from the main table, whose four-byte entries begin at the info
// block's tableStart; k = 2 reads the entry at tableStart + 8.
uint32_t blockAddress(const MemoryImage &image, int k)
{
    return LittleEndian::u32(image.memory.data() + infoField(image, MemoryLayout::Info::tableStart)
                             + 4 * k);
}

// Rewrites a block header field and its checksum, as an instrument with that header would.
void setHeader32(MemoryImage &image, int k, uint32_t offset, uint32_t value)
{
    uint8_t *header = image.memory.data() + blockAddress(image, k);
    LittleEndian::put32(header + offset, value);
    // The checksum covers the header bytes before headerCrcOffset, so recomputing it keeps the
    // header CRC valid and the decoder sees only the changed field.
    LittleEndian::put16(header + MemoryLayout::headerCrcOffset,
                        crc16Kermit(header, MemoryLayout::headerCrcOffset));
}

// Parses record text with NumberText; text that does not parse gives -1.
float parsed(const QString &text)
{
    return float(NumberText::parse(text).value_or(-1));
}

} // namespace

class MemoryDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale to C, so number text made and parsed during the tests does not
    // follow the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void crcIsKermit()
    {
        const char *check = "123456789";
        // 0x2189 is the standard CRC-16/KERMIT check value over these nine digits, so a wrong
        // polynomial, bit order or byte order fails here.
        QCOMPARE(crc16Kermit(reinterpret_cast<const uint8_t *>(check), 9), uint16_t(0x2189));
    }

    void mainTableReadPlan()
    {
        // 25 tests make a main table of 25 four-byte entries, 100 bytes from 1000 to 1100.
        MemoryImage image = imageOf(QList<TestDescription>(25, tightnessTest()));
        QCOMPARE(infoField(image, MemoryLayout::Info::tableStart), 1000u);
        QCOMPARE(infoField(image, MemoryLayout::Info::tableEnd), 1100u);
        ImageMemory memory(image);
        MemoryDecoder decoder(memory);
        decoder.startInstrument(image.firmwareNumber);
        QVERIFY(decoder.ReadInfoBlock(image.infoBlockAddress));
        // Forgets the info block reads so only the main table reads are compared.
        memory.clearReads();
        QVERIFY(decoder.ReadMainTable());
        // The first read stops at 1056, which is 8 × 132 and the next 132-byte page boundary after
        // 1000; the remaining 44 bytes follow in a second read.
        const QList<ImageMemory::Read> expected = {{1000, 56}, {1056, 44}};
        QCOMPARE(memory.reads(), expected);
        QCOMPARE(decoder.instrument().mainTable.size(), 25);
    }

    void wholeBlockReadInPages_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("pages");
        // An empty block spans two pages, 264 bytes. With (4224 - 264) / 8 = 495 samples in each
        // curve, the block grows to 4224 bytes, which is 32 pages of 132.
        QTest::newRow("no samples: two pages") << 0 << 2;
        QTest::newRow("4224 bytes: 32 pages") << (4224 - 264) / 8 << 32;
    }

    void wholeBlockReadInPages()
    {
        QFETCH(int, samples);
        QFETCH(int, pages);
        TestDescription test = tightnessTest();
        // Every curve gets the same number of samples, and that number sets the block's length.
        for (CurveDescription &curve : test.series)
            curve.samples.assign(samples, 0.5f);
        ImageMemory memory(imageOf({test}));
        const uint32_t address = blockAddress(memory.image(), 0);
        const Decoded decoded = decode(memory);
        QVERIFY(decoded.read);
        QCOMPARE(decoded.records.size(), 1);
        // The info block gives the block length in bytes, so it must equal the page count times
        // 132.
        QCOMPARE(decoded.instrument.info.blockLength, uint16_t(pages * 132));
        // The header once, then every page.
        QCOMPARE(memory.readsWithin(address, pages * 132), 1 + pages);
        // No single read may exceed one page, the header read included.
        for (const ImageMemory::Read &read : memory.reads())
            QVERIFY(read.length <= 132);
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("pressureUnit"); // 0: no pressure series
        QTest::addColumn<bool>("withFlow");
        QTest::addColumn<int>("pipeVolumeCode"); // -1: none
        QTest::addColumn<int>("firmware");
        // Sixteen rows come from four kinds × two pressure units × two flow settings. Firmware
        // cycles through 2002, 2003, 2999 and 3000 by row. The pipe volume code cycles 0 to 5, and
        // row % 7 == 6 gets -1, meaning none.
        const int kinds[] = {0, 1, 2, 3};
        int row = 0;
        for (int kind : kinds) {
            for (int unit : {9, 10}) {
                for (bool flow : {false, true}) {
                    const int firmware = QList<int>{2002, 2003, 2999, 3000}[row % 4];
                    const int pipe = row % 7 == 6 ? -1 : row % 7;
                    QTest::addRow("kind %d unit %d flow %d pipe %d fw %d", kind, unit, int(flow),
                                  pipe, firmware)
                        << kind << unit << flow << pipe << firmware;
                    ++row;
                }
            }
        }
        // Two extra rows cover a test with no series at all and one with only a flow series.
        QTest::newRow("no series at all") << 2 << 0 << false << 3 << 3000;
        QTest::newRow("flow only") << 1 << 0 << true << 5 << 2002;
    }

    void roundTrip()
    {
        QFETCH(int, kind);
        QFETCH(int, pressureUnit);
        QFETCH(bool, withFlow);
        QFETCH(int, pipeVolumeCode);
        QFETCH(int, firmware);

        TestDescription test;
        test.kind = kind;
        test.date = {2023, 11, 5, 17, 4, 59};
        // Kind 0 stores no start pressure, and the record then shows 0.
        if (kind != 0)
            test.startPressure = 0.025f;
        test.endPressure = 0.02f;
        test.flow = 1.5f;
        test.finding = 1;
        test.customerNumber = 4711;
        test.meterNumber = 123456789;
        test.measurementNumber = 12;
        test.sampleIntervalMs = 2000;
        if (pipeVolumeCode >= 0)
            test.pipeVolumeCode = pipeVolumeCode;
        if (kind == 3) {
            // Ten events at most: a regulator test records no numbers.
            test.pipeVolumeCode.reset();
            test.customerNumber.reset();
            test.meterNumber.reset();
            test.flowPressure = 21.5f;
            test.staticPressure = 23.25f;
            test.safetyValvePressure = 60;
            test.zeroShutOffFinding = 2;
            test.lowFlowSafetyFinding = 3;
        }
        if (pressureUnit == 9)
            test.series.push_back(pressureCurve(9, {21.5f, 22, 21.75f}));
        if (pressureUnit == 10)
            test.series.push_back(pressureCurve(10, {0.021f, 0.025f, 0.022f}));
        if (withFlow)
            test.series.push_back(flowCurve({1.5f, 1.25f, 1.5f}, 97));

        const Decoded decoded = decode(imageOf({test}, firmware));
        QVERIFY(decoded.read);
        QCOMPARE(decoded.outcome.blocksWithoutTest, 0);
        QCOMPARE(decoded.records.size(), 1);
        const Test &record = decoded.records.front();

        // With a pressure series the stored pressures appear multiplied by 1000 in the record, so
        // the end pressure 0.02 is expected as 20; without one they stay as stored.
        const float scale = pressureUnit ? 1000.0f : 1.0f;
        QCOMPARE(record.kind, std::optional<int>(kind));
        QCOMPARE(record.date, Test::wallClock(QDate(2023, 11, 5), QTime(17, 4, 59)));
        QCOMPARE(single(record.startPressure), kind != 0 ? 0.025f * scale : 0.0f);
        QCOMPARE(single(record.endPressure), 0.02f * scale);
        QCOMPARE(single(record.flow), 1.5f);
        QCOMPARE(record.finding, std::optional<int>(1));
        // A regulator test shows its measurement number 12 as M0012 and a meter number of all
        // zeros.
        if (kind == 3) {
            QCOMPARE(record.customerNumber, QStringLiteral("M0012"));
            QCOMPARE(record.meterNumber, QStringLiteral("00000000"));
        } else {
            // The customer number 4711 is padded to six digits. Before firmware 2003 the meter
            // number passes through a float, and the float nearest 123456789 is 123456792.
            QCOMPARE(record.customerNumber, QStringLiteral("004711"));
            // Whole numbers from firmware 2003 on; single precision before.
            QCOMPARE(record.meterNumber, firmware > 2002 ? QStringLiteral("123456789")
                                                         : QStringLiteral("123456792"));
        }
        QCOMPARE(record.instrumentNumber, fabText);
        // The curve text is built from the three samples scaled into the record's unit, so 21.5
        // appears as 215 for unit 9 and 0.021 as 210 for unit 10; no series gives empty text.
        const QString pressure = pressureUnit == 9 ? QStringLiteral("220:215:3:215:220:217.5:")
                                 : pressureUnit == 10 ? QStringLiteral("250:210:3:210:250:220:")
                                                      : QString();
        QCOMPARE(record.pressureCurve, pressure);
        QCOMPARE(record.flowCurve, withFlow ? QStringLiteral("15:12.5:3:15:12.5:15:") : QString());
        // Gas type text appears only when a flow series is present.
        QCOMPARE(record.gasType, withFlow ? QStringLiteral("Stadtgas") : QString());
        const int seriesCount = int(test.series.size());
        // Duration is 6 whenever any series exists and 0 otherwise; measuring time is that
        // duration divided by 60.
        QCOMPARE(record.duration, int16_t(seriesCount ? 6 : 0));
        QCOMPARE(parsed(record.measuringTime), float(record.duration / 60.0));
        if (kind == 3) {
            QCOMPARE(single(record.flowPressure), 21.5f);
            QCOMPARE(single(record.staticPressure), 23.25f);
            QCOMPARE(single(record.safetyValvePressure), 60.0f);
            QCOMPARE(record.zeroShutOffFinding, std::optional<int>(2));
            QCOMPARE(record.lowFlowSafetyFinding, std::optional<int>(3));
        } else {
            // Tests of other kinds report NotMeasured for the flow pressure and noFindingCode for
            // the zero shut-off finding.
            QCOMPARE(record.flowPressure, std::optional<double>(NotMeasured));
            QCOMPARE(record.zeroShutOffFinding, std::optional<int>(noFindingCode));
        }
        if (test.pipeVolumeCode) {
            // Pipe volume code 0 means 50, and any other code c means c × 100, so code 5 gives
            // 500.
            QCOMPARE(record.pipeVolume, QString::number(*test.pipeVolumeCode == 0
                                                            ? 50
                                                            : *test.pipeVolumeCode * 100));
            // The reference pressure is 22 before firmware 3000 and 23 from then on. The leak rate
            // is reference × flow 1.5 / end pressure, so firmware 2003 with unit 9 gives 22 × 1.5
            // / 20 = 1.65.
            const float reference = firmware < 3000 ? 22 : 23;
            QCOMPARE(parsed(record.referencePressure), reference);
            QCOMPARE(parsed(record.leakRate),
                     float(reference * 1.5 / single(record.endPressure)));
        } else {
            // Without a pipe volume, none of the three derived texts is filled.
            QVERIFY(record.pipeVolume.isEmpty());
            QVERIFY(record.referencePressure.isEmpty());
            QVERIFY(record.leakRate.isEmpty());
        }
    }

    void invalidBlocksYieldNoTest_data()
    {
        // countsAsLost says whether the broken block adds to blocksWithoutTest; an empty slot does
        // not.
        QTest::addColumn<BlockFault>("fault");
        QTest::addColumn<bool>("countsAsLost");
        QTest::newRow("header CRC") << BlockFault::HeaderCrc << true;
        QTest::newRow("series CRC") << BlockFault::SeriesCrc << true;
        QTest::newRow("event CRC") << BlockFault::EventCrc << true;
        QTest::newRow("empty slot") << BlockFault::EmptySlot << false;
        QTest::newRow("measurement number 0") << BlockFault::MeasurementNumberZero << true;
        QTest::newRow("samples above valid memory") << BlockFault::SamplesAboveValidMemory
                                                    << true;
    }

    void invalidBlocksYieldNoTest()
    {
        QFETCH(BlockFault, fault);
        QFETCH(bool, countsAsLost);
        // The middle block of three is broken, so records on both sides prove that decoding
        // continues past it.
        TestDescription broken = tightnessTest(2);
        broken.fault = fault;
        ImageMemory memory(imageOf({tightnessTest(1), broken, tightnessTest(3)}));
        // The block length is a 16-bit field, so only the low half of the 32-bit read counts.
        const uint32_t length = infoField(memory.image(), MemoryLayout::Info::blockLength)
                                & 0xFFFF;
        // The test places the second block exactly one block length after the first.
        const uint32_t brokenAddress = blockAddress(memory.image(), 0) + length;
        const Decoded decoded = decode(memory);
        QVERIFY(decoded.read);
        QCOMPARE(decoded.records.size(), 2);
        // Customer numbers 004711 and 004713 belong to the first and third tests, so the broken
        // second test produced nothing.
        QCOMPARE(decoded.records[0].customerNumber, QStringLiteral("004711"));
        QCOMPARE(decoded.records[1].customerNumber, QStringLiteral("004713"));
        QCOMPARE(decoded.outcome.blocksWithoutTest, countsAsLost ? 1 : 0);
        const int reads = memory.readsWithin(brokenAddress, length);
        // A bad header CRC, or samples placed above valid memory, is found from the header alone,
        // so nothing more of that block is read; an empty slot is not read at all.
        if (fault == BlockFault::HeaderCrc || fault == BlockFault::SamplesAboveValidMemory)
            QCOMPARE(reads, 1); // only the header
        if (fault == BlockFault::EmptySlot)
            QCOMPARE(reads, 0);
    }

    // Memory that breaks the layout: the block is invalid, nothing is read outside it.
    void brokenLayout_data()
    {
        QTest::addColumn<QString>("what");
        // Each row damages block 0 in one way while block 1 stays intact.
        QTest::newRow("three series") << "series";
        QTest::newRow("samples end before start") << "valuesEnd";
        QTest::newRow("samples beyond the block") << "valuesBeyond";
        QTest::newRow("events end before start") << "eventsEnd";
        QTest::newRow("events before the block") << "eventsBefore";
        QTest::newRow("events beyond the block") << "eventsBeyond";
        QTest::newRow("samples without series") << "noSeries";
        QTest::newRow("sample size 0") << "sampleSize";
        QTest::newRow("NaN sample") << "nan";
        QTest::newRow("infinite event value") << "infEvent";
    }

    void brokenLayout()
    {
        QFETCH(QString, what);
        TestDescription test = tightnessTest();
        // Sample size, a NaN sample and an infinite flow event are set in the description; the
        // remaining rows edit the built image.
        if (what == QLatin1String("sampleSize"))
            test.bytesPerSample = 0;
        if (what == QLatin1String("nan"))
            test.series[1].samples[1] = std::numeric_limits<float>::quiet_NaN();
        if (what == QLatin1String("infEvent"))
            test.flow = std::numeric_limits<float>::infinity();
        MemoryImage image = imageOf({test, tightnessTest(2)});
        const uint32_t address = blockAddress(image, 0);
        using namespace MemoryLayout;
        uint8_t *header = image.memory.data() + address;
        if (what == QLatin1String("series") || what == QLatin1String("noSeries")) {
            // The series count is a single header byte, so it is written directly and the checksum
            // is redone by hand, since setHeader32 writes only 32-bit fields.
            header[Header::seriesCount] = what == QLatin1String("series") ? 3 : 0;
            LittleEndian::put16(header + headerCrcOffset, crc16Kermit(header, headerCrcOffset));
        }
        if (what == QLatin1String("valuesEnd"))
            setHeader32(image, 0, Header::valuesEnd, address + 200);
        if (what == QLatin1String("valuesBeyond"))
            setHeader32(image, 0, Header::valuesEnd, address + 264 + 4000);
        if (what == QLatin1String("eventsEnd"))
            setHeader32(image, 0, Header::eventsEnd, address);
        if (what == QLatin1String("eventsBefore")) {
            // The events start 18 bytes ahead of the block, the size of one event slot.
            setHeader32(image, 0, Header::eventsStart, address - 18);
            setHeader32(image, 0, Header::eventsEnd, address + 100);
        }
        if (what == QLatin1String("eventsBeyond")) {
            setHeader32(image, 0, Header::eventsStart, address + 200);
            setHeader32(image, 0, Header::eventsEnd, address + 236);
        }
        // Block 1 must still be valid and give its record, so a layout fault in one block does not
        // stop the others, and the faulty block counts as one without a test.
        const Decoded decoded = decode(image);
        QVERIFY(decoded.read);
        QVERIFY(!decoded.instrument.blocks[0].blockValid);
        QVERIFY(decoded.instrument.blocks[1].blockValid);
        QCOMPARE(decoded.records.size(), 1);
        QCOMPARE(decoded.outcome.blocksWithoutTest, 1);
    }

    // Info blocks and tables that cannot be followed: no block is read, the instrument is
    // marked, nothing crashes.
    void brokenTables_data()
    {
        QTest::addColumn<uint32_t>("offset");
        QTest::addColumn<uint32_t>("value");
        using namespace MemoryLayout;
        // Each row corrupts one info block field. The 300 row is not a multiple of the 132-byte
        // page, and the 100 row is smaller than one page.
        QTest::newRow("table end before start") << Info::tableEnd << 996u;
        QTest::newRow("table start not aligned") << Info::tableStart << 1001u;
        QTest::newRow("table not of whole entries") << Info::tableEnd << 1010u;
        QTest::newRow("table of absurd size") << Info::tableEnd << 0xFFFFFFF0u;
        QTest::newRow("header length not 52") << Info::headerLength << 0xFFFFFFu;
        QTest::newRow("block length not whole pages") << Info::blockLength << 300u;
        QTest::newRow("block of 100 bytes") << Info::blockLength << 100u;
    }

    void brokenTables()
    {
        QFETCH(uint32_t, offset);
        QFETCH(uint32_t, value);
        MemoryImage image = imageOf({tightnessTest(1), tightnessTest(2)});
        // blockLength is a 16-bit field and is written with put16; the other fields take 32 bits.
        if (offset == MemoryLayout::Info::blockLength)
            LittleEndian::put16(image.memory.data() + image.infoBlockAddress + offset,
                                uint16_t(value));
        else
            poke32(image, image.infoBlockAddress + offset, value);
        ImageMemory memory(image);
        const Decoded decoded = decode(memory);
        QVERIFY(decoded.read);
        QVERIFY(decoded.instrument.layoutFault);
        QVERIFY(decoded.records.isEmpty());
        QVERIFY(decoded.outcome.layoutFault);
        QVERIFY(memory.reads().size() <= 3); // info block and at most the table
    }

    void failedReadStopsTheInstrument()
    {
        MemoryImage image = imageOf({tightnessTest(1)});
        image.memory.resize(image.memory.size() - 10); // the last page cannot be read
        ImageMemory memory(image);
        MemoryDecoder decoder(memory);
        // ReadAll runs every step and returns false on the failed read, leaving a message in
        // lastError.
        QVERIFY(!decoder.ReadAll(image.firmwareNumber, image.infoBlockAddress));
        QVERIFY(!decoder.lastError().isEmpty());
    }

    void stopRequestEndsEveryStep()
    {
        ImageMemory memory(imageOf({tightnessTest(1)}));
        bool stop = false;
        // The second argument is the stop callback; capturing stop by reference lets the test
        // raise the request between steps.
        MemoryDecoder decoder(memory, [&stop] { return stop; });
        // Starts the instrument with firmware number 2500 before the info block is read.
        decoder.startInstrument(2500);
        QVERIFY(decoder.ReadInfoBlock(memory.image().infoBlockAddress));
        // Once the stop is raised after the info block, each later step returns false.
        stop = true;
        QVERIFY(!decoder.ReadMainTable());
        QVERIFY(!decoder.ReadSeriesTable(0));
    }

    // Records after an empty one are counted but their slots beyond the count are not seen.
    void eventsAfterAnEmptyRecord()
    {
        TestDescription test = tightnessTest();
        test.customerNumber.reset();
        test.meterNumber.reset();
        test.pipeVolumeCode.reset(); // events: date, 2 pressures, flow, finding
        MemoryImage image = imageOf({test});
        // The event area holds 18-byte slots, so slot 4 starts at byte 72 and slot 6 at byte 108.
        uint8_t *area = image.memory.data() + blockAddress(image, 0)
                        + MemoryLayout::eventAreaOffset;
        // Move the finding record (slot 4) to slot 6 and leave slot 4 empty.
        std::copy_n(area + 4 * 18, 18, area + 6 * 18);
        // 0xFF bytes leave slot 4 empty.
        std::fill_n(area + 4 * 18, 18, uint8_t(0xFF));
        const Decoded decoded = decode(image);
        // Five records are still counted, covering slots 0 to 4, so the finding moved to slot 6
        // lies beyond the count and the record shows noFindingCode.
        QCOMPARE(decoded.instrument.blocks[0].eventCount, 5);
        QCOMPARE(decoded.records.size(), 1);
        QCOMPARE(decoded.records[0].finding, std::optional<int>(noFindingCode));
    }
};

// Runs the test class with a core application and no GUI.
QTEST_GUILESS_MAIN(MemoryDecoderTest)
#include "MemoryDecoderTest.moc"
