/*
 * Fills an instrument with a fixed set of parameters through setParameter, each with a type code,
 * initial value bytes, a description whose first byte matches its read-only flag, and a name.
 * Numbers already present are overwritten, so this runs before setTests, which keeps the type and
 * flags set here.
 */
#include "tools/simulator/StandardParameters.h"

#include "protocol/LittleEndian.h"
#include "protocol/ParameterCodes.h"

#include <bit>
#include <cstring>

namespace {

std::vector<uint8_t> text(const char *value)
{
    // Copies the characters without the terminating zero.
    return std::vector<uint8_t>(value, value + std::strlen(value));
}

} // namespace

namespace StandardParameters {

void addTo(SimulatedInstrument &instrument)
{
    // Description bytes: access (1 read-only, 3 read and write), then three reserved bytes.
    const std::array<uint8_t, 4> readOnly = {1, 0, 0, 0};
    const std::array<uint8_t, 4> readWrite = {3, 0, 0, 0};
    const auto add = [&](uint16_t number, uint16_t type, std::vector<uint8_t> value,
                         bool isReadOnly, const char *name) {
        instrument.setParameter(number, {type, std::move(value),
                                         isReadOnly ? readOnly : readWrite, isReadOnly, name});
    };
    using LittleEndian::bytes;
    // The device type is the top byte of the FAB number.
    add(1, 0, {uint8_t(instrument.fabNumber() >> 24)}, true, "device type");
    add(2, 0, {4}, false, "display contrast");
    // Negative values are stored as their two's-complement bits: -3 becomes 0xFD.
    add(3, 1, {uint8_t(-3)}, false, "temperature offset");
    add(4, 2, bytes(30, 2), false, "switch-off time (min)");
    add(5, 3, bytes(uint16_t(-120), 2), false, "pressure zero offset");
    add(6, 4, bytes(86400, 4), false, "operating seconds");
    add(7, 5, bytes(uint32_t(-7200), 4), false, "clock correction (s)");
    // The float is carried by its bit pattern, reinterpreted as a 32-bit integer.
    add(8, 6, bytes(std::bit_cast<uint32_t>(1013.25f), 4), false, "air pressure");
    add(9, 7, text("Lumetra 4"), false, "device name");
    add(10, 8, {0xDE, 0xAD, 0xBE, 0xEF, 0x01}, true, "calibration data");
    // Starts at zero; setTests replaces the value and keeps the type, description and read-only
    // flag.
    add(InstrumentParameter::firmwareNumber, 4, bytes(0, 4), true, "firmware number");
    add(InstrumentParameter::infoBlockAddress, 4, bytes(0, 4), true, "info block address");
    add(InstrumentParameter::deleteStoredTests, 2, bytes(0, 2), false, "delete stored tests");
}

} // namespace StandardParameters
