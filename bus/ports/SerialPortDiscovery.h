#pragma once

#include "bus/ports/SerialDevice.h"

#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

// Finds the serial devices of the machine from the kernel's device information: every tty in
// sys/class/tty that has a device behind it, with maker, product and serial number of its USB
// device, the stable link udev made in dev/serial/by-id, whether a built-in port has a UART
// behind it (its "type" is 0 when not) and whether this user may open it.
//
// The tree is read from a root folder ("/" normally; $LUMETRA4_DEVICE_ROOT when set), so tests
// and the user guide's pictures run on a tree of plain files and relative links. A missing or
// broken part of the tree leaves the affected detail empty; reading never fails.
class SerialPortDiscovery
{
public:
    // Who is asking, for the permission check; without it the process itself asks the kernel.
    struct User
    {
        uid_t uid = 0;
        std::vector<gid_t> groups;
    };

    explicit SerialPortDiscovery(QString root = defaultRoot());

    static QString defaultRoot();
    const QString &root() const { return m_root; }
    void setUser(const User &user) { m_user = user; }

    // The devices present, USB adapters first, each group sorted by name; then as Absent the
    // stable links whose device has gone.
    QList<SerialDevice> find() const;

    // The path below the root ("/dev/ttyUSB0" -> "<root>/dev/ttyUSB0").
    QString inTree(const QString &path) const;

private:
    std::optional<SerialDevice> device(const QString &name) const;
    void describeUsb(SerialDevice &device, const QString &devicePath) const;
    void checkAccess(SerialDevice &device) const;
    QString groupName(gid_t gid) const;

    QString m_root;
    std::optional<User> m_user;
};
