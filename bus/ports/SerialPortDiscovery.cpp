/*
 * Reads the kernel's device tree below a root folder to describe each tty that has a device behind
 * it. find lists the tty class folder and lets device build one entry per tty; describeUsb walks
 * up to the USB device for descriptor strings and identity, and checkAccess sets the permission
 * state. find then matches udev's stable links to the entries, turns dangling links into absent
 * adapters, gives an identity to entries without one and sorts. Every path goes through inTree, so
 * the same code reads a copied tree.
 */
#include "bus/ports/SerialPortDiscovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing or unreadable file gives an empty string, which callers take as the attribute being
// absent.
QString attribute(const QString &folder, const char *name)
{
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Attributes are one short line; a damaged tree may hold anything, so read a bounded amount.
    return QString::fromUtf8(file.read(256)).trimmed();
}

bool mayReadAndWrite(const struct stat &info, const SerialPortDiscovery::User &user)
{
    if (user.uid == 0)
        return true;
    mode_t needed = 0;
    // Only one class of bits is checked: an owner whose user bits lack read or write is refused
    // even when the group bits would allow it.
    if (info.st_uid == user.uid)
        needed = S_IRUSR | S_IWUSR;
    else if (std::find(user.groups.begin(), user.groups.end(), info.st_gid) != user.groups.end())
        needed = S_IRGRP | S_IWGRP;
    else
        needed = S_IROTH | S_IWOTH;
    return (info.st_mode & needed) == needed;
}

// Whether a stable link's name speaks of this device: udev builds it from the maker, product
// and serial number with blanks made underscores.
bool namesDevice(const QString &linkName, const SerialDevice &device)
{
    // Example: serial "A50285BI" must appear in the link name; with no serial, product "USB
    // Serial" is looked for as "USB_Serial".
    const QString &mark = device.serialNumber.isEmpty() ? device.product : device.serialNumber;
    return !mark.isEmpty() && linkName.contains(QString(mark).replace(u' ', u'_'));
}

// ttyUSB2 before ttyUSB10.
bool byName(const SerialDevice &a, const SerialDevice &b)
{
    // Equal lengths fall back to plain string order.
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

} // namespace

SerialPortDiscovery::SerialPortDiscovery(QString root)
    : m_root(std::move(root))
{
    // Trailing slashes are cut, keeping a lone "/", so inTree can append absolute paths; an empty
    // root becomes "/".
    while (m_root.size() > 1 && m_root.endsWith(u'/'))
        m_root.chop(1);
    if (m_root.isEmpty())
        m_root = QStringLiteral("/");
}

QString SerialPortDiscovery::defaultRoot()
{
    const QString root = qEnvironmentVariable("LUMETRA4_DEVICE_ROOT");
    return root.isEmpty() ? QStringLiteral("/") : root;
}

QString SerialPortDiscovery::inTree(const QString &path) const
{
    return m_root == QLatin1String("/") ? path : m_root + path;
}

QList<SerialDevice> SerialPortDiscovery::find() const
{
    QList<SerialDevice> devices;
    const QDir ttys(inTree(QStringLiteral("/sys/class/tty")));
    // System also lists broken links, which device then drops.
    const QStringList names = ttys.entryList(QDir::AllEntries | QDir::System
                                             | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (std::optional<SerialDevice> found = device(name))
            devices << *found;
    }

    // udev's stable names; a link whose device has gone stands for an adapter pulled out.
    QHash<QString, int> indexOfName;
    for (int i = 0; i < devices.size(); ++i)
        indexOfName.insert(devices[i].name, i);
    QList<SerialDevice> gone;
    const QDir stable(inTree(QStringLiteral("/dev/serial/by-id")));
    const QFileInfoList links = stable.entryInfoList(QDir::AllEntries | QDir::System
                                                         | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    for (const QFileInfo &link : links) {
        if (!link.isSymLink())
            continue;
        // Only the target's last part is kept, so a relative "../../ttyUSB0" gives "ttyUSB0".
        const QString target = QFileInfo(link.symLinkTarget()).fileName();
        const auto index = indexOfName.constFind(target);
        // exists follows the link; a link that resolves but names no listed tty is skipped.
        if (link.exists() && index != indexOfName.cend()) {
            // udev may not have removed the link of an adapter pulled out before another took
            // its name: the link that names the device's own serial number or product wins.
            SerialDevice &device = devices[*index];
            // Links come in name order, so the first one stays unless a later one names the
            // device.
            if (device.stablePath.isEmpty() || namesDevice(link.fileName(), device))
                device.stablePath = link.filePath();
        } else if (!link.exists()) {
            SerialDevice absent;
            absent.name = target;
            absent.node = link.symLinkTarget();
            absent.stablePath = link.filePath();
            absent.kind = SerialDevice::Kind::UsbAdapter;
            absent.state = SerialDevice::State::Absent;
            absent.product = link.fileName();
            // The same "by-id:" form a present device without serial number gets below, so PortMap
            // can match either by identity.
            absent.identity = QStringLiteral("by-id:") + link.fileName();
            gone << absent;
        }
    }
    for (SerialDevice &device : devices) {
        if (!device.identity.isEmpty())
            continue;
        // Devices without a serial number are known by their stable link, else by their tty name.
        device.identity = device.stablePath.isEmpty()
                              ? QStringLiteral("tty:") + device.name
                              : QStringLiteral("by-id:") + QFileInfo(device.stablePath).fileName();
    }
    // Adapters first, then by name; stable_sort keeps equal names in listing order. Gone links
    // follow in link name order, unsorted.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const SerialDevice &a, const SerialDevice &b) {
                         if (a.kind != b.kind)
                             return a.kind == SerialDevice::Kind::UsbAdapter;
                         return byName(a, b);
                     });
    return devices + gone;
}

