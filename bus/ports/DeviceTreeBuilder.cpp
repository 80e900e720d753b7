/*
 * Builds a fake sysfs and dev tree under m_root out of small attribute files and symbolic links,
 * with path prefixing the root to each absolute-looking path. plug lays out one USB adapter's
 * device folder, interface, driver folder, tty folder and class entry, then the device node and
 * the stable by-id link; unplug removes them again. addBuiltIn and addConsole add ports without
 * USB, and setAccess gives a plain-file node a group and mode and enters that group in the tree's
 * group file.
 */
#include "bus/ports/DeviceTreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every adapter's socket folder goes below this one fixed controller path.
const QString usbBus = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/");

QString underscored(QString text)
{
    // For example, "Serial Adapter" becomes "Serial_Adapter", so names fit into stableName's
    // pattern.
    return text.replace(u' ', u'_');
}

} // namespace

DeviceTreeBuilder::DeviceTreeBuilder(QString root)
    : m_root(std::move(root))
{
    QDir().mkpath(path(QStringLiteral("/sys/class/tty")));
    QDir().mkpath(path(QStringLiteral("/dev")));
}

void DeviceTreeBuilder::link(const QString &linkPath, const QString &targetPath) const
{
    const QString folder = QFileInfo(linkPath).absolutePath();
    QDir().mkpath(folder);
    // Any previous link is removed first, since symlink refuses an existing name; plugging again
    // thus replaces it.
    QFile::remove(linkPath);
    // Targets inside the root become relative to the link's folder, so the tree still resolves
    // after the root is moved; outside targets, such as a pseudo-terminal, stay absolute.
    const QString target = targetPath.startsWith(m_root)
                               ? QDir(folder).relativeFilePath(targetPath)
                               : targetPath;
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData())
        != 0)
        qWarning("cannot link %s", qPrintable(linkPath));
}

void DeviceTreeBuilder::write(const QString &file, const QByteArray &content) const
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // Each file gets a trailing newline; a failure is only warned about, and building goes on.
    if (!out.open(QIODevice::WriteOnly) || out.write(content + '\n') < 0)
        qWarning("cannot write %s", qPrintable(file));
}

void DeviceTreeBuilder::addClassEntry(const QString &tty, const QString &ttyFolder) const
{
    link(path(QStringLiteral("/sys/class/tty/")) + tty, ttyFolder);
}

QString DeviceTreeBuilder::node(const QString &tty) const
{
    return path(QStringLiteral("/dev/")) + tty;
}

QString DeviceTreeBuilder::stableName(const UsbAdapter &adapter)
{
    // For example, manufacturer "Acme Corp", product "USB Serial" and serial "A1" on ttyUSB0 give
    // "usb-Acme_Corp_USB_Serial_A1-if00-port0"; without a serial number, on ttyACM0, the result is
    // "usb-Acme_Corp_USB_Serial-if00". The serial number itself is not underscored.
    QString name = QStringLiteral("usb-%1_%2").arg(underscored(adapter.manufacturer),
                                                   underscored(adapter.product));
    if (!adapter.serialNumber.isEmpty())
        name += u'_' + adapter.serialNumber;
    name += QStringLiteral("-if00");
    if (adapter.tty.startsWith(QLatin1String("ttyUSB")))
        name += QStringLiteral("-port0");
    return name;
}

