#pragma once

#include "bus/ports/PortMap.h"

#include <QString>

// How ports and serial devices are named to the user.
namespace PortTexts {

// "FTDI FT232R USB UART (A50285BI)", "Built-in serial port (/dev/ttyS0)", or the path a
// setting names.
QString deviceName(const SerialDevice &device);
// "ready", "not plugged in", "no permission (group dialout)", ...
QString stateText(const SerialDevice &device);
// "COM3 — FTDI FT232R USB UART (A50285BI)", with the state when the port is not ready.
QString entryText(const PortEntry &entry);
// What to do about a device this user may not open; empty for any other state.
QString permissionAdvice(const SerialDevice &device);

} // namespace PortTexts
