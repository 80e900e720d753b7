/*
 * Turns a port map into the options dialog's port items, one per map entry in map order; present
 * refreshes the map first, and contains checks a chosen number against such a list.
 */
#include "options/PortList.h"

#include "bus/ports/PortMap.h"
#include "bus/ports/PortTexts.h"

namespace PortList {

QList<Port> fromMap(const PortMap &map)
{
    QList<Port> ports;
    for (const PortEntry &entry : map.entries()) {
        Port port;
        port.number = qint16(entry.com);
        port.text = PortTexts::entryText(entry);
        port.advice = PortTexts::permissionAdvice(entry.device);
        // Devices without a COM number and ports with no hardware stay listed but cannot be
        // chosen.
        port.selectable = entry.com != 0
                          && entry.device.state != SerialDevice::State::NoHardware;
        ports << port;
    }
    return ports;
}

QList<Port> present()
{
    return fromMap(PortMap::refresh());
}

bool contains(const QList<Port> &ports, qint16 number)
{
    return std::any_of(ports.begin(), ports.end(), [number](const Port &port) {
        return port.selectable && port.number == number;
    });
}

} // namespace PortList
