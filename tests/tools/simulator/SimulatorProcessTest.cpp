/*
 * Runs the simulator and the command-line client as separate processes, the way a user would.
 * scanListsTheFixture starts the simulator on a fixture, takes the device path from its first
 * output line, and runs bus scan twice and a dump through runCli, comparing the printed lines
 * exactly. refusedFixtures writes each broken JSON text to one file in a temporary folder and
 * expects the simulator to exit with 1, print nothing on stdout and name the file and the fault on
 * stderr. The temporary folder is shared by both tests and is checked once in initTestCase before
 * either uses it.
 */
#include "support/Fixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Prefixes the name with bus/ before handing it to fixturePath, so "one-instrument.json" becomes
// "bus/one-instrument.json".
QString fixture(const char *name)
{
    return fixturePath(QStringLiteral("bus/") + QLatin1String(name));
}

} // namespace

// lumetra4-sim as a new user starts it from the README, with lumetra4 bus talking to it.
class SimulatorProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scanListsTheFixture_data();
    void scanListsTheFixture();
    void refusedFixtures_data();
    void refusedFixtures();

private:
    QStringList runCli(const QString &devicePath, const QStringList &arguments);

    // Lives as long as the test object; it serves as the client's runtime folder and holds the
    // fixture file that each refused row overwrites.
    QTemporaryDir m_folder;
};

void SimulatorProcessTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

// Returns stdout split into lines with empty ones dropped, so a trailing newline adds no entry. A
// timeout after 20 seconds or a nonzero exit code instead gives one line starting "failed: "
// followed by stderr, which makes the QCOMPARE fail and shows the client's error in its message.
QStringList SimulatorProcessTest::runCli(const QString &devicePath, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The client gets the simulator's device path through this variable, and each call below
    // selects port 1.
    environment.insert(QStringLiteral("VLM_BUS_COM1"), devicePath);
    // Pointing the runtime folder at the temporary folder keeps anything the client writes there
    // out of the user's real runtime folder.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    environment.insert(QStringLiteral("LUMETRA4_VLM_MEM"), QStringLiteral(VLM_MEM_FILE));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LUMETRA4_CLI), QStringList{"bus"} + arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {QStringLiteral("failed: ") + QString::fromUtf8(process.readAllStandardError())};
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void SimulatorProcessTest::scanListsTheFixture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    // Lines are compared in number and order, so the count line and every instrument line must
    // match exactly.
    QTest::newRow("three instruments")
        << fixture("three-instruments.json")
        << QStringList{"3 instrument(s) attached", "063 01 00042  firmware 3000  parameters 13",
                       "063 02 00007  firmware 2002  parameters 13",
                       "045 01 00311  firmware 110  parameters 13"};
    QTest::newRow("one instrument")
        << fixture("one-instrument.json")
        << QStringList{"1 instrument(s) attached", "063 01 00042  firmware 3000  parameters 13"};
}

void SimulatorProcessTest::scanListsTheFixture()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QProcess simulator;
    // No --baud or --pace, so the simulator runs at its defaults.
    simulator.start(QStringLiteral(LUMETRA4_SIMULATOR), {"--fixture", file});
    QVERIFY(simulator.waitForReadyRead(10000));
    const QString devicePath = QString::fromUtf8(simulator.readLine()).trimmed();
    // Only the /dev/ prefix is checked here; the command test checks the stricter /dev/pts/ form.
    QVERIFY2(devicePath.startsWith("/dev/"), qPrintable(devicePath));

    QCOMPARE(runCli(devicePath, {"scan", "--port", "1"}), lines);
    // The instruments leave bus mode when the scan stops, so a second scan finds them again.
    QCOMPARE(runCli(devicePath, {"scan", "--port", "1"}), lines);
    // Reads 4 bytes of memory type 2 at address 64 from the instrument that both fixtures list
    // first; the address appears in the output in hex, 64 as 00000040.
    const QStringList dump = runCli(devicePath, {"dump", "063 01 00042", "--type", "2",
                                                 "--address", "64", "--length", "4"});
    QCOMPARE(dump, QStringList{"00000040  e8 03 00 00"}); // the info block: table at 1000

    // The simulator is stopped only after all three client sessions, so a clean exit here also
    // shows it came through them.
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(5000));
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.exitCode(), 0);
}

void SimulatorProcessTest::refusedFixtures_data()
{
    // Each message is matched as a substring after the program-and-path prefix, so only the reason
    // needs to be given here.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{ \"instruments\": [") << "not JSON";
    QTest::newRow("no instruments") << QByteArray("{ \"instruments\": [] }")
                                    << "\"instruments\" must list at least one instrument";
    QTest::newRow("misspelt fault")
        << QByteArray(R"({"instruments": [{"fab": 1, "faults": {"bussy": 2}}]})")
        << "instrument 1: unknown key \"bussy\"";
    QTest::newRow("bad FAB text") << QByteArray(R"({"instruments": [{"fab": "63/1/42"}]})")
                                  << "\"fab\" must be a number or a text like \"063 01 00042\"";
    QTest::newRow("value beyond its type")
        << QByteArray(R"({"instruments": [{"fab": 1, "parameters": [)"
                      R"({"number": 20, "type": 0, "value": 300}]}]})")
        << "value 300 does not fit type 0";
    // Memory is keyed by type as text; "5" is one past the allowed range of 0 to 4.
    QTest::newRow("memory type 5")
        << QByteArray(R"({"instruments": [{"fab": 1, "memory": {"5": {"size": 4}}}]})")
        << "memory type \"5\" is not 0 to 4";
    QTest::newRow("odd hex")
        << QByteArray(R"({"instruments": [{"fab": 1, "memory": {"0": {"hex": "0 1 2"}}}]})")
        << "\"hex\" must be pairs of hex digits";
}

void SimulatorProcessTest::refusedFixtures()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    // Every row uses the same file name; Truncate makes sure a shorter JSON does not leave the end
    // of the previous row's text behind.
    const QString file = m_folder.filePath(QStringLiteral("fixture.json"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(json);
    out.close();
    QProcess simulator;
    simulator.start(QStringLiteral(LUMETRA4_SIMULATOR), {"--fixture", file});
    QVERIFY(simulator.waitForFinished(10000));
    QCOMPARE(simulator.exitCode(), 1);
    QVERIFY(simulator.readAllStandardOutput().isEmpty()); // no device path for a broken line
    const QString error = QString::fromUtf8(simulator.readAllStandardError());
    // The error must begin with the program name, the full fixture path, a colon and a space, in
    // that order.
    QVERIFY2(error.startsWith("lumetra4-sim: " + file + ": "), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

QTEST_GUILESS_MAIN(SimulatorProcessTest)
#include "SimulatorProcessTest.moc"
