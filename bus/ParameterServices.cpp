/*
 * Reads and writes device parameters through count services, a search-next service that steps
 * through parameter numbers, and the parameter service, whose sub-indices select number, type,
 * value and description. Most calls first write a parameter number to select it, then read its
 * type, value and description from the parameter service into a BusDataObject. That selection is
 * state held on the device, so the number write has to precede the reads. Count and last-changed
 * calls return negative int16 codes on failure, while the single-record calls return 1 or 252 on
 * success and codes from 247 to 254 on failure.
 */
#include "ParameterServices.h"

#include "protocol/BusServices.h"
#include "protocol/LittleEndian.h"
#include "protocol/Telegram.h"

#include <algorithm>
#include <cinttypes>

namespace {

// Upper bound for the number taken from the last-changed word: a low half of 0x1234 (4660) becomes
// 511.
constexpr uint16_t highestChangedNumber = 511;

uintptr_t address(const void *pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

} // namespace

// Returns false only when the read fails. A reply of any length other than two still returns true
// with *count unchanged, so callers check *length themselves.
bool ParameterServices::readCount(uint32_t fabNumber, uint8_t service, uint16_t *count,
                                  size_t *length)
{
    uint8_t data[Telegram::maxServiceData];
    *length = 0;
    if (!m_context.telegrams.readService(fabNumber, service, 0, nullptr, data, length))
        return false;
    if (*length == 2)
        *count = LittleEndian::u16(data);
    return true;
}

bool ParameterServices::writeNumber(uint32_t fabNumber, uint8_t service, uint16_t number)
{
    uint8_t data[2];
    LittleEndian::put16(data, number);
    return m_context.telegrams.writeService(fabNumber, service, ParameterSubIndex::number,
                                            nullptr, data, 2)
           == 0;
}

// Any type reply that is not exactly two bytes counts as a failure.
bool ParameterServices::readType(uint32_t fabNumber, BusDataObject *record)
{
    uint8_t data[Telegram::maxServiceData];
    size_t length = 0;
    if (!m_context.telegrams.readService(fabNumber, BusService::parameter,
                                         ParameterSubIndex::type, nullptr, data, &length)
        || length != 2) {
        m_context.errorText.set("get service 'parameter type' fails!");
        return false;
    }
    record->DataType = LittleEndian::u16(data);
    return true;
}

// Reads straight into record->Value, which must take any reply up to maxServiceData bytes; the
// length is narrowed to uint8_t.
bool ParameterServices::readValue(uint32_t fabNumber, BusDataObject *record)
{
    size_t length = 0;
    if (!m_context.telegrams.readService(fabNumber, BusService::parameter,
                                         ParameterSubIndex::value, nullptr, record->Value,
                                         &length)) {
        m_context.errorText.set("get service 'parameter value' fails!");
        return false;
    }
    record->Length = uint8_t(length);
    return true;
}

bool ParameterServices::readDescription(uint32_t fabNumber, BusDataObject *record)
{
    uint8_t data[Telegram::maxServiceData];
    size_t length = 0;
    if (!m_context.telegrams.readService(fabNumber, BusService::parameter,
                                         ParameterSubIndex::description, nullptr, data,
                                         &length)) {
        m_context.errorText.set("get service 'parameter description' fails!");
        return false;
    }
    // At most four bytes are copied, and a shorter description leaves the remaining Description
    // bytes as they were.
    std::copy(data, data + std::min<size_t>(length, 4), record->Description);
    return true;
}

int16_t ParameterServices::getNrOfParameter(uint32_t fabNumber, uint8_t which)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: GetNrOfParameter - Parameter: FABNr = %d\n",
                        int(fabNumber));
    uint16_t count = 0;
    size_t length = 0;
    // 0xFF selects the count of all parameters; any other value selects the plain count.
    const uint8_t service = which == 0xFF ? BusService::allCount : BusService::count;
    if (!readCount(fabNumber, service, &count, &length) || length != 2) {
        m_context.errorText.set("get service 'number of all parameter' fails!");
        return -3;
    }
    return int16_t(count);
}

