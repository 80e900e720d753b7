/*
 * Runs the instrument simulator on its pseudo-terminal and checks its answers to bus telegrams
 * byte for byte through PcSide. runExchanges builds the simulator from JSON, starts it and opens
 * PcSide on its device path. For each "request => answer" line it sends the request, checks the
 * echo when the line echoes, and compares the answer and its checksum. services rows put
 * attachFirst ahead of their own exchanges, while faults rows carry their own search and attach so
 * they can show an instrument that does not answer. Further slots check the answer delay, pacing
 * at a baud rate, deletion of measurement memory and unplugging.
 */
#include "PcSide.h"

#include "tools/simulator/InstrumentSimulator.h"
#include "protocol/Telegram.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// One instrument, 063 01 00042, with the standard parameters and small memories of every type.
const char *const oneInstrument = R"({"instruments": [{"fab": "063 01 00042", "tests": 3,
    "lastChanged": 4,
    "memory": {"0": {"hex": "10 11 12 13 14 15"}, "1": {"hex": "20 21 22 23 24 25"},
               "3": {"hex": "30 31 32 33 34 35"}, "4": {"hex": "40 41 42 43 44 45"}}}]})";

// Qt's arg fills %1 with the instrument objects, which gives a whole fixture.
QString withInstruments(const QString &instruments)
{
    return QStringLiteral(R"({"instruments": [%1]})").arg(instruments);
}

// Gives four bytes, least significant first, as two-digit hex: 0x3F01002A becomes "2a 00 01 3f".
QString littleEndianHex(uint32_t value)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(value & 0xFF, 2, 16, QChar('0')).arg(value >> 8 & 0xFF, 2, 16, QChar('0'))
        .arg(value >> 16 & 0xFF, 2, 16, QChar('0')).arg(value >> 24, 2, 16, QChar('0'));
}

// Hex bytes of an exchange line: "F" and "G" stand for the FAB numbers of the first two
// instruments, "00*252" for 252 bytes of 00.
QByteArray bytesOf(QString text, const std::vector<uint32_t> &fabNumbers)
{
    QByteArray bytes;
    for (const QString &token : text.split(u' ', Qt::SkipEmptyParts)) {
        // F and G take entries 0 and 1 of fabNumbers; at() throws if the fixture has fewer
        // instruments.
        if (token == u"F" || token == u"G") {
            const QString fab = littleEndianHex(fabNumbers.at(token == u"F" ? 0 : 1));
            bytes += QByteArray::fromHex(fab.toLatin1());
        } else if (token.contains(u'*')) {
            const QStringList parts = token.split(u'*');
            bytes += QByteArray::fromHex(parts[0].toLatin1()).repeated(parts[1].toInt());
        } else {
            bytes += QByteArray::fromHex(token.toLatin1());
        }
    }
    return bytes;
}

// Search and attach of the first instrument, ahead of every service case.
const QStringList attachFirst = {"00 => FF F", "80 F => 80 F"};

} // namespace

// The instrument side of the telegram protocol, driven by a hand-written PC side over the
// simulator's pseudo-terminal. Each case is a list of exchanges "request => answer": the
// request without its checksum (or "raw" bytes sent as they are), the answer without its
// checksum, nothing when no answer may come, and " !" when the answer's checksum must be wrong.
class InstrumentSimulatorTest : public QObject
{
    Q_OBJECT

private slots:
    void checksumExamples_data();
    void checksumExamples();
    void services_data();
    void services();
    void faults_data();
    void faults();
    void delayHoldsBackEveryAnswer();
    void pacing_data();
    void pacing();
    void deletionEmptiesMeasurementMemory();
    void unpluggedLineHangsUp();

private:
    void runExchanges(const QString &fixture, const QStringList &exchanges);
};

void InstrumentSimulatorTest::checksumExamples_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("checksum");
    // Telegram::checksum and PcSide::checksum must agree: 0x89 for these nine digits and 0x00 for
    // one zero byte.
    QTest::newRow("digits 1 to 9") << QByteArray("123456789") << 0x89;
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0x00;
}

