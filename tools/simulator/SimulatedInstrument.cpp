/*
 * Plays one instrument on the simulated line: search, attach and service telegrams each get a
 * framed answer or nothing (silence), and a sync telegram is only stored. A service request is
 * split into code, write flag, sub-index and payload, checked against the refusal rules, then
 * handed to write or read, which act on the parameter map, the memory arrays and the bus-state
 * fields. The number write and the search service set a shared selected parameter, which later
 * value, type and description reads and value writes use. Injected faults are used up as answers
 * go out: busy answers, corrupted checksums and the unplug count.
 */
#include "tools/simulator/SimulatedInstrument.h"

#include "protocol/BusServices.h"
#include "protocol/LittleEndian.h"
#include "protocol/MemoryImageBuilder.h"
#include "protocol/ParameterCodes.h"
#include "protocol/Telegram.h"

#include <algorithm>

using namespace SimulatorTelegram;
using namespace Telegram;

namespace {

// More than a telegram may carry: the length an oversize answer claims.
constexpr size_t oversizeData = maxServiceData + 1;

// The value length a parameter type demands; 0 for the variable-length types.
size_t fixedLength(uint16_t type)
{
    // Only the low byte of the code picks the length, so codes that differ only above it demand
    // the same length.
    switch (type & 0xFF) {
    case ParameterType::U8: case ParameterType::S8: return 1;
    case ParameterType::U16: case ParameterType::S16: return 2;
    case ParameterType::U32: case ParameterType::S32: case ParameterType::Float: return 4;
    default: return 0;
    }
}

} // namespace

SimulatedInstrument::SimulatedInstrument(uint32_t fabNumber) : m_fab(fabNumber) {}

void SimulatedInstrument::setParameter(uint16_t number, SimulatedParameter parameter)
{
    // Replaces any parameter already under that number.
    m_parameters[number] = std::move(parameter);
}

const SimulatedParameter *SimulatedInstrument::parameter(uint16_t number) const
{
    const auto found = m_parameters.find(number);
    return found == m_parameters.end() ? nullptr : &found->second;
}

void SimulatedInstrument::setMemory(int type, std::vector<uint8_t> bytes)
{
    // at() throws for a type outside the array instead of writing past it.
    m_memory.at(size_t(type)) = std::move(bytes);
}

void SimulatedInstrument::setTests(uint32_t firmwareNumber, std::vector<TestDescription> tests)
{
    MemoryImageBuilder builder(firmwareNumber);
    for (const TestDescription &test : tests)
        builder.addTest(test);
    MemoryImage image = builder.build();
    m_firmware = firmwareNumber;
    m_tests = std::move(tests);
    setMemory(2, std::move(image.memory));
    // Keeps an existing parameter's type, description, read-only flag and name and replaces only
    // its value. An unknown number is created read-only and U32. The value width is the type's
    // fixed length, or 4 for a variable-length type.
    const auto keep = [this](uint16_t parameterNumber, uint32_t value, const char *name) {
        SimulatedParameter kept{ParameterType::U32, {}, {0x01, 0, 0, 0}, true, name};
        if (const SimulatedParameter *known = parameter(parameterNumber))
            kept = *known;
        const size_t width = fixedLength(kept.type) ? fixedLength(kept.type) : 4;
        kept.value = LittleEndian::bytes(value, width);
        setParameter(parameterNumber, kept);
    };
    keep(InstrumentParameter::firmwareNumber, image.firmwareNumber, "firmware number");
    keep(InstrumentParameter::infoBlockAddress, image.infoBlockAddress, "info block address");
}

void SimulatedInstrument::markChanged(uint16_t number)
{
    // Packs the parameter service code into the top byte, 1 into the next byte and the number into
    // the low 16 bits; number 72 gives the service code shifted up 24 bits, OR 0x00010048.
    m_lastChanged = uint32_t(BusService::parameter) << 24 | 1u << 16 | number;
}

bool SimulatedInstrument::isPresent(uint64_t lineTelegrams) const
{
    // With joinAfter 10 the instrument is absent while 0 to 9 telegrams have passed and present
    // from the tenth on. Silent or unplugged keeps it absent regardless of the count.
    return !m_faults.silent && !m_unplugged && lineTelegrams >= m_faults.joinAfter;
}

