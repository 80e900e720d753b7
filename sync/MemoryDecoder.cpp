/*
 * Reads the measurement memory of one instrument and decodes it into m_instrument, which
 * startInstrument resets and each later step fills in. The steps run in the order ReadAll uses:
 * the info block gives table bounds and block length, and the main table gives block addresses.
 * ReadBlockHeaders then loads each header into a zero-filled buffer, ReadBlock checks it and reads
 * the whole block over it, and ReadSeriesTable and ReadEvents decode from those bytes. Data that
 * fails a check only sets layoutFault or clears a block's blockValid, and the step still returns
 * true. False means a failed or short read, kept in m_lastError, or a stop request.
 */
#include "sync/MemoryDecoder.h"

#include "sync/InstrumentMemory.h"
#include "sync/NumberText.h"
#include "protocol/Crc16Kermit.h"
#include "protocol/LittleEndian.h"
#include "protocol/MemoryLayout.h"
#include "text/StringTable.h"

#include <cmath>

using namespace MemoryLayout;

namespace {

// No pressure, flow or number of an instrument comes near this; larger values would overflow
// the conversions to mbar and to the database's single-precision columns.
constexpr double largestPlausibleValue = 1e30;

bool plausible(double value)
{
    return std::isfinite(value) && std::fabs(value) <= largestPlausibleValue;
}

const uint8_t *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const uint8_t *>(data.constData());
}

// Compares a CRC-16/Kermit computed over the bytes of structure that precede crcOffset with the
// 16-bit little-endian checksum stored at crcOffset itself.
bool crcMatches(const uint8_t *structure, uint32_t crcOffset)
{
    return crc16Kermit(structure, crcOffset) == LittleEndian::u16(structure + crcOffset);
}

} // namespace

MemoryDecoder::MemoryDecoder(InstrumentMemory &memory, std::function<bool()> stopRequested)
    : m_memory(memory)
    , m_stopRequested(std::move(stopRequested))
{}

// Clears the results and the error of any instrument decoded before, so one decoder can be reused.
// It must come before the other steps, which build on m_instrument.
void MemoryDecoder::startInstrument(uint32_t firmwareNumber)
{
    m_instrument = DecodedInstrument();
    m_instrument.firmwareNumber = firmwareNumber;
    m_lastError.clear();
}

// The length reaches the memory as a single byte, so each request has to be at most 255 bytes. Any
// answer of another size is turned into an error here, and the caller gives up.
bool MemoryDecoder::read(uint32_t address, uint32_t length, QByteArray &data)
{
    if (!m_memory.read(measurementMemoryType, address, uint8_t(length), data)) {
        m_lastError = m_memory.lastError();
        return false;
    }
    if (uint32_t(data.size()) != length) {
        // A short answer would leave parts of a table or block unread without anyone noticing.
        m_lastError = resString(TextId::ErrorMemoryReadShort)
                          .arg(address).arg(data.size()).arg(length);
        return false;
    }
    return true;
}

// A layout that fails infoLayoutValid does not end the read: layoutFault is set, and
// ReadBlockHeaders then marks every block invalid without reading it.
bool MemoryDecoder::ReadInfoBlock(uint32_t infoBlockAddress)
{
    if (stopped())
        return false;
    QByteArray data;
    if (!read(infoBlockAddress, infoBlockSize, data))
        return false;
    const uint8_t *info = bytesOf(data);
    InfoBlock &block = m_instrument.info;
    block.tableStart = LittleEndian::u32(info + Info::tableStart);
    block.tableEnd = LittleEndian::u32(info + Info::tableEnd);
    block.headerLength = LittleEndian::u32(info + Info::headerLength);
    block.highestValidAddress = LittleEndian::u32(info + Info::highestValidAddress);
    block.blockLength = LittleEndian::u16(info + Info::blockLength);
    if (!infoLayoutValid())
        m_instrument.layoutFault = true;
    return true;
}

// The block length must be a whole number of pages, because ReadBlock fetches a block page by
// page, and long enough to reach the samples. The header length must match the one this code
// decodes.
bool MemoryDecoder::infoLayoutValid() const
{
    const InfoBlock &info = m_instrument.info;
    return info.headerLength == headerLength && info.blockLength >= samplesOffset
           && info.blockLength % pageSize == 0;
}