QString DeviceTreeBuilder::plug(const UsbAdapter &adapter, const QString &nodeTarget)
{
    const QString device = path(usbBus) + adapter.usbPort;
    write(device + QStringLiteral("/idVendor"), adapter.vendorId.toUtf8());
    write(device + QStringLiteral("/idProduct"), adapter.productId.toUtf8());
    write(device + QStringLiteral("/manufacturer"), adapter.manufacturer.toUtf8());
    write(device + QStringLiteral("/product"), adapter.product.toUtf8());
    if (!adapter.serialNumber.isEmpty())
        write(device + QStringLiteral("/serial"), adapter.serialNumber.toUtf8());
    // The interface folder sits inside the device folder and is named after the socket with ":1.0"
    // appended.
    const QString interface = device + u'/' + adapter.usbPort + QStringLiteral(":1.0");
    write(interface + QStringLiteral("/bInterfaceNumber"), "00");
    const QString driver = path(QStringLiteral("/sys/bus/usb/drivers/")) + adapter.driver;
    QDir().mkpath(driver);

    // A converter has a port device of its own between interface and tty; CDC-ACM has not.
    const bool converter = adapter.tty.startsWith(QLatin1String("ttyUSB"));
    const QString parent = converter ? interface + u'/' + adapter.tty : interface;
    const QString ttyFolder = parent + QStringLiteral("/tty/") + adapter.tty;
    write(ttyFolder + QStringLiteral("/dev"), "188:0");
    link(ttyFolder + QStringLiteral("/device"), parent);
    link(parent + QStringLiteral("/driver"), driver);
    addClassEntry(adapter.tty, ttyFolder);

    // Only a plain-file node gets group and mode here; a linked node keeps whatever its target
    // has.
    if (nodeTarget.isEmpty()) {
        write(node(adapter.tty), {});
        setAccess(adapter.tty, QStringLiteral("dialout"), 20, 0660);
    } else {
        link(node(adapter.tty), nodeTarget);
    }
    const QString stable = path(QStringLiteral("/dev/serial/by-id/")) + stableName(adapter);
    link(stable, node(adapter.tty));
    return stable;
}

void DeviceTreeBuilder::unplug(const UsbAdapter &adapter, bool keepStableLink)
{
    // The tty folder lies inside the socket folder, so this one removal takes the device,
    // interface and tty with it; the driver folder stays.
    QDir(path(usbBus) + adapter.usbPort).removeRecursively();
    QFile::remove(path(QStringLiteral("/sys/class/tty/")) + adapter.tty);
    QFile::remove(node(adapter.tty));
    if (!keepStableLink)
        QFile::remove(path(QStringLiteral("/dev/serial/by-id/")) + stableName(adapter));
}

void DeviceTreeBuilder::addBuiltIn(const QString &tty, bool withUart)
{
    const QString platform = path(QStringLiteral("/sys/devices/platform/serial8250"));
    const QString ttyFolder = platform + QStringLiteral("/tty/") + tty;
    // The serial core's port type: 0 is "unknown", no UART answered at that address.
    write(ttyFolder + QStringLiteral("/type"), withUart ? "4" : "0");
    write(ttyFolder + QStringLiteral("/dev"), "4:64");
    link(ttyFolder + QStringLiteral("/device"), platform);
    const QString driver = path(QStringLiteral("/sys/bus/platform/drivers/serial8250"));
    QDir().mkpath(driver);
    link(platform + QStringLiteral("/driver"), driver);
    addClassEntry(tty, ttyFolder);
    write(node(tty), {});
    setAccess(tty, QStringLiteral("dialout"), 20, 0660);
}

void DeviceTreeBuilder::addConsole(const QString &tty)
{
    // Unlike plug and addBuiltIn, this writes no device link and no driver, and the node keeps its
    // default access.
    const QString ttyFolder = path(QStringLiteral("/sys/devices/virtual/tty/")) + tty;
    write(ttyFolder + QStringLiteral("/dev"), "4:0");
    addClassEntry(tty, ttyFolder);
    write(node(tty), {});
}

void DeviceTreeBuilder::setAccess(const QString &tty, const QString &group, gid_t gid,
                                  mode_t mode)
{
    const QString groups = path(QStringLiteral("/etc/group"));
    QFile file(groups);
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    file.close();
    const QByteArray line = group.toUtf8() + ":x:" + QByteArray::number(gid) + ':';
    // The group line is added only when no line already begins with it, checked at the file's
    // start and after each newline; the existing content is kept, trimmed.
    if (!content.contains('\n' + line) && !content.startsWith(line))
        write(groups, content.trimmed().isEmpty() ? line : content.trimmed() + '\n' + line);
    const QByteArray nodePath = QFile::encodeName(node(tty));
    // chmod always runs; chown to root and the group is tried only when the process runs as root.
    if (::chmod(nodePath.constData(), mode) != 0 || (::getuid() == 0
                                                     && ::chown(nodePath.constData(), 0, gid) != 0))
        qWarning("cannot set access of %s", nodePath.constData());
}
