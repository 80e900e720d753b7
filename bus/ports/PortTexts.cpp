/*
 * Builds the texts that show serial devices and port entries to the user, taking the fixed words
 * from the string table. entryText joins the number, deviceName and, for a device not ready,
 * stateText with a dash.
 */
#include "bus/ports/PortTexts.h"

#include "text/StringTable.h"

namespace PortTexts {

namespace {

const QString dash = QStringLiteral(" \u2014 ");

} // namespace

QString deviceName(const SerialDevice &device)
{
    if (device.kind == SerialDevice::Kind::BuiltIn) {
        // Devices made up from a configured path carry a "path:" identity.
        if (device.identity.startsWith(QLatin1String("path:")))
            return device.node; // a device named in the settings, not found in the tree
        return QStringLiteral("%1 (/dev/%2)").arg(resString(TextId::PortBuiltIn), device.name);
    }
    // Same joining of manufacturer and product as the name recorded in [Found].
    QString name = device.product;
    if (!device.manufacturer.isEmpty() && !name.startsWith(device.manufacturer))
        name = (device.manufacturer + u' ' + name).trimmed();
    // Without product or manufacturer, the vendor and product ids fill the table text, or the tty
    // name when no vendor id is known.
    if (name.isEmpty())
        name = device.vendorId.isEmpty() ? device.name
                                         : resString(TextId::PortUsbAdapter).arg(device.vendorId,
                                                                device.productId);
    if (!device.serialNumber.isEmpty())
        name += QStringLiteral(" (%1)").arg(device.serialNumber);
    return name;
}

QString stateText(const SerialDevice &device)
{
    switch (device.state) {
    case SerialDevice::State::Ready:
        return resString(TextId::PortReady);
    case SerialDevice::State::Absent:
        return resString(TextId::PortNotPluggedIn);
    case SerialDevice::State::NoHardware:
        return resString(TextId::PortNoDevice);
    case SerialDevice::State::NoPermission:
        return resString(TextId::PortNoPermission).arg(device.group);
    }
    // Reached only for a value outside the listed states.
    return {};
}

QString entryText(const PortEntry &entry)
{
    // Number 0 shows the table text for no free number instead of COM0.
    QString text = (entry.com ? QStringLiteral("COM%1").arg(entry.com)
                              : resString(TextId::PortNoComNumberFree))
                   + dash + deviceName(entry.device);
    if (entry.source == PortEntry::Source::Environment)
        text += QStringLiteral(" (%1)").arg(
            resString(TextId::PortSetBy).arg(QStringLiteral("VLM_BUS_COM%1").arg(entry.com)));
    if (entry.device.state != SerialDevice::State::Ready)
        text += dash + stateText(entry.device);
    return text;
}

QString permissionAdvice(const SerialDevice &device)
{
    if (device.state != SerialDevice::State::NoPermission)
        return {};
    return resString(TextId::ErrorPortNoPermissionGroup).arg(device.node, device.group);
}

} // namespace PortTexts