// A table whose bounds are reversed, not aligned to whole entries or longer than maxTableEntries
// is not read at all. In that case layoutFault is set and the table stays empty, which gives no
// blocks, while the call still returns true.
bool MemoryDecoder::ReadMainTable()
{
    if (stopped())
        return false;
    const InfoBlock &info = m_instrument.info;
    m_instrument.mainTable.clear();
    if (info.tableEnd < info.tableStart || info.tableStart % tableEntrySize != 0
        || (info.tableEnd - info.tableStart) % tableEntrySize != 0
        || (info.tableEnd - info.tableStart) / tableEntrySize > maxTableEntries) {
        m_instrument.layoutFault = true;
        return true;
    }
    const uint32_t count = (info.tableEnd - info.tableStart) / tableEntrySize;
    m_instrument.mainTable.reserve(count);
    // The first read ends at a page boundary, so the following reads each cover one page.
    uint32_t position = info.tableStart;
    // Example, were pages 64 bytes: a table from 120 to 300 is read as 8 bytes up to 128, then 64
    // and 64, and the last read is cut to the remaining 44 by the min below.
    uint32_t length = pageSize - info.tableStart % pageSize;
    QByteArray data;
    while (position < info.tableEnd) {
        length = std::min(length, info.tableEnd - position);
        if (!read(position, length, data))
            return false;
        for (uint32_t offset = 0; offset + tableEntrySize <= length; offset += tableEntrySize)
            m_instrument.mainTable.append(LittleEndian::u32(bytesOf(data) + offset));
        position += length;
        length = pageSize;
    }
    return true;
}

// Only the header of each block is read here, into a buffer of the full block length, so a header
// that fails ReadBlock's checks costs no further reads. advance gets progressStep divided by the
// entry count once per entry, adding up to progressStep; with no entries it is never called.
bool MemoryDecoder::ReadBlockHeaders(double progressStep,
                                     const std::function<void(double)> &advance)
{
    const qsizetype count = m_instrument.mainTable.size();
    m_instrument.blocks = QList<DecodedBlock>(count);
    const bool layoutValid = !m_instrument.layoutFault;
    for (qsizetype k = 0; k < count; ++k) {
        if (stopped())
            return false;
        DecodedBlock &block = m_instrument.blocks[k];
        block.address = m_instrument.mainTable[k];
        // Summed in 64 bits so the end cannot wrap. For example, an address of 0xFFFFFF00 with a
        // 0x200-byte block ends at 0x100000100, past the 0x100000000 bytes of the address space,
        // and is marked invalid.
        const bool inMemory = uint64_t(block.address) + m_instrument.info.blockLength
                              <= uint64_t(UINT32_MAX) + 1;
        block.blockValid = layoutValid && block.address >= 1 && inMemory;
        if (block.blockValid) {
            QByteArray header;
            if (!read(block.address, headerLength, header))
                return false;
            block.bytes = QByteArray(m_instrument.info.blockLength, '\0');
            block.bytes.replace(0, headerLength, header);
        }
        if (advance)
            advance(progressStep / double(count));
    }
    return true;
}

// Ranges are checked in 64 bits so that sums cannot wrap. The samples, valuesEnd minus valuesStart
// bytes, must fit after samplesOffset within the block, and sample bytes with no series are
// refused. A non-empty event area must start inside the block and leave room for all maxEvents
// records, since ReadEvents visits each slot.
bool MemoryDecoder::headerLayoutValid(const DecodedBlock &block) const
{
    const BlockHeader &header = block.header;
    const uint32_t length = m_instrument.info.blockLength;
    if (header.seriesCount > maxSeries || header.valuesEnd < header.valuesStart
        || header.eventsEnd < header.eventsStart)
        return false;
    const uint64_t sampleBytes = header.valuesEnd - header.valuesStart;
    if (samplesOffset + sampleBytes > length || (sampleBytes > 0 && header.seriesCount == 0))
        return false;
    if (header.eventsStart != header.eventsEnd) {
        if (header.eventsStart < block.address)
            return false;
        const uint64_t offset = header.eventsStart - block.address;
        if (offset + uint64_t(maxEvents) * eventRecordSize > length)
            return false;
    }
    return true;
}

// Shared start of the per-block steps. It returns null with result false when a stop was
// requested, and null with result true for an index outside the blocks, so an index past the end
// counts as done.
DecodedBlock *MemoryDecoder::blockOfStep(int k, bool *result)
{
    if (stopped()) {
        *result = false;
        return nullptr;
    }
    *result = true; // a block that is not there leaves nothing to do
    return k >= 0 && k < m_instrument.blocks.size() ? &m_instrument.blocks[k] : nullptr;
}

bool MemoryDecoder::ReadBlock(int k)
{
    bool result = true;
    DecodedBlock *step = blockOfStep(k, &result);
    if (!step)
        return result;
    DecodedBlock &block = *step;
    if (!block.blockValid)
        return true;
    const uint8_t *bytes = bytesOf(block.bytes);
    BlockHeader &header = block.header;
    header.valuesStart = LittleEndian::u32(bytes + Header::valuesStart);
    header.valuesEnd = LittleEndian::u32(bytes + Header::valuesEnd);
    header.seriesCount = bytes[Header::seriesCount];
    header.measurementNumber = LittleEndian::u16(bytes + Header::measurementNumber);
    header.eventsStart = LittleEndian::u32(bytes + Header::eventsStart);
    header.eventsEnd = LittleEndian::u32(bytes + Header::eventsEnd);
    header.sampleInterval = LittleEndian::u16(bytes + Header::sampleInterval);
    // A header that fails a check costs no further reads.
    if (header.valuesStart > m_instrument.info.highestValidAddress
        || !crcMatches(bytes, headerCrcOffset) || !headerLayoutValid(block)) {
        block.blockValid = false;
        return true;
    }
    // A valid block implies that infoLayoutValid held, so blockLength is a whole number of pages;
    // page 0 replaces the header bytes read before.
    const uint32_t pages = m_instrument.info.blockLength / pageSize;
    QByteArray page;
    for (uint32_t m = 0; m < pages; ++m) {
        if (!read(block.address + pageSize * m, pageSize, page))
            return false;
        block.bytes.replace(qsizetype(pageSize) * m, pageSize, page);
    }
    return true;
}

