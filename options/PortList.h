#pragma once

#include <QList>
#include <QString>

class PortMap;

// The serial ports the options dialog offers: every COM number the program knows, with the
// device behind it as a person recognises it.
namespace PortList {

struct Port
{
    qint16 number = 0;  // COM number, 1..8; 0 for a device without one
    QString text;       // "COM3 — FTDI FT232R USB UART (A50285BI)"
    QString advice;     // what to do so that the port can be used, when something is needed
    bool selectable = true;
};

// One item for each numbered port of the map, then the devices that got no number (shown,
// not selectable). A port without a UART behind it cannot be selected either.
QList<Port> fromMap(const PortMap &map);
// Finds the devices now, records new adapters' numbers for the bus library, and lists them.
QList<Port> present();
// Whether number can be chosen from ports.
bool contains(const QList<Port> &ports, qint16 number);

} // namespace PortList