bool SimulatedInstrument::countTelegram()
{
    ++m_telegrams;
    // With unplugAfter 3 the fourth counted telegram unplugs the instrument; that telegram and
    // every later one go unanswered, because nothing in this class clears m_unplugged.
    if (m_faults.unplugAfter && m_telegrams > *m_faults.unplugAfter) {
        m_unplugged = true;
        m_attached = false;
    }
    return !m_unplugged;
}

Bytes SimulatedInstrument::withChecksumFault(Bytes answer)
{
    if (m_faults.badChecksums > 0 && !answer.empty()) {
        --m_faults.badChecksums;
        // Flips bits of the appended checksum byte, so the answer fails the receiver's check; each
        // corrupted answer uses up one count.
        answer.back() ^= 0x5A;
    }
    return answer;
}

std::optional<Bytes> SimulatedInstrument::answerSearch()
{
    // An attached instrument stays silent to searches; searches are not counted toward the unplug
    // fault.
    if (m_attached)
        return std::nullopt;
    Bytes answer{searchAnswerKind};
    LittleEndian::append(answer, m_fab, 4);
    return withChecksumFault(framed(answer));
}

std::optional<Bytes> SimulatedInstrument::answerAttach()
{
    if (!countTelegram())
        return std::nullopt;
    // Attached even if this answer's checksum is then corrupted, so the sender may see a bad
    // answer from an instrument that did attach.
    m_attached = true;
    Bytes answer{attachKind};
    LittleEndian::append(answer, m_fab, 4);
    return withChecksumFault(framed(answer));
}

void SimulatedInstrument::receiveSync(uint32_t identifier)
{
    // Only an attached instrument keeps the identifier; read hands it back through the sync
    // identifier service.
    if (m_attached)
        m_syncIdentifier = identifier;
}

std::optional<Bytes> SimulatedInstrument::answerService(const Bytes &request)
{
    if (!m_attached || !countTelegram())
        return std::nullopt;
    // The foreign-FAB fault answers under another number without changing m_fab.
    const uint32_t answeringFab = m_faults.foreignFab.value_or(m_fab);
    // A busy answer is sent before the request is decoded, so the request has no effect and can be
    // repeated.
    if (m_faults.busyAnswers > 0) {
        --m_faults.busyAnswers;
        return withChecksumFault(serviceAnswer(answeringFab, statusBusy, {}));
    }
    // Request layout: byte 5 holds the service code in its low six bits together with the write
    // flag, byte 6 the sub-index, byte 7 the data length, then the data and the closing checksum,
    // which the payload leaves out.
    const uint8_t code = request[5] & 0x3F;
    const bool isWrite = request[5] & writeFlag;
    const uint8_t subIndex = request[6];
    const Bytes payload(request.begin() + 8, request.end() - 1);
    std::optional<Bytes> data;
    // Stays refused when a rule refuses the request or read finds nothing; a write sets its own
    // status.
    uint8_t status = statusRefused;
    if (!refuses(code, subIndex, isWrite)) {
        if (isWrite) {
            status = write(code, subIndex, payload);
            data = Bytes{};
        } else if ((data = read(code, subIndex, payload))) {
            status = statusAccepted;
        }
    }
    Bytes carried = data.value_or(Bytes{});
    // Pads every read answer, refused ones included, with zeros to one byte over what a telegram
    // may carry.
    if (m_faults.oversizeLength && !isWrite)
        carried.resize(oversizeData, 0);
    Bytes answer = serviceAnswer(answeringFab, status, carried);
    // Taking effect after the answer: the instrument answered under its old number and state.
    if (status == statusAccepted && isWrite && code == BusService::fabNumber
        && payload.size() == 4)
        m_fab = LittleEndian::u32(payload.data());
    if (status == statusAccepted && isWrite && code == BusService::switchBusState
        && payload.size() == 1 && payload[0] == 0)
        m_attached = false;
    return withChecksumFault(answer);
}

