/*
 * Checks the reader that turns the bytes of one infrared test file into a Test record, or into a
 * problem with its kind, reason, line and text. The helpers build file bytes from lines: cut joins
 * them with CRLF, file adds the closing "END:" and dated puts the serial number and start date
 * first. field gives each Test member as text under its column name, so each data row lists only
 * the columns it checks, as plain strings. A reader keeps some values from one file to the next,
 * so the tests that read more than one file use one reader.
 */
#include "support/InfraredFiles.h"
#include "sync/InfraredFileReader.h"
#include "sync/NumberText.h"
#include "model/Finding.h"
#include "model/NotMeasured.h"
#include "text/CodePage.h"

#include <QTest>

#include <cstring>
#include <functional>

namespace {

// Lines of a test file: Windows-1252 text with CRLF line ends, as far as they go.
QByteArray cut(const QStringList &lines)
{
    // Latin-1 and Windows-1252 differ only at bytes 0x80 to 0x9F, so this cannot write those
    // bytes; the Windows-1252 row gives raw bytes instead.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// A test file as the instrument writes it: the lines and the closing "END:" line.
QByteArray file(const QStringList &lines)
{
    // Rows with samples give their own "END:" before this one, so such files end with two "END:"
    // lines.
    return cut(lines + QStringList{QStringLiteral("END:")});
}

// The lines every case starts from: a dated test of an instrument.
QStringList dated(const QStringList &lines)
{
    // The start date is required; with these two lines first, the first line a row adds is the
    // third line of the file, which the refused rows rely on.
    return QStringList{QStringLiteral("SNR: 063 02 00420"),
                       QStringLiteral("START: 7.3.05 14:5:9")}
           + lines;
}

// The shortest text that reads back as the same single, so 104.99999 never passes for 105.
QString text(float value)
{
    // The C locale gives a dot as the decimal separator, whatever locale the row reads with.
    return NumberText::fromSingle(value, QLocale::c());
}

// A value a file gives every test.
QString text(const std::optional<double> &value)
{
    // Values are narrowed to single precision first, so 24.1 held as a double prints as "24.1" and
    // not as its longer double digits; a value left empty prints "null".
    return value ? text(float(*value)) : QStringLiteral("null");
}

// Prints "null" for no code, so a missing code never compares equal to 0.
QString code(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

// A wall-clock date and time as ISO text, without a zone.
QString isoText(const QDateTime &dateTime)
{
    // Formats the stored wall-clock fields as they are, with no zone conversion.
    return dateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// The values of a test by the name of the column they go to.
QString field(const Test &test, const QString &name)
{
    // Built once. "Pruefer" joins inspector, client and remark, so one empty expectation checks
    // all three.
    static const QHash<QString, std::function<QString(const Test &)>> fields = {
        {"KundenNr", [](const Test &t) { return t.customerNumber; }},
        {"ZaehlerNr", [](const Test &t) { return t.meterNumber; }},
        {"Pruefart", [](const Test &t) { return code(t.kind); }},
        {"Druck", [](const Test &t) { return text(t.startPressure); }},
        {"EndDruck", [](const Test &t) { return text(t.endPressure); }},
        {"Fluss", [](const Test &t) { return text(t.flow); }},
        {"Datum", [](const Test &t) { return isoText(t.date); }},
        {"Druckkurve", [](const Test &t) { return t.pressureCurve; }},
        {"Flusskurve", [](const Test &t) { return t.flowCurve; }},
        {"FabNr", [](const Test &t) { return t.instrumentNumber; }},
        {"Dauer", [](const Test &t) { return QString::number(t.duration); }},
        {"Befund", [](const Test &t) { return code(t.finding); }},
        {"Gasart", [](const Test &t) { return t.gasType; }},
        {"Fliessdruck", [](const Test &t) { return text(t.flowPressure); }},
        {"Ruhedruck", [](const Test &t) { return text(t.staticPressure); }},
        {"SAVDruck", [](const Test &t) { return text(t.safetyValvePressure); }},
        {"Nullabschluss",
         [](const Test &t) { return code(t.zeroShutOffFinding); }},
        {"GMSicherung",
         [](const Test &t) { return code(t.lowFlowSafetyFinding); }},
        {"LeitungsVol", [](const Test &t) { return t.pipeVolume; }},
        {"Messzeit", [](const Test &t) { return t.measuringTime; }},
        {"RefDruck", [](const Test &t) { return t.referencePressure; }},
        {"Leckrate", [](const Test &t) { return t.leakRate; }},
        {"Pruefer", [](const Test &t) { return t.inspector + t.client + t.remark; }},
    };
    const auto value = fields.constFind(name);
    // An unknown name gives a text no row expects, so a mistyped column name fails the comparison
    // and shows the name.
    return value == fields.cend() ? QStringLiteral("<no field %1>").arg(name) : (*value)(test);
}

using Expected = QList<QPair<QString, QString>>;

} // namespace

class InfraredFileReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // The locale decides only how the reader writes number texts; every file here writes numbers
    // with a dot.
    void readsTest_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Expected>("expected");

        // Curves hold the highest value, the lowest, the count and then every sample, each in
        // tenths and followed by a colon: pressures 21.3 and 21.1 give "213:211:2:213:211:", flows
        // 0.50 and 0.40 give "5:4:2:5:4:". The volume "<200 l" gives "200", and each finding text
        // gives its code.
        QTest::newRow("every key")
            << file({"GERAET: Lumetra 4", "SNR: 063 02 00420", "FIRMWARE: V2.10",
                     "MESSUNG: 17", "KNR: 4711", "ZNR: 12345678", "MODUS: Dichtheitspruefung",
                     "START: 7.3.05 14:5:9", "GAS: Erdgas", "LECKRATE: 1.5 l/h",
                     "MESSWERTSTART: 21.5 mbar", "MESSWERTENDE: 20.25 mbar",
                     "MESSDAUER: 10.5 min", "VOLUMEN: <200 l", "VP952LECKRATE: 1.65 l/h",
                     "REFDRUCK: 21 mbar", "ANLAGE: BEDINGT OK", "Fliessdruck: 22.5 mbar",
                     "Ruhedruck: 24.1 mbar", "SAV-Pruef: 60.2 mbar", "Nullabschluss: OK",
                     "GM-Sicherung : ---", "MESSWERTE: 2", "MESSINTERVALL: 1000 ms",
                     "MESSWERTEPROINTERVALL: 2", "UNIT: mbar", "1: 0.50; 21.3",
                     "2: 0.40; 21.1", "END:", "END:"})
            << "C"
            << Expected{{"FabNr", "063 02 00420"}, {"KundenNr", "4711"},
                        {"ZaehlerNr", "12345678"}, {"Pruefart", "2"},
                        {"Datum", "2005-03-07T14:05:09"}, {"Gasart", "Erdgas"},
                        {"Fluss", "1.5"}, {"Druck", "21.5"}, {"EndDruck", "20.25"},
                        {"Messzeit", "10.5"}, {"LeitungsVol", "200"}, {"Leckrate", "1.65"},
                        {"RefDruck", "21"}, {"Befund", "1"}, {"Fliessdruck", "22.5"},
                        {"Ruhedruck", "24.1"}, {"SAVDruck", "60.2"}, {"Nullabschluss", "0"},
                        {"GMSicherung", "3"}, {"Dauer", "2"},
                        {"Druckkurve", "213:211:2:213:211:"}, {"Flusskurve", "5:4:2:5:4:"},
                        {"Pruefer", ""}};
        // Every column not given by the file: findings 255, pressures -99999, no curve, duration
        // 0, and empty numbers.
        QTest::newRow("a file of dates only: nothing measured")
            << file(dated({})) << "C"
            << Expected{{"KundenNr", ""}, {"ZaehlerNr", ""}, {"Befund", "255"},
                        {"Fliessdruck", "-99999"}, {"Ruhedruck", "-99999"},
                        {"SAVDruck", "-99999"}, {"Nullabschluss", "255"},
                        {"GMSicherung", "255"}, {"Druckkurve", ""}, {"Dauer", "0"},
                        {"RefDruck", ""}};
        // A customer number of 0, or an empty one, is replaced by "M" and the measurement number.
        QTest::newRow("customer number 0 gives the measurement")
            << file(dated({"KNR: 0", "MESSUNG: 17"})) << "C" << Expected{{"KundenNr", "M17"}};
        QTest::newRow("empty customer number gives the measurement")
            << file(dated({"MESSUNG: 5", "KNR:"})) << "C" << Expected{{"KundenNr", "M5"}};
        QTest::newRow("customer number without leading zeros")
            << file(dated({"KNR: 4711", "MESSUNG: 17"})) << "C"
            << Expected{{"KundenNr", "4711"}};
        // An empty meter number gives "0", while no line at all leaves it empty.
        QTest::newRow("empty meter number") << file(dated({"ZNR:"})) << "C"
                                            << Expected{{"ZaehlerNr", "0"}};
        // Once a load test is known, pressures in bar become mbar: 0.105 bar gives 105. In the
        // next row the kind comes after the pressure, which then stays 0.105.
        QTest::newRow("load test start pressure in bar")
            << file(dated({"MODUS: Belastungspruefung", "MESSWERTSTART: 0.105 bar",
                           "MESSWERTENDE: 0.1 bar"}))
            << "C" << Expected{{"Pruefart", "1"}, {"Druck", "105"}, {"EndDruck", "100"}};
        QTest::newRow("test kind read after the pressure")
            << file(dated({"MESSWERTSTART: 0.105 bar", "MODUS: Belastungspruefung"})) << "C"
            << Expected{{"Pruefart", "1"}, {"Druck", "0.105"}};
        // An unknown kind keeps the kind read before it, here 3.
        QTest::newRow("unknown test kind leaves it")
            << file(dated({"MODUS: Reglerpruefung", "MODUS: Sichtpruefung"})) << "C"
            << Expected{{"Pruefart", "3"}};
        QTest::newRow("serviceability test")
            << file(dated({"MODUS: Gebrauchsfaehigkeitspruefung", "DRUCK: 21.7 mbar"})) << "C"
            << Expected{{"Pruefart", "0"}, {"EndDruck", "21.7"}};
        QTest::newRow("flow without a unit reads 0")
            << file(dated({"LECKRATE: 1.2"})) << "C" << Expected{{"Fluss", "0"}};
        QTest::newRow("flow with a unit") << file(dated({"LECKRATE: 1.2 l/h"})) << "C"
                                          << Expected{{"Fluss", "1.2"}};
        // "21,5" stops at the comma and gives 21; "-1.5e1x" gives -15, the exponent read before
        // the x.
        QTest::newRow("number stops at the first character that cannot continue it")
            << file(dated({"DRUCK: 21,5 mbar", "LECKRATE: -1.5e1x l/h"})) << "C"
            << Expected{{"EndDruck", "21"}, {"Fluss", "-15"}};
        QTest::newRow("one value per sample line")
            << file(dated({"MESSWERTE: 3", "MESSINTERVALL: 2000 ms", "MESSWERTEPROINTERVALL: 1",
                           "UNIT: mbar", "1: 21.3", "2: 21.1", "3: 22", "END:"}))
            << "C"
            << Expected{{"Druckkurve", "220:211:3:213:211:220:"}, {"Flusskurve", ""},
                        {"Dauer", "6"}};
        // In a load test one value per line in bar goes to tenths of mbar: 0.105 gives 1050. With
        // two values per line nothing is scaled: 0.105 gives 1 and 1.5 gives 15.
        QTest::newRow("one value per line of a load test in bar")
            << file(dated({"MODUS: Belastungspruefung", "MESSWERTE: 2", "UNIT: bar",
                           "1: 0.105", "2: 0.1004", "END:"}))
            << "C" << Expected{{"Druckkurve", "1050:1004:2:1050:1004:"}};
        QTest::newRow("two values per line of a load test stay unscaled")
            << file(dated({"MODUS: Belastungspruefung", "MESSWERTE: 1",
                           "MESSWERTEPROINTERVALL: 2", "UNIT: bar", "1: 1.5; 0.105", "END:"}))
            << "C" << Expected{{"Druckkurve", "1:1:1:1:"}, {"Flusskurve", "15:15:1:15:"}};
        // Tenths are rounded half to even: 0.25 gives 2, -0.35 gives -4, 0.15 gives 2.
        QTest::newRow("samples rounded halves to even, negative values")
            << file(dated({"MESSWERTE: 3", "UNIT: mbar", "1: 0.25", "2: -0.35", "3: 0.15",
                           "END:"}))
            << "C" << Expected{{"Druckkurve", "2:-4:3:2:-4:2:"}};
        // The "END:" after the samples closes only the sample block; key lines after it are still
        // read.
        QTest::newRow("keys go on after the samples")
            << file(dated({"MESSWERTE: 1", "UNIT: mbar", "1: 20", "END:", "ANLAGE: OK"}))
            << "C" << Expected{{"Druckkurve", "200:200:1:200:"}, {"Befund", "0"}};
        QTest::newRow("blank lines between samples")
            << file(dated({"MESSWERTE: 2", "UNIT: mbar", "1: 20", "", "2: 21", "END:"}))
            << "C" << Expected{{"Druckkurve", "210:200:2:200:210:"}};
        QTest::newRow("unit without samples is ignored")
            << file(dated({"MESSWERTE: 0", "UNIT: mbar", "ANLAGE: OK"})) << "C"
            << Expected{{"Druckkurve", ""}, {"Befund", "0"}};
        // With no samples, the first "END:" closes the file: the later finding and customer number
        // are ignored.
        QTest::newRow("END: ends the file")
            << file(dated({"ANLAGE: OK", "END:", "ANLAGE: NICHT OK", "KNR: 12"})) << "C"
            << Expected{{"Befund", "0"}, {"KundenNr", ""}};
        // What follows the closing "END:" is not read: it neither spoils nor completes a file.
        QTest::newRow("a key line after the closing END:")
            << cut(dated({"ANLAGE: OK", "END:", "ANLAGE: NICHT OK"})) << "C"
            << Expected{{"Befund", "0"}};
        QTest::newRow("text after the closing END: lines of the samples")
            << cut(dated({"MESSWERTE: 1", "UNIT: mbar", "1: 20", "END:", "ANLAGE: OK", "END:",
                          "", "Transfer complete", "3: 25"}))
            << "C" << Expected{{"Druckkurve", "200:200:1:200:"}, {"Befund", "0"}};
        // Keys are matched exactly and by case: "snr:", "SNR :" and "GM-Sicherung:" with no space
        // before the colon are ignored, lines without a colon are skipped, and a value is trimmed,
        // so "  nOK  " gives 2.
        QTest::newRow("unknown keys and lines without a colon")
            << file(dated({"snr: 1", "SNR : 2", "BEMERKUNG: x", "ANLAGE OK", "KNR 5",
                           "GM-Sicherung: OK", "ANLAGE:   nOK  "}))
            << "C"
            << Expected{{"FabNr", "063 02 00420"}, {"KundenNr", ""}, {"GMSicherung", "255"},
                        {"Befund", "2"}};
        // 10 samples at 2500 ms give 20, not 25: the interval is rounded to whole seconds, half to
        // even, before the multiplication.
        QTest::newRow("duration halves to even")
            << file(dated({"MESSWERTE: 10", "MESSINTERVALL: 2500 ms"})) << "C"
            << Expected{{"Dauer", "20"}};
        // These three columns are kept as text in the reader's locale, so German gives a decimal
        // comma.
        QTest::newRow("number texts in the running format")
            << file(dated({"MESSDAUER: 10.5 min", "VP952LECKRATE: 1.65 l/h",
                           "REFDRUCK: 21.5 mbar"}))
            << "de_DE"
            << Expected{{"Messzeit", "10,5"}, {"Leckrate", "1,65"}, {"RefDruck", "21,5"}};
        // The bytes 0xFC, 0x96 and 0x80 are written directly, since cut cannot produce the last
        // two.
        QTest::newRow("Windows-1252 text")
            << QByteArray("START: 1.1.24 0:0:0\r\nGAS: Fl\xFCssiggas \x96 \x80\r\nEND:\r\n") << "C"
            << Expected{{"Gasart", QString::fromUtf8("Flüssiggas – €")}};
        // Bare LF line ends are read, and so is a last line with no line end.
        QTest::newRow("line feeds only, no line end at the end")
            << QByteArray("START: 1.1.24 0:0:0\nKNR: 12\nZNR: 5\nEND:") << "C"
            << Expected{{"KundenNr", "12"}, {"ZaehlerNr", "5"}};
    }

    void readsTest()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, locale);
        QFETCH(Expected, expected);
        InfraredFileReader reader{QLocale(locale)};
        const InfraredFileResult result = reader.read(content);
        // On a refusal the problem's text is shown with the failure.
        QVERIFY2(result.ok(), qPrintable(result.problem.text));
        for (const auto &[name, value] : expected)
            QCOMPARE(field(result.test, name), value);
    }

    // The key column holds the key with its colon, and for GM-Sicherung with the space before it.
    // Values are matched by case: "ok" gives 255. "bOK" counts for the finding of the plant but
    // not for the two safety columns.
    void findings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("code");
        const QList<std::tuple<const char *, const char *>> findings = {
            {"OK", "0"}, {"BEDINGT OK", "1"}, {"bOK", "1"}, {"NICHT OK", "2"}, {"nOK", "2"},
            {"MESSABBRUCH", "3"}, {"MESSWERTE NICHT STABIL", "4"}, {"ok", "255"}};
        for (const auto &[value, code] : findings)
            QTest::addRow("ANLAGE %s", value) << "ANLAGE:" << value << "Befund" << code;
        const QList<std::tuple<const char *, const char *>> safety = {
            {"OK", "0"}, {"NICHT OK", "2"}, {"nOK", "2"}, {"---", "3"}, {"bOK", "255"}};
        for (const auto &[value, code] : safety) {
            QTest::addRow("Nullabschluss %s", value)
                << "Nullabschluss:" << value << "Nullabschluss" << code;
            QTest::addRow("GM-Sicherung %s", value)
                << "GM-Sicherung :" << value << "GMSicherung" << code;
        }
    }

    void findings()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, fieldName);
        QFETCH(QString, code);
        InfraredFileReader reader{QLocale::c()};
        const InfraredFileResult result = reader.read(file(dated({key + u' ' + value})));
        QVERIFY(result.ok());
        QCOMPARE(field(result.test, fieldName), code);
    }

    // Two-digit years 00 to 29 fall in the 2000s, 30 to 99 in the 1900s; leading zeros are
    // accepted.
    void dates_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("date");
        QTest::newRow("example") << "7.3.05 14:5:9" << "2005-03-07T14:05:09";
        QTest::newRow("year 00") << "1.1.00 0:0:0" << "2000-01-01T00:00:00";
        QTest::newRow("year 29") << "31.12.29 23:59:59" << "2029-12-31T23:59:59";
        QTest::newRow("year 30") << "1.1.30 0:0:0" << "1930-01-01T00:00:00";
        QTest::newRow("year 99") << "28.2.99 12:30:00" << "1999-02-28T12:30:00";
        QTest::newRow("leap day") << "29.2.24 8:0:0" << "2024-02-29T08:00:00";
        QTest::newRow("leading zeros") << "07.03.05 09:05:09" << "2005-03-07T09:05:09";
    }

    void dates()
    {
        QFETCH(QString, start);
        QFETCH(QString, date);
        InfraredFileReader reader{QLocale::c()};
        const InfraredFileResult result = reader.read(file({"START: " + start}));
        QVERIFY(result.ok());
        QCOMPARE(isoText(result.test.date), date);
    }

    // Each file also has a pipe volume, which makes the reader give a reference pressure. With an
    // end pressure of 25 mbar, firmware up to V3.00 gives 22 and V3.01 gives 23. An end pressure
    // above 30 is taken itself and replaces the REFDRUCK value; otherwise REFDRUCK is kept.
    void pipeVolumeReference_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("reference");
        QTest::newRow("old firmware") << QStringList{"FIRMWARE: V2.10", "DRUCK: 25 mbar"}
                                      << "200" << "22";
        QTest::newRow("V3.00 sorts before 3000")
            << QStringList{"FIRMWARE: V3.00", "DRUCK: 25 mbar"} << "200" << "22";
        QTest::newRow("new firmware") << QStringList{"FIRMWARE: V3.01", "DRUCK: 25 mbar"}
                                      << "200" << "23";
        QTest::newRow("end pressure above 30 wins")
            << QStringList{"FIRMWARE: V2.10", "REFDRUCK: 21 mbar", "DRUCK: 45.5 mbar"} << "200"
            << "45.5";
        QTest::newRow("reference pressure read") << QStringList{"REFDRUCK: 21 mbar"} << "200"
                                                  << "21";
    }

    void pipeVolumeReference()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, volume);
        QFETCH(QString, reference);
        InfraredFileReader reader{QLocale::c()};
        const InfraredFileResult result = reader.read(file(dated(lines + QStringList{
            "VOLUMEN: <200 l"})));
        QVERIFY(result.ok());
        QCOMPARE(result.test.pipeVolume, volume);
        QCOMPARE(result.test.referencePressure, reference);
    }

    // With no pipe volume, no reference pressure is given, even with an end pressure above 30.
    void withoutPipeVolumeNoReference()
    {
        InfraredFileReader reader{QLocale::c()};
        const InfraredFileResult result = reader.read(file(dated({"DRUCK: 45 mbar"})));
        QVERIFY(result.ok());
        QCOMPARE(result.test.referencePressure, QString());
    }

    // Firmware, sample count, interval and values per line carry over; nothing else does.
    void carriesOverBetweenFiles()
    {
        InfraredFileReader reader{QLocale::c()};
        // This file sets the firmware, two samples, 3000 ms and two values per line, along with
        // columns that must not carry over.
        const InfraredFileResult first = reader.read(file(
            {"SNR: 1", "FIRMWARE: V3.10", "KNR: 4711", "ZNR: 99", "GAS: Erdgas", "ANLAGE: OK",
             "MODUS: Reglerpruefung", "Fliessdruck: 20 mbar", "START: 1.1.24 0:0:0",
             "MESSWERTE: 2", "MESSINTERVALL: 3000 ms", "MESSWERTEPROINTERVALL: 2", "UNIT: mbar",
             "1: 1; 20", "2: 1; 21", "END:"}));
        QVERIFY(first.ok());
        const InfraredFileResult second = reader.read(file(
            {"START: 2.1.24 0:0:0", "MESSUNG: 3", "VOLUMEN: 100 l", "UNIT: mbar", "1: 2; 22",
             "2: 3; 23", "END:"}));
        QVERIFY(second.ok());
        const Test &test = second.test;
        // Without an end pressure, the carried firmware alone gives 23 here.
        QCOMPARE(test.referencePressure, QStringLiteral("23")); // firmware V3.10
        // 2 samples at 3 s give 6, from the carried count and interval.
        QCOMPARE(test.duration, int16_t(6));
        QCOMPARE(test.pressureCurve, QStringLiteral("230:220:2:220:230:"));
        QCOMPARE(test.flowCurve, QStringLiteral("30:20:2:20:30:"));
        QCOMPARE(test.instrumentNumber, QString());
        // No customer number in the second file, so the measurement number 3 is used.
        QCOMPARE(test.customerNumber, QStringLiteral("M3"));
        QCOMPARE(test.meterNumber, QString());
        QCOMPARE(test.gasType, QString());
        QCOMPARE(test.finding, std::optional<int>(noFindingCode));
        // The earlier Reglerpruefung is not carried; the kind falls back to 0.
        QCOMPARE(test.kind, std::optional<int>(0));
        QCOMPARE(test.flowPressure, std::optional<double>(NotMeasured));
    }

    void refusesFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        // Rows give the file line of the problem, counted from 1.
        QTest::addColumn<int>("line"); // 0 for a problem of the whole file
        const int incomplete = int(InfraredFileProblem::Kind::Incomplete);
        const int invalid = int(InfraredFileProblem::Kind::InvalidValue);

        QTest::newRow("empty") << QByteArray() << incomplete << 0;
        // The length is given because the literal contains a NUL byte: 21 bytes of text and line
        // end, then 4 binary bytes.
        QTest::newRow("binary") << QByteArray("START: 1.1.24 0:0:0\r\n\x00\x01\x02\xff", 25)
                                << incomplete << 0;
        // One byte over the largest size the reader accepts.
        QTest::newRow("too large")
            << QByteArray(InfraredFileReader::maximumFileSize + 1, 'A') << incomplete << 0;
        QTest::newRow("no test date") << file({"SNR: 1", "KNR: 5", "END:"}) << incomplete << 0;
        QTest::newRow("cut off in the samples")
            << cut(dated({"MESSWERTE: 3", "UNIT: mbar", "1: 20", "2: 21"})) << incomplete << 0;
        QTest::newRow("more samples than the count")
            << file(dated({"MESSWERTE: 1", "UNIT: mbar", "1: 20", "2: 21", "END:"}))
            << incomplete << 0;
        // The serial number is the first line, so the date is the second.
        QTest::newRow("day that does not exist")
            << file({"SNR: 1", "START: 31.2.05 10:0:0"}) << invalid << 2;
        QTest::newRow("hour that does not exist")
            << file({"START: 7.3.05 25:0:0"}) << invalid << 1;
        QTest::newRow("month 13") << file({"START: 7.13.05 10:0:0"}) << invalid << 1;
        QTest::newRow("four-digit year") << file({"START: 7.3.2005 14:5:9"}) << invalid << 1;
        QTest::newRow("no time") << file({"START: 7.3.05"}) << invalid << 1;
        QTest::newRow("letters") << file({"START: 7.3.o5 14:5:9"}) << invalid << 1;
        // After the two dated lines, the customer number is the third line.
        QTest::newRow("customer number not a number")
            << file(dated({"KNR: Meier"})) << invalid << 3;
        QTest::newRow("sample not a number")
            << file(dated({"MESSWERTE: 2", "UNIT: mbar", "1: 20", "2: x", "END:"})) << invalid
            << 6;
        // 3276.8 mbar is 32768 tenths, one above the largest 16-bit value, 32767.
        QTest::newRow("sample beyond 16 bits")
            << file(dated({"MESSWERTE: 1", "UNIT: mbar", "1: 3276.8", "END:"})) << invalid << 5;
        // In a load test, 3.3 bar becomes 33000 tenths of mbar, which is out of range.
        QTest::newRow("load test sample beyond 16 bits")
            << file(dated({"MODUS: Belastungspruefung", "MESSWERTE: 1", "UNIT: bar",
                           "1: 3.3", "END:"}))
            << invalid << 6;
        // Two values per line are announced, but the sample line holds one.
        QTest::newRow("two values without semicolon")
            << file(dated({"MESSWERTEPROINTERVALL: 2", "MESSWERTE: 1", "UNIT: mbar", "1: 20",
                           "END:"}))
            << invalid << 6;
        // 1e999 overflows a double; 1e300 fits a double but not a single.
        QTest::newRow("number beyond a double") << file(dated({"LECKRATE: 1e999 l/h"}))
                                                << invalid << 3;
        QTest::newRow("number beyond a single") << file(dated({"DRUCK: 1e300 mbar"}))
                                                << invalid << 3;
        QTest::newRow("absurd sample count") << file(dated({"MESSWERTE: 1e9"})) << invalid << 3;
        QTest::newRow("negative sample count") << file(dated({"MESSWERTE: -5"})) << invalid
                                               << 3;
        // 1000 samples at 60 s give 60000, above the 16-bit duration's limit; the problem is
        // placed at the interval line.
        QTest::newRow("duration beyond 16 bits")
            << file(dated({"MESSWERTE: 1000", "MESSINTERVALL: 60000 ms"})) << invalid << 4;
    }

    void refusesFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(int, line);
        InfraredFileReader reader{QLocale::c()};
        const InfraredFileResult result = reader.read(content);
        QCOMPARE(int(result.problem.kind), kind);
        QCOMPARE(result.problem.line, line);
        if (line > 0) {
            // Splitting on LF leaves the CR at each line's end, which chopped(1) removes; this
            // works because these rows have CRLF line ends.
            const QString lineText = CodePage::decode(content, CodePage::Id::Windows1252)
                                         .split(u'\n')
                                         .at(line - 1)
                                         .chopped(1);
            QCOMPARE(result.problem.text, lineText);
        }
    }

    // A transfer cut off anywhere, or still being written, is never taken for a test: the
    // file must end with its "END:" lines and hold the sample lines it announces.
    void refusesIncompleteFile_data()
    {
        using Reason = InfraredFileProblem::Reason;
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("reason");
        const QStringList whole = {
            "SNR: 063 02 00420", "START: 14.3.24 9:26:53", "MODUS: Dichtheitspruefung",
            "ANLAGE: OK", "MESSWERTE: 3", "MESSINTERVALL: 1000 ms", "UNIT: mbar",
            "1: 21.0", "2: 20.8", "3: 20.5", "END:", "END:"};
        const QByteArray bytes = cut(whole);
        // Cuts the bytes just after the first occurrence of the text.
        const auto upTo = [&](const char *text) {
            return bytes.left(bytes.indexOf(text) + qsizetype(std::strlen(text)));
        };
        QTest::newRow("after ANLAGE:") << upTo("ANLAGE: OK\r\n") << int(Reason::CutOff);
        QTest::newRow("after MESSWERTE:") << upTo("MESSWERTE: 3\r\n") << int(Reason::CutOff);
        QTest::newRow("in the middle of a sample line")
            << upTo("2: 20") << int(Reason::CutOff);
        QTest::newRow("in the middle of a key line") << upTo("MESSINT") << int(Reason::CutOff);
        QTest::newRow("in the middle of the date") << upTo("START: 14.3.2") << int(Reason::CutOff);
        // lastIndexOf finds the second "END:", so only the samples' "END:" line stays.
        QTest::newRow("between the END: lines")
            << bytes.left(bytes.lastIndexOf("END:")) << int(Reason::CutOff);
        // Dropping the last three bytes leaves "END" with no colon or line end.
        QTest::newRow("in the last END: line")
            << bytes.left(bytes.size() - 3) << int(Reason::CutOff);
        QTest::newRow("only the samples' END: line, then keys")
            << cut(dated({"MESSWERTE: 1", "UNIT: mbar", "1: 20", "END:", "ANLAGE: OK"}))
            << int(Reason::CutOff);
        QTest::newRow("the samples' END: line and nothing after it")
            << cut(dated({"MESSWERTE: 1", "UNIT: mbar", "1: 20", "END:"})) << int(Reason::CutOff);
        // Both "END:" lines are there, but only two of the three announced samples.
        QTest::newRow("fewer sample lines than announced")
            << file(dated({"MESSWERTE: 3", "UNIT: mbar", "1: 20", "2: 21", "END:"}))
            << int(Reason::SampleCount);
        QTest::newRow("no START:") << file({"SNR: 1", "ANLAGE: OK"}) << int(Reason::NoDate);
        // An empty file is refused as not text, not as cut off.
        QTest::newRow("empty") << QByteArray() << int(Reason::NotText);
    }

    void refusesIncompleteFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, reason);
        InfraredFileReader reader{QLocale::c()};
        const InfraredFileResult result = reader.read(content);
        QCOMPARE(int(result.problem.kind), int(InfraredFileProblem::Kind::Incomplete));
        QCOMPARE(int(result.problem.reason), reason);
        // The whole file reads.
        QVERIFY(InfraredFileReader{QLocale::c()}
                    .read(file(dated({"MESSWERTE: 1", "UNIT: mbar", "1: 20", "END:"})))
                    .ok());
    }

    // A refused file gives nothing to the files after it.
    void refusedFileCarriesNothingOver()
    {
        InfraredFileReader reader{QLocale::c()};
        // The firmware and sample count in this file, which lacks its "END:" lines, must not be
        // kept for the next file.
        QVERIFY(!reader.read(cut(dated({"FIRMWARE: V3.10", "MESSWERTE: 4"}))).ok());
        QCOMPARE(reader.carryOver().firmwareText, QString());
        QCOMPARE(reader.carryOver().sampleCount, 0);
    }

    // The instrument's clock knows no daylight saving: 2:30 on the morning the clocks go
    // forward in Central Europe is a reading like any other, kept as it is.
    void wallClockTimesInTheDaylightSavingGap()
    {
        const InfraredFiles::TimeZoneScope berlin("Europe/Berlin");
        InfraredFileReader reader{QLocale::c()};
        // With the zone set to Europe/Berlin for this test, the time read is a local time that
        // does not exist there; it must stay 02:30 and not be moved.
        const InfraredFileResult result = reader.read(file({"START: 31.3.24 2:30:00"}));
        QVERIFY(result.ok());
        QCOMPARE(result.test.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 QStringLiteral("2024-03-31 02:30:00"));
    }

    // Each of the 256 bytes gives exactly one character. Bytes below 0x80 and from 0xA0 up match
    // Latin-1, bytes 0x80 to 0x9F map to the code page's own characters, and a byte it leaves
    // undefined keeps its own value.
    void decodesEveryByte()
    {
        QByteArray bytes;
        for (int code = 0; code < 256; ++code)
            bytes += char(code);
        const QString text = CodePage::decode(bytes, CodePage::Id::Windows1252);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.left(128), QString::fromLatin1(bytes.left(128)));
        QCOMPARE(text.mid(0xA0), QString::fromLatin1(bytes.mid(0xA0)));
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x81), QChar(0x0081)); // undefined in the code page
        QCOMPARE(text.at(0x8A), QChar(0x0160));
        QCOMPARE(text.at(0x96), QChar(0x2013));
        QCOMPARE(text.at(0x9F), QChar(0x0178));
    }
};

QTEST_GUILESS_MAIN(InfraredFileReaderTest)
#include "InfraredFileReaderTest.moc"
