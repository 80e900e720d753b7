/*
 * Keeps a table of attached bus devices, each identified by a 32-bit number, and wraps each
 * device-level request in a logged call that first clears the shared error text.
 * startCommunication opens the port and records the transport handle. It then searches the bus
 * repeatedly, and each device it finds is attached, locked, given the global time-out, unlocked
 * and appended to the table. searchForNewDevices carries on that search from a list the caller
 * supplies, and stopCommunication switches every device in the table off the bus before it closes
 * the port and empties the table. The remaining methods read or write single services through the
 * telegram layer, and use the table only to check for duplicates, copy it out and renumber it.
 */
#include "DeviceAdministration.h"

#include "HandleRecord.h"
#include "protocol/BusServices.h"
#include "protocol/LittleEndian.h"
#include "protocol/Telegram.h"

#include <algorithm>
#include <cinttypes>

namespace {

// Lower bound used by setTimeOutTime: a requested time of 0 or 20 ms reaches the device as 50 ms.
constexpr uint16_t shortestDeviceTimeOut = 50;

// Keeps the log suppression on for the lifetime of one StartCommunication or search.
class Suppression
{
public:
    // Suppression is switched on in the constructor and off in the destructor, so every return
    // path of the owning call ends it, including early error returns. The destructor sets it off
    // rather than restoring whatever state held before.
    explicit Suppression(DebugLog &log) : m_log(log) { m_log.setSuppressed(true); }
    ~Suppression() { m_log.setSuppressed(false); }

private:
    DebugLog &m_log;
};

} // namespace

// Only the first m_count slots are searched, so numbers left in later slots are never reported as
// attached.
bool DeviceAdministration::isAttached(uint32_t fabNumber) const
{
    return std::find(m_devices.begin(), m_devices.begin() + m_count, fabNumber)
           != m_devices.begin() + m_count;
}

void DeviceAdministration::clearTable()
{
    // All slots are zeroed as well as the count, so no old numbers remain in the array.
    m_devices.fill(0);
    m_count = 0;
}

// Returns the number of attached devices on success. Otherwise it returns 255 when the port won't
// open, 253 when an attach fails, 254 when the time-out write fails, and 251 when the search
// yields a number already in the table; these codes lie above the fifty-device table size.
uint8_t DeviceAdministration::startCommunication(uint16_t globalTimeOut)
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry(
        "\nFunction: StartCommunication - Parameter: GlobalTimeOutTime = %d ms\n",
        globalTimeOut);
    Suppression suppression(m_context.log);
    // Only the count is reset; entries in the slots are overwritten one by one as devices are
    // found.
    m_count = 0;
    // Kept so that searchForNewDevices gives newly found devices the same time-out.
    m_globalTimeOut = globalTimeOut;
    if (!m_link.openCommPort())
        return 255;
    // The handle number is recorded so that enforceInterfaceRelease can later check whether the
    // open port is the one recorded here.
    HandleRecord::write(uint32_t(m_context.transport.handleNumber()));
    m_context.clock.sleep(10);

    uint32_t found = 0;
    // The count is checked after the search, so a device beyond the fiftieth is found but
    // never attached, and fifty devices still start with fifty.
    while (m_context.telegrams.search(&found) && m_count < maxDevices) {
        if (m_context.telegrams.attach(found) != 0) {
            // A message already set by a lower layer is kept, and only an empty text receives this
            // generic one.
            if (text.isEmpty())
                text.set("slave could not be activated!");
            return 253;
        }
        // The lock result is not checked. The time-out write is bracketed by lock and unlock, and
        // on failure the device is unlocked before returning so it is not left locked. Because
        // setLockService clears the shared error text, it wipes any message left by attach.
        setLockService(found, BusService::lockBus);
        if (!setTimeOutTime(found, m_globalTimeOut)) {
            if (text.isEmpty())
                text.set("error writing global time out time!");
            setLockService(found, BusService::unlockBus);
            return 254;
        }
        setLockService(found, BusService::unlockBus);
        // The duplicate check comes after configuration, so a repeated number still gets its
        // time-out written; returning 251 leaves m_count at the devices attached so far.
        if (isAttached(found))
            return 251;
        m_devices[m_count++] = found;
    }
    return m_count;
}

