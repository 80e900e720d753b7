#pragma once

#include <cstdint>

// The service codes of request telegrams and their sub-indices.
namespace BusService {

constexpr uint8_t switchBusState = 0;
constexpr uint8_t allCount = 1; // one more than the highest parameter number
constexpr uint8_t count = 2;
constexpr uint8_t parameter = 3;
constexpr uint8_t searchNext = 14;
constexpr uint8_t lastChanged = 15;
constexpr uint8_t deviceMode = 16;
// Memory type n (0 to memoryTypes - 1) is served by code firstMemory + n.
constexpr uint8_t firstMemory = 32;
constexpr uint8_t memoryTypes = 5;
constexpr uint8_t syncId = 60;
constexpr uint8_t timeOutTime = 61;
constexpr uint8_t fabNumber = 62;
constexpr uint8_t lock = 63;

// The lock service's values.
constexpr uint8_t lockBus = 0xFF;
constexpr uint8_t unlockBus = 0;

// The last-changed service's word when no parameter changed; writing it back resets it.
constexpr uint32_t nothingChanged = 0xFFFFFFFF;

} // namespace BusService

// The parts of the selected parameter.
namespace ParameterSubIndex {
constexpr uint8_t number = 0;
constexpr uint8_t value = 1;
constexpr uint8_t type = 2;
constexpr uint8_t description = 3;
} // namespace ParameterSubIndex

// A memory service's sub-indices: the data at an address, or the block length of later reads.
namespace MemorySubIndex {
constexpr uint8_t data = 0;
constexpr uint8_t blockLength = 1;
} // namespace MemorySubIndex
