/*
 * Assigns the bus library's COM numbers 1 to 8 to the serial devices found, in passes of falling
 * priority that share one Assigner: its slots hold the entry placed at each number, and its used
 * flags keep each found device from being placed twice. The constructor fills the slots from
 * environment variables and hand-written [Ports] lines, then from earlier [Found] records, then
 * built-in ports at their usual number, new adapters and the rest, and lists what is left with
 * number 0. store writes the program's own choices back into [Ports] and [Found] so the next run
 * reads them as earlier records. refresh runs discovery, construction and store in that order.
 */
#include "bus/ports/PortMap.h"

#include "bus/ports/BusPortFile.h"
#include "bus/ports/SerialPortDiscovery.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Numbers run from firstCom to lastCom inclusive; numbered below has lastCom + 1 slots so a number
// indexes it directly and slot 0 stays empty.
constexpr int firstCom = 1;
constexpr int lastCom = 8;
const QString ports = QLatin1String(BusPortFile::portsSection);
const QString found = QLatin1String(BusPortFile::foundSection);

// Gives keys such as COM3 or, with suffix "Id", COM3Id; both sections of the file use the same
// keys.
QString comKey(int com, const char *suffix = "")
{
    return QStringLiteral("COM%1%2").arg(com).arg(QLatin1String(suffix));
}

// The path the library opens for a number when [Ports] says nothing: COM1 gives /dev/ttyS0, COM8
// gives /dev/ttyS7.
QString libraryDefault(int com)
{
    return QStringLiteral("/dev/ttyS%1").arg(com - 1);
}

// The number of ttyS<k>, or 0.
int builtInNumber(const SerialDevice &device)
{
    if (!device.name.startsWith(QLatin1String("ttyS")))
        return 0;
    bool ok = false;
    const int k = device.name.mid(4).toInt(&ok);
    // Only ttyS0 to ttyS7 have a usual number, one higher: ttyS2 gives 3, while ttyS8 or a name
    // like ttySA gives 0, which callers take as no usual number.
    return ok && k >= 0 && k < lastCom ? k + 1 : 0;
}

// The name an adapter is recorded under, in no particular language.
QString recordedName(const SerialDevice &device)
{
    // Built-in ports record an empty name.
    if (device.kind != SerialDevice::Kind::UsbAdapter)
        return {};
    QString name = device.product;
    // The manufacturer is prefixed unless the product already begins with it; with an empty
    // product, trimmed drops the trailing blank.
    if (!device.manufacturer.isEmpty() && !name.startsWith(device.manufacturer))
        name = (device.manufacturer + u' ' + name).trimmed();
    if (!device.serialNumber.isEmpty())
        name += QStringLiteral(" (%1)").arg(device.serialNumber);
    return name;
}

// Keeps a reference to the device list, which must outlive it; the used flags run parallel to that
// list by index.
class Assigner
{
public:
    explicit Assigner(const QList<SerialDevice> &devices) : m_devices(devices)
    {
        m_used.resize(devices.size());
    }

    std::array<std::optional<PortEntry>, lastCom + 1> numbered;

    // com must lie in 0..lastCom; the slot array is indexed unchecked.
    bool isFree(int com) const { return !numbered[size_t(com)]; }
    int lowestFree() const
    {
        for (int com = firstCom; com <= lastCom; ++com) {
            if (isFree(com))
                return com;
        }
        // 0 means every number from 1 to 8 is taken.
        return 0;
    }