void InstrumentSimulatorTest::checksumExamples()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, checksum);
    // reinterpret_cast views the QByteArray's chars as the uint8_t buffer Telegram::checksum
    // takes.
    QCOMPARE(int(Telegram::checksum(reinterpret_cast<const uint8_t *>(bytes.data()),
                                    size_t(bytes.size()))),
             checksum);
    QCOMPARE(int(PcSide::checksum(bytes)), checksum);
}

void InstrumentSimulatorTest::runExchanges(const QString &fixture, const QStringList &exchanges)
{
    std::string error;
    auto simulator = InstrumentSimulator::fromJson(fixture.toStdString(), &error);
    QVERIFY2(simulator, error.c_str());
    // If start fails, error() gives the reason.
    QVERIFY2(simulator->start(), simulator->error().c_str());
    // PcSide gets the fixture's echo flag; its echo() is compared below only when the line echoes.
    PcSide pc(simulator->devicePath(), simulator->echo());
    QVERIFY(pc.isOpen());
    const std::vector<uint32_t> fabNumbers = simulator->fabNumbers();
    // Group 1 is the "raw " marker, 2 the request, 3 the expected answer and 4 the " !" mark;
    // group 3 is lazy, so a trailing " !" goes to group 4.
    static const QRegularExpression line(QStringLiteral("^(raw )?(.*?)=>(.*?)( !)?$"));
    for (const QString &exchange : exchanges) {
        const QRegularExpressionMatch parts = line.match(exchange);
        QVERIFY2(parts.hasMatch(), qPrintable(exchange));
        const bool raw = !parts.captured(1).isEmpty();
        QByteArray request = bytesOf(parts.captured(2), fabNumbers);
        const QByteArray expected = bytesOf(parts.captured(3), fabNumbers);
        const bool checksumWrong = !parts.captured(4).isEmpty();
        // transfer adds the checksum, while sendRaw sends the bytes as given, so raw rows can
        // carry a wrong or missing checksum.
        const QByteArray answer = raw ? pc.sendRaw(request) : pc.transfer(request);
        if (!raw)
            request += char(PcSide::checksum(request));
        if (simulator->echo())
            QCOMPARE(pc.echo().toHex(' '), request.toHex(' '));
        // An empty answer side means no answer may come at all.
        if (expected.isEmpty()) {
            QVERIFY2(answer.isEmpty(), qPrintable(exchange + " got " + answer.toHex(' ')));
            continue;
        }
        // The last answer byte is the checksum, and the bytes before it must equal the expected
        // ones.
        QCOMPARE(answer.chopped(1).toHex(' '), expected.toHex(' '));
        // The checksum must be right unless the row ends in " !", in which case it must be wrong.
        QVERIFY2((uint8_t(answer.back()) != PcSide::checksum(expected)) == checksumWrong,
                 qPrintable(exchange));
    }
}