// Returns 1 when every device accepted the bus-off write and the port closed, and 0 otherwise. A
// failure for one device does not stop the loop: the rest still receive the request and the port
// is still closed.
uint8_t DeviceAdministration::stopCommunication()
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry("\nFunction: StopCommunication - Parameter: None\n");
    if (!m_link.isOpen()) {
        text.set("comm port not opened!");
        return 0;
    }
    uint8_t result = 1;
    const uint8_t busOff = 0;
    for (uint8_t i = 0; i < m_count; ++i) {
        if (m_context.telegrams.writeService(m_devices[i], BusService::switchBusState, 0, nullptr,
                                             &busOff, 1)
            != 0) {
            text.set("set service 'switch bus state' fails!");
            result = 0;
        }
    }
    // When closing fails, the handle record and the table are both kept.
    if (!m_link.closeCommPort()) {
        text.set("close comm port fails!");
        return 0;
    }
    HandleRecord::remove();
    clearTable();
    return result;
}

// Copies m_count numbers into devices, so the buffer must hold that many. A null pointer only
// returns the count, which lets a caller ask for the size first.
uint8_t DeviceAdministration::getConnectedDevices(uint32_t *devices)
{
    m_context.errorText.clear();
    m_context.log.entry(
        "\nFunction: GetConnectedDevices - Parameter: Devices = 0x%08" PRIXPTR " (Ptr)\n",
        reinterpret_cast<uintptr_t>(devices));
    if (devices && m_count > 0)
        std::copy(m_devices.begin(), m_devices.begin() + m_count, devices);
    return m_count;
}

// Returns the number of devices added. It returns 252 for a null pointer or an oversized list, 255
// for a closed port, and 253, 254 or 251 for the same failures as startCommunication.
uint8_t DeviceAdministration::searchForNewDevices(uint32_t *devices, uint8_t known,
                                                  uint8_t newInclude)
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry("\nFunction: SearchForNewDevices - Parameter: Devices = 0x%08" PRIXPTR
                        " (Ptr); NrOfDevices = %d; NrOfNewInclude = %d\n",
                        reinterpret_cast<uintptr_t>(devices), known, newInclude);
    Suppression suppression(m_context.log);
    if (!devices) {
        text.set("device pointer points to NULL!");
        return 252;
    }
    // The table holds fifty devices; a longer list would be copied past its end.
    if (known > maxDevices) {
        text.set("NrOfDevices = %d is too big! The bus holds at most %d devices.", known,
                 maxDevices);
        return 252;
    }
    // The caller's list replaces the table before the port check, so even a 255 return leaves the
    // table holding that list.
    std::copy(devices, devices + known, m_devices.begin());
    m_count = known;
    if (!m_link.isOpen()) {
        text.set("selected comm port is not available!");
        return 255;
    }
    uint8_t added = 0;
    uint32_t found = 0;
    // The search is evaluated before the limits, so one search telegram goes out even when
    // newInclude is 0 or the table is full; the device that search finds is then not attached.
    while (m_context.telegrams.search(&found) && m_count < maxDevices && added < newInclude) {
        if (m_context.telegrams.attach(found) != 0) {
            text.set("slave could not be activated!");
            return 253;
        }
        setLockService(found, BusService::lockBus);
        if (!setTimeOutTime(found, m_globalTimeOut)) {
            setLockService(found, BusService::unlockBus);
            text.set("error writing time out time!");
            return 254;
        }
        setLockService(found, BusService::unlockBus);
        if (isAttached(found))
            return 251;
        m_devices[m_count++] = found;
        ++added;
    }
    // The caller's array is rewritten only when something was added. It then receives the whole
    // table, known entries followed by new ones, so it must hold known + added entries.
    if (added > 0)
        std::copy(m_devices.begin(), m_devices.begin() + m_count, devices);
    return added;
}