    // The device a configured path names, else one made up from the path.
    SerialDevice deviceAt(const QString &path)
    {
        // canonicalFilePath is empty for a path that does not exist, hence the emptiness test
        // below, which keeps two missing paths from matching each other.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        for (qsizetype i = 0; i < m_devices.size(); ++i) {
            const SerialDevice &device = m_devices[i];
            // Devices already placed and absent ones are skipped, so a path naming a gone
            // adapter's link falls through to a device made up from the path.
            if (m_used[i] || device.state == SerialDevice::State::Absent)
                continue;
            if (path == device.node || path == device.stablePath
                || (!canonical.isEmpty()
                    && canonical == QFileInfo(device.node).canonicalFilePath())) {
                m_used[i] = true;
                return device;
            }
        }
        // Treated as a built-in port: Ready when the path exists, else Absent; its "path:"
        // identity makes PortTexts show the bare path.
        SerialDevice named;
        named.name = QFileInfo(path).fileName();
        named.node = path;
        named.kind = SerialDevice::Kind::BuiltIn;
        named.state = QFileInfo::exists(path) ? SerialDevice::State::Ready
                                              : SerialDevice::State::Absent;
        named.identity = QStringLiteral("path:") + path;
        return named;
    }

    // The device recorded under identity or path, present or as its gone stable link.
    std::optional<SerialDevice> recorded(const QString &identity, const QString &path)
    {
        // Index of an absent device matching the record, kept while a present match is still being
        // looked for.
        std::optional<qsizetype> gone;
        for (qsizetype i = 0; i < m_devices.size(); ++i) {
            const SerialDevice &device = m_devices[i];
            // A device with a serial number is only ever itself; one without is known by its
            // stable link.
            const bool same = device.identity == identity
                              || (!identity.startsWith(QLatin1String("usb:"))
                                  && !device.identity.startsWith(QLatin1String("usb:"))
                                  && device.stablePath == path);
            if (m_used[i] || !same)
                continue;
            // A present match is taken at once. An absent one only marks the device used at the
            // end, so the absent entry the caller builds takes its place and the stale link is not
            // also listed unnumbered.
            if (device.state != SerialDevice::State::Absent) {
                m_used[i] = true;
                return device;
            }
            gone = i;
        }
        // Only the last absent match is marked; an earlier one stays unused.
        if (gone)
            m_used[*gone] = true;
        return std::nullopt;
    }

    void place(int com, const SerialDevice &device, PortEntry::Source source)
    {
        PortEntry entry{com, device, source, device.openPath()};
        // A found device on the path the library would open anyway becomes Default, which store
        // does not write: ttyS0 at COM1 has /dev/ttyS0 and turns Default.
        if (source == PortEntry::Source::Found && entry.path == libraryDefault(com))
            entry.source = PortEntry::Source::Default;
        // Replaces whatever the slot held.
        numbered[size_t(com)] = entry;
    }

    // The devices not placed yet that pass the filter, in the order found.
    template<typename Filter>
    QList<SerialDevice> unplaced(Filter filter)
    {
        QList<SerialDevice> list;
        for (qsizetype i = 0; i < m_devices.size(); ++i) {
            // A device passing the filter is marked used here, before the caller places it, so no
            // later pass sees it even when the caller lists it unnumbered.
            if (!m_used[i] && filter(m_devices[i])) {
                m_used[i] = true;
                list << m_devices[i];
            }
        }
        return list;
    }

    // Marks every device with this identity used without placing it, so it takes part in no later
    // pass and gets no entry.
    void release(const QString &identity)
    {
        for (qsizetype i = 0; i < m_devices.size(); ++i) {
            if (m_devices[i].identity == identity)
                m_used[i] = true;
        }
    }

private:
    const QList<SerialDevice> &m_devices;
    QList<bool> m_used;
};

// NoPermission still counts as a port with a device behind it.
bool isBuiltInWithPort(const SerialDevice &device)
{
    return device.kind == SerialDevice::Kind::BuiltIn
           && device.state != SerialDevice::State::NoHardware
           && device.state != SerialDevice::State::Absent;
}

} // namespace

