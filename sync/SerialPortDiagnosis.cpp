/*
 * Finds out why a serial port cannot be used and turns the cause into text for the user. diagnose
 * opens the configured device without blocking, maps the open error to a cause, then tests for
 * another program's exclusive hold. portUnavailableText and disconnectedAdapterText add what the
 * port map knows of the adapter.
 */
#include "sync/SerialPortDiagnosis.h"

#include "PortConfiguration.h"
#include "bus/ports/BusPortFile.h"
#include "bus/ports/PortMap.h"
#include "bus/ports/PortTexts.h"
#include "bus/ports/SerialPortDiscovery.h"
#include "text/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

SerialPortDiagnosis::Cause SerialPortDiagnosis::diagnose(uint8_t port, QString *devicePath)
{
    const QString path = QString::fromStdString(PortConfiguration::devicePath(port));
    if (devicePath)
        *devicePath = path;
    // O_NOCTTY keeps the port from becoming the program's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for the modem lines.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return Cause::NoDevice;
        case EACCES:
        case EPERM:
            return Cause::NoPermission;
        case EBUSY:
            return Cause::Busy;
        default:
            return Cause::Other;
        }
    }
    // A port another program opened exclusively (as ModemManager does) refuses a second user.
    const bool exclusive = ::ioctl(fd, TIOCEXCL) != 0 && errno == EBUSY;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return exclusive ? Cause::Busy : Cause::None;
}

QString SerialPortDiagnosis::advice(Cause cause, const QString &devicePath)
{
    switch (cause) {
    case Cause::NoDevice:
        return resString(TextId::ErrorNoDeviceAtPort).arg(devicePath);
    case Cause::NoPermission:
        return resString(TextId::ErrorPortNoPermissionDialout).arg(devicePath);
    case Cause::Busy:
        return resString(TextId::ErrorPortBusy).arg(devicePath);
    // No cause and an unknown cause both give empty advice, so the caller adds nothing after the
    // main text.
    case Cause::None:
    case Cause::Other:
        break;
    }
    return {};
}

QString portUnavailableText(int port)
{
    if (port < 1 || port > 8)
        return resString(TextId::ErrorNoSerialPort); // the automatic search found no port at all
    QString device;
    const SerialPortDiagnosis::Cause cause = SerialPortDiagnosis::diagnose(uint8_t(port), &device);
    QString advice = SerialPortDiagnosis::advice(cause, device);
    // What the program knows of the port says more: the adapter that is not plugged in, the
    // group that may open the device.
    const PortMap map(SerialPortDiscovery().find(), BusPortFile());
    // A missing device whose entry was found by the discovery gets the port map's own text.
    // Otherwise, permission advice for the device, when there is any, replaces the generic text.
    if (const PortEntry *entry = map.entry(port)) {
        if (cause == SerialPortDiagnosis::Cause::NoDevice
            && entry->source == PortEntry::Source::Found)
            advice = PortTexts::entryText(*entry);
        else if (!PortTexts::permissionAdvice(entry->device).isEmpty())
            advice = PortTexts::permissionAdvice(entry->device);
    }
    QString text = resString(TextId::ErrorPortNotAvailableStart) + QString::number(port)
                   + resString(TextId::ErrorPortNotAvailableEnd);
    if (!advice.isEmpty())
        text += QStringLiteral("\n\n") + advice;
    return text;
}

QString disconnectedAdapterText(int port)
{
    const QString path = QString::fromStdString(PortConfiguration::devicePath(uint8_t(port)));
    // Only a configured path whose device file no longer exists yields a text. The adapter is
    // named from the port map when it has an entry, and by its path otherwise.
    if (path.isEmpty() || QFileInfo::exists(path))
        return {};
    const PortMap map(SerialPortDiscovery().find(), BusPortFile());
    const PortEntry *entry = map.entry(port);
    const QString name = entry ? PortTexts::deviceName(entry->device) : path;
    return resString(TextId::ErrorAdapterDisconnected).arg(name, QStringLiteral("COM%1").arg(port));
}