bool MemoryDecoder::ReadSeriesTable(int k)
{
    bool result = true;
    DecodedBlock *step = blockOfStep(k, &result);
    if (!step)
        return result;
    DecodedBlock &block = *step;
    if (!block.blockValid)
        return true;
    // seriesCount was limited to maxSeries in headerLayoutValid. A bad CRC does not stop the loop:
    // every entry is still decoded, but the whole block becomes invalid.
    for (int s = 0; s < block.header.seriesCount; ++s) {
        const uint8_t *entry = bytesOf(block.bytes) + seriesTableOffset + seriesEntrySize * s;
        block.series[s].nameCode = LittleEndian::u16(entry + Series::nameCode);
        block.series[s].unitCode = entry[Series::unitCode];
        block.series[s].bytesPerSample = entry[Series::bytesPerSample];
        if (!crcMatches(entry, Series::crc))
            block.blockValid = false;
    }
    if (block.blockValid && !samplesValid(block))
        block.blockValid = false;
    return true;
}

bool MemoryDecoder::samplesValid(const DecodedBlock &block) const
{
    const int count = block.sampleCount();
    if (count > 0 && block.series[0].bytesPerSample == 0)
        return false; // the test duration would divide by it
    for (int s = 0; s < block.header.seriesCount; ++s) {
        for (int j = 0; j < count; ++j) {
            if (!plausible(block.sample(s, j)))
                return false;
        }
    }
    return true;
}

// Events are cleared first, so a block that is invalid or has an empty event area ends with none.
// Each slot keeps its position in events, so eventCount counts the used slots while a used event
// may sit at any index below maxEvents.
bool MemoryDecoder::ReadEvents(int k)
{
    bool result = true;
    DecodedBlock *step = blockOfStep(k, &result);
    if (!step)
        return result;
    DecodedBlock &block = *step;
    block.eventCount = 0;
    block.events = {};
    if (!block.blockValid || block.header.eventsStart == block.header.eventsEnd)
        return true;
    // Firmware numbers above integerNumbersAfterFirmware store customer and meter numbers as
    // 32-bit signed integers. Older firmware, and every other event code, store a single-precision
    // value.
    const bool integerNumbers = m_instrument.firmwareNumber > integerNumbersAfterFirmware;
    const uint32_t areaOffset = block.header.eventsStart - block.address;
    for (uint32_t r = 0; r < maxEvents; ++r) {
        const uint8_t *record = bytesOf(block.bytes) + areaOffset + eventRecordSize * r;
        // A slot whose two CRC bytes are both 0xFF is taken as unused and is neither counted nor
        // checked.
        if (record[Event::crc] == 0xFF && record[Event::crc + 1] == 0xFF)
            continue;
        ++block.eventCount;
        EventRecord &event = block.events[r];
        event.code = record[Event::code];
        event.day = record[Event::day];
        event.month = record[Event::month];
        event.year = LittleEndian::u16(record + Event::year);
        event.second = record[Event::second];
        event.minute = record[Event::minute];
        event.hour = record[Event::hour];
        const bool isNumber = event.code == EventCode::CustomerNumber
                              || event.code == EventCode::MeterNumber;
        if (integerNumbers && isNumber)
            event.value = int32_t(LittleEndian::u32(record + Event::value));
        else
            event.value = NumberText::roundToThousandths(
                LittleEndian::single(record + Event::value));
        if (!crcMatches(record, Event::crc) || !plausible(event.value))
            block.blockValid = false;
    }
    return true;
}

bool MemoryDecoder::ReadAll(uint32_t firmwareNumber, uint32_t infoBlockAddress)
{
    startInstrument(firmwareNumber);
    if (!ReadInfoBlock(infoBlockAddress) || !ReadMainTable() || !ReadBlockHeaders())
        return false;
    const int count = int(m_instrument.blocks.size());
    for (int k = 0; k < count; ++k) {
        if (!ReadBlock(k))
            return false;
    }
    for (int k = 0; k < count; ++k) {
        if (!ReadSeriesTable(k) || !ReadEvents(k))
            return false;
    }
    return true;
}
