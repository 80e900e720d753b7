/*
 * Builds a device tree of plain files in a temporary folder with two USB adapters and two built-in
 * ports. The lumetra4 command line then runs against it through environment variables. table and
 * json check the same four ports in two formats. refusals checks that bad port numbers and formats
 * end with exit code 2 and the expected message.
 */
#include "bus/ports/DeviceTreeBuilder.h"
#include "support/CliRun.h"
#include "support/SerialAdapters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A CDC ACM adapter on ttyACM0; the table expects it as COM2, labelled with its maker, product and
// serial 7563.
const DeviceTreeBuilder::UsbAdapter acm{
    QStringLiteral("ttyACM0"), QStringLiteral("2341"), QStringLiteral("0043"),
    QStringLiteral("Arduino (www.arduino.cc)"), QStringLiteral("Uno"), QStringLiteral("7563"),
    QStringLiteral("cdc_acm"), QStringLiteral("1-4")};

} // namespace

// lumetra4 bus ports and the port checks of lumetra4 sync, run as a user runs them, on a
// machine made of a device tree of plain files.
class BusPortsCommandTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Each run uses English texts, the built tree as its device root, and a bus config, runtime
    // directory and home folder inside the temporary folder.
    CliResult run(const QStringList &arguments)
    {
        const QStringList environment = {
            QStringLiteral("LUMETRA4_LANG=en"),
            QStringLiteral("LUMETRA4_DEVICE_ROOT=") + dir.filePath("root"),
            QStringLiteral("VLM_BUS_CONFIG=") + dir.filePath("vlm_bus.ini"),
            QStringLiteral("XDG_RUNTIME_DIR=") + dir.path()};
        return runCli(dir.filePath(QStringLiteral("home")), arguments, environment);
    }

private slots:
    // Built once and shared by all test functions, which only read it.
    void initTestCase()
    {
        DeviceTreeBuilder tree(dir.filePath(QStringLiteral("root")));
        tree.plug(SerialAdapters::ftdi);
        tree.plug(acm);
        // ttyS1 is added with false; the tests expect one built-in port without a COM number,
        // shown as "-" in the table and as com 0, state no-hardware in JSON.
        tree.addBuiltIn(QStringLiteral("ttyS0"), true);
        tree.addBuiltIn(QStringLiteral("ttyS1"), false);
    }

    void table()
    {
        const CliResult result = run({"bus", "ports"});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        const QString root = dir.filePath(QStringLiteral("root"));
        // Empty lines are dropped, so exactly four port lines must remain, in COM order, with the
        // unnumbered port last.
        const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(QStringLiteral("COM1  Built-in serial port (/dev/ttyS0)")),
                 qPrintable(result.out));
        QVERIFY(lines[1].startsWith(QStringLiteral("COM2  Arduino (www.arduino.cc) Uno (7563)")));
        QVERIFY(lines[2].startsWith(QStringLiteral("COM3  FTDI FT232R USB UART (A50285BI)")));
        // The FTDI line must show its stable by-id path under the built root and end in the ready
        // state.
        QVERIFY(lines[2].contains(root + QStringLiteral("/dev/serial/by-id/")
                                  + DeviceTreeBuilder::stableName(SerialAdapters::ftdi)));
        QVERIFY(lines[2].endsWith(QStringLiteral("ready")));
        QVERIFY(lines[3].startsWith(QStringLiteral("-     Built-in serial port")));
        QVERIFY(lines[3].endsWith(QStringLiteral("no port behind this device")));
    }

    void json()
    {
        const CliResult result = run({"bus", "ports", "--format", "json"});
        QCOMPARE(result.exitCode, 0);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray ports = document.object().value(QStringLiteral("ports")).toArray();
        QCOMPARE(ports.size(), 4);
        // Index 2 is the FTDI adapter, COM3 in the table.
        const QJsonObject adapter = ports[2].toObject();
        QCOMPARE(adapter.value("com").toInt(), 3);
        QCOMPARE(adapter.value("kind").toString(), QStringLiteral("usb"));
        QCOMPARE(adapter.value("state").toString(), QStringLiteral("ready"));
        QCOMPARE(adapter.value("vendorId").toString(), QStringLiteral("0403"));
        QCOMPARE(adapter.value("serialNumber").toString(), QStringLiteral("A50285BI"));
        QCOMPARE(adapter.value("driver").toString(), QStringLiteral("ftdi_sio"));
        QCOMPARE(adapter.value("name").toString(),
                 QStringLiteral("FTDI FT232R USB UART (A50285BI)"));
        QCOMPARE(ports[3].toObject().value("com").toInt(), 0);
        QCOMPARE(ports[3].toObject().value("state").toString(), QStringLiteral("no-hardware"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("sync port 0") << QStringList{"sync", "--port", "0"}
                                     << "--port takes a COM port number from 1 to 8, not '0'";
        QTest::newRow("sync port -1") << QStringList{"sync", "--port", "-1"}
                                      << "--port takes a COM port number from 1 to 8, not '-1'";
        QTest::newRow("sync port 9") << QStringList{"sync", "--port", "9"}
                                     << "--port takes a COM port number from 1 to 8, not '9'";
        QTest::newRow("format") << QStringList{"bus", "ports", "--format", "xml"}
                                << "--format must be table or json";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliResult result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // Since COM1 is ttyS0, counting port 0 down the same way would give ttyS-1; no refusal may
        // show such a name.
        QVERIFY(!result.err.contains(QStringLiteral("ttyS-1")));
    }
};

QTEST_GUILESS_MAIN(BusPortsCommandTest)
#include "BusPortsCommandTest.moc"