// A rule field left unset matches anything, so a rule with no fields refuses every request; any
// single matching rule is enough.
bool SimulatedInstrument::refuses(uint8_t code, uint8_t subIndex, bool isWrite) const
{
    return std::any_of(m_faults.refusals.begin(), m_faults.refusals.end(),
                       [&](const RefusalRule &rule) {
                           return (!rule.service || *rule.service == code)
                                  && (!rule.subIndex || *rule.subIndex == subIndex)
                                  && (!rule.write || *rule.write == isWrite);
                       });
}

uint8_t SimulatedInstrument::write(uint8_t code, uint8_t subIndex, const Bytes &payload)
{
    // Each service accepts only its exact payload length; any other length falls through to the
    // closing refusal.
    const auto sized = [&](size_t length) { return payload.size() == length; };
    // Only accepted here; answerService detaches after the answer when the byte is 0.
    if (code == BusService::switchBusState && sized(1))
        return statusAccepted;
    if (code == BusService::parameter && subIndex == ParameterSubIndex::number && sized(2)) {
        const uint16_t number = LittleEndian::u16(payload.data());
        // A number with no parameter is refused and leaves the previous selection in place.
        if (!parameter(number))
            return statusRefused;
        m_selected = number;
        return statusAccepted;
    }
    if (code == BusService::parameter && subIndex == ParameterSubIndex::value)
        return writeParameterValue(payload);
    // Selects the first parameter above the given number. With parameters 1, 2 and 13, writing 2
    // selects 13, and writing 13 clears the selection while the position stays 13.
    if (code == BusService::searchNext && sized(2)) {
        m_searchPosition = LittleEndian::u16(payload.data());
        const uint16_t next = nextParameter(m_searchPosition);
        m_selected = next == 0xFFFF ? std::nullopt : std::optional<uint16_t>(next);
        return statusAccepted;
    }
    if (code == BusService::lastChanged && sized(4)) {
        // Only the no-change value clears the report; any other value is accepted and ignored.
        if (LittleEndian::u32(payload.data()) == BusService::nothingChanged)
            m_lastChanged = BusService::nothingChanged;
        return statusAccepted;
    }
    if (code == BusService::deviceMode && sized(1)) {
        m_mode = payload[0];
        return statusAccepted;
    }
    // Codes below the first memory service give a negative type and skip this block.
    const int memoryType = code - BusService::firstMemory;
    if (memoryType >= 0 && memoryType < memoryTypes) {
        if (subIndex == MemorySubIndex::blockLength && sized(1)) {
            // Sets how many bytes a later data read of this memory type returns.
            m_blockLength[size_t(memoryType)] = payload[0];
            return statusAccepted;
        }
        if (subIndex == MemorySubIndex::data && payload.size() >= 4) {
            std::vector<uint8_t> &memory = m_memory[size_t(memoryType)];
            // The first four payload bytes are the address and the rest is data. The sum is taken
            // in 64 bits so that an address near the top of 32 bits cannot wrap below the size
            // check.
            const uint64_t address = LittleEndian::u32(payload.data());
            const uint64_t end = address + payload.size() - 4;
            // Memory never grows: writing 4 data bytes at address 8 of a 10-byte array is refused.
            if (end > memory.size())
                return statusRefused; // no memory there to write
            std::copy(payload.begin() + 4, payload.end(), memory.begin() + long(address));
            return statusAccepted;
        }
    }
    if (code == BusService::timeOutTime && sized(2)) {
        m_timeOut = LittleEndian::u16(payload.data());
        return statusAccepted;
    }
    // Accepted here; answerService adopts the new number after answering under the old one.
    if (code == BusService::fabNumber && sized(4))
        return statusAccepted;
    if (code == BusService::lock && sized(1)) {
        m_lock = payload[0];
        return statusAccepted;
    }
    return statusRefused;
}

