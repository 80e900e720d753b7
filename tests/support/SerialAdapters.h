#pragma once

#include "bus/ports/DeviceTreeBuilder.h"

// USB serial adapters as the tests plug them into their device trees.
namespace SerialAdapters {

// The adapter most cradles hang on: an FTDI converter with a serial number.
inline const DeviceTreeBuilder::UsbAdapter ftdi{
    QStringLiteral("ttyUSB0"), QStringLiteral("0403"), QStringLiteral("6001"),
    QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"), QStringLiteral("A50285BI"),
    QStringLiteral("ftdi_sio"), QStringLiteral("1-2")};

} // namespace SerialAdapters
