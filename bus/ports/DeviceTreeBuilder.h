#pragma once

#include <QString>

#include <sys/types.h>

// Writes a device tree of plain files and relative links below a root folder, laid out as the
// kernel (sys/) and udev (dev/serial/by-id) show serial devices, for SerialPortDiscovery to
// read: the tests' machines and the demo machine of the user guide's pictures.
class DeviceTreeBuilder
{
public:
    struct UsbAdapter
    {
        QString tty;          // "ttyUSB0" (a USB serial converter) or "ttyACM0" (CDC-ACM)
        QString vendorId;     // "0403"
        QString productId;    // "6001"
        QString manufacturer; // "FTDI"
        QString product;      // "FT232R USB UART"
        QString serialNumber; // may be empty, as on cheap adapters
        QString driver;       // "ftdi_sio"
        QString usbPort;      // the socket: "1-2"; another socket is another path
    };

    explicit DeviceTreeBuilder(QString root);

    // Plugs an adapter in: its USB device, interface and tty, the device node and the stable
    // link. The node is a plain file unless nodeTarget names a device (a pseudo-terminal) for
    // it to link to. Returns the stable link.
    QString plug(const UsbAdapter &adapter, const QString &nodeTarget = {});
    // Pulls it out: tty, node and (unless keepStableLink, as when udev has not caught up yet)
    // the stable link go.
    void unplug(const UsbAdapter &adapter, bool keepStableLink = false);
    // A built-in port: ttyS<n>, with or without a UART behind it.
    void addBuiltIn(const QString &tty, bool withUart);
    // A virtual terminal without a device behind it, which is no serial port.
    void addConsole(const QString &tty);
    // Owner group and mode of a device node; the group is named in etc/group.
    void setAccess(const QString &tty, const QString &group, gid_t gid, mode_t mode);

    QString node(const QString &tty) const;
    static QString stableName(const UsbAdapter &adapter);

private:
    QString path(const QString &relative) const { return m_root + relative; }
    void link(const QString &linkPath, const QString &targetPath) const;
    void write(const QString &file, const QByteArray &content) const;
    void addClassEntry(const QString &tty, const QString &ttyFolder) const;

    QString m_root;
};