void InstrumentSimulatorTest::services_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("exchanges");
    const QString one = QString::fromLatin1(oneInstrument);
    const auto row = [&](const char *name, const QStringList &exchanges) {
        QTest::newRow(name) << one << exchanges;
    };
    // A request is AA, the FAB, a service byte, a sub-index and a length with data; an answer is
    // 55, the FAB, a status and a length with data. Status 00 accepts and 40 refuses. A write
    // sends the service number plus 0x40, so 43 writes service 3 and 03 reads it.
    row("search finds no attached instrument", {"00 =>"});
    row("0 switch bus state: leaves bus mode, found again",
        {"AA F 40 00 01 00 => 55 F 00 00", "AA F 3D 00 00 =>", "00 => FF F"});
    // 49 00 is 73, one more than the highest parameter number 72 (48 00 in the last-parameter
    // row).
    row("1 number of all parameters: highest number + 1", {"AA F 01 00 00 => 55 F 00 02 49 00"});
    row("2 number of parameters", {"AA F 02 00 00 => 55 F 00 02 0D 00"});
    // Sub-index 00 of the write selects parameter 4; reads with sub-index 02 give its type, 01 its
    // value and 03 its description.
    row("3 parameter selected, then type, value, description",
        {"AA F 43 00 02 04 00 => 55 F 00 00", "AA F 03 02 00 => 55 F 00 02 02 00",
         "AA F 03 01 00 => 55 F 00 02 1E 00", "AA F 03 03 00 => 55 F 00 04 03 00 00 00"});
    // B8 0B 00 00 is 3000, least significant byte first.
    row("3 parameter 13, firmware number",
        {"AA F 43 00 02 0D 00 => 55 F 00 00", "AA F 03 02 00 => 55 F 00 02 04 00",
         "AA F 03 01 00 => 55 F 00 04 B8 0B 00 00", "AA F 03 03 00 => 55 F 00 04 01 00 00 00"});
    // 47 00 is parameter 71, and its value 0x40 is the address where the measurement-memory row
    // reads the info block.
    row("3 parameter 71, info block address",
        {"AA F 43 00 02 47 00 => 55 F 00 00", "AA F 03 01 00 => 55 F 00 04 40 00 00 00"});
    row("3 string parameter",
        {"AA F 43 00 02 09 00 => 55 F 00 00", "AA F 03 02 00 => 55 F 00 02 07 00",
         "AA F 03 01 00 => 55 F 00 09 4C 75 6D 65 74 72 61 20 34"});
    row("3 value written and read back",
        {"AA F 43 00 02 04 00 => 55 F 00 00", "AA F 43 01 02 2C 01 => 55 F 00 00",
         "AA F 03 01 00 => 55 F 00 02 2C 01"});
    // A one-byte write to a two-byte value is refused, and the value stays 1E 00.
    row("3 value of the wrong length refused",
        {"AA F 43 00 02 04 00 => 55 F 00 00", "AA F 43 01 01 2C => 55 F 40 00",
         "AA F 03 01 00 => 55 F 00 02 1E 00"});
    row("3 read-only parameter refused",
        {"AA F 43 00 02 01 00 => 55 F 00 00", "AA F 43 01 01 07 => 55 F 40 00"});
    row("3 unknown parameter refused", {"AA F 43 00 02 F4 01 => 55 F 40 00"});
    row("3 value read before any selection refused", {"AA F 03 01 00 => 55 F 40 00"});
    // Start position FF FF lies before the first parameter, so successive reads of service 14 give
    // 1, 2 and 3.
    row("14 search next from the start",
        {"AA F 4E 00 02 FF FF => 55 F 00 00", "AA F 0E 00 00 => 55 F 00 02 01 00",
         "AA F 0E 00 00 => 55 F 00 02 02 00", "AA F 0E 00 00 => 55 F 00 02 03 00",
         "AA F 03 02 00 => 55 F 00 02 01 00"});
    row("14 start position selects the parameter after it",
        {"AA F 4E 00 02 03 00 => 55 F 00 00", "AA F 03 02 00 => 55 F 00 02 02 00",
         "AA F 03 01 00 => 55 F 00 02 1E 00"});
    // After 48 00, the last parameter, the search answers FF FF.
    row("14 nothing after the last parameter",
        {"AA F 4E 00 02 48 00 => 55 F 00 00", "AA F 0E 00 00 => 55 F 00 02 FF FF"});
    // Writing FF FF FF FF resets last changed, and it reads back so.
    row("15 last changed, then reset",
        {"AA F 0F 00 00 => 55 F 00 04 04 00 01 03", "AA F 4F 00 04 FF FF FF FF => 55 F 00 00",
         "AA F 0F 00 00 => 55 F 00 04 FF FF FF FF"});
    row("16 device mode", {"AA F 10 00 00 => 55 F 00 01 00", "AA F 50 00 01 01 => 55 F 00 00",
                           "AA F 10 00 00 => 55 F 00 01 01"});
    // Sub-index 01 of the write sets the read length to 4, and the read names start address 2, so
    // bytes 12 13 14 15 of the six come back.
    row("32 memory type 0", {"AA F 60 01 01 04 => 55 F 00 00",
                             "AA F 20 00 04 02 00 00 00 => 55 F 00 04 12 13 14 15"});
    row("33 memory type 1", {"AA F 61 01 01 04 => 55 F 00 00",
                             "AA F 21 00 04 02 00 00 00 => 55 F 00 04 22 23 24 25"});
    row("35 memory type 3", {"AA F 63 01 01 04 => 55 F 00 00",
                             "AA F 23 00 04 02 00 00 00 => 55 F 00 04 32 33 34 35"});
    row("36 memory type 4", {"AA F 64 01 01 04 => 55 F 00 00",
                             "AA F 24 00 04 02 00 00 00 => 55 F 00 04 42 43 44 45"});
    // Each memory type keeps its own read length: 2 for type 0 and 3 for type 4.
    row("memory lengths kept per type",
        {"AA F 60 01 01 02 => 55 F 00 00", "AA F 64 01 01 03 => 55 F 00 00",
         "AA F 20 00 04 00 00 00 00 => 55 F 00 02 10 11",
         "AA F 24 00 04 00 00 00 00 => 55 F 00 03 40 41 42"});
    // Service 34 (22) reads memory type 2 at 0x40, the address that parameter 71 gives, with a
    // read length of 8.
    row("34 measurement memory: info block of three tests",
        {"AA F 62 01 01 08 => 55 F 00 00",
         "AA F 22 00 04 40 00 00 00 => 55 F 00 08 E8 03 00 00 F4 03 00 00"});
    // Reading four bytes from offset 4 runs past the six given bytes, and the missing two come
    // back as 00.
    row("32 memory beyond its end reads as zeros",
        {"AA F 60 01 01 04 => 55 F 00 00",
         "AA F 20 00 04 04 00 00 00 => 55 F 00 04 14 15 00 00"});
    // Sub-index 00 writes data after a four-byte address: AB CD at offset 1, so reading three
    // bytes from 0 gives 10 AB CD.
    row("32 memory written and read back",
        {"AA F 60 00 06 01 00 00 00 AB CD => 55 F 00 00", "AA F 60 01 01 03 => 55 F 00 00",
         "AA F 20 00 04 00 00 00 00 => 55 F 00 03 10 AB CD"});
    // Two bytes at offset 5 would end past the six bytes, so the write is refused.
    row("32 memory write beyond its end refused",
        {"AA F 60 00 06 05 00 00 00 AB CD => 55 F 40 00"});
    // The 0F broadcast carries no FAB and gets no answer, yet its four bytes are kept and read
    // back by service 60 (3C).
    row("60 sync identifier from the broadcast",
        {"0F 01 78 56 34 12 =>", "AA F 3C 00 00 => 55 F 00 04 78 56 34 12"});
    row("61 time-out", {"AA F 7D 00 02 32 00 => 55 F 00 00", "AA F 3D 00 00 => 55 F 00 02 32 00"});
    // Writing service 62 (7E) sets FAB 0x3F01002B; after that the old FAB gets no answer and the
    // new one does.
    row("62 new FAB number, answered under the old one",
        {"AA F 7E 00 04 2B 00 01 3F => 55 F 00 00", "AA F 3D 00 00 =>",
         "AA 2B 00 01 3F 3D 00 00 => 55 2B 00 01 3F 00 02 00 00"});
    // Lock is written FF and then 00, and both writes are accepted.
    row("63 lock", {"AA F 7F 00 01 FF => 55 F 00 00", "AA F 7F 00 01 00 => 55 F 00 00"});
    row("unknown service refused", {"AA F 14 00 00 => 55 F 40 00"});
    // Service 62 (3E) can only be written, so reading it is refused.
    row("read of a write-only service refused", {"AA F 3E 00 00 => 55 F 40 00"});
    // A telegram to a FAB that is not on the line goes unanswered.
    row("request to another FAB number unanswered", {"AA 2B 00 01 3F 3D 00 00 =>"});
}

