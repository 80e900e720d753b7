/*
 * Checks the bus library's telegram layer against a scripted line that records every telegram
 * written and answers through an optional responder. Each test builds a BusLibrary on a fresh
 * ScriptedLine, usually opens the port and runs a call. It then inspects the written telegrams,
 * the ticks the line's clock advanced, the transfer result bits or the error text kept in the
 * library's context. Rows cover the checksum, exact request bytes, retry counts per kind of
 * answer, the receive time-out by baud rate and expected length, echo handling, and refusal of
 * oversized or portless writes.
 */
#include "bus/ScriptedLine.h"

#include "BusLibrary.h"
#include "TelegramLayer.h"

#include <QTest>

#include <functional>

namespace {

// FAB of every request and scripted answer; an answer for fab + 1 counts as foreign.
constexpr uint32_t fab = 0x3F01002A; // type 63, 01, serial 42

using Call = std::function<void(BusLibrary &)>;

// Lists each byte as "0x" with two upper-case hex digits and a space, for example 10 becomes "0x0A
// ", as the error text lists exchanges; upper-casing the whole text turns the prefix into "0X", so
// replace restores it.
QString hexList(const Bytes &bytes)
{
    QString text;
    for (uint8_t byte : bytes)
        text += QStringLiteral("0x%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper().replace(
            QLatin1String("0X"), QLatin1String("0x"));
    return text;
}

} // namespace

// Registers Call and Bytes so they can serve as QTest data columns.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Bytes)

class TelegramLayerTest : public QObject
{
    Q_OBJECT

private slots:
    void checksum_data();
    void checksum();
    void telegramBytes_data();
    void telegramBytes();
    void retries_data();
    void retries();
    void timeOutLimit_data();
    void timeOutLimit();
    void badAnswers_data();
    void badAnswers();
    void echoSetting();
    void exchangeRecord();
    void oversizeWriteIsRefused();
    void noPortOpen();
};

void TelegramLayerTest::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    QTest::newRow("digits 1-9") << QByteArray("123456789") << 0x89;
    QTest::newRow("single zero") << QByteArray(1, '\0') << 0x00;
    // An empty range gives 0, the same as a single zero byte.
    QTest::newRow("nothing") << QByteArray() << 0x00;
}

void TelegramLayerTest::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QCOMPARE(int(Telegram::checksum(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                    size_t(bytes.size()))),
             expected);
}

void TelegramLayerTest::telegramBytes_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Bytes>("expected"); // the first telegram on the line, checksum included

    // In the service rows the request starts with 0xAA, then the FAB bytes, then the service
    // number, which carries an added 0x40 in every row that writes a value; the third byte after
    // it is the count of data bytes that follow.
    const Bytes address = fabBytes(fab);
    // The search telegram is two zero bytes without framing.
    QTest::newRow("search") << Call([](BusLibrary &bus) {
        uint32_t found = 0;
        bus.context.telegrams.search(&found);
    }) << Bytes{0x00, 0x00};
    QTest::newRow("attach") << Call([](BusLibrary &bus) { bus.devices.activateCommand(fab); })
                            << framed(Bytes{0x80} + address);
    QTest::newRow("sync") << Call([](BusLibrary &bus) {
        bus.context.telegrams.sync(1, 0x12345678);
    }) << framed(Bytes{0x0F, 0x01, 0x78, 0x56, 0x34, 0x12});
    QTest::newRow("read time-out") << Call([](BusLibrary &bus) { bus.devices.getTimeOutTime(fab); })
                                   << framed(Bytes{0xAA} + address + Bytes{61, 0, 0});
    // The argument 10 goes out as data bytes 0x32 0x00, the 50 in the row name.
    QTest::newRow("write time-out 10 -> 50")
        << Call([](BusLibrary &bus) { bus.devices.setTimeOutTime(fab, 10); })
        << framed(Bytes{0xAA} + address + Bytes{61 + 0x40, 0, 2, 0x32, 0x00});
    QTest::newRow("lock") << Call([](BusLibrary &bus) { bus.devices.setLockService(fab, 0xFF); })
                          << framed(Bytes{0xAA} + address + Bytes{63 + 0x40, 0, 1, 0xFF});
    QTest::newRow("select parameter 13")
        << Call([](BusLibrary &bus) {
               BusDataObject record = {};
               bus.parameters.getParameter(fab, 13, &record);
           })
        << framed(Bytes{0xAA} + address + Bytes{3 + 0x40, 0, 2, 13, 0});
    QTest::newRow("memory length") << Call([](BusLibrary &bus) {
        BusMemoryObject block = {};
        block.Length = 200;
        bus.memory.getMemory(fab, 2, 0x1000, &block);
    }) << framed(Bytes{0xAA} + address + Bytes{34 + 0x40, 1, 1, 200});
    QTest::newRow("count of all parameters")
        << Call([](BusLibrary &bus) { bus.parameters.getNrOfParameter(fab, 0xFF); })
        << framed(Bytes{0xAA} + address + Bytes{1, 0, 0});
}