// Combines the calendar fields step by step in unsigned 32-bit arithmetic, which wraps modulo
// 2^32. For 2000-01-01 00:00:00 the steps give 732032, then 17568768, then 1073787904, and 2764800
// after the final multiply wraps.
uint32_t DeviceAdministration::syncIdentifier(const std::tm &utc)
{
    const uint32_t year = uint32_t(utc.tm_year + 1900);
    const uint32_t month = uint32_t(utc.tm_mon + 1);
    uint32_t value = 366 * year + 31 * month + uint32_t(utc.tm_mday);
    value = value * 24 + uint32_t(utc.tm_hour);
    value = value * 60 + uint32_t(utc.tm_min) + 19661824u;
    return value * 60 + uint32_t(utc.tm_sec);
}

uint32_t DeviceAdministration::sendSync(uint8_t type)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: SendSync - Parameter: Type = %d\n", type);
    const std::time_t now = std::time(nullptr);
    std::tm utc = {};
    // The time is converted as UTC, so the identifier does not depend on the local time zone.
    gmtime_r(&now, &utc);
    const uint32_t identifier = syncIdentifier(utc);
    // The broadcast result is dropped; the caller gets the identifier and checks delivery with
    // verifySyncReceive.
    m_context.telegrams.sync(type, identifier);
    return identifier;
}

// Returns 1 only when every device in the table reports exactly four bytes equal to syncId. An
// empty table gives 0, and the first failure ends the loop. Only a failed read sets an error text;
// a mismatch returns 0 silently.
uint8_t DeviceAdministration::verifySyncReceive(uint32_t syncId)
{
    ErrorText &text = m_context.errorText;
    text.clear();
    m_context.log.entry(
        "\nFunction: VerifySyncReceive - Parameter: SyncID = %d; Nr. of Devices = %d\n",
        int(syncId), m_count);
    if (m_count == 0)
        return 0;
    for (uint8_t i = 0; i < m_count; ++i) {
        uint8_t data[Telegram::maxServiceData];
        size_t length = 0;
        if (!m_context.telegrams.readService(m_devices[i], BusService::syncId, 0, nullptr, data,
                                             &length)) {
            text.set("get service 'get sync ID' fails!");
            return 0;
        }
        if (length != 4 || LittleEndian::u32(data) != syncId)
            return 0;
    }
    return 1;
}

// The table is not touched. A time-out result is reported as the device having been removed, and
// any other failure returns 0 with the text left cleared.
uint8_t DeviceAdministration::activateCommand(uint32_t fabNumber)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: ActivateCommand - Parameter: FABNr = %d\n",
                        int(fabNumber));
    const uint8_t result = m_context.telegrams.attach(fabNumber);
    if (result == 0)
        return 1;
    if (result == TransferResult::timeOut)
        m_context.errorText.set("Device: %d removed!", int(fabNumber));
    return 0;
}

uint8_t DeviceAdministration::switchDeviceMode(uint32_t fabNumber, uint8_t mode)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: SwitchDeviceMode - Parameter: FABNr = %d; Mode = %d\n",
                        int(fabNumber), mode);
    // Any mode other than 1 is sent as 0, so mode 2 switches the device to 0.
    const uint8_t value = mode == 1 ? 1 : 0;
    if (m_context.telegrams.writeService(fabNumber, BusService::deviceMode, 0, nullptr, &value, 1)
        != 0) {
        m_context.errorText.set("set service 'switch device mode' fails!");
        return 0;
    }
    return 1;
}

