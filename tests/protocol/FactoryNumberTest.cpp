/*
 * Checks FactoryNumber::parse on the shown three-part form, on decimal and hex forms, and on a
 * list of texts it must reject. It also checks that every text made by displayText parses back to
 * the same 32-bit value.
 */
#include "protocol/FactoryNumber.h"

#include <QTest>

// The one reader of FAB numbers, used by the command line, the simulator's fixtures and the
// synchronisation: which texts it takes, and that it reads back what the program shows.
class FactoryNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void displayTextReadsBack_data();
    void displayTextReadsBack();
};

void FactoryNumberTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("fab");
    // Worked value: 0x3F01002A packs 63 in the top byte, 1 in the next byte and 42 in the low 16
    // bits, which is shown as "063 01 00042".
    QTest::newRow("shown") << "063 01 00042" << true << 0x3F01002Au;
    QTest::newRow("shown without zeros") << "63 1 42" << true << 0x3F01002Au;
    QTest::newRow("shown, blanks around") << "  063 01 00042 " << true << 0x3F01002Au;
    QTest::newRow("shown, several blanks") << "063  01\t00042" << true << 0x3F01002Au;
    QTest::newRow("dashes") << "063-01-00042" << true << 0x3F01002Au;
    QTest::newRow("dots") << "063.01.00042" << true << 0x3F01002Au;
    QTest::newRow("dot and blank") << "063.01 00042" << true << 0x3F01002Au;
    // The largest form maps 255 to 0xFF, 99 to 0x63 and 65535 to 0xFFFF, so the middle part is at
    // most two decimal digits.
    QTest::newRow("largest") << "255 99 65535" << true << 0xFF63FFFFu;
    // 1057030186 is the same 0x3F01002A written in decimal.
    QTest::newRow("decimal") << "1057030186" << true << 0x3F01002Au;
    QTest::newRow("decimal, blanks around") << " 1057030186 " << true << 0x3F01002Au;
    QTest::newRow("hex") << "0x3F01002A" << true << 0x3F01002Au;
    // Each part is checked against its range and width: the serial has 16 bits and at most five
    // digits, the type has one byte, and the middle part has at most two digits.
    QTest::newRow("serial above 65535") << "063 01 70000" << false << 0u;
    QTest::newRow("type above 255") << "256 01 00042" << false << 0u;
    QTest::newRow("second of three digits") << "063 001 00042" << false << 0u;
    QTest::newRow("serial of six digits") << "063 01 000042" << false << 0u;
    QTest::newRow("two parts") << "063 01" << false << 0u;
    QTest::newRow("four parts") << "063 01 00042 1" << false << 0u;
    // Parts may be split by one run of blanks or tabs, or by a single dash or dot. Doubled dashes
    // and slashes are rejected.
    QTest::newRow("two dashes") << "063--01--00042" << false << 0u;
    QTest::newRow("slashes") << "063/01/00042" << false << 0u;
    QTest::newRow("letters") << "063 O1 00042" << false << 0u;
    // 4294967296 is 2^32, one past the largest uint32_t.
    QTest::newRow("above 32 bits") << "4294967296" << false << 0u;
    QTest::newRow("negative") << "-1" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
}

void FactoryNumberTest::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(uint, fab);
    // parsed is only compared on success, so what parse leaves in it after a failure is not
    // pinned.
    uint32_t parsed = 0;
    QCOMPARE(FactoryNumber::parse(text, &parsed), valid);
    if (valid)
        QCOMPARE(parsed, fab);
}

void FactoryNumberTest::displayTextReadsBack_data()
{
    QTest::addColumn<uint>("fab");
    QTest::addColumn<QString>("shown");
    QTest::newRow("instrument") << 0x3F01002Au << "063 01 00042";
    // Zero is padded to three, two and five digits.
    QTest::newRow("zero") << 0u << "000 00 00000";
    // The middle byte 0x63 is 99, the largest middle part.
    QTest::newRow("largest serial") << 0x3F63FFFFu << "063 99 65535";
}

void FactoryNumberTest::displayTextReadsBack()
{
    QFETCH(uint, fab);
    QFETCH(QString, shown);
    QCOMPARE(FactoryNumber::displayText(fab), shown);
    uint32_t parsed = 0;
    QVERIFY(FactoryNumber::parse(shown, &parsed));
    QCOMPARE(parsed, fab);
}

QTEST_GUILESS_MAIN(FactoryNumberTest)
#include "FactoryNumberTest.moc"