// Only the first telegram is compared, though line.written keeps every one.
void TelegramLayerTest::telegramBytes()
{
    QFETCH(Call, call);
    QFETCH(Bytes, expected);
    ScriptedLine line;
    BusLibrary bus(line, line);
    bus.link.openCommPort();
    call(bus);
    QVERIFY(!line.written.empty());
    QCOMPARE(line.written.front(), expected);
}

// Busy answers (0x20) are sent ten times; bad checksums and silence four times for a service;
// refusal (0x40) and acceptance once. Search sends two telegrams on silence and eight on bad
// checksums; attach sends two in both cases.
void TelegramLayerTest::retries_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Bytes>("answer");
    QTest::addColumn<int>("attempts");

    const Call readService = [](BusLibrary &bus) { bus.devices.getTimeOutTime(fab); };
    const Call search = [](BusLibrary &bus) {
        uint32_t found = 0;
        bus.context.telegrams.search(&found);
    };
    const Call attach = [](BusLibrary &bus) { bus.devices.activateCommand(fab); };
    Bytes badChecksum = serviceAnswer(fab, 0, {0x32, 0x00});
    // Inverting the last byte of a framed answer breaks its checksum.
    badChecksum.back() ^= 0xFF;
    Bytes badSearch = framed(Bytes{0xFF} + fabBytes(fab));
    badSearch.back() ^= 0xFF;

    QTest::newRow("service busy: ten") << readService << serviceAnswer(fab, 0x20, {}) << 10;
    QTest::newRow("service bad checksum: four") << readService << badChecksum << 4;
    QTest::newRow("service silent: four") << readService << Bytes{} << 4;
    QTest::newRow("service refused: one") << readService << serviceAnswer(fab, 0x40, {}) << 1;
    QTest::newRow("service accepted: one") << readService << serviceAnswer(fab, 0, {1, 2}) << 1;
    QTest::newRow("search silent: two") << search << Bytes{} << 2;
    QTest::newRow("search bad checksum: eight") << search << badSearch << 8;
    QTest::newRow("attach silent: two") << attach << Bytes{} << 2;
    QTest::newRow("attach bad checksum: two") << attach << badSearch << 2;
}

void TelegramLayerTest::retries()
{
    QFETCH(Call, call);
    QFETCH(Bytes, answer);
    QFETCH(int, attempts);
    ScriptedLine line;
    // The same answer comes for every attempt, and each attempt writes one telegram, so
    // written.size() counts attempts.
    line.responder = [&](const Bytes &) { return answer; };
    BusLibrary bus(line, line);
    bus.link.openCommPort();
    call(bus);
    QCOMPARE(int(line.written.size()), attempts);
}