void InstrumentSimulatorTest::services()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, exchanges);
    runExchanges(fixture, attachFirst + exchanges);
}

void InstrumentSimulatorTest::faults_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("exchanges");
    const auto row = [](const char *name, const char *instruments,
                        const QStringList &exchanges) {
        QTest::newRow(name) << withInstruments(QString::fromLatin1(instruments)) << exchanges;
    };
    // A silent instrument answers neither the search, the attach nor a service.
    row("silent", R"({"fab": "063 01 00042", "faults": {"silent": true}})",
        {"00 =>", "80 F =>", "AA F 3D 00 00 =>"});
    // busy 2 gives two answers with status 20 before the normal answer.
    row("busy twice",
        R"({"fab": "063 01 00042", "faults": {"busy": 2}})",
        attachFirst + QStringList{"AA F 3D 00 00 => 55 F 20 00", "AA F 3D 00 00 => 55 F 20 00",
                                  "AA F 3D 00 00 => 55 F 00 02 00 00"});
    // The first three answers, search and attach included, carry a wrong checksum; the fourth is
    // right.
    row("bad checksum three times", R"({"fab": "063 01 00042", "faults": {"badChecksum": 3}})",
        {"00 => FF F !", "80 F => 80 F !", "AA F 3D 00 00 => 55 F 00 02 00 00 !",
         "AA F 3D 00 00 => 55 F 00 02 00 00"});
    // The refusal matches writes to service 3, sub-index 1 only, so the selection write (sub-index
    // 0) and the read still work.
    row("one service refused",
        R"({"fab": "063 01 00042", "faults": {"refuse":
            [{"service": 3, "subIndex": 1, "write": true}]}})",
        attachFirst + QStringList{"AA F 43 00 02 04 00 => 55 F 00 00",
                                  "AA F 43 01 02 2C 01 => 55 F 40 00",
                                  "AA F 03 01 00 => 55 F 00 02 1E 00"});
    // With only write set, every write is refused while reads are answered.
    row("every write refused",
        R"({"fab": "063 01 00042", "faults": {"refuse": [{"write": true}]}})",
        attachFirst + QStringList{"AA F 7D 00 02 32 00 => 55 F 40 00",
                                  "AA F 3D 00 00 => 55 F 00 02 00 00"});
    // Answers carry 0x3F090009, written "063 09 00009", instead of the instrument's own FAB.
    row("foreign FAB number in service answers",
        R"({"fab": "063 01 00042", "faults": {"foreignFab": "063 09 00009"}})",
        attachFirst + QStringList{"AA F 3D 00 00 => 55 09 00 09 3F 00 02 00 00"});
    // Length byte FC (252), one above 251, is followed by 252 zero bytes; the next telegram is
    // still answered.
    row("length byte above 251",
        R"({"fab": "063 01 00042", "faults": {"oversizeLength": true}})",
        attachFirst + QStringList{"AA F 3D 00 00 => 55 F 00 FC 00*252",
                                  "AA F 7D 00 02 32 00 => 55 F 00 00"});
    // shortMemory 3 cuts the requested 4 bytes to 4 - 3 = 1.
    row("short memory answer",
        R"({"fab": "063 01 00042", "memory": {"0": {"hex": "10 11 12 13 14 15"}},
            "faults": {"shortMemory": 3}})",
        attachFirst + QStringList{"AA F 60 01 01 04 => 55 F 00 00",
                                  "AA F 20 00 04 00 00 00 00 => 55 F 00 01 10"});
    // The attach and two service telegrams are answered; after that nothing is, not even a new
    // attach or search.
    row("unplugged after three telegrams",
        R"({"fab": "063 01 00042", "faults": {"unplugAfter": 3}})",
        attachFirst + QStringList{"AA F 3D 00 00 => 55 F 00 02 00 00",
                                  "AA F 3D 00 00 => 55 F 00 02 00 00", "AA F 3D 00 00 =>",
                                  "80 F =>", "00 =>"});
    // The first three telegrams on the line, two searches and an attach, go unanswered; the fourth
    // finds the instrument.
    row("joins after three telegrams on the line",
        R"({"fab": "063 01 00042", "faults": {"joinAfter": 3}})",
        {"00 =>", "00 =>", "80 F =>", "00 => FF F", "80 F => 80 F"});
    // "045 01 00311" is 0x2D010137, sent on the line as 37 01 01 2D.
    row("another device type", R"({"fab": "045 01 00311"})",
        {"00 => FF 37 01 01 2D", "80 37 01 01 2D => 80 37 01 01 2D",
         "AA 37 01 01 2D 3D 00 00 => 55 37 01 01 2D 00 02 00 00"});
    // count 2 makes two instruments; an attached one no longer answers the search, so the second
    // answers next and a third search finds none.
    row("two instruments answer the search in turn",
        R"({"fab": "063 01 00042", "count": 2})",
        {"00 => FF F", "80 F => 80 F", "00 => FF G", "80 G => 80 G", "00 =>",
         "AA G 3D 00 00 => 55 G 00 02 00 00", "AA F 3D 00 00 => 55 F 00 02 00 00"});
    // Parameter 1 of this instrument reads 2D, the top byte of its FAB.
    row("device type parameter of another type", R"({"fab": "045 01 00311"})",
        {"00 => FF 37 01 01 2D", "80 37 01 01 2D => 80 37 01 01 2D",
         "AA 37 01 01 2D 43 00 02 01 00 => 55 37 01 01 2D 00 00",
         "AA 37 01 01 2D 03 01 00 => 55 37 01 01 2D 00 01 2D"});
    // Equal FAB numbers are not merged: after the first instrument is attached, the second still
    // answers the search.
    row("two instruments with the same FAB number both answer the search",
        R"({"fab": "063 01 00042"}, {"fab": "063 01 00042"})",
        {"00 => FF F", "80 F => 80 F", "00 => FF F"});
    // Two noise pairs and an attach with a wrong checksum get no answer, and the search still
    // works afterwards.
    row("noise and a wrong checksum go unanswered", R"({"fab": "063 01 00042"})",
        {"raw 13 37 =>", "raw 00 01 =>", "raw 80 2A 00 01 3F 00 =>", "00 => FF F"});
    // A telegram cut short is dropped after the pause, so the next full request is answered.
    row("cut-short telegram dropped after a pause", R"({"fab": "063 01 00042"})",
        attachFirst + QStringList{"raw AA 2A 00 01 3F 3D =>",
                                  "AA F 3D 00 00 => 55 F 00 02 00 00"});
    // Added with newRow directly, since "echo": false sits outside the instruments list.
    QTest::newRow("line without echo")
        << QStringLiteral(R"({"echo": false, "instruments": [{"fab": "063 01 00042"}]})")
        << attachFirst + QStringList{"AA F 3D 00 00 => 55 F 00 02 00 00"};
}

