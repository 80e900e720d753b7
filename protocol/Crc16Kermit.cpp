/*
 * Folds each byte into the low end, then shifts right eight times, XORing 0x8408 whenever a 1 bit
 * drops out.
 */
#include "protocol/Crc16Kermit.h"

uint16_t crc16Kermit(const uint8_t *bytes, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}
