#pragma once

#include <QString>

// One serial device of the machine as the kernel describes it, or one that was known before
// and is gone now.
struct SerialDevice
{
    enum class Kind {
        UsbAdapter, // USB serial converter or CDC-ACM device (ttyUSB*, ttyACM*)
        BuiltIn,    // a port of the machine itself (ttyS*, ttyAMA*, ...)
    };
    enum class State {
        Ready,        // the device is there and this user may open it
        NoHardware,   // the kernel keeps the name, but no port is behind it
        NoPermission, // the device is there, but this user may not open it
        Absent,       // not plugged in (known from before, or a link that points nowhere)
    };

    QString name;       // "ttyUSB0"
    QString node;       // "/dev/ttyUSB0" (below the device tree's root)
    QString stablePath; // "/dev/serial/by-id/usb-FTDI_..." when there is one, else node
    Kind kind = Kind::BuiltIn;
    State state = State::Ready;
    QString vendorId;   // "0403"
    QString productId;  // "6001"
    QString manufacturer;
    QString product;
    QString serialNumber;
    QString driver;     // "ftdi_sio", "cdc_acm", "serial8250"
    QString group;      // the group that may open the device, for NoPermission

    // What identifies the device across re-plugging: maker, product, serial number and
    // interface for USB devices that carry a serial number, else the stable link, else the name.
    QString identity;

    // The path the bus library should open: the stable link when there is one.
    const QString &openPath() const { return stablePath.isEmpty() ? node : stablePath; }
};
