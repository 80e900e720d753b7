#pragma once

#include "protocol/ParameterCodes.h"

#include <cstddef>
#include <cstdint>

// The parameter record exchanged with the bus library by address (its BusDataObject): number,
// value bytes, length, the device's data type and the description, little-endian, 268 bytes.
struct ParameterRecord
{
    uint16_t number = 0;
    uint8_t value[256] = {};
    uint8_t length = 0; // valid value bytes, at most 251
    uint8_t alignment1 = 0;
    uint16_t dataType = 0; // the low byte is the type code
    uint8_t alignment2[2] = {};
    uint8_t description[4] = {};

    uint8_t typeCode() const { return uint8_t(dataType & 0xFF); }
};

static_assert(sizeof(ParameterRecord) == 268);
static_assert(offsetof(ParameterRecord, value) == 2);
static_assert(offsetof(ParameterRecord, length) == 258);
static_assert(offsetof(ParameterRecord, dataType) == 260);
static_assert(offsetof(ParameterRecord, description) == 264);