uint8_t SimulatedInstrument::writeParameterValue(const Bytes &value)
{
    // Without a selected parameter, from a number write or a search step, there is nothing to
    // write to.
    if (!m_selected)
        return statusRefused;
    SimulatedParameter &selected = m_parameters[*m_selected];
    const size_t length = fixedLength(selected.type);
    // A fixed-length type demands its exact length, and no value may exceed what one telegram
    // carries.
    if (selected.readOnly || (length && value.size() != length) || value.size() > maxServiceData)
        return statusRefused;
    // Up to the first four value bytes are read as a number; only 0xFFFF deletes, any other value
    // is stored like an ordinary write.
    if (*m_selected == InstrumentParameter::deleteStoredTests
        && LittleEndian::number(value.data(), std::min<size_t>(value.size(), 4)) == 0xFFFF) {
        // Deletes the stored tests; the parameter itself reads 0 again afterwards.
        selected.value.assign(selected.value.size(), 0);
        // Rebuilds the measurement memory with no tests under the same firmware number, which also
        // rewrites the firmware number and info block address parameters.
        setTests(m_firmware, {});
        return statusAccepted;
    }
    selected.value = value;
    return statusAccepted;
}

std::optional<Bytes> SimulatedInstrument::read(uint8_t code, uint8_t subIndex,
                                               const Bytes &payload)
{
    switch (code) {
    case BusService::allCount:
        // One above the highest parameter number, so gaps count: parameters 1, 2 and 13 give 14
        // here and 3 from the count service.
        return LittleEndian::bytes(m_parameters.empty() ? 0 : m_parameters.rbegin()->first + 1u,
                                   2);
    case BusService::count:
        return LittleEndian::bytes(uint32_t(m_parameters.size()), 2);
    case BusService::parameter: {
        // Every parameter read needs a selection first; without one the read is refused.
        const SimulatedParameter *selected = m_selected ? parameter(*m_selected) : nullptr;
        if (!selected)
            return std::nullopt;
        if (subIndex == ParameterSubIndex::value)
            return selected->value;
        if (subIndex == ParameterSubIndex::type)
            return LittleEndian::bytes(selected->type, 2);
        if (subIndex == ParameterSubIndex::description)
            return Bytes(selected->description.begin(), selected->description.end());
        return std::nullopt;
    }
    case BusService::searchNext: {
        // Advances from the stored position. At the end it returns 0xFFFF, keeps the last
        // selection, and leaves 0xFFFF as the position, so the next read starts again from the
        // first parameter.
        m_searchPosition = nextParameter(m_searchPosition);
        if (m_searchPosition != 0xFFFF)
            m_selected = m_searchPosition;
        return LittleEndian::bytes(m_searchPosition, 2);
    }
    case BusService::lastChanged:
        return LittleEndian::bytes(m_lastChanged, 4);
    case BusService::deviceMode:
        return Bytes{m_mode};
    case BusService::syncId:
        return LittleEndian::bytes(m_syncIdentifier, 4);
    case BusService::timeOutTime:
        return LittleEndian::bytes(m_timeOut, 2);
    default:
        break;
    }
    const int memoryType = code - BusService::firstMemory;
    // A data read needs exactly the 4-byte address and no more.
    if (memoryType >= 0 && memoryType < memoryTypes && subIndex == MemorySubIndex::data
        && payload.size() == 4)
        return memoryBlock(memoryType, LittleEndian::u32(payload.data()));
    return std::nullopt;
}

Bytes SimulatedInstrument::memoryBlock(int type, uint32_t address) const
{
    const std::vector<uint8_t> &memory = m_memory[size_t(type)];
    const size_t asked = m_blockLength[size_t(type)];
    // The length last written for this type, shortened by the short-memory fault and never below
    // zero. With length 32, shortMemory 4, a 10-byte array and address 8, 28 bytes come back: two
    // from memory, the rest zeros.
    Bytes block(asked - std::min<size_t>(asked, m_faults.shortMemory), 0);
    for (size_t i = 0; i < block.size() && address + i < memory.size(); ++i)
        block[i] = memory[address + i];
    return block;
}

uint16_t SimulatedInstrument::nextParameter(uint16_t after) const
{
    // 0xFFFF starts the search from the beginning.
    const auto found = after == 0xFFFF ? m_parameters.begin() : m_parameters.upper_bound(after);
    return found == m_parameters.end() ? 0xFFFF : found->first;
}
