#pragma once

#include "bus/ports/SerialDevice.h"

#include <QList>
#include <QString>

class BusPortFile;

// One COM number of the bus library and what stands behind it.
struct PortEntry
{
    enum class Source {
        Found,       // assigned by the program to a device it found
        HandWritten, // a line of [Ports] that the user wrote
        Environment, // VLM_BUS_COMn
        Default,     // the library's own /dev/ttyS<n-1>
    };

    int com = 0;        // 1..8; 0 when no number was free for the device
    SerialDevice device;
    Source source = Source::Found;
    QString path;       // what the library opens for the number
};

// The COM numbers 1-8 of the bus library given to the serial devices found.
//
// What the environment (VLM_BUS_COMn) and the hand-written lines of [Ports] say wins. A device
// the program assigned before keeps its number, found again by its identity even when it came
// back under another ttyUSB name; while it is unplugged its number stays reserved and it is
// listed as absent. Built-in ports with a UART keep their usual number (ttyS0 is COM1); new
// adapters take the lowest free number and, when none is free, the number of an absent one.
// Whatever the library would not open by itself is written into [Ports] with the stable
// /dev/serial/by-id path where there is one.
class PortMap
{
public:
    PortMap(const QList<SerialDevice> &found, const BusPortFile &file);

    // Discovers the devices, assigns them, writes the library's file when the assignment
    // changed; error (may be null) tells why the file could not be written.
    static PortMap refresh(QString *error = nullptr);

    // Numbered entries by number, then the devices without a number.
    const QList<PortEntry> &entries() const { return m_entries; }
    const PortEntry *entry(int com) const;
    bool contains(int com) const { return entry(com) != nullptr; }
    // The numbers to try when searching the instruments automatically: adapters first, then
    // other devices named in the settings, then built-in ports, then the rest of 1-8.
    QList<int> searchOrder() const;

    // Writes the program's own assignments into [Ports] and notes them in [Found]; removes its
    // earlier lines that no longer apply. Lines written by hand are left alone.
    void store(BusPortFile &file) const;

private:
    QList<PortEntry> m_entries;
    QList<int> m_environmentNumbers;
};
