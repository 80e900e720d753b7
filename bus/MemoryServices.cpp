/*
 * Reads and writes blocks of device memory through one service per memory type, and answers two
 * identification requests for the caller. Each memory access validates the request and writes the
 * block length to the length sub-index of that type's service. It then reads or writes the data
 * sub-index at the given address, in that order. Failures are described in the shared error text,
 * which getExtendedErrorInformation copies out. A failed length write still lets the data transfer
 * run but turns the result into 0.
 */
#include "MemoryServices.h"

#include "protocol/BusServices.h"
#include "protocol/Telegram.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

namespace {

// Copied together with its terminator by getComponentName.
constexpr char componentName[] = "VELMORA Bus-System";

uintptr_t pointerValue(const void *pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

} // namespace

// Null, empty and over-long blocks are rejected with a message. An out-of-range memory type
// returns false with no message.
bool MemoryServices::isValidRequest(uint8_t memoryType, const BusMemoryObject *memory)
{
    ErrorText &text = m_context.errorText;
    if (!memory) {
        text.set("'BusMemoryObject' points to NULL!");
        return false;
    }
    if (memory->Length == 0) {
        text.set("length of 'BusMemoryObject' is 0!");
        return false;
    }
    if (memory->Length > Telegram::maxServiceData) {
        text.set("length of 'BusMemoryObject' is too big!");
        return false;
    }
    return memoryType < BusService::memoryTypes;
}

bool MemoryServices::writeLength(uint32_t fabNumber, uint8_t memoryType, uint8_t length)
{
    // Memory types map onto consecutive service codes: type 0 uses firstMemory and type 1 uses
    // firstMemory + 1.
    if (m_context.telegrams.writeService(fabNumber, uint8_t(BusService::firstMemory + memoryType),
                                         MemorySubIndex::blockLength, nullptr, &length, 1)
        == 0)
        return true;
    m_context.errorText.set("set service 'memory data length' fails!");
    return false;
}

uint8_t MemoryServices::getMemory(uint32_t fabNumber, uint8_t memoryType, uint32_t address,
                                  BusMemoryObject *memory)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: GetMemory - Parameter: FABNr = %d; MemoryType = %d; "
                        "Address = 0x%08X, Memory = 0x%08" PRIXPTR " (Ptr)\n",
                        int(fabNumber), memoryType, address, pointerValue(memory));
    if (!isValidRequest(memoryType, memory))
        return 0;
    // A failed length write does not stop the read, but the call then fails.
    uint8_t result = writeLength(fabNumber, memoryType, memory->Length) ? 1 : 0;
    uint8_t data[Telegram::maxServiceData];
    size_t length = 0;
    if (!m_context.telegrams.readService(fabNumber, uint8_t(BusService::firstMemory + memoryType),
                                         MemorySubIndex::data, &address, data, &length)) {
        m_context.errorText.set("get service 'memory data' fails!");
        return 0;
    }
    // A block of another length than asked for is not the block at this address.
    if (length != memory->Length) {
        m_context.errorText.set("invalid size (%d Bytes instead of %d Bytes) of 'memory data'!",
                                int(length), memory->Length);
        return 0;
    }
    // memory->Data must hold Length bytes. The call can still return 0 here if the earlier length
    // write failed.
    std::copy(data, data + length, memory->Data);
    return result;
}

// Unlike getMemory, this does not clear the error text first, so on success any text from an
// earlier call remains.
uint8_t MemoryServices::setMemory(uint32_t fabNumber, uint8_t memoryType, uint32_t address,
                                  BusMemoryObject *memory)
{
    m_context.log.entry("\nFunction: SetMemory - Parameter: FABNr = %d; MemoryType = %d; "
                        "Address = 0x%08X, Memory = 0x%08" PRIXPTR " (Ptr)\n",
                        int(fabNumber), memoryType, address, pointerValue(memory));
    if (!isValidRequest(memoryType, memory))
        return 0;
    uint8_t result = writeLength(fabNumber, memoryType, memory->Length) ? 1 : 0;
    if (m_context.telegrams.writeService(fabNumber, uint8_t(BusService::firstMemory + memoryType),
                                         MemorySubIndex::data, &address, memory->Data,
                                         memory->Length)
        != 0) {
        m_context.errorText.set("set service 'memory data' fails!");
        return 0;
    }
    return result;
}

// The buffer must hold length + 1 bytes because the terminator is copied too. The returned count
// excludes the terminator, and a null buffer returns 0.
int32_t MemoryServices::getExtendedErrorInformation(char *message)
{
    m_context.log.entry(
        "\nFunction: GetExtendedErrorInformation - Parameter: ErrMsg = 0x%08" PRIXPTR
        " (Ptr)\n",
        pointerValue(message));
    if (!message)
        return 0;
    std::memcpy(message, m_context.errorText.text(), m_context.errorText.length() + 1);
    return int32_t(m_context.errorText.length());
}

int32_t MemoryServices::getComponentName(char *name)
{
    m_context.log.entry("\nFunction: GetComponentName - Parameter: 0x%08" PRIXPTR " (Ptr)\n",
                        pointerValue(name));
    if (!name)
        return 0;
    // sizeof includes the terminator; the returned count does not.
    std::memcpy(name, componentName, sizeof componentName);
    return int32_t(sizeof componentName - 1);
}

// Only logs the pointer and returns 1; the table is never read.
uint8_t MemoryServices::serviceMemoryTable(void *table)
{
    m_context.log.entry("\nFunction: ServiceMemoryTable - Parameter: 0x%08" PRIXPTR " (Ptr)\n",
                        pointerValue(table));
    return 1;
}
