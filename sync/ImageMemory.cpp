/*
 * Serves memory reads from a memory image instead of an instrument and logs each requested address
 * and length. readsWithin then counts how many reads touched a region.
 */
#include "sync/ImageMemory.h"

#include "protocol/MemoryLayout.h"
#include "protocol/Telegram.h"

ImageMemory::ImageMemory(MemoryImage image)
    : m_image(std::move(image))
{}

bool ImageMemory::read(uint8_t memoryType, uint32_t address, uint8_t length, QByteArray &data)
{
    // Logged before any check, so refused reads are counted as well.
    m_reads.append({address, length});
    if (memoryType != MemoryLayout::measurementMemoryType) {
        m_lastError = QStringLiteral("memory type %1 is not held").arg(memoryType);
        return false;
    }
    // A read must be 1 to Telegram::maxServiceData bytes long.
    if (length == 0 || length > Telegram::maxServiceData) {
        m_lastError = QStringLiteral("length of a memory read is %1").arg(length);
        return false;
    }
    // Widened to 64 bits, so address plus length cannot wrap around past the image's end.
    if (uint64_t(address) + length > m_image.memory.size()) {
        m_lastError = QStringLiteral("get service 'memory data' fails!");
        return false;
    }
    data = QByteArray(reinterpret_cast<const char *>(m_image.memory.data() + address), length);
    return true;
}

int ImageMemory::readsWithin(uint32_t address, uint32_t length) const
{
    int count = 0;
    for (const Read &read : m_reads) {
        // Half-open overlap: a 4-byte read at 10 covers [10, 14), so it touches [12, 20) but not
        // [14, 20).
        if (uint64_t(read.address) + read.length > address
            && read.address < uint64_t(address) + length)
            ++count;
    }
    return count;
}