uint8_t DeviceAdministration::getDeviceMode(uint32_t fabNumber)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: GetDeviceMode - Parameter: FABNr = %d\n", int(fabNumber));
    // The buffer is zeroed so that a successful read with no data bytes returns 0. A failed read
    // returns 253.
    uint8_t data[Telegram::maxServiceData] = {};
    size_t length = 0;
    if (!m_context.telegrams.readService(fabNumber, BusService::deviceMode, 0, nullptr, data,
                                         &length)) {
        m_context.errorText.set("get service 'get device mode' fails!");
        return 253;
    }
    return data[0];
}

uint8_t DeviceAdministration::setLockService(uint32_t fabNumber, uint8_t lockUnlock)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: SetLockService - Parameter: FABNr = %d; LockUnlock = %d\n",
                        int(fabNumber), lockUnlock);
    // lockUnlock is sent unchanged as the single data byte.
    if (m_context.telegrams.writeService(fabNumber, BusService::lock, 0, nullptr, &lockUnlock, 1)
        != 0) {
        m_context.errorText.set("error could not specified!");
        return 0;
    }
    return 1;
}

// Returns 0 both on failure and for a device that reports 0; only the error text tells the two
// apart.
uint16_t DeviceAdministration::getTimeOutTime(uint32_t fabNumber)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: GetTimeOutTime - Parameter: FABNr = %d\n", int(fabNumber));
    uint8_t data[Telegram::maxServiceData];
    size_t length = 0;
    if (!m_context.telegrams.readService(fabNumber, BusService::timeOutTime, 0, nullptr, data,
                                         &length)) {
        m_context.errorText.set("get service 'time-out-time' fails!");
        return 0;
    }
    if (length != 2) {
        m_context.errorText.set("data length not correct!");
        return 0;
    }
    return LittleEndian::u16(data);
}

uint8_t DeviceAdministration::setTimeOutTime(uint32_t fabNumber, uint16_t time)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: SetTimeOutTime - Parameter: FABNr = %d; Time = %dms\n",
                        int(fabNumber), time);
    uint8_t data[2];
    LittleEndian::put16(data, std::max(time, shortestDeviceTimeOut));
    if (m_context.telegrams.writeService(fabNumber, BusService::timeOutTime, 0, nullptr, data, 2)
        != 0) {
        m_context.errorText.set("set service 'time-out-time' fails!");
        return 0;
    }
    return 1;
}

uint8_t DeviceAdministration::setNewFabNumber(uint32_t oldFabNumber, uint32_t newFabNumber)
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: SetNewFabNumber - Parameter: OldFABNr = %d; NewFabNr = %d\n",
                        int(oldFabNumber), int(newFabNumber));
    uint8_t data[4];
    LittleEndian::put32(data, newFabNumber);
    if (m_context.telegrams.writeService(oldFabNumber, BusService::fabNumber, 0, nullptr, data, 4)
        != 0) {
        m_context.errorText.set("set service 'set FAB number' fails!");
        return 0;
    }
    // Every copy of the old number in the table is replaced, and a number not in the table leaves
    // it unchanged.
    std::replace(m_devices.begin(), m_devices.begin() + m_count, oldFabNumber, newFabNumber);
    return 1;
}

// Returns 0 only when the record reads as 0. Otherwise it returns 1, whether or not a port was
// closed.
uint8_t DeviceAdministration::enforceInterfaceRelease()
{
    m_context.errorText.clear();
    m_context.log.entry("\nFunction: EnforceInterfaceRelease - Parameter: None\n");
    const uint32_t recorded = HandleRecord::read();
    if (recorded == 0) {
        m_context.errorText.set("comm port handle lost!");
        return 0;
    }
    // Descriptor numbers are reused: only our own open port is closed, never whatever else
    // this process holds under the recorded number.
    if (m_link.isOpen() && uint32_t(m_context.transport.handleNumber()) == recorded) {
        m_link.closeCommPort();
        clearTable();
    }
    return 1;
}
