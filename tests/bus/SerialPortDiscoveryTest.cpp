/*
 * Builds fake machine trees of plain files with DeviceTreeBuilder under a temporary directory,
 * then checks what SerialPortDiscovery finds in them: order, kind, state and display names. It
 * also checks the COM numbers 1 to 8 that PortMap hands out and keeps across moves and unplugs,
 * and how BusPortFile records them in the ini file beside the user's own lines. Each test gets a
 * fresh directory, tree and config path from init(). refresh() repeats one find, assign, store and
 * save run, so a test can call it twice to see what persists. Hand-written lines, VLM_BUS_COM
 * variables, damaged trees and nonsense files are also covered.
 */
#include "bus/ports/BusPortFile.h"
#include "bus/ports/DeviceTreeBuilder.h"
#include "bus/ports/PortMap.h"
#include "bus/ports/PortTexts.h"
#include "bus/ports/SerialPortDiscovery.h"
#include "text/StringTable.h"
#include "support/SerialAdapters.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

using Adapter = DeviceTreeBuilder::UsbAdapter;

// The assertions below rely on this adapter showing up as ttyUSB0 with vendor 0403, product 6001
// and serial A50285BI, on USB socket 1-2.
const Adapter &ftdiA = SerialAdapters::ftdi;
// Fields run tty, vendor id, product id, manufacturer, product, serial, driver and USB socket. It
// shares ftdiA's vendor but differs in product and serial, so the two must still get separate
// numbers.
const Adapter ftdiB{QStringLiteral("ttyUSB1"), QStringLiteral("0403"), QStringLiteral("6015"),
                    QStringLiteral("FTDI"), QStringLiteral("FT230X Basic UART"),
                    QStringLiteral("DK0AB3CD"), QStringLiteral("ftdi_sio"), QStringLiteral("1-3")};
// Its tty name sorts before every ttyUSB name, which is why it is listed first and receives COM1
// on a first run.
const Adapter acm{QStringLiteral("ttyACM0"), QStringLiteral("0483"), QStringLiteral("5740"),
                  QStringLiteral("STMicroelectronics"), QStringLiteral("Virtual COM Port"),
                  QStringLiteral("3677385B3231"), QStringLiteral("cdc_acm"),
                  QStringLiteral("1-4")};
// No serial number, and its node belongs to a group this user is not in.
const Adapter prolific{QStringLiteral("ttyUSB2"), QStringLiteral("067b"), QStringLiteral("2303"),
                       QStringLiteral("Prolific Technology Inc."),
                       QStringLiteral("USB-Serial Controller"), QString(),
                       QStringLiteral("pl2303"), QStringLiteral("2-1")};

// The test user is made a member of this group in discovery(). prolific's node is given group 10
// instead, so only that adapter is refused.
const gid_t dialout = 20;

// Takes the adapter by value so the shared constant is untouched. Only the tty name and USB socket
// change; vendor, product and serial stay as they were.
Adapter movedTo(Adapter adapter, const QString &tty, const QString &usbPort)
{
    adapter.tty = tty;
    adapter.usbPort = usbPort;
    return adapter;
}

// A file that cannot be opened reads as an empty string, so comparisons against a missing file
// fail at the QCOMPARE rather than here.
QString readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// Replaces the whole content. A file that cannot be opened for writing is recorded as a test
// failure.
void writeAll(const QString &file, const QByteArray &content)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
}

} // namespace

