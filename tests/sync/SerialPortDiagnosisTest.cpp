/*
 * Checks how an unavailable serial port is diagnosed and explained. The test points port 3 at a
 * device path through VLM_BUS_COM3, and diagnose sorts the failure into a cause.
 * portUnavailableText builds the message from a fixed start text, the port number and a fixed end
 * text, then adds advice for the cause. Everything runs in English, so the expected texts are the
 * English ones.
 */
#include "text/StringTable.h"
#include "sync/SerialPortDiagnosis.h"

#include <QTest>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

class SerialPortDiagnosisTest : public QObject
{
    Q_OBJECT
private slots:
    // Every expected text below is English, so the string table must be switched before any case
    // builds a message.
    void initTestCase() { StringTable::setLanguage(QStringLiteral("en")); }

    void missingDeviceGetsItsAdvice()
    {
        // diagnose reports the device path it resolved for port 3 through its pointer argument,
        // which lets the case check that the environment variable was honoured.
        qputenv("VLM_BUS_COM3", "/dev/ttyUSB-not-there");
        QString device;
        QCOMPARE(SerialPortDiagnosis::diagnose(3, &device), SerialPortDiagnosis::Cause::NoDevice);
        QCOMPARE(device, QStringLiteral("/dev/ttyUSB-not-there"));
        const QString text = portUnavailableText(3);
        QVERIFY(text.startsWith(resString(TextId::ErrorPortNotAvailableStart) + u'3'
                                + resString(TextId::ErrorPortNotAvailableEnd)));
        QVERIFY(text.contains(QLatin1String("There is no device at /dev/ttyUSB-not-there")));
    }

    void workingTerminalGetsNoAdvice()
    {
        // A real pseudo-terminal pair gives port 3 a device that opens, so no cause is found;
        // grantpt and unlockpt must succeed before the slave named by ptsname can be opened.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        qputenv("VLM_BUS_COM3", ptsname(master));
        QCOMPARE(SerialPortDiagnosis::diagnose(3), SerialPortDiagnosis::Cause::None);
        // With Cause::None the message is only start text, port number and end text, with no
        // advice appended.
        QCOMPARE(portUnavailableText(3), resString(TextId::ErrorPortNotAvailableStart) + u'3'
                                             + resString(TextId::ErrorPortNotAvailableEnd));
        ::close(master);
    }

    void advicePerCause_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("permission") << int(SerialPortDiagnosis::Cause::NoPermission) << "dialout";
        QTest::newRow("busy") << int(SerialPortDiagnosis::Cause::Busy) << "ModemManager";
        // An empty mention marks a cause that must produce no advice at all.
        QTest::newRow("other") << int(SerialPortDiagnosis::Cause::Other) << "";
    }
    void advicePerCause()
    {
        QFETCH(int, cause);
        QFETCH(QString, mentions);
        const QString advice = SerialPortDiagnosis::advice(SerialPortDiagnosis::Cause(cause),
                                                           QStringLiteral("/dev/ttyS0"));
        // With "dialout" the advice must be non-empty and contain the word; with "" contains() is
        // always true, so the check reduces to requiring an empty advice text.
        QCOMPARE(advice.contains(mentions) && !advice.isEmpty(), !mentions.isEmpty());
    }
};

// QTEST_GUILESS_MAIN is enough here because no case creates a window.
QTEST_GUILESS_MAIN(SerialPortDiagnosisTest)
#include "SerialPortDiagnosisTest.moc"