void InstrumentSimulatorTest::faults()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, exchanges);
    runExchanges(fixture, exchanges);
}

void InstrumentSimulatorTest::delayHoldsBackEveryAnswer()
{
    std::string error;
    auto simulator = InstrumentSimulator::fromJson(
        withInstruments(R"({"fab": "063 01 00042", "faults": {"delayMs": 40}})").toStdString(),
        &error);
    QVERIFY2(simulator && simulator->start(), error.c_str());
    PcSide pc(simulator->devicePath(), true);
    // A search answer is six bytes: FF, four FAB bytes and the checksum; each transfer must take
    // at least the 40 ms delay.
    QCOMPARE(pc.transfer(QByteArray(1, '\0')).size(), 6);
    QVERIFY2(pc.elapsedMs() >= 40, qPrintable(QString::number(pc.elapsedMs())));
    // 80 2A 00 01 3F attaches FAB 0x3F01002A, and its answer is six bytes as well.
    QCOMPARE(pc.transfer(QByteArray::fromHex("802A00013F")).size(), 6);
    QVERIFY2(pc.elapsedMs() >= 40, qPrintable(QString::number(pc.elapsedMs())));
}

void InstrumentSimulatorTest::pacing_data()
{
    QTest::addColumn<int>("pcSpeed");      // what the PC sets on its port; 0 sets nothing
    QTest::addColumn<int>("fixedBaudRate"); // --baud; 0 follows the PC
    QTest::addColumn<int>("baudRate");     // the rate the bytes must arrive at
    // Without a fixed rate the simulator paces at the PC's setting, or at 57600 when the PC sets
    // none.
    QTest::newRow("the PC's 19200") << int(B19200) << 0 << 19200;
    QTest::newRow("57600 while the PC sets none") << 0 << 0 << 57600;
    QTest::newRow("fixed 115200 though the PC sets 19200") << int(B19200) << 115200 << 115200;
}