// The serial devices of a machine read from a device tree of plain files, their names, the
// COM numbers given to them and the bus library's file that records the numbers.
class SerialPortDiscoveryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Rebuilt in init() for every test, so no plugged adapter or access change leaks between
    // tests.
    std::unique_ptr<DeviceTreeBuilder> tree;
    QString root;
    // Sits in a config subfolder that the tests do not always create; tests that only call
    // refresh() still read the file back afterwards.
    QString configFile;

    SerialPortDiscovery discovery() const
    {
        SerialPortDiscovery found(root);
        // A user in dialout, as the README asks; without root the tree's nodes are the user's.
        found.setUser({::getuid() == 0 ? 1000 : ::getuid(), {1000, dialout}});
        return found;
    }

    // One run as the program does it: find, assign, record.
    PortMap refresh() const
    {
        // The file is loaded before the map is built so numbers recorded by an earlier run are
        // kept. store() then writes the map into the same object, and save() puts it on disk.
        BusPortFile file(configFile);
        PortMap map(discovery().find(), file);
        map.store(file);
        // A failed save only warns, so a test can go on to inspect the file itself.
        if (!file.save())
            qWarning("%s", qPrintable(file.error()));
        return map;
    }

    // The by-id link path the tree builder creates for an adapter, under the given root.
    static QString stable(const QString &rootFolder, const Adapter &adapter)
    {
        return rootFolder + QStringLiteral("/dev/serial/by-id/")
               + DeviceTreeBuilder::stableName(adapter);
    }

    // The machine of the issue: two FTDI adapters, a CDC-ACM device, two ttyS without a UART
    // and an adapter this user may not open; and a console that is no serial port.
    void buildOffice()
    {
        // Plugging order does not decide the COM numbers; the discovery order (ttyACM0, then the
        // ttyUSB names) does.
        tree->plug(ftdiA);
        tree->plug(ftdiB);
        tree->plug(acm);
        tree->plug(prolific);
        // Group uucp with id 10 and mode 0660. Only root can hand the node to another group, so
        // without root ttyUSB2 stays the user's and Ready.
        tree->setAccess(prolific.tty, QStringLiteral("uucp"), 10, 0660);
        tree->addBuiltIn(QStringLiteral("ttyS0"), false);
        tree->addBuiltIn(QStringLiteral("ttyS1"), false);
        // A console node the discovery must leave out of its list.
        tree->addConsole(QStringLiteral("tty1"));
    }

