/*
 * Shared helpers for the sync tests, which run a round trip through the sync code. A
 * TestDescription is laid out into a MemoryImage by MemoryImageBuilder. The image is wrapped in an
 * ImageMemory and read back by MemoryDecoder. BuildTests then turns the decoded instrument into
 * Test records. Each test changes one field of a described test and checks what arrives in the
 * records or the database.
 */
#pragma once

#include "sync/ImageMemory.h"
#include "sync/MemoryDecoder.h"
#include "sync/TestBuilder.h"
#include "protocol/MemoryImageBuilder.h"

#include <QList>

// Instruments described as tests, laid out by the image builder and decoded back.
namespace SyncFixtures {

// Instrument number passed to BuildTests for every decoded test; the store tests expect it back
// unchanged in PFG_FabNr.
inline const QString fabText = QStringLiteral("063 02 00420");

// Unit code 10 counts as bar (InstrumentCatalogue::isBar), so with it a sample of 0.021 arrives as
// 21 mbar; code 9 does not.
inline CurveDescription pressureCurve(uint8_t unitCode, std::vector<float> samples)
{
    return CurveDescription{82, unitCode, std::move(samples)};
}

// Name code 98 is the one whose gas type is "Erdgas", which the store tests expect in PFG_Gasart.
inline CurveDescription flowCurve(std::vector<float> samples, uint16_t nameCode = 98)
{
    return CurveDescription{nameCode, 48, std::move(samples)};
}

// A tightness test with both curves and every event a tightness test records.
inline TestDescription tightnessTest(uint16_t measurementNumber = 1)
{
    TestDescription test;
    test.kind = 2;
    test.date = {2024, 3, 14, 9, 26, 53};
    test.startPressure = 0.021f;
    test.endPressure = 0.02f;
    test.flow = 1.5f;
    test.finding = 0;
    // Customer number follows the measurement number, so tightnessTest(7) gives 4717, stored as
    // "004717", and two default tests with other measurement numbers also differ in customer.
    test.customerNumber = 4710 + measurementNumber;
    test.meterNumber = 123456;
    test.pipeVolumeCode = 2;
    test.measurementNumber = measurementNumber;
    test.series = {pressureCurve(10, {0.021f, 0.025f, 0.02f}), flowCurve({1.5f, 1.25f, 1.5f})};
    return test;
}

struct Decoded
{
    // False when ReadAll failed; records and outcome then keep their defaults.
    bool read = false;
    QList<Test> records;
    BuildOutcome outcome;
    DecodedInstrument instrument;
};

inline Decoded decode(ImageMemory &memory)
{
    Decoded result;
    MemoryDecoder decoder(memory);
    result.read = decoder.ReadAll(memory.image().firmwareNumber, memory.image().infoBlockAddress);
    result.instrument = decoder.instrument();
    // Records are built only from an instrument that was read successfully, but the decoded
    // instrument is kept either way.
    if (result.read)
        result.outcome = BuildTests(decoder.instrument(), fabText, result.records);
    return result;
}

inline Decoded decode(const MemoryImage &image)
{
    ImageMemory memory(image);
    return decode(memory);
}

inline MemoryImage imageOf(const QList<TestDescription> &tests, uint32_t firmwareNumber = 2500)
{
    // Tests are added in list order, and records come back in that same order; the default
    // firmware is 2500.
    MemoryImageBuilder builder(firmwareNumber);
    for (const TestDescription &test : tests)
        builder.addTest(test);
    return builder.build();
}

} // namespace SyncFixtures