// Each pass fills only slots still free and takes only devices still unused, so an earlier pass
// always keeps a number it placed.
PortMap::PortMap(const QList<SerialDevice> &devices, const BusPortFile &file)
{
    using Source = PortEntry::Source;
    using State = SerialDevice::State;
    Assigner assign(devices);

    // What the user set wins: the environment, then lines of [Ports] the program did not write.
    for (int com = firstCom; com <= lastCom; ++com) {
        const QString variable =
            qEnvironmentVariable(("VLM_BUS_" + comKey(com)).toUtf8().constData());
        const QString line = file.value(ports, comKey(com));
        // A variable that is set wins over the file. A [Ports] line equal to the [Found] path for
        // the number was written by store, so only a differing line counts as hand-written; the
        // equal one is left to the records pass.
        if (!variable.isEmpty()) {
            m_environmentNumbers << com;
            assign.place(com, assign.deviceAt(variable), Source::Environment);
            // An adapter recorded under this number waits until the variable is gone.
            assign.release(file.value(found, comKey(com, "Id")));
        } else if (!line.isEmpty() && line != file.value(found, comKey(com))) {
            assign.place(com, assign.deviceAt(line), Source::HandWritten);
        }
    }
    // Devices assigned before keep their numbers; absent ones keep them reserved. A device the
    // user put on another number by hand is no longer the program's to place.
    QStringList placedByUser;
    // Includes identities made up from paths in the first pass.
    for (const std::optional<PortEntry> &slot : assign.numbered) {
        if (slot)
            placedByUser << slot->device.identity;
    }
    for (int com = firstCom; com <= lastCom; ++com) {
        const QString path = file.value(found, comKey(com));
        const QString identity = file.value(found, comKey(com, "Id"));
        // Skips numbers with no record, numbers already taken, and records of devices the user
        // placed elsewhere.
        if (path.isEmpty() || !assign.isFree(com) || placedByUser.contains(identity))
            continue;
        if (std::optional<SerialDevice> device = assign.recorded(identity, path)) {
            assign.place(com, *device, Source::Found);
            continue;
        }
        // The recorded device is not present: an absent adapter is built from the record so its
        // number stays reserved and shows the recorded name.
        SerialDevice absent;
        absent.name = QFileInfo(path).fileName();
        absent.node = path;
        absent.stablePath = path;
        absent.kind = SerialDevice::Kind::UsbAdapter;
        absent.state = State::Absent;
        absent.product = file.value(found, comKey(com, "Name"));
        absent.identity = identity;
        assign.place(com, absent, Source::Found);
    }
    // Built-in ports with a UART at their usual numbers.
    for (const SerialDevice &device : assign.unplaced([&](const SerialDevice &d) {
             // builtInNumber is 0 for names outside ttyS0-7, which excludes them here.
             return isBuiltInWithPort(d) && builtInNumber(d) && assign.isFree(builtInNumber(d));
         }))
        assign.place(builtInNumber(device), device, Source::Found);
    // New adapters: the lowest free number, else the number of the lowest absent adapter.
    QList<SerialDevice> unnumbered;
    for (const SerialDevice &device : assign.unplaced([](const SerialDevice &d) {
             return d.kind == SerialDevice::Kind::UsbAdapter && d.state != State::Absent;
         })) {
        // Example: all eight numbers taken and COM5 held by an absent device the program placed;
        // the new adapter takes COM5 and that absent entry drops out.
        int com = assign.lowestFree();
        for (int c = firstCom; c <= lastCom && com == 0; ++c) {
            const std::optional<PortEntry> &slot = assign.numbered[size_t(c)];
            // lowestFree gives 0 only when every slot is filled, so slot always holds an entry
            // here.
            if (slot->source == Source::Found && slot->device.state == State::Absent)
                com = c;
        }
        // With neither a free number nor an absent one to replace, the adapter is listed with
        // number 0.
        if (com)
            assign.place(com, device, Source::Found);
        else
            unnumbered << device;
    }
    // Built-in ports without a UART at their usual numbers, still free: listed, marked.
    for (const SerialDevice &device : assign.unplaced([&](const SerialDevice &d) {
             // Unlike the first built-in pass this takes NoHardware and Absent ports too, so a
             // ttyS3 without a UART shows at COM4 when nothing else took it.
             return d.kind == SerialDevice::Kind::BuiltIn && builtInNumber(d)
                    && assign.isFree(builtInNumber(d));
         }))
        assign.place(builtInNumber(device), device, Source::Found);
    // Other ports with a device behind them: the lowest free number.
    for (const SerialDevice &device : assign.unplaced([](const SerialDevice &d) {
             // Built-in ports with a UART but no usual number, such as names other than ttyS0-7.
             return isBuiltInWithPort(d);
         })) {
        if (const int com = assign.lowestFree())
            assign.place(com, device, Source::Found);
        else
            unnumbered << device;
    }
    // What is left (ports without a UART, links whose adapter has gone) is listed unnumbered.
    unnumbered << assign.unplaced([](const SerialDevice &) { return true; });

    // Walking the slots gives the entries in number order.
    for (int com = firstCom; com <= lastCom; ++com) {
        if (assign.numbered[size_t(com)])
            m_entries << *assign.numbered[size_t(com)];
    }
    for (const SerialDevice &device : unnumbered)
        m_entries << PortEntry{0, device, Source::Found, device.openPath()};
}