private slots:
    // Fixes the language so every text compared below is English.
    void initTestCase() { StringTable::setLanguage(QStringLiteral("en")); }

    void init()
    {
        // Clears overrides for COM1 to COM8 so a variable from the shell, or from a test that
        // failed before unsetting it, cannot change assignments.
        for (int com = 1; com <= 8; ++com)
            qunsetenv(QStringLiteral("VLM_BUS_COM%1").arg(com).toUtf8().constData());
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its files along
        // with it.
        dir = std::make_unique<QTemporaryDir>();
        root = dir->filePath(QStringLiteral("machine"));
        configFile = dir->filePath(QStringLiteral("config/vlm_bus.ini"));
        // The builder's root folder exists from here on; the "nothing" case of badTrees deletes it
        // again.
        tree = std::make_unique<DeviceTreeBuilder>(root);
    }

    void findsAdaptersWithTheirNames()
    {
        buildOffice();
        const QList<SerialDevice> devices = discovery().find();
        QStringList names;
        for (const SerialDevice &device : devices)
            names << device.name;
        // Adapters first, then the built-in ports; the console is no serial port.
        QCOMPARE(names, QStringList({"ttyACM0", "ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyS0",
                                     "ttyS1"}));
        // Index 1 is ttyUSB0, meaning ftdiA, per the order just checked.
        const SerialDevice &a = devices[1];
        QCOMPARE(a.kind, SerialDevice::Kind::UsbAdapter);
        QCOMPARE(a.state, SerialDevice::State::Ready);
        QCOMPARE(a.vendorId, QStringLiteral("0403"));
        QCOMPARE(a.productId, QStringLiteral("6001"));
        QCOMPARE(a.driver, QStringLiteral("ftdi_sio"));
        QCOMPARE(a.node, root + QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(a.stablePath, stable(root, ftdiA));
        // The node is /dev/ttyUSB0, but opening goes through the by-id link, which survives the
        // adapter coming back under another tty name.
        QCOMPARE(a.openPath(), stable(root, ftdiA)); // the stable link is what gets opened
        // Shown as manufacturer, product and the serial in parentheses.
        QCOMPARE(PortTexts::deviceName(a), QStringLiteral("FTDI FT232R USB UART (A50285BI)"));
        QCOMPARE(PortTexts::deviceName(devices[0]),
                 QStringLiteral("STMicroelectronics Virtual COM Port (3677385B3231)"));
        QCOMPARE(devices[0].driver, QStringLiteral("cdc_acm"));
        // prolific has no serial, so its name has no parentheses.
        QCOMPARE(PortTexts::deviceName(devices[3]),
                 QStringLiteral("Prolific Technology Inc. USB-Serial Controller"));
        QCOMPARE(devices[4].kind, SerialDevice::Kind::BuiltIn);
        QCOMPARE(devices[4].state, SerialDevice::State::NoHardware);
        // Built-in names show the plain /dev path without the root prefix, unlike the permission
        // advice below.
        QCOMPARE(PortTexts::deviceName(devices[4]),
                 QStringLiteral("Built-in serial port (/dev/ttyS0)"));
    }

    void permissionNamesTheGroup()
    {
        // Handing a node to group uucp needs root, so the whole check is skipped otherwise.
        if (::getuid() != 0)
            QSKIP("giving a device node another group needs root");
        buildOffice();
        const QList<SerialDevice> devices = discovery().find();
        // Index 3 is ttyUSB2, the node given to uucp in buildOffice().
        const SerialDevice &denied = devices[3];
        QCOMPARE(denied.name, QStringLiteral("ttyUSB2"));
        QCOMPARE(denied.state, SerialDevice::State::NoPermission);
        QCOMPARE(denied.group, QStringLiteral("uucp"));
        // The advice names the full node path under the root and the group that owns it.
        QCOMPARE(PortTexts::permissionAdvice(denied),
                 QStringLiteral("You may not use %1/dev/ttyUSB2. Add your user to the group uucp "
                                "(sudo adduser $USER uucp), then log out and in again.")
                     .arg(root));
        // A device that is Ready gets no advice at all.
        QVERIFY(PortTexts::permissionAdvice(devices[1]).isEmpty());
        // Root may open anything.
        SerialPortDiscovery asRoot(root);
        // uid 0 with no groups at all still opens the uucp-owned node.
        asRoot.setUser({0, {}});
        QCOMPARE(asRoot.find()[3].state, SerialDevice::State::Ready);
    }

    void assignsNumbersAndWritesThem()
    {
        buildOffice();
        writeAll(dir->filePath(QStringLiteral("placeholder")), "");
        // Start from an existing file with a comment and another section to prove the store keeps
        // them.
        QDir().mkpath(QFileInfo(configFile).absolutePath());
        writeAll(configFile, "; my notes\n[Debug]\nLevel=2\n");
        const PortMap map = refresh();

        QStringList texts;
        for (const PortEntry &entry : map.entries())
            texts << PortTexts::entryText(entry);
        // The denial suffix appears only under root, since only root could give ttyUSB2 to uucp.
        const QString denied = ::getuid() == 0
                                   ? QStringLiteral(" \u2014 no permission (group uucp)")
                                   : QString();
        // Numbers follow discovery order: ttyACM0 COM1, ttyUSB0 COM2, ttyUSB1 COM3, ttyUSB2 COM4.
        // The two ttyS ports without hardware are listed with no number, even though COM5 to COM8
        // are unused.
        QCOMPARE(texts, QStringList({
            "COM1 \u2014 STMicroelectronics Virtual COM Port (3677385B3231)",
            "COM2 \u2014 FTDI FT232R USB UART (A50285BI)",
            "COM3 \u2014 FTDI FT230X Basic UART (DK0AB3CD)",
            "COM4 \u2014 Prolific Technology Inc. USB-Serial Controller" + denied,
            "no COM number free \u2014 Built-in serial port (/dev/ttyS0) \u2014 no port behind "
            "this device",
            "no COM number free \u2014 Built-in serial port (/dev/ttyS1) \u2014 no port behind "
            "this device"}));
        // Only the first four are compared; the rest of the search order is not pinned here.
        QCOMPARE(map.searchOrder().mid(0, 4), QList<int>({1, 2, 3, 4}));

        // What the bus library reads: the stable paths in [Ports]; the notes and other
        // sections stay as they were.
        const BusPortFile file(configFile);
        // [Ports] maps each number to the adapter's stable by-id path, not to its ttyUSB node.
        QCOMPARE(file.value("Ports", "COM2"), stable(root, ftdiA));
        QCOMPARE(file.value("Ports", "COM3"), stable(root, ftdiB));
        QCOMPARE(file.value("Ports", "COM1"), stable(root, acm));
        QCOMPARE(file.value("Ports", "COM4"), stable(root, prolific));
        QCOMPARE(file.value("Found", "COM2Name"),
                 QStringLiteral("FTDI FT232R USB UART (A50285BI)"));
        // [Found] keeps a display name and an identity string per number, next to the path in
        // [Ports].
        QCOMPARE(file.value("Found", "COM2Id"), QStringLiteral("usb:0403:6001:A50285BI:00"));
        // Numbers with no device are not written.
        QVERIFY(file.value("Ports", "COM5").isEmpty());
        const QString text = readAll(configFile);
        // The user's text stays at the head of the file, untouched.
        QVERIFY(text.startsWith(QStringLiteral("; my notes\n[Debug]\nLevel=2\n")));

        // A second run changes nothing.
        refresh();
        // The second run compares byte for byte: same numbers, same order, no rewrite drift.
        QCOMPARE(readAll(configFile), text);
    }

    void movedAdapterKeepsItsNumber()
    {
        buildOffice();
        // First run: ftdiA receives COM2.
        refresh();
        // Plugged into another socket it comes back as another ttyUSB.
        tree->unplug(ftdiA);
        const Adapter moved = movedTo(ftdiA, QStringLiteral("ttyUSB7"), QStringLiteral("3-1"));
        tree->plug(moved);
        const PortMap map = refresh();
        // entry() returns null for a number without an entry, hence the QVERIFY before
        // dereferencing.
        const PortEntry *com2 = map.entry(2);
        QVERIFY(com2);
        QCOMPARE(com2->device.name, QStringLiteral("ttyUSB7"));
        QCOMPARE(com2->device.state, SerialDevice::State::Ready);
        QCOMPARE(com2->path, stable(root, moved));
        QCOMPARE(BusPortFile(configFile).value("Ports", "COM2"), stable(root, moved));
        // The other adapter of the same vendor is not disturbed by the move.
        QCOMPARE(map.entry(3)->device.name, QStringLiteral("ttyUSB1"));
    }

    void pulledAdapterIsListedAbsentAndKeepsItsNumber_data()
    {
        QTest::addColumn<bool>("linkLeftBehind"); // udev has not removed the stable link yet
        QTest::newRow("link removed") << false;
        QTest::newRow("link whose target vanished") << true;
    }
    // Runs twice: once with the by-id link deleted, once with the link still present but its
    // target gone.
    void pulledAdapterIsListedAbsentAndKeepsItsNumber()
    {
        QFETCH(bool, linkLeftBehind);
        buildOffice();
        // First run: ftdiB receives COM3.
        refresh();
        tree->unplug(ftdiB, linkLeftBehind);
        // A serial-less adapter on the same tty name and USB socket that ftdiB used.
        const Adapter newcomer{QStringLiteral("ttyUSB1"), QStringLiteral("1a86"),
                               QStringLiteral("7523"), QStringLiteral("QinHeng"),
                               QStringLiteral("CH340 serial converter"), QString(),
                               QStringLiteral("ch341"), QStringLiteral("1-3")};
        tree->plug(newcomer); // a new adapter takes the old one's ttyUSB name, not its number
        const PortMap map = refresh();
        const PortEntry *com3 = map.entry(3);
        QVERIFY(com3);
        // COM3 stays reserved for ftdiB while it is gone; the entry is kept and marked Absent.
        QCOMPARE(com3->device.state, SerialDevice::State::Absent);
        QCOMPARE(
            PortTexts::entryText(*com3),
            QStringLiteral("COM3 \u2014 FTDI FT230X Basic UART (DK0AB3CD) \u2014 not plugged in"));
        // COM1 to COM4 are taken, so the newcomer receives COM5 even though it reuses the ttyUSB1
        // name.
        QCOMPARE(map.entry(5)->device.name, QStringLiteral("ttyUSB1"));
        // An absent device is not in the first four places of the search order.
        QVERIFY(!map.searchOrder().mid(0, 4).contains(3));
        const BusPortFile file(configFile);
        // The absent adapter's record is kept on disk, so its number survives until it returns.
        QCOMPARE(file.value("Ports", "COM3"), stable(root, ftdiB));
        QCOMPARE(file.value("Ports", "COM5"), stable(root, newcomer));
        // Plugged in again, it is where it was.
        tree->unplug(newcomer);
        tree->plug(ftdiB);
        QCOMPARE(refresh().entry(3)->device.state, SerialDevice::State::Ready);
    }

    void handWrittenLinesAndTheEnvironmentWin()
    {
        buildOffice();
        refresh();
        // After one run the file holds the program's own [Ports] lines, which are then edited as a
        // user would.
        QString text = readAll(configFile);
        // The user moves the CDC-ACM device to COM6 by hand and names a device that is gone.
        const QString line = QStringLiteral("COM1=") + stable(root, acm); // [Ports] comes first
        // Replaces the COM1 line with COM6 for the same device, and adds COM7 naming a node that
        // does not exist in the tree.
        text.replace(text.indexOf(line), line.size(),
                     QStringLiteral("COM6=") + stable(root, acm) + QStringLiteral("\nCOM7=")
                         + root + QStringLiteral("/dev/ttyUSB9"));
        writeAll(configFile, text.toUtf8());
        // The override applies to this refresh() only and is removed right after it, so init() and
        // later tests are unaffected.
        qputenv("VLM_BUS_COM2", "/dev/pts/77");
        const PortMap map = refresh();
        qunsetenv("VLM_BUS_COM2");

        // The edited line is kept as hand-written: ttyACM0 stays on COM6.
        QCOMPARE(map.entry(6)->source, PortEntry::Source::HandWritten);
        QCOMPARE(map.entry(6)->device.name, QStringLiteral("ttyACM0"));
        // A hand-written path to a missing node is kept as an Absent entry instead of being
        // dropped.
        QCOMPARE(map.entry(7)->device.state, SerialDevice::State::Absent);
        QCOMPARE(PortTexts::entryText(*map.entry(7)),
                 "COM7 \u2014 " + root + "/dev/ttyUSB9 \u2014 not plugged in");
        // The environment beats the recorded ftdiA for COM2 during this run.
        QCOMPARE(map.entry(2)->source, PortEntry::Source::Environment);
        QVERIFY(PortTexts::entryText(*map.entry(2))
                    .startsWith(QStringLiteral("COM2 \u2014 /dev/pts/77 (set by VLM_BUS_COM2)")));
        const BusPortFile file(configFile);
        QCOMPARE(file.value("Ports", "COM6"), stable(root, acm));
        QCOMPARE(file.value("Ports", "COM7"), root + QStringLiteral("/dev/ttyUSB9"));
        // The variable is for this run only: COM2's adapter stays recorded.
        QCOMPARE(file.value("Ports", "COM2"), stable(root, ftdiA));
        // COM1 was the program's own line and is free again: the CDC-ACM device lives on COM6.
        QVERIFY(file.value("Ports", "COM1").isEmpty());
        QVERIFY(file.value("Found", "COM1").isEmpty());
    }

    // No buildOffice() here: one built-in with hardware, one without, and ftdiA.
    void builtInPortsKeepTheirNumbers()
    {
        tree->addBuiltIn(QStringLiteral("ttyS0"), true);
        tree->addBuiltIn(QStringLiteral("ttyS1"), false);
        tree->plug(ftdiA);
        const PortMap map = refresh();
        QCOMPARE(map.entry(1)->device.name, QStringLiteral("ttyS0"));
        QCOMPARE(map.entry(2)->device.name, QStringLiteral("ttyUSB0"));
        QCOMPARE(map.searchOrder().mid(0, 2), QList<int>({2, 1})); // the adapter first
        // Numbers outside 1 to 8 never hold an entry.
        QVERIFY(!map.contains(9));
        QVERIFY(!map.contains(0));
    }

    void badTrees_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("no tree at all") << "nothing";
        QTest::newRow("tty class without devices") << "empty class";
        QTest::newRow("device link pointing nowhere") << "dangling device";
        QTest::newRow("link loop") << "loop";
        QTest::newRow("usb device without attributes") << "no attributes";
        QTest::newRow("attribute holding garbage") << "garbage";
        QTest::newRow("stable link to nothing known") << "foreign link";
        QTest::newRow("mapping file of nonsense") << "bad file";
        QTest::newRow("more adapters than numbers") << "ten adapters";
    }
    // Each damage value sets up one broken case, then every case must keep the same rules. Numbers
    // range from 0 to 8, where 0 means none, and no number is used twice. Every entry has a text,
    // and the search order is exactly the numbers 1 to 8. No path is saved for an unused number
    // unless the nonsense file left it there. The "empty class" case needs no setup and uses the
    // tree as init() left it.
    void badTrees()
    {
        QFETCH(QString, damage);
        // Removes the machine root entirely, so the discovery finds no tree at all.
        if (damage == QLatin1String("nothing"))
            QDir(root).removeRecursively();
        if (damage == QLatin1String("dangling device")) {
            tree->plug(ftdiA);
            // Deleting the device directory leaves the tty class link of ftdiA pointing nowhere.
            QDir(root + QStringLiteral("/sys/devices/pci0000:00")).removeRecursively();
        }
        if (damage == QLatin1String("loop")) {
            // ttyX links to itself, and ttyY/device links to its own path, so resolving either
            // loops.
            QFile::link(root + QStringLiteral("/sys/class/tty/ttyX"),
                        root + QStringLiteral("/sys/class/tty/ttyX"));
            QDir().mkpath(root + QStringLiteral("/sys/class/tty/ttyY"));
            QFile::link(QStringLiteral("../ttyY/device"),
                        root + QStringLiteral("/sys/class/tty/ttyY/device"));
        }
        if (damage == QLatin1String("no attributes") || damage == QLatin1String("garbage")) {
            tree->plug(ftdiA);
            // The USB device folder of ftdiA's socket 1-2.
            const QString usb = root
                                + QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2");
            for (const char *name :
                 {"idVendor", "idProduct", "manufacturer", "product", "serial"}) {
                QFile::remove(usb + u'/' + QLatin1String(name));
                if (damage == QLatin1String("garbage"))
                    writeAll(usb + u'/' + QLatin1String(name), QByteArray(100000, '\xff'));
            }
        }
        if (damage == QLatin1String("foreign link")) {
            // A stable link to /dev/null that matches no tty in the class tree.
            QDir().mkpath(root + QStringLiteral("/dev/serial/by-id"));
            QFile::link(QStringLiteral("/dev/null"),
                        root + QStringLiteral("/dev/serial/by-id/usb-Odd_Thing-if00"));
        }
        if (damage == QLatin1String("bad file")) {
            tree->plug(ftdiA);
            QDir().mkpath(QFileInfo(configFile).absolutePath());
            // Out-of-range numbers, a key without a value, an empty key, and [Found] lines with no
            // [Ports] counterpart. COM8 is recorded only in [Found], with an identity whose device
            // is not present.
            writeAll(configFile, "[Ports]\nCOM0=/dev/ttyUSB0\nCOM9=/dev/ttyUSB0\nCOM-1=x\n"
                                 "COM3\n=/dev/x\nCOM12=/dev/y\n[Found]\nCOM4=\nCOM5Id=usb:1\n"
                                 "COM8=/nowhere/at/all\nCOM8Id=usb:ffff:ffff:gone:00\n");
        }
        if (damage == QLatin1String("ten adapters")) {
            // Ten adapters, ttyUSB0 to ttyUSB9 with serials SN0 to SN9 on sockets 1-1 to 1-10, for
            // only eight numbers.
            for (int i = 0; i < 10; ++i) {
                Adapter adapter = ftdiA;
                adapter.tty = QStringLiteral("ttyUSB%1").arg(i);
                adapter.serialNumber = QStringLiteral("SN%1").arg(i);
                adapter.usbPort = QStringLiteral("1-%1").arg(i + 1);
                tree->plug(adapter);
            }
        }

        const PortMap map = refresh();
        QSet<int> numbers;
        for (const PortEntry &entry : map.entries()) {
            // 0 is allowed here because it marks a device that got no number.
            QVERIFY2(entry.com >= 0 && entry.com <= 8, qPrintable(QString::number(entry.com)));
            if (entry.com) {
                QVERIFY(!numbers.contains(entry.com));
                numbers << entry.com;
            }
            QVERIFY(!PortTexts::entryText(entry).isEmpty());
        }
        for (const int com : map.searchOrder())
            QVERIFY(com >= 1 && com <= 8);
        // Damage never shrinks or pads the search order: it always lists eight numbers.
        QCOMPARE(map.searchOrder().size(), 8);
        const BusPortFile file(configFile);
        for (int com = 1; com <= 8; ++com) {
            const QString path = file.value("Ports", QStringLiteral("COM%1").arg(com));
            // A number without an entry must not be saved, except where leftovers of the nonsense
            // file may stay.
            if (map.entry(com) == nullptr)
                QVERIFY(path.isEmpty() || damage == QLatin1String("bad file"));
        }
        if (damage == QLatin1String("no attributes") || damage == QLatin1String("garbage")) {
            // Damaged attributes still yield one USB adapter entry rather than a failure or a
            // skipped device.
            QCOMPARE(map.entries().size(), 1);
            QCOMPARE(map.entries()[0].device.kind, SerialDevice::Kind::UsbAdapter);
            QVERIFY(PortTexts::deviceName(map.entries()[0].device).size() < 1000);
        }
        if (damage == QLatin1String("bad file")) {
            // The adapter found and the one recorded but gone, each on a number of 1-8.
            QCOMPARE(map.entry(8)->device.state, SerialDevice::State::Absent);
            QCOMPARE(map.entry(1)->device.name, QStringLiteral("ttyUSB0"));
        }
        if (damage == QLatin1String("ten adapters")) {
            // Eight adapters get COM1 to COM8; the remaining two are still listed.
            QCOMPARE(numbers.size(), 8);
            QCOMPARE(map.entries().size(), 10);
            // The last listed adapter is one of the two left with number 0.
            QCOMPARE(map.entries()[9].com, 0);
            QVERIFY(PortTexts::entryText(map.entries()[9]).startsWith("no COM number free"));
        }
        if (damage == QLatin1String("dangling device") || damage == QLatin1String("loop")
            || damage == QLatin1String("nothing") || damage == QLatin1String("empty class")) {
            // None of these trees yields any device.
            QVERIFY(map.entries().isEmpty());
        }
    }

    void unreadableFileIsNeverOverwritten()
    {
        // Without root, the permission bits set below actually take effect.
        RUN_AS_UNPRIVILEGED_USER();
        tree->plug(ftdiA);
        QDir().mkpath(QFileInfo(configFile).absolutePath());
        writeAll(configFile, "[Ports]\nCOM1=/dev/mine\n");
        // Write permission only, so the file exists but cannot be read.
        QFile::setPermissions(configFile, QFileDevice::WriteOwner);
        BusPortFile file(configFile);
        QVERIFY(!file.isReadable());
        // Builds and stores a map into a file object that could not read the existing content.
        PortMap(discovery().find(), file).store(file);
        // save() refuses to write, so the user's line cannot be replaced by a map built without
        // it.
        QVERIFY(!file.save());
        // Restores read permission just to compare the content, which must be unchanged.
        QFile::setPermissions(configFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readAll(configFile), QStringLiteral("[Ports]\nCOM1=/dev/mine\n"));
    }
};

QTEST_GUILESS_MAIN(SerialPortDiscoveryTest)
#include "SerialPortDiscoveryTest.moc"