void InstrumentSimulatorTest::pacing()
{
    QFETCH(int, pcSpeed);
    QFETCH(int, fixedBaudRate);
    QFETCH(int, baudRate);
    std::string error;
    auto simulator = InstrumentSimulator::fromJson(
        withInstruments(R"({"fab": "063 01 00042", "memory": {"0": {"size": 512}}})")
            .toStdString(),
        &error);
    QVERIFY2(simulator, error.c_str());
    // setPace makes the simulator send at the wire speed of the baud rate.
    simulator->setPace(true);
    if (fixedBaudRate)
        simulator->setBaudRate(uint32_t(fixedBaudRate));
    QVERIFY(simulator->start());
    PcSide pc(simulator->devicePath(), true);
    if (pcSpeed)
        QVERIFY(pc.setBaudRate(speed_t(pcSpeed)));
    QCOMPARE(pc.transfer(QByteArray(1, '\0')).size(), 6);
    QCOMPARE(pc.transfer(QByteArray::fromHex("802A00013F")).size(), 6);
    // Sets the read length of memory type 0 to FB = 251; the answer is 55, four FAB bytes, status,
    // length and checksum, 8 bytes.
    QCOMPARE(pc.transfer(QByteArray::fromHex("AA2A00013F600101FB")).size(), 8);
    // 13 request bytes echoed, then 8 + 251 answer bytes, 11 bits each.
    const QByteArray answer = pc.transfer(QByteArray::fromHex("AA2A00013F20000400000000"), 2000);
    QCOMPARE(answer.size(), 8 + 251);
    // 272 bytes of 11 bits are 2992 bits, so 155.8 ms at 19200, 51.9 ms at 57600 and 26.0 ms at
    // 115200; the 0.95 factor allows for timing slack.
    const double wireMs = (13 + 8 + 251) * 11 * 1000.0 / baudRate;
    QVERIFY2(static_cast<double>(pc.elapsedMs()) >= wireMs * 0.95,
             qPrintable(QString::number(pc.elapsedMs())));
    if (fixedBaudRate) // not paced at the PC's much slower rate
        QVERIFY2(pc.elapsedMs() < 155, qPrintable(QString::number(pc.elapsedMs())));
}

