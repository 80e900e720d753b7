/*
 * Tests parameter values in both directions, from raw ParameterRecord bytes to text and back. It
 * also tests DeleteReadTests, which clears the tests read from each instrument by writing 65535
 * into a parameter over an InstrumentParameters bus. FakeInstruments stands in for the bus: it
 * keeps one record per fab number, logs every get and set in order, and fails the calls listed in
 * failGet and failSet. Deletion also depends on the VlmMemLibrary singleton, which initTestCase
 * points at the library file from the build and which one test swaps out and restores.
 */
#include "sync/InstrumentParameters.h"
#include "sync/ParameterDeletion.h"
#include "sync/ParameterValues.h"
#include "sync/VlmMemLibrary.h"

#include "core/RuntimeError.h"

#include <QMap>
#include <QTest>

#include <cstring>

namespace {

// Builds a record of the given type whose value starts with bytes and whose length is their count;
// number defaults to 72.
ParameterRecord record(uint16_t dataType, const QByteArray &bytes, uint16_t number = 72)
{
    ParameterRecord result;
    result.number = number;
    result.dataType = dataType;
    result.length = uint8_t(bytes.size());
    std::memcpy(result.value, bytes.constData(), bytes.size());
    return result;
}

// Returns the first count bytes of the value, including any bytes past the record's length.
QByteArray valueBytes(const ParameterRecord &record, int count)
{
    return QByteArray(reinterpret_cast<const char *>(record.value), count);
}

// Instruments on a bus: parameter 72 of each, and the calls that fail.
class FakeInstruments : public InstrumentParameters
{
public:
    // A get fails for a listed fab or one with no stored record; otherwise it returns the stored
    // value under the requested number.
    bool getParameter(uint32_t fab, uint16_t number, ParameterRecord &result) override
    {
        calls << QStringLiteral("get %1").arg(fab);
        if (failGet.contains(fab) || !parameters.contains(fab))
            return false;
        result = parameters[fab];
        result.number = number;
        return true;
    }
    // A successful set replaces the stored record, so a later check sees the written value.
    bool setParameter(uint32_t fab, const ParameterRecord &written) override
    {
        calls << QStringLiteral("set %1").arg(fab);
        if (failSet.contains(fab))
            return false;
        parameters[fab] = written;
        return true;
    }
    // A fixed message that a failed call can pass on to the report.
    QString lastError() override { return QStringLiteral("get service 'parameter value' fails!"); }

    QMap<uint32_t, ParameterRecord> parameters;
    QList<uint32_t> failGet;
    QList<uint32_t> failSet;
    QStringList calls;
};

} // namespace

