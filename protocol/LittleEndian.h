#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Reading and writing the instrument's little-endian numbers in byte buffers.
namespace LittleEndian {

inline uint16_t u16(const uint8_t *bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

inline uint32_t u32(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16)
           | (uint32_t(bytes[3]) << 24);
}

// The first width bytes (at most 4) as one number.
inline uint32_t number(const uint8_t *bytes, size_t width)
{
    uint32_t value = 0;
    for (size_t i = width; i > 0; --i)
        value = value << 8 | bytes[i - 1];
    return value;
}

inline float single(const uint8_t *bytes)
{
    return std::bit_cast<float>(u32(bytes));
}

inline void put16(uint8_t *bytes, uint16_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}

inline void put32(uint8_t *bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

inline void putSingle(uint8_t *bytes, float value)
{
    put32(bytes, std::bit_cast<uint32_t>(value));
}

// Appends the low width bytes of value.
inline void append(std::vector<uint8_t> &bytes, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// The low width bytes of value.
inline std::vector<uint8_t> bytes(uint32_t value, size_t width)
{
    std::vector<uint8_t> result;
    append(result, value, width);
    return result;
}

} // namespace LittleEndian
