#pragma once

#include <QString>

#include <cstdint>

// The factory number of an instrument, which is also its bus address: type byte, second byte
// and a 16-bit serial number, most significant first.
namespace FactoryNumber {

// The instruments this program reads.
constexpr uint8_t lumetra4Type = 63;

inline uint8_t type(uint32_t fab) { return uint8_t(fab >> 24); }

// "063 02 00420": type, second byte and serial number with leading zeros.
QString displayText(uint32_t fab);
// Reads the display text, with blanks, a dot or a dash between the parts ("063 01 00042",
// "63.1.42", "063-01-00042"), or a plain number (decimal, or hexadecimal after 0x). Leaves fab
// alone and returns false for anything else.
bool parse(const QString &text, uint32_t *fab);

} // namespace FactoryNumber
