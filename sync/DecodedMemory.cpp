/*
 * Reads samples out of a decoded block whose values lie interleaved by series, each a
 * little-endian single-precision number.
 */
#include "sync/DecodedMemory.h"

#include "protocol/LittleEndian.h"
#include "protocol/MemoryLayout.h"

using namespace MemoryLayout;

int DecodedBlock::sampleCount() const
{
    if (header.seriesCount == 0 || header.valuesEnd <= header.valuesStart)
        return 0;
    // With a sampleSize of 4, 48 value bytes and 3 series give 48 / 12 = 4 samples; a partial
    // trailing row is dropped.
    return int((header.valuesEnd - header.valuesStart) / (sampleSize * header.seriesCount));
}

float DecodedBlock::sample(int s, int index) const
{
    // Sample index of series s follows index whole rows of seriesCount samples; callers keep s and
    // index below seriesCount and sampleCount().
    const qsizetype offset = samplesOffset
                             + sampleSize * (s + qsizetype(header.seriesCount) * index);
    return LittleEndian::single(reinterpret_cast<const uint8_t *>(bytes.constData()) + offset);
}