std::optional<SerialDevice> SerialPortDiscovery::device(const QString &name) const
{
    const QString classFolder = inTree(QStringLiteral("/sys/class/tty/")) + name;
    const QFileInfo deviceLink(classFolder + QStringLiteral("/device"));
    // Consoles and pseudo-terminals have no device behind them; nor has a broken entry.
    if (!deviceLink.exists())
        return std::nullopt;
    SerialDevice device;
    device.name = name;
    device.node = inTree(QStringLiteral("/dev/")) + name;
    // Empty when the device has no driver link.
    device.driver = QFileInfo(QFileInfo(deviceLink.filePath() + QStringLiteral("/driver"))
                                  .symLinkTarget())
                        .fileName();
    if (name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM")))
        device.kind = SerialDevice::Kind::UsbAdapter; // even when its USB device says nothing
    // May switch the kind to UsbAdapter for a tty of any name that sits below a USB device.
    describeUsb(device, deviceLink.canonicalFilePath());
    // A type of "0" marks a built-in port without UART; adapters are never checked for it.
    if (device.kind == SerialDevice::Kind::BuiltIn
        && attribute(classFolder, "type") == QLatin1String("0"))
        device.state = SerialDevice::State::NoHardware; // the kernel found no UART there
    else if (!QFileInfo::exists(device.node))
        device.state = SerialDevice::State::Absent;
    else
        checkAccess(device);
    return device;
}

void SerialPortDiscovery::describeUsb(SerialDevice &device, const QString &devicePath) const
{
    // Up from the tty's device to the USB device that carries the descriptor's strings; the
    // interface on the way numbers the ports of adapters with several.
    const QString top = inTree(QStringLiteral("/sys"));
    QString interfaceNumber;
    // Walks parent folders up to, but not into, the tree's /sys; a path outside it is not walked
    // at all.
    for (QString folder = devicePath; folder.size() > top.size() && folder.startsWith(top);
         folder = QFileInfo(folder).path()) {
        // The interface nearest the tty is kept.
        if (interfaceNumber.isEmpty())
            interfaceNumber = attribute(folder, "bInterfaceNumber");
        const QString vendor = attribute(folder, "idVendor");
        if (vendor.isEmpty())
            continue;
        device.kind = SerialDevice::Kind::UsbAdapter;
        device.vendorId = vendor;
        device.productId = attribute(folder, "idProduct");
        device.manufacturer = attribute(folder, "manufacturer");
        device.product = attribute(folder, "product");
        device.serialNumber = attribute(folder, "serial");
        // The interface number keeps the ports of a multi-port adapter apart; without a serial
        // number no identity is set here.
        if (!device.serialNumber.isEmpty())
            device.identity = QStringLiteral("usb:%1:%2:%3:%4")
                                  .arg(device.vendorId, device.productId, device.serialNumber,
                                       interfaceNumber);
        return;
    }
}

void SerialPortDiscovery::checkAccess(SerialDevice &device) const
{
    const QByteArray path = QFile::encodeName(device.node);
    struct stat info = {};
    // A failed stat leaves the state as it was.
    if (::stat(path.constData(), &info) != 0)
        return;
    // With a user set, the answer comes from the mode bits; without one, access asks for the
    // process itself.
    const bool allowed = m_user ? mayReadAndWrite(info, *m_user)
                                : ::access(path.constData(), R_OK | W_OK) == 0;
    if (!allowed) {
        device.state = SerialDevice::State::NoPermission;
        device.group = groupName(info.st_gid);
    }
}

QString SerialPortDiscovery::groupName(gid_t gid) const
{
    QFile groups(inTree(QStringLiteral("/etc/group")));
    if (groups.open(QIODevice::ReadOnly)) {
        while (!groups.atEnd()) {
            // Lines of the form name:password:gid:members; a line without a numeric third field is
            // skipped.
            const QList<QByteArray> fields = groups.readLine(4096).trimmed().split(':');
            bool ok = false;
            if (fields.size() >= 3 && fields[2].toUInt(&ok) == gid && ok)
                return QString::fromUtf8(fields[0]);
        }
    }
    // The system's own lookup is used only with the real root, since a copied tree's groups need
    // not exist on the machine.
    if (m_root == QLatin1String("/")) {
        if (const group *entry = ::getgrgid(gid))
            return QString::fromLocal8Bit(entry->gr_name);
    }
    // The bare number when no name was found.
    return QString::number(gid);
}