// The limit is 50 ticks plus a share that grows with the expected bytes and falls with the baud
// rate: 15 bytes cost 30 at 19200, 7 at 57600 and 3 at 115200; 217 bytes cost 434 at 19200 and 108
// at 57600.
void TelegramLayerTest::timeOutLimit_data()
{
    QTest::addColumn<uint32_t>("baudRate");
    QTest::addColumn<int>("lengthByte"); // -1: silence after the echo
    QTest::addColumn<int>("limit");

    // A read request without address sends 9 bytes and expects 9 + 6 (no answer yet).
    QTest::newRow("silent 19200") << 19200u << -1 << 50 + 30;
    QTest::newRow("silent 57600") << 57600u << -1 << 50 + 7;
    QTest::newRow("silent 115200") << 115200u << -1 << 50 + 3;
    // The answer's length byte announces 200 bytes: 9 + 208 expected.
    QTest::newRow("200 announced 19200") << 19200u << 200 << 50 + 434;
    QTest::newRow("200 announced 57600") << 57600u << 200 << 50 + 108;
}

void TelegramLayerTest::timeOutLimit()
{
    QFETCH(uint32_t, baudRate);
    QFETCH(int, lengthByte);
    QFETCH(int, limit);
    ScriptedLine line;
    // The answer announces lengthByte bytes but carries only two, so the receive waits for the
    // announced length until it times out.
    if (lengthByte >= 0) {
        line.responder = [&](const Bytes &) {
            return Bytes{0x55} + fabBytes(fab) + Bytes{0, uint8_t(lengthByte), 1, 2};
        };
    }
    BusLibrary bus(line, line);
    bus.link.setBaudRate(baudRate);
    bus.link.openCommPort();
    // Hand-built request: 0xAA, the FAB written by put32 into bytes 1 to 4, and service 61; eight
    // bytes are passed to transfer.
    uint8_t telegram[16] = {0xAA};
    LittleEndian::put32(telegram + 1, fab);
    telegram[5] = 61;
    uint8_t answer[TelegramLayer::answerCapacity];
    size_t length = 0;
    const uint32_t before = line.now;
    // The result is a bit set; only the time-out bit is required.
    const uint8_t bits = bus.context.telegrams.transfer(telegram, 8, answer, &length);
    QVERIFY(bits & TransferResult::timeOut);
    // The pause before sending and the final clock reading cost a few ticks.
    const int used = int(line.now - before);
    QVERIFY2(used >= limit && used <= limit + 4, qPrintable(QString::number(used)));
}

// Garbage, partial frames, wrong checksums and a length of 255 cut short are retried four times. A
// foreign FAB and 252 data bytes end after one attempt with code 0x00, and refusal ends after one
// with code 0x01.
void TelegramLayerTest::badAnswers_data()
{
    QTest::addColumn<Bytes>("answer");
    QTest::addColumn<int>("bits"); // of the last attempt
    QTest::addColumn<int>("attempts");

    Bytes wrongChecksum = serviceAnswer(fab, 0, {0x32, 0x00});
    wrongChecksum.back() ^= 0x01;
    Bytes oversize = serviceAnswer(fab, 0, Bytes(252, 0x11));
    QTest::newRow("garbage") << Bytes{0x13, 0x37, 0x00, 0xFF, 0x55, 0x99} << 0x04 << 4;
    QTest::newRow("partial frame") << Bytes{0x55, 0x2A, 0x00} << 0x06 << 4;
    QTest::newRow("wrong checksum") << wrongChecksum << 0x04 << 4;
    QTest::newRow("foreign FAB") << serviceAnswer(fab + 1, 0, {0x32, 0x00}) << 0x00 << 1;
    QTest::newRow("length 252") << oversize << 0x00 << 1;
    QTest::newRow("length 255 cut short") << Bytes{0x55} + fabBytes(fab) + Bytes{0, 255, 1}
                                          << 0x06 << 4;
    QTest::newRow("refused") << serviceAnswer(fab, 0x40, {}) << 0x01 << 1;
}

void TelegramLayerTest::badAnswers()
{
    QFETCH(Bytes, answer);
    QFETCH(int, bits);
    QFETCH(int, attempts);
    ScriptedLine line;
    line.responder = [&](const Bytes &) { return answer; };
    BusLibrary bus(line, line);
    bus.link.openCommPort();
    uint8_t data[Telegram::maxServiceData];
    size_t length = 0;
    // readService must fail in every row; its error text then starts with the code of the last
    // attempt in two upper-case hex digits, for example 6 gives "Error Code: 0x06;".
    QVERIFY(!bus.context.telegrams.readService(fab, 61, 0, nullptr, data, &length));
    QCOMPARE(int(line.written.size()), attempts);
    const QString record = QString::fromLatin1(bus.context.errorText.text());
    const QString code = QStringLiteral("%1").arg(bits, 2, 16, QLatin1Char('0')).toUpper();
    QVERIFY2(record.startsWith(QStringLiteral("Error Code: 0x") + code + u';'),
             qPrintable(record));
    // The responder gives the same answer again, so the next read fails as well and returns 0.
    QCOMPARE(bus.devices.getTimeOutTime(fab), uint16_t(0));
}

