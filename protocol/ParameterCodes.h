#pragma once

#include <cstdint>

// The type codes of instrument parameters: the low byte of a parameter's data type.
namespace ParameterType {
constexpr uint8_t U8 = 0;
constexpr uint8_t S8 = 1;
constexpr uint8_t U16 = 2;
constexpr uint8_t S16 = 3;
constexpr uint8_t U32 = 4;
constexpr uint8_t S32 = 5;
constexpr uint8_t Float = 6;
constexpr uint8_t String = 7;
constexpr uint8_t ByteArray = 8;
} // namespace ParameterType

// The parameters the program uses.
namespace InstrumentParameter {
constexpr uint16_t firmwareNumber = 13;
constexpr uint16_t infoBlockAddress = 71;
// Writing 0xFFFF deletes the stored tests.
constexpr uint16_t deleteStoredTests = 72;
} // namespace InstrumentParameter