// The constructor reads the same BusPortFile that store then changes before save; a failed save is
// reported only through error, and the map is returned either way.
PortMap PortMap::refresh(QString *error)
{
    BusPortFile file;
    const PortMap map(SerialPortDiscovery().find(), file);
    map.store(file);
    if (!file.save() && error)
        *error = file.path() + QStringLiteral(": ") + file.error();
    return map;
}

// Numbers outside 1-8, including 0 of unnumbered entries, give null; the pointer is into
// m_entries.
const PortEntry *PortMap::entry(int com) const
{
    if (com < firstCom || com > lastCom)
        return nullptr;
    for (const PortEntry &entry : m_entries) {
        if (entry.com == com)
            return &entry;
    }
    return nullptr;
}

// Each add call appends numbers not yet listed whose entry passes its filter. Example: an adapter
// at COM3, ttyS0 at COM1 as Default, a hand-written line at COM5 gives 3, 5, 1, then 2, 4, 6, 7,
// 8.
QList<int> PortMap::searchOrder() const
{
    QList<int> order;
    const auto add = [&](auto filter) {
        for (const PortEntry &entry : m_entries) {
            if (entry.com != 0 && !order.contains(entry.com) && filter(entry))
                order << entry.com;
        }
    };
    // NoPermission entries count as usable.
    const auto usable = [](const PortEntry &entry) {
        return entry.device.state != SerialDevice::State::Absent
               && entry.device.state != SerialDevice::State::NoHardware;
    };
    add([&](const PortEntry &e) {
        return usable(e) && e.device.kind == SerialDevice::Kind::UsbAdapter;
    });
    add([&](const PortEntry &e) { return usable(e) && e.source != PortEntry::Source::Default
                                         && e.source != PortEntry::Source::Found; });
    add(usable);
    for (int com = firstCom; com <= lastCom; ++com) {
        if (!order.contains(com))
            order << com;
    }
    return order;
}

void PortMap::store(BusPortFile &file) const
{
    for (int com = firstCom; com <= lastCom; ++com) {
        if (m_environmentNumbers.contains(com))
            continue; // the variable may be set only for a while; the file's lines stay
        const PortEntry *assigned = entry(com);
        const QString before = file.value(found, comKey(com));
        // Only the program's own placements are written, except those without hardware; writing
        // the same path to both sections is what marks the [Ports] line as the program's on the
        // next run.
        if (assigned && assigned->source == PortEntry::Source::Found
            && assigned->device.state != SerialDevice::State::NoHardware) {
            file.setValue(ports, comKey(com), assigned->path);
            file.setValue(found, comKey(com), assigned->path);
            file.setValue(found, comKey(com, "Id"), assigned->device.identity);
            file.setValue(found, comKey(com, "Name"), recordedName(assigned->device));
            continue;
        }
        // No earlier record for this number: nothing of the program's to remove.
        if (before.isEmpty())
            continue;
        // The [Ports] line is cleared only while it still equals the recorded path, so a line the
        // user changed since stays.
        if (file.value(ports, comKey(com)) == before)
            file.setValue(ports, comKey(com), QString());
        file.setValue(found, comKey(com), QString());
        file.setValue(found, comKey(com, "Id"), QString());
        file.setValue(found, comKey(com, "Name"), QString());
    }
}
