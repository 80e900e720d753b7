#pragma once

#include "protocol/Crc16Kermit.h"

#include <cstddef>
#include <cstdint>

// The frames on the instrument's bus, as the PC and the instrument write them. Multi-byte
// numbers in them are little-endian; the last byte is the checksum.
namespace Telegram {

// The first byte of a frame says what it is.
constexpr uint8_t searchKind = 0x00;       // search: kind, checksum
constexpr uint8_t attachKind = 0x80;       // attach and its answer: kind, FAB number, checksum
constexpr uint8_t syncKind = 0x0F;         // sync broadcast: kind, type, identifier, checksum
constexpr uint8_t requestKind = 0xAA;      // service request: kind, FAB number, code, sub-index,
                                           // length, [address], data, checksum
constexpr uint8_t answerKind = 0x55;       // service answer: kind, FAB number, status, length,
                                           // data, checksum
constexpr uint8_t searchAnswerKind = 0xFF; // search answer: kind, FAB number, checksum

// Added to a service code to write instead of read.
constexpr uint8_t writeFlag = 0x40;

// The status byte of a service answer.
constexpr uint8_t statusAccepted = 0x00;
constexpr uint8_t statusBusy = 0x20;
constexpr uint8_t statusRefused = 0x40;

// The most data bytes one service telegram carries.
constexpr size_t maxServiceData = 251;

// The checksum byte: the low byte of the CRC-16/KERMIT of the bytes before it.
inline uint8_t checksum(const uint8_t *bytes, size_t count)
{
    return uint8_t(crc16Kermit(bytes, count));
}

} // namespace Telegram