// The line sends no echo, so the first read returns 0. echoMode(0xFF) answers 0xFF, and the next
// read on the echo-less line returns 300. echoMode(1) answers 0, and after the line echoes again
// the read still returns 300.
void TelegramLayerTest::echoSetting()
{
    ScriptedLine line;
    line.echoes = false;
    line.responder = [](const Bytes &) { return serviceAnswer(fab, 0, {0x2C, 0x01}); };
    BusLibrary bus(line, line);
    bus.link.openCommPort();
    // Counting an echo that never comes swallows the answer as echo.
    QCOMPARE(bus.devices.getTimeOutTime(fab), uint16_t(0));
    QCOMPARE(bus.link.echoMode(0xFF), uint8_t(0xFF));
    QCOMPARE(bus.devices.getTimeOutTime(fab), uint16_t(300));
    QCOMPARE(bus.link.echoMode(1), uint8_t(0));
    line.echoes = true;
    QCOMPARE(bus.devices.getTimeOutTime(fab), uint16_t(300));
}

void TelegramLayerTest::exchangeRecord()
{
    ScriptedLine line;
    line.responder = [](const Bytes &) { return serviceAnswer(fab, 0, {0x2C, 0x01}); };
    BusLibrary bus(line, line);
    bus.link.openCommPort();
    // A successful exchange leaves error code 0x00, the byte counts sent and received (9 and 10)
    // and both telegrams in hex.
    QCOMPARE(bus.devices.getTimeOutTime(fab), uint16_t(300));
    const Bytes answer = serviceAnswer(fab, 0, {0x2C, 0x01});
    QCOMPARE(QString::fromLatin1(bus.context.errorText.text()),
             QStringLiteral("Error Code: 0x00; Send = 9; Received = 10; Data: ")
                 + hexList(line.written[0]) + hexList(answer));

    // A long answer is listed only as far as the text holds 255 characters.
    line.responder = [](const Bytes &) { return serviceAnswer(fab, 0, Bytes(200, 0x11)); };
    uint8_t data[Telegram::maxServiceData];
    size_t length = 0;
    // Service 34 returns all 200 data bytes; the listing is cut at 255 characters but still fills
    // more than 250.
    QVERIFY(bus.context.telegrams.readService(fab, 34, 0, nullptr, data, &length));
    QCOMPARE(length, size_t(200));
    QVERIFY(bus.context.errorText.length() <= 255);
    QVERIFY(bus.context.errorText.length() > 250);
}

// 252 data bytes are refused with writeFailed before any telegram reaches the line.
void TelegramLayerTest::oversizeWriteIsRefused()
{
    ScriptedLine line;
    BusLibrary bus(line, line);
    bus.link.openCommPort();
    const Bytes data(252, 0);
    QCOMPARE(bus.context.telegrams.writeService(fab, 3, 1, nullptr, data.data(), data.size()),
             TransferResult::writeFailed);
    QVERIFY(line.written.empty());
}

// Without openCommPort, writeService returns lineError, writes nothing and leaves the error text
// empty.
void TelegramLayerTest::noPortOpen()
{
    ScriptedLine line;
    BusLibrary bus(line, line);
    const uint8_t data = 0;
    QCOMPARE(bus.context.telegrams.writeService(fab, 63, 0, nullptr, &data, 1),
             TransferResult::lineError);
    QVERIFY(line.written.empty());
    QVERIFY(bus.context.errorText.isEmpty());
}

QTEST_GUILESS_MAIN(TelegramLayerTest)
#include "TelegramLayerTest.moc"