class ParameterValuesTest : public QObject
{
    Q_OBJECT

private slots:
    // Points the library singleton at the file named by VLM_MEM_FILE once, before all tests.
    void initTestCase() { VlmMemLibrary::instance().reset(QStringLiteral(VLM_MEM_FILE)); }
    // Restores the C default locale after every test function.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void valueText_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // The rows use type codes 0 U8, 1 S8, 2 U16, 3 S16, 4 U32, 5 S32, 6 float, 7 string and 8
        // byte array. The byte 0xC8 reads as 200 unsigned and -56 signed.
        QTest::newRow("U8") << 0 << QByteArray("\xC8", 1) << "C" << "200";
        QTest::newRow("S8") << 1 << QByteArray("\xC8", 1) << "C" << "-56";
        QTest::newRow("U16 of signed -2") << 2 << QByteArray("\xFE\xFF", 2) << "C" << "65534";
        QTest::newRow("S16") << 3 << QByteArray("\xFE\xFF", 2) << "C" << "-2";
        QTest::newRow("U32 above 2^31 reads negative")
            << 4 << QByteArray("\x00\x00\x00\x80", 4) << "C" << "-2147483648";
        // Bytes are little-endian: B8 0B is 0x0BB8, which is 3000.
        QTest::newRow("S32 firmware") << 5 << QByteArray("\xB8\x0B\x00\x00", 4) << "C" << "3000";
        // The text keeps all 256 characters of the value, the two letters followed by 254 NUL
        // characters.
        QTest::newRow("type field 263 is a string")
            << 263 << QByteArray("AB") << "C" << QStringLiteral("AB") + QString(254, QChar(0));
        // 1.5 is shown with the locale's decimal comma.
        QTest::newRow("float, German") << 6 << QByteArray("\x00\x00\xC0\x3F", 4) << "de_DE"
                                       << "1,5";
        // The float nearest 0.1 is shown as 0.1, the shortest text that reads back to the same
        // float.
        QTest::newRow("float 0.1 shortest") << 6 << QByteArray("\xCD\xCC\xCC\x3D", 4) << "C"
                                            << "0.1";
        // Byte arrays and unknown types give empty text.
        QTest::newRow("byte array") << 8 << QByteArray("\x01\x02", 2) << "C" << "";
        QTest::newRow("unknown type") << 12 << QByteArray("\x01", 1) << "C" << "";
    }

    void valueText()
    {
        QFETCH(int, dataType);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QCOMPARE(ParameterValueText(record(uint16_t(dataType), bytes), QLocale(locale)), text);
    }

    void textToValue_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("exact");
        // Every row starts from 11 22 33 44, so bytes the type does not cover stay visible; a U16
        // write, for instance, leaves 33 44.
        const QByteArray before("\x11\x22\x33\x44", 4);
        QTest::newRow("U16 65535") << 2 << "65535" << QByteArray("\xFF\xFF\x33\x44", 4) << 4
                                   << true;
        QTest::newRow("U32 65535") << 4 << "65535" << QByteArray("\xFF\xFF\x00\x00", 4) << 4
                                   << true;
        QTest::newRow("S32 65535") << 5 << "65535" << QByteArray("\xFF\xFF\x00\x00", 4) << 4
                                   << true;
        QTest::newRow("S16 65535 out of range writes 0")
            << 3 << "65535" << QByteArray("\x00\x00\x33\x44", 4) << 4 << false;
        QTest::newRow("U8 65535 leaves the byte") << 0 << "65535" << before << 4 << false;
        QTest::newRow("U8 200") << 0 << "200" << QByteArray("\xC8\x22\x33\x44", 4) << 4 << true;
        QTest::newRow("S8 65535 writes 0")
            << 1 << "65535" << QByteArray("\x00\x22\x33\x44", 4) << 4 << false;
        QTest::newRow("S8 -3") << 1 << "-3" << QByteArray("\xFD\x22\x33\x44", 4) << 4 << true;
        QTest::newRow("U16 -1 becomes 65535")
            << 2 << "-1" << QByteArray("\xFF\xFF\x33\x44", 4) << 4 << false;
        // Fractions round half to even: 2.5 gives 2, and 3,5 with a decimal comma gives 4.
        QTest::newRow("S32 halves to even") << 5 << "2.5" << QByteArray("\x02\x00\x00\x00", 4)
                                            << 4 << true;
        QTest::newRow("S32 decimal comma") << 5 << "3,5" << QByteArray("\x04\x00\x00\x00", 4)
                                           << 4 << true;
        QTest::newRow("S32 not a number") << 5 << "abc" << QByteArray(4, '\0') << 4 << false;
        QTest::newRow("float 65535") << 6 << "65535" << QByteArray("\x00\xFF\x7F\x47", 4) << 4
                                     << true;
        QTest::newRow("float with comma") << 6 << "1,5" << QByteArray("\x00\x00\xC0\x3F", 4)
                                          << 4 << true;
        // Strings are written with a terminating NUL; for 65535 the length becomes 6, five digits
        // and the NUL.
        QTest::newRow("string ABC") << 7 << "ABC" << QByteArray("ABC\0", 4) << 4 << true;
        QTest::newRow("string 65535") << 7 << "65535" << QByteArray("65535\0", 6) << 6 << true;
        QTest::newRow("byte array unchanged") << 8 << "65535" << before << 4 << false;
    }

    void textToValue()
    {
        QFETCH(int, dataType);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QFETCH(bool, exact);
        const ParameterRecord original = record(uint16_t(dataType),
                                                QByteArray("\x11\x22\x33\x44", 4));
        // Starting converted at the opposite of the expected result shows that
        // TextToParameterValue sets the flag in both cases.
        bool converted = !exact;
        const ParameterRecord written = TextToParameterValue(original, text, &converted);
        QCOMPARE(valueBytes(written, static_cast<int>(bytes.size())), bytes);
        QCOMPARE(int(written.length), length);
        QCOMPARE(converted, exact);
        // Number and type pass through unchanged; only value and length may change.
        QCOMPARE(written.number, original.number);
        QCOMPARE(written.dataType, original.dataType);
    }

    void longStringsAreCut()
    {
        const ParameterRecord original = record(7, QByteArray("xy"));
        // A 300-character string fills all 256 bytes of the value.
        const ParameterRecord written = TextToParameterValue(original, QString(300, u'a'));
        QCOMPARE(valueBytes(written, 256), QByteArray(256, 'a'));
        QCOMPARE(int(written.length), 2);
    }

    void deletion_data()
    {
        QTest::addColumn<int>("dataType");
        // deleted is expected only for types that can hold 65535 and for instruments with no lost
        // block.
        QTest::addColumn<int>("blocksWithoutTest");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("U16") << 2 << 0 << true;
        QTest::newRow("S32") << 5 << 0 << true;
        QTest::newRow("S16 cannot hold 65535") << 3 << 0 << false;
        QTest::newRow("U8 cannot hold 65535") << 0 << 0 << false;
        QTest::newRow("byte array") << 8 << 0 << false;
        QTest::newRow("a block was not stored") << 2 << 1 << false;
    }

    // An instrument is told to delete only what was stored; the other one is deleted anyway.
    void deletion()
    {
        QFETCH(int, dataType);
        QFETCH(int, blocksWithoutTest);
        QFETCH(bool, deleted);
        FakeInstruments bus;
        // Instrument 1 varies by row; instrument 2 is always U16 with no lost block, so it is
        // deleted in every row.
        bus.parameters[1] = record(uint16_t(dataType), QByteArray(4, '\0'));
        bus.parameters[2] = record(2, QByteArray(2, '\0'));
        // Each entry gives the fab number, the display text and the count of blocks without a
        // test.
        const DeletionReport report = DeleteReadTests(
            bus, {{1, QStringLiteral("063 00 00001"), blocksWithoutTest},
                  {2, QStringLiteral("063 00 00002"), 0}});
        QVERIFY(!report.communicationError);
        QCOMPARE(report.deleted.contains(1), deleted);
        QVERIFY(report.deleted.contains(2));
        QCOMPARE(report.notDeleted.size(), deleted ? 0 : 1);
        if (!deleted) {
            // A kept instrument is named in notDeleted by its text and never receives a set call.
            QVERIFY(report.notDeleted.front().contains(QLatin1String("063 00 00001")));
            QVERIFY(!bus.calls.contains(QLatin1String("set 1")));
        } else {
            // A deleted instrument's parameter now reads 65535.
            QCOMPARE(ParameterValueText(bus.parameters[1]), QStringLiteral("65535"));
        }
    }

    void layoutFaultKeepsTheTests()
    {
        FakeInstruments bus;
        bus.parameters[1] = record(2, QByteArray(2, '\0'));
        ReadInstrument instrument{1, QStringLiteral("063 00 00001"), 0};
        // A layout fault keeps the instrument's tests, and not even a get is sent.
        instrument.layoutFault = true;
        const DeletionReport report = DeleteReadTests(bus, {instrument});
        QVERIFY(report.deleted.isEmpty());
        QVERIFY(bus.calls.isEmpty());
    }

    void failedBusCallIsACommunicationError_data()
    {
        QTest::addColumn<bool>("failGet");
        QTest::newRow("GetParameter") << true;
        QTest::newRow("SetParameter") << false;
    }

    void failedBusCallIsACommunicationError()
    {
        QFETCH(bool, failGet);
        FakeInstruments bus;
        bus.parameters[1] = record(2, QByteArray(2, '\0'));
        bus.parameters[2] = record(2, QByteArray(2, '\0'));
        (failGet ? bus.failGet : bus.failSet) << 1;
        const DeletionReport report = DeleteReadTests(
            bus, {{1, QStringLiteral("a"), 0}, {2, QStringLiteral("b"), 0}});
        // A failed bus call marks the report, carries error text and deletes nothing.
        QVERIFY(report.communicationError);
        QVERIFY(!report.libraryError.isEmpty());
        QVERIFY(report.deleted.isEmpty());
        QVERIFY(!bus.calls.contains(QLatin1String("get 2"))); // the next one keeps its tests
    }

    void missingLibraryWritesNothing()
    {
        FakeInstruments bus;
        bus.parameters[1] = record(2, QByteArray(2, '\0'));
        // A library path that does not exist makes DeleteReadTests throw before any bus call.
        VlmMemLibrary::instance().reset(QStringLiteral("/nonexistent/libvlm_mem.so"));
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException,
                                 DeleteReadTests(bus, {{1, QStringLiteral("a"), 0}}));
        // The real library is restored so the test functions after this one can load it.
        VlmMemLibrary::instance().reset(QStringLiteral(VLM_MEM_FILE));
        QVERIFY(bus.calls.isEmpty());
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(ParameterValuesTest)
#include "ParameterValuesTest.moc"
