/*
 * Runs the simulator binary named by LUMETRA4_SIMULATOR as a child process and judges it only by
 * exit code, exit status and printed text. answers starts it with each row's arguments, waits up
 * to ten seconds for it to finish and searches the matching stream for the expected text.
 * servesUntilTerminated reads the first output line as a pseudo-terminal path, checks that the
 * path exists, then terminates the process and expects a normal exit with code 0.
 */
#include "support/Fixtures.h"

#include <QProcess>
#include <QTest>

// lumetra4-sim as a command: what it answers to its options, and that a running line prints
// its device path first and ends cleanly when told to.
class SimulatorCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void servesUntilTerminated_data();
    void servesUntilTerminated();
};

void SimulatorCommandTest::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // expected in stdout, or in stderr on failure
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--baud <rate>";
    QTest::newRow("baud rate the bus does not use")
        << QStringList{"--baud", "9600"} << 1
        << "lumetra4-sim: --baud 9600: the rate must be 19200, 38400, 57600 or 115200";
    // Only the program name and path are matched, so any reason text printed after the colon
    // passes.
    QTest::newRow("missing fixture file")
        << QStringList{"--fixture", "/nonexistent/line.json"} << 1
        << "lumetra4-sim: /nonexistent/line.json: ";
    QTest::newRow("stray argument") << QStringList{"line.json"} << 1
                                    << "lumetra4-sim: unexpected argument line.json";
}

void SimulatorCommandTest::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess simulator;
    simulator.start(QStringLiteral(LUMETRA4_SIMULATOR), arguments);
    QVERIFY(simulator.waitForFinished(10000));
    QCOMPARE(simulator.exitCode(), exitCode);
    // Successful runs are judged by stdout and failing ones by stderr, as the comment on the
    // output column says.
    const QString text = QString::fromUtf8(exitCode == 0 ? simulator.readAllStandardOutput()
                                                         : simulator.readAllStandardError());
    // A substring match lets the rest of the help or error text vary; on failure the whole text is
    // shown.
    QVERIFY2(text.contains(output), qPrintable(text));
}

void SimulatorCommandTest::servesUntilTerminated_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("built-in instrument") << QStringList{};
    // 19200 is one of the four rates that the rejected-rate row names as allowed.
    QTest::newRow("fixture, paced at a fixed rate")
        << QStringList{"--fixture", fixturePath(QStringLiteral("bus/three-instruments.json")),
                       "--pace", "--baud", "19200"};
}

void SimulatorCommandTest::servesUntilTerminated()
{
    QFETCH(QStringList, arguments);
    QProcess simulator;
    simulator.start(QStringLiteral(LUMETRA4_SIMULATOR), arguments);
    QVERIFY(simulator.waitForReadyRead(10000));
    const QString devicePath = QString::fromUtf8(simulator.readLine()).trimmed();
    QVERIFY2(devicePath.startsWith(QStringLiteral("/dev/pts/")), qPrintable(devicePath));
    QVERIFY(QFile::exists(devicePath));
    // On Unix terminate sends SIGTERM, and a process killed by that signal would be reported as a
    // crash, so NormalExit with code 0 shows the simulator handles it and ends by itself.
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(5000));
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.exitCode(), 0);
}

QTEST_GUILESS_MAIN(SimulatorCommandTest)
#include "SimulatorCommandTest.moc"
