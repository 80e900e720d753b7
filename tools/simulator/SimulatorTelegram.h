#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Telegram frames as the instrument side reads and writes them.
namespace SimulatorTelegram {

// The bytes with their checksum appended.
Bytes framed(Bytes bytes);
// Whether the last byte is the checksum of those before it.
bool hasValidChecksum(const Bytes &telegram);
// The length of the telegram at the front of buffer: 0 while its length is not yet known,
// 1 for a byte that starts no telegram (noise, to be dropped).
size_t frameLength(const uint8_t *buffer, size_t available);
// A service answer: 0x55, FAB number, status, length, data, checksum.
Bytes serviceAnswer(uint32_t fabNumber, uint8_t status, const Bytes &data);

} // namespace SimulatorTelegram
