/*
 * Builds and reads the instrument side's telegram frames. framed appends a checksum over all bytes
 * before it and hasValidChecksum recomputes it. frameLength tells a reader how many bytes the
 * telegram at the front of its buffer takes, and serviceAnswer lays out a service answer and
 * frames it.
 */
#include "tools/simulator/SimulatorTelegram.h"

#include "protocol/LittleEndian.h"
#include "protocol/Telegram.h"

namespace SimulatorTelegram {

Bytes framed(Bytes bytes)
{
    bytes.push_back(Telegram::checksum(bytes.data(), bytes.size()));
    return bytes;
}

bool hasValidChecksum(const Bytes &telegram)
{
    return !telegram.empty()
           && telegram.back() == Telegram::checksum(telegram.data(), telegram.size() - 1);
}

size_t frameLength(const uint8_t *buffer, size_t available)
{
    if (available == 0)
        return 0;
    switch (buffer[0]) {
    case Telegram::searchKind: return 2;
    case Telegram::attachKind: return 6;
    case Telegram::syncKind: return 7;
    // The eighth byte is the data length; header, data and checksum take nine bytes more, so
    // length 4 gives 13.
    case Telegram::requestKind: return available >= 8 ? size_t(9 + buffer[7]) : 0;
    default: return 1;
    }
}

Bytes serviceAnswer(uint32_t fabNumber, uint8_t status, const Bytes &data)
{
    Bytes bytes{Telegram::answerKind};
    LittleEndian::append(bytes, fabNumber, 4);
    bytes.push_back(status);
    // The length byte holds only the low 8 bits of the data size.
    bytes.push_back(uint8_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return framed(bytes);
}

} // namespace SimulatorTelegram