// Returns the count. On failure it returns -3 for read failures, -4 when the count reply is not
// two bytes, and -2 when priming the search fails. A null array or a count of 0 returns the count
// without touching records; otherwise the array must hold count entries.
int16_t ParameterServices::getAllParameter(uint32_t fabNumber, BusDataObject *parameters)
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry("\nFunction: GetAllParameter - Parameter: FABNr = %d; Parameters = "
                        "0x%08" PRIXPTR " (Ptr)\n",
                        int(fabNumber), address(parameters));
    uint16_t all = 0;
    size_t length = 0;
    if (!readCount(fabNumber, BusService::allCount, &all, &length) || length != 2) {
        text.set("get service 'number of all parameter' fails!");
        return -3;
    }
    uint16_t count = 0;
    if (!readCount(fabNumber, BusService::count, &count, &length)) {
        text.set("get service 'number of parameter' fails!");
        return -3;
    }
    if (length != 2)
        return -4;
    if (!parameters || count == 0)
        return int16_t(count);
    // Primes the search with 0xFFFF; each later read of the same service yields the next parameter
    // number.
    if (!writeNumber(fabNumber, BusService::searchNext, 0xFFFF)) {
        text.set("set service 'search next parameter' fails!");
        return -2;
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t found = 0;
        if (!readCount(fabNumber, BusService::searchNext, &found, &length) || length != 2) {
            text.set("get service 'search next parameter' fails!");
            return -3;
        }
        // A number at or above the total still uses up one of the count steps, so fewer than count
        // records may be filled.
        if (int16_t(found) >= int32_t(all))
            continue; // the record of a skipped step stays as it was
        BusDataObject &record = parameters[i];
        record.ParamNr = found;
        if (!readType(fabNumber, &record) || !readValue(fabNumber, &record)
            || !readDescription(fabNumber, &record))
            return -3;
    }
    return int16_t(count);
}

// Returns 252 on success, 250 for null, 253 for read failures, 247 when the start is out of range,
// and 254 when the search write fails.
uint8_t ParameterServices::getNextParameter(uint32_t fabNumber, uint16_t parameterNumber,
                                            BusDataObject *parameter)
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry("\nFunction: GetNextParameter - Parameter: FABNr = %d; ParamNr: %d; "
                        "Parameters = 0x%08" PRIXPTR " (Ptr)\n",
                        int(fabNumber), parameterNumber, address(parameter));
    if (!parameter)
        return 250;
    uint16_t all = 0;
    size_t length = 0;
    if (!readCount(fabNumber, BusService::allCount, &all, &length) || length != 2) {
        text.set("get service 'number of all parameter' fails!");
        return 253;
    }
    // parameterNumber is reduced by one: 5 with 10 parameters starts at 4, while 0 wraps to
    // 0xFFFF, which always fails the range check.
    const uint16_t start = uint16_t(parameterNumber - 1);
    if (start >= all) {
        text.set("Last param in device: %d; start parameter: %d", all, parameterNumber);
        return 247;
    }
    if (!writeNumber(fabNumber, BusService::searchNext, start)) {
        text.set("set service 'search next parameter' fails!");
        return 254;
    }
    parameter->ParamNr = start;
    if (!readType(fabNumber, parameter) || !readValue(fabNumber, parameter)
        || !readDescription(fabNumber, parameter))
        return 253;
    return 252;
}

// Returns 1, or 250 for null. A failed number write gives 254, but any later read failure
// overrides it with 253. ParamNr is set only when the type read succeeds.
uint8_t ParameterServices::getParameter(uint32_t fabNumber, uint16_t parameterNumber,
                                        BusDataObject *data)
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry("\nFunction: GetParameter - Parameter: FABNr = %d; ParamNr = %d; "
                        "Data = 0x%08" PRIXPTR " (Ptr)\n",
                        int(fabNumber), parameterNumber, address(data));
    if (!data)
        return 250;
    uint8_t result = 1;
    if (!writeNumber(fabNumber, BusService::parameter, parameterNumber)) {
        text.set("set service 'parameter number' fails!");
        result = 254;
    }
    // Every step runs even after a failed one; the code of the last failure counts.
    if (readType(fabNumber, data))
        data->ParamNr = parameterNumber;
    else
        result = 253;
    if (!readValue(fabNumber, data))
        result = 253;
    if (!readDescription(fabNumber, data))
        result = 253;
    return result;
}