void InstrumentSimulatorTest::deletionEmptiesMeasurementMemory()
{
    std::string error;
    auto simulator = InstrumentSimulator::fromJson(oneInstrument, &error);
    QVERIFY2(simulator && simulator->start(), error.c_str());
    const uint32_t fab = 0x3F01002A;
    // Memory type 2 is read before the deletion so its size can be compared afterwards.
    const std::vector<uint8_t> before = simulator->memory(fab, 2);
    PcSide pc(simulator->devicePath(), true);
    pc.transfer(QByteArray(1, '\0'));
    pc.transfer(QByteArray::fromHex("802A00013F"));
    // Selects parameter 72 (48 00).
    pc.transfer(QByteArray::fromHex("AA2A00013F4300024800"));
    // Writing FF FF to parameter 72 is accepted. Only the first seven answer bytes are compared,
    // the 20 characters of hex text, which leaves out the checksum.
    QCOMPARE(pc.transfer(QByteArray::fromHex("AA2A00013F430102FFFF")).toHex(' ').left(20),
             QByteArray("55 2a 00 01 3f 00 00"));
    // After the write, parameter 72 reads 00 00 and memory type 2 is shorter.
    QCOMPARE(simulator->parameterValue(fab, 72), std::optional(std::vector<uint8_t>{0, 0}));
    const std::vector<uint8_t> after = simulator->memory(fab, 2);
    QVERIFY(after.size() < before.size());
    // The three telegrams counted are the attach and the two service writes; the broadcast search
    // is not counted.
    QCOMPARE(simulator->telegramsTo(fab), 3u);
    // The instrument stays attached after the deletion.
    QVERIFY(simulator->isAttached(fab));
}

void InstrumentSimulatorTest::unpluggedLineHangsUp()
{
    std::string error;
    auto simulator = InstrumentSimulator::fromJson(oneInstrument, &error);
    QVERIFY2(simulator && simulator->start(), error.c_str());
    PcSide pc(simulator->devicePath(), true);
    QCOMPARE(pc.transfer(QByteArray(1, '\0')).size(), 6);
    // After unplug the simulator stops and the PC's next search gets nothing. start then refuses
    // with a fixed message.
    simulator->unplug();
    QVERIFY(!simulator->isRunning());
    QVERIFY(pc.transfer(QByteArray(1, '\0')).isEmpty());
    QVERIFY(!simulator->start());
    QCOMPARE(simulator->error(), std::string("the line has been unplugged"));
}

QTEST_GUILESS_MAIN(InstrumentSimulatorTest)
#include "InstrumentSimulatorTest.moc"