// Writes the value only after the device's type for the selected number matches data->DataType.
// Returns 1 on success, or 250, 254, 253, 251 or 249 on failure.
uint8_t ParameterServices::setParameter(uint32_t fabNumber, BusDataObject *data)
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry("\nFunction: SetParameter - Parameter: FABNr = %d; ParamNr = %d; "
                        "Data = 0x%08" PRIXPTR " (Ptr)\n",
                        int(fabNumber), data ? data->ParamNr : 0, address(data));
    if (!data)
        return 250;
    if (!writeNumber(fabNumber, BusService::parameter, data->ParamNr)) {
        // The device may still have another parameter selected: writing now would change it.
        text.set("set service 'parameter number' fails (Pos=1)!");
        return 254;
    }
    uint8_t answer[Telegram::maxServiceData];
    size_t length = 0;
    if (!m_context.telegrams.readService(fabNumber, BusService::parameter,
                                         ParameterSubIndex::type, nullptr, answer, &length)) {
        text.set("get service 'parameter type' fails (Pos=2)!");
        return 253;
    }
    if (length != 2) {
        text.set("get service 'parameter type' fails (Pos=3)!");
        return 253;
    }
    if (LittleEndian::u16(answer) != data->DataType) {
        text.set("data type in 'BusDataObject' not identically with device data type!");
        return 251;
    }
    const uint8_t bits = m_context.telegrams.writeService(fabNumber, BusService::parameter,
                                                          ParameterSubIndex::value, nullptr,
                                                          data->Value, data->Length);
    if (bits != 0) {
        text.set("set service 'parameter value' fails! ReturnCode = 0x%02X.", bits);
        // 249 requires refused to be the only bit set; refused combined with a checksum error
        // gives 254.
        return bits == TransferResult::refused ? 249 : 254;
    }
    return 1;
}

// The 32-bit word must carry the parameter service code in its top byte and a non-zero next byte,
// with the number in its low 16 bits. A low half of 0x0010, for example, selects parameter 16.
// Other returns are -6 for null, -3 for read failures, -1 when nothing changed, -4 for another
// service, -8 for a zero second byte, and -2 when a write fails.
int16_t ParameterServices::getLastChangedParameter(uint32_t fabNumber, BusDataObject *parameter)
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry("\nFunction: GetLastChangedParameter - Parameter: FABNr = %d; "
                        "Parameter = 0x%08" PRIXPTR " (Ptr)\n",
                        int(fabNumber), address(parameter));
    if (!parameter)
        return -6;
    uint8_t data[Telegram::maxServiceData];
    size_t length = 0;
    if (!m_context.telegrams.readService(fabNumber, BusService::lastChanged, 0, nullptr, data,
                                         &length)) {
        text.set("get service 'last changed service' fails!");
        return -3;
    }
    if (length != 4) {
        text.set("invalid size (%d Bytes instead of 4 Bytes) of 'last changed service'!",
                 int(length));
        return -3;
    }
    const uint32_t word = LittleEndian::u32(data);
    if (word == BusService::nothingChanged) {
        text.set("no parameters changed");
        return -1;
    }
    if ((word >> 24) != BusService::parameter)
        return -4;
    if (((word >> 16) & 0xFF) == 0)
        return -8;
    const uint16_t number = std::min<uint16_t>(uint16_t(word & 0xFFFF), highestChangedNumber);
    int16_t result = int16_t(number);
    parameter->ParamNr = number;
    if (!writeNumber(fabNumber, BusService::parameter, number)) {
        text.set("set service 'parameter number' fails!");
        result = -2;
    }
    if (!readType(fabNumber, parameter))
        result = -3;
    if (!readValue(fabNumber, parameter))
        result = -3;
    if (!readDescription(fabNumber, parameter))
        result = -3;
    // The word is reset only after the whole record was read, so a failed read leaves the change
    // pending for the next call.
    if (result < 0)
        return result;
    uint8_t reset[4];
    LittleEndian::put32(reset, BusService::nothingChanged);
    if (m_context.telegrams.writeService(fabNumber, BusService::lastChanged, 0, nullptr, reset, 4)
        != 0) {
        text.set("set service 'parameter number' fails!");
        return -2;
    }
    return int16_t(number);
}
