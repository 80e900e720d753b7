/*
 * Checks how protocols are built from a Test. ChooseProtocolTemplate picks a template file and the
 * rectangles for logo and charts from kind, date, line volume and reference pressure.
 * ProtocolNameValues turns the test's fields into the texts placed in the template.
 * ProtocolBuilder loads the template for a language number, fills it into a FilledTemplate and
 * reports fallbacks and logo problems through a notice callback, while a faulty template makes a
 * ProtocolBatch throw a RuntimeErrorException. The PDF checks read the text back with pdftotext,
 * render page 1 with pdftoppm to measure ink inside rectangles, and skip when these tools are
 * missing.
 */
#include "support/PdfText.h"

#include "database/ColumnId.h"
#include "core/RuntimeError.h"
#include "text/StringTable.h"
#include "reports/CurvePainter.h"
#include "export/PdfFile.h"
#include "reports/ProtocolBatch.h"
#include "reports/ProtocolBuilder.h"
#include "reports/ProtocolNameValues.h"
#include "reports/ProtocolTemplateChoice.h"
#include "model/NotMeasured.h"
#include "model/Test.h"
#include "reports/PageUnits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The templates directory comes from the source tree given at build time.
const QString templates = QStringLiteral(LUMETRA4_SOURCE_DIR "/templates");
// German locale for the shown values: decimal comma and day.month.year dates.
const QLocale german(QLocale::German, QLocale::Germany);

// Kinds 0, 2 and 3 get pressures near 25, and kind 1 near 1010, which the protocol shows without
// decimals. Kind 3 adds the regulator values, with the static pressure not measured. The date
// falls after the switch to the unsuffixed templates.
Test sampleTest(int kind)
{
    Test test;
    test.kind = kind;
    test.date = QDateTime(QDate(2009, 3, 4), QTime(9, 5));
    test.customerNumber = QStringLiteral("K-4711");
    test.customer.name1 = QStringLiteral("Erika Mustermann");
    test.customer.name2 = QStringLiteral("Hausverwaltung Nord");
    test.customer.street = QStringLiteral("Lindenstraße 12");
    test.customer.postcode = QStringLiteral("12345");
    test.customer.town = QStringLiteral("Musterstadt");
    test.meterNumber = QStringLiteral("Z-NEW-1");
    test.customer.meterNumber = QStringLiteral("Z-77001");
    test.customer.formerMeterNumber = QStringLiteral("Z-66002");
    test.startPressure = kind == 1 ? 1012.4 : 25.43;
    test.endPressure = kind == 1 ? 1009.6 : 24.96;
    test.flow = 1.25;
    test.finding = 1;
    test.inspector = QStringLiteral("Max Prüfer");
    test.client = QStringLiteral("Stadtwerke Musterstadt");
    test.instrumentNumber = QStringLiteral("063 01 04711");
    test.remark = QStringLiteral("Hauptabsperreinrichtung erneuert");
    // Curves use the decoder's colon format: eight pressure samples and six flow samples.
    test.pressureCurve = QStringLiteral("260:230:8:230:245:258:260:252:247:244:242:");
    test.flowCurve = QStringLiteral("20:5:6:5:12:18:20:16:15:");
    test.duration = 300;
    if (kind == 3) {
        test.flowPressure = 21.84;
        test.staticPressure = NotMeasured;
        test.safetyValvePressure = 48.2;
        test.zeroShutOffFinding = 0;
        test.lowFlowSafetyFinding = 3;
    }
    return test;
}

// The line volume selects a leak-rate template for kind 0. A reference pressure of 23 leads to
// G5952, and 22 or 22.5 to VP952.
Test leakTest(double refDruck)
{
    Test test = sampleTest(0);
    test.pipeVolume = QStringLiteral("2");
    test.referencePressure = QString::number(refDruck);
    test.leakRate = QStringLiteral("0.84");
    return test;
}

// The fixed texts a protocol shows in each language with templates of its own. Written out
// here, not read from the templates, so that a template with the wrong language fails.
struct LanguageTexts
{
    // Language number as passed to ProtocolBuilder and ProtocolTemplateChoice::fileName. 3 is
    // absent because it has no templates.
    int languageNo;
    const char *code;
    const char *title;
    // The heading of each kind, indexed by kind 0 to 3.
    const char *kinds[4];
    const char *rules;      // followed by the rule set, "1986/1996" or "2008"
    const char *leakMethod; // %1: "G5952" or "VP952"
    const char *conditionalFindings[4]; // finding 1 (bOK) of each kind
};

// Eight languages, each expanded into ten rows by localisedProtocolPdf_data.
const LanguageTexts languageTexts[] = {
    {1,
     "de",
     "Prüfprotokoll",
     {"Gebrauchsfähigkeitsprüfung einer Niederdruck-Gasinstallation",
      "Belastungsprüfung einer Gasleitung", "Dichtheitsprüfung einer Gasleitung",
      "Prüfung des Gas-Druckregelgeräts"},
     "Regelwerk: DVGW-TRGI ",
     "Leckmengenmessung nach Verfahren %1",
     {"bedingt gebrauchsfähig (bOK)", "bedingt bestanden (bOK)", "bedingt dicht (bOK)",
      "bedingt in Ordnung (bOK)"}},
    {2,
     "en",
     "Test Report",
     {"Test of working order of a low-pressure gas installation",
      "Preliminary test (load test) of a gas line", "Main test (tightness test) of a gas line",
      "Test of the gas pressure regulator"},
     "Rules: DVGW-TRGI ",
     "Leak rate measured by method %1",
     {"conditionally in working order (Cond. OK)", "conditionally passed (Cond. OK)",
      "conditionally tight (Cond. OK)", "conditionally in order (Cond. OK)"}},
    {4,
     "it",
     "Rapporto di prova",
     {"Prova di idoneità all'uso di un impianto gas a bassa pressione",
      "Prova di carico di una tubazione gas", "Prova di tenuta di una tubazione gas",
      "Prova del regolatore di pressione gas"},
     "Normativa: DVGW-TRGI ",
     "Misura della portata di perdita con il metodo %1",
     {"idoneo all'uso con riserva (OK con riserva)", "superata con riserva (OK con riserva)",
      "a tenuta con riserva (OK con riserva)", "conforme con riserva (OK con riserva)"}},
    {5,
     "pl",
     "Protokół z próby",
     {"Próba zdatności do użytkowania niskoprężnej instalacji gazowej",
      "Próba obciążeniowa przewodu gazowego", "Próba szczelności przewodu gazowego",
      "Próba reduktora ciśnienia gazu"},
     "Przepisy: DVGW-TRGI ",
     "Pomiar wielkości wycieku metodą %1",
     {"warunkowo zdatna do użytkowania (Warunkowo OK)", "wynik warunkowo pozytywny (Warunkowo OK)",
      "warunkowo szczelny (Warunkowo OK)", "warunkowo sprawny (Warunkowo OK)"}},
    {6,
     "hu",
     "Vizsgálati jegyzőkönyv",
     {"Kisnyomású gázberendezés használhatósági vizsgálata", "Gázvezeték terheléses próbája",
      "Gázvezeték tömörségi próbája", "Gáznyomás-szabályozó vizsgálata"},
     "Szabályzat: DVGW-TRGI ",
     "Szivárgási mennyiség mérése a %1 eljárással",
     {"feltételesen használható (Feltételesen OK)", "feltételesen megfelelt (Feltételesen OK)",
      "feltételesen tömör (Feltételesen OK)", "feltételesen megfelelő (Feltételesen OK)"}},
    {7,
     "sl",
     "Zapisnik o preizkusu",
     {"Preizkus uporabnosti nizkotlačne plinske napeljave", "Obremenilni preizkus plinovoda",
      "Preizkus tesnosti plinovoda", "Preizkus regulatorja tlaka plina"},
     "Predpisi: DVGW-TRGI ",
     "Meritev količine puščanja po postopku %1",
     {"pogojno uporabna (Pogojno OK)", "pogojno ustreza (Pogojno OK)", "pogojno tesen (Pogojno OK)",
      "pogojno brezhiben (Pogojno OK)"}},
    {8,
     "hr",
     "Zapisnik o ispitivanju",
     {"Ispitivanje uporabljivosti niskotlačne plinske instalacije",
      "Ispitivanje opterećenjem plinovoda", "Ispitivanje nepropusnosti plinovoda",
      "Ispitivanje regulatora tlaka plina"},
     "Propisi: DVGW-TRGI ",
     "Mjerenje količine propuštanja postupkom %1",
     {"uvjetno uporabljiva (Uvjetno OK)", "uvjetno zadovoljava (Uvjetno OK)",
      "uvjetno nepropustan (Uvjetno OK)", "uvjetno ispravan (Uvjetno OK)"}},
    {9,
     "cs",
     "Protokol o zkoušce",
     {"Zkouška provozuschopnosti nízkotlaké plynové instalace", "Zátěžová zkouška plynovodu",
      "Zkouška těsnosti plynovodu", "Zkouška regulátoru tlaku plynu"},
     "Předpisy: DVGW-TRGI ",
     "Měření množství úniku metodou %1",
     {"podmíněně provozuschopná (Podmíněně OK)", "vyhověla s výhradou (Podmíněně OK)",
      "podmíněně těsný (Podmíněně OK)", "podmíněně v pořádku (Podmíněně OK)"}},
};

// A logo of strong colour, wider than high, so its pixels can be found on the page.
QString writeLogo(const QTemporaryDir &dir)
{
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    const QString path = dir.filePath(QStringLiteral("Firma.png"));
    logo.save(path);
    return path;
}

// Only page 1 is rendered, at the given resolution. -singlefile drops the page number from the
// output name, so the image is prefix.png. If pdftoppm fails, no file exists and the returned
// image is null, which callers check.
QImage pdfPage(const QString &pdf, int dpi)
{
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// Share of pixels inside the rectangle (a little inside its edges) that are not white.
double inkShare(const QImage &page, const FilledTemplate &protocol, const CellRectangle &r,
                int dpi)
{
    // Converts sheet units to pixels: dpi/72 pixels per point, divided by the sheet units per
    // point.
    const double scale = dpi / 72.0 / PageUnits::perPoint;
    const QRectF sheet = protocol.sheetRect(r);
    const QRect area = QRectF(sheet.topLeft() * scale, sheet.size() * scale)
                           .toAlignedRect().adjusted(3, 3, -3, -3);
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += page.pixelColor(x, y).lightness() < 240;
    return double(ink) / double(area.width() * area.height());
}

// Width of the inked part of a rectangle of the sheet, in pixels.
int inkWidth(const QImage &page, const QRectF &sheet, int dpi)
{
    const double scale = dpi / 72.0 / PageUnits::perPoint;
    const QRect area = QRectF(sheet.topLeft() * scale, sheet.size() * scale).toAlignedRect();
    // The edges start inverted so any inked pixel moves both of them. With no ink the result is
    // negative, area.left minus area.right.
    int left = area.right();
    int right = area.left();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (page.pixelColor(x, y).lightness() < 240) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left;
}

} // namespace

// Test and CellRectangle are QTest column types, which requires them to be registered metatypes.
Q_DECLARE_METATYPE(Test)
Q_DECLARE_METATYPE(CellRectangle)

// Which template a test reads, what its protocol says, and the protocol on paper.
class ProtocolBuildTest : public QObject
{
    Q_OBJECT
private slots:
    // German strings and column captions must be loaded before any protocol is built.
    void initTestCase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
    }

    // Every row sets 23:59, so "before" is the last minute before the unsuffixed templates and
    // "first" is their first day. With a line volume, kind 0 takes a leak-rate template: before
    // the switch always _TRGI8696. Afterwards it takes G5952 when the reference pressure reads
    // 23,0 at one decimal (22.96 does) and VP952 otherwise, including when no pressure is given.
    // flowRight 0 means the template has no flow chart.
    void templateChoice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("lineVolume");
        QTest::addColumn<QString>("refPressure");
        QTest::addColumn<QString>("file");
        QTest::addColumn<CellRectangle>("logo");
        QTest::addColumn<int>("flowRight"); // 0: no flow chart

        const QDate before(2008, 4, 30), first(2008, 5, 1), later(2009, 6, 1);
        const QString none;
        QTest::newRow("0 before May 2008 with volume")
            << 0 << before << "2" << "23"
            << "Leckmengen1_TRGI8696.vts" << CellRectangle{10, 1, 12, 7} << 14;
        QTest::newRow("0 on 1 May 2008, 23 mbar") << 0 << first << "2"
            << "23" << "Leckmengen1_G5952.vts" << CellRectangle{10, 1, 14, 7} << 14;
        QTest::newRow("0 22.5 mbar") << 0 << first << "2" << "22.5"
            << "Leckmengen1_VP952.vts" << CellRectangle{10, 1, 14, 7} << 14;
        QTest::newRow("0 22.96 mbar reads 23,0") << 0 << later << "2"
            << "22.96" << "Leckmengen1_G5952.vts" << CellRectangle{10, 1, 14, 7} << 14;
        QTest::newRow("0 no reference pressure") << 0 << later << "0.5" << none
            << "Leckmengen1_VP952.vts" << CellRectangle{10, 1, 14, 7} << 14;
        QTest::newRow("0 2009 without volume") << 0 << later << none << "23"
            << "Leckmengen1.vts" << CellRectangle{10, 1, 12, 7} << 12;
        QTest::newRow("1 before") << 1 << before << none << none
            << "Vorprüfung1_TRGI8696.vts" << CellRectangle{10, 1, 12, 7} << 0;
        QTest::newRow("1 2009") << 1 << later << none << none << "Vorprüfung1.vts"
                                << CellRectangle{10, 1, 12, 7} << 0;
        QTest::newRow("2 with volume") << 2 << later << "3" << "23"
            << "Hauptprüfung1.vts" << CellRectangle{10, 1, 14, 7} << 0;
        QTest::newRow("3 before") << 3 << before << none << none
            << "Reglerprüfung1_TRGI8696.vts" << CellRectangle{14, 1, 18, 7} << 0;
        QTest::newRow("3 2009") << 3 << later << none << none << "Reglerprüfung1.vts"
                                << CellRectangle{14, 1, 18, 7} << 0;
    }

    void templateChoice()
    {
        QFETCH(int, kind);
        QFETCH(QDate, date);
        QFETCH(QString, lineVolume);
        QFETCH(QString, refPressure);
        QFETCH(QString, file);
        QFETCH(CellRectangle, logo);
        QFETCH(int, flowRight);
        Test test;
        test.kind = kind;
        test.date = QDateTime(date, QTime(23, 59));
        test.pipeVolume = lineVolume;
        test.referencePressure = refPressure;
        const ProtocolTemplateChoice choice = ChooseProtocolTemplate(test);
        QCOMPARE(choice.fileName(1), file);
        QVERIFY(choice.logo.has_value());
        QCOMPARE(*choice.logo, logo);
        QCOMPARE(choice.flowChart ? choice.flowChart->right : 0, flowRight);
        // The chosen file must exist for language 1 and, by the same name scheme, for language 2.
        QVERIFY(QFile::exists(templates + QLatin1Char('/') + file));
        QVERIFY(QFile::exists(templates + QLatin1Char('/') + choice.fileName(2)));
    }

    // Kind 7 lies outside 0 to 3 and yields no protocol. An unset kind fails check().
    void unknownKindHasNoProtocol()
    {
        ProtocolBuilder builder(templates, 1, QString(), german);
        Test test = sampleTest(0);
        test.kind = 7;
        QVERIFY(!builder.build(test));
        test.kind = std::nullopt;
        QVERIFY(!builder.check(test));
    }

    // Names are the templates' placeholders. Values show one decimal with a German comma and round
    // half up: 2,35 gives 2,4. Flow 1.25, exact in binary, gives 1,3 where half to even would give
    // 1,2. Kind 1 pressures drop the decimals: 1012.4 gives 1012 and 1009.6 gives 1010.
    void namedValues_data()
    {
        QTest::addColumn<Test>("test");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("defined");

        QTest::newRow("RefDruck G5952") << leakTest(23) << "RefDruck" << "23,0" << true;
        // Under VP952 the shown reference pressure is 22,0 although 22.5 was stored.
        QTest::newRow("RefDruck VP952") << leakTest(22.5) << "RefDruck" << "22,0" << true;
        QTest::newRow("leak rate G5952") << leakTest(23) << "LeckrateG5952" << "0,8" << true;
        QTest::newRow("leak rate VP952") << leakTest(22) << "LeckrateVP952" << "0,8" << true;
        // Stored as text in the number format of the machine that stored it.
        Test stored = leakTest(23);
        stored.leakRate = QStringLiteral("1,1");
        stored.pipeVolume = QStringLiteral("200");
        stored.referencePressure = QStringLiteral("23");
        QTest::newRow("leak rate stored with a comma") << stored << "LeckrateG5952" << "1,1"
                                                       << true;
        QTest::newRow("line volume stored as text") << stored << "Leistungsvolumen" << "< 200,0"
                                                    << true;
        stored.leakRate = QStringLiteral("1.1");
        QTest::newRow("leak rate stored with a point") << stored << "LeckrateG5952" << "1,1"
                                                       << true;
        // A leak rate that is not a number still defines its name, with an empty value.
        stored.leakRate = QStringLiteral("kaputt");
        QTest::newRow("leak rate that is no number") << stored << "LeckrateG5952" << "" << true;
        stored.leakRate = QStringLiteral("2,35");
        QTest::newRow("leak rate rounds half up") << stored << "LeckrateG5952" << "2,4" << true;
        stored.pipeVolume = QStringLiteral("2,5");
        stored.referencePressure = QStringLiteral("22,5");
        QTest::newRow("VP952 from texts with commas") << stored << "LeckrateVP952" << "2,4"
                                                      << true;
        // The other method's rate is not defined at all.
        QTest::newRow("no VP952 rate for G5952") << leakTest(23) << "LeckrateVP952" << ""
                                                 << false;
        QTest::newRow("line volume") << leakTest(23) << "Leistungsvolumen" << "< 2,0" << true;
        QTest::newRow("no volume, no name") << sampleTest(0) << "Leistungsvolumen" << ""
                                            << false;
        QTest::newRow("pressure kind 0") << sampleTest(0) << "Druck" << "25,4" << true;
        QTest::newRow("pressure kind 1") << sampleTest(1) << "Druck" << "1012" << true;
        QTest::newRow("end pressure kind 1") << sampleTest(1) << "Druckende" << "1010" << true;
        QTest::newRow("no pressure kind 3") << sampleTest(3) << "Druck" << "" << false;
        QTest::newRow("flow") << sampleTest(2) << "Fluss" << "1,3" << true;
        // NotMeasured shows as three dashes.
        QTest::newRow("static not measured") << sampleTest(3) << "Ruhedruck" << "---" << true;
        QTest::newRow("flowing pressure") << sampleTest(3) << "Fliessdruck" << "21,8" << true;
        QTest::newRow("zero shut-off code") << sampleTest(3) << "Nullabschluss" << "0" << true;
        QTest::newRow("gas shortage code") << sampleTest(3) << "GMSicherung" << "3" << true;
        QTest::newRow("customer") << sampleTest(0) << "Kunde"
                                  << "Erika Mustermann\r\nHausverwaltung Nord" << true;
        QTest::newRow("town") << sampleTest(0) << "Ort" << "12345 Musterstadt" << true;
        // A filed test shows the customer's meter number, and a new test shows its own.
        QTest::newRow("filed: customer's meter") << sampleTest(0) << "ZaehlerNr" << "Z-77001"
                                                 << true;
        Test newTest = sampleTest(0);
        newTest.newTest = true;
        QTest::newRow("new: test's meter") << newTest << "ZaehlerNr" << "Z-NEW-1" << true;
        QTest::newRow("instrument") << sampleTest(0) << "Messgeraet"
                                    << "Velmora Lumetra 4 Fab.-Nr. 063 01 04711" << true;
        // The hour has no leading zero and follows two spaces. protocolPdf compares simplified
        // text, where these become one space.
        QTest::newRow("date") << sampleTest(0) << "Pruefdatum" << "04.03.2009  9:05" << true;
        QTest::newRow("finding") << sampleTest(0) << "Befund" << "1" << true;

        // A test with only kind and date still defines the common names, with empty values. Unset
        // optionals show as empty too.
        Test empty;
        empty.kind = 0;
        empty.date = QDateTime(QDate(2010, 1, 1), QTime(8, 0));
        QTest::newRow("not measured pressure") << empty << "Druck" << "" << true;
        QTest::newRow("no customer") << empty << "Kunde" << "" << true;
        QTest::newRow("no town") << empty << "Ort" << "" << true;
        QTest::newRow("no instrument") << empty << "Messgeraet" << "" << true;
        QTest::newRow("no finding") << empty << "Befund" << "" << true;
        Test regulator = sampleTest(3);
        regulator.flowPressure = std::nullopt;
        QTest::newRow("regulator null") << regulator << "Fliessdruck" << "" << true;
    }

    void namedValues()
    {
        QFETCH(Test, test);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, defined);
        const QHash<QString, QString> names = ProtocolNameValues(test, german);
        QCOMPARE(names.contains(name), defined);
        QCOMPARE(names.value(name), value);
    }

    // Each kind on paper: its values in the text, its charts and logo in their rectangles.
    void protocolPdf_data()
    {
        QTest::addColumn<Test>("test");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("0 G5952") << leakTest(23)
            << QStringList{"Gebrauchsfähigkeitsprüfung", "G5952", "25,4", "< 2,0", "23,0", "0,8",
                           "bedingt gebrauchsfähig (bOK)", "Erika Mustermann", "Z-77001"};
        QTest::newRow("0 VP952") << leakTest(22) << QStringList{"VP952", "22,0", "0,8"};
        QTest::newRow("0 plain") << sampleTest(0) << QStringList{"Leckmenge", "1,3", "25,0"};
        QTest::newRow("1") << sampleTest(1)
            << QStringList{"Belastungsprüfung", "1012", "1010", "bedingt bestanden (bOK)"};
        QTest::newRow("2") << sampleTest(2) << QStringList{"Dichtheitsprüfung", "25,4", "25,0"};
        QTest::newRow("3") << sampleTest(3)
            << QStringList{"Druckregelgeräts", "21,8", "---", "48,2", "fehlt"};
    }

    void protocolPdf()
    {
        QFETCH(Test, test);
        QFETCH(QStringList, texts);
        // Needs both pdftotext and pdftoppm.
        if (!havePdfText() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        ProtocolBuilder builder(templates, 1, writeLogo(dir), german);
        const std::unique_ptr<FilledTemplate> protocol = builder.build(test);
        QVERIFY(protocol);
        const QString pdf = dir.filePath(QStringLiteral("protocol.pdf"));
        QVERIFY(PdfFile::write(*protocol, pdf, ExportFile::Existing::Replace, nullptr)
                == ExportFile::Result::Written);

        const QString text = pdfText(pdf);
        const QStringList common{"Max Prüfer", "Stadtwerke Musterstadt", "Lindenstraße 12",
                                 "12345 Musterstadt", "K-4711", "04.03.2009 9:05",
                                 "063 01 04711", "Hauptabsperreinrichtung erneuert"};
        // simplified() collapses line breaks and double spaces, so the date and values split
        // across lines still match.
        for (const QString &expected : common + texts)
            QVERIFY2(text.simplified().contains(expected), qPrintable(expected));

        // A low resolution keeps the rendered page small, and inkShare converts sheet rectangles
        // to it.
        const int dpi = 50;
        const QImage page = pdfPage(pdf, dpi);
        QVERIFY(!page.isNull());
        const ProtocolTemplateChoice choice =
            ChooseProtocolTemplate(test);
        // The red logo must fill over a fifth of its rectangle, while charts only need some ink
        // since their lines are thin.
        QVERIFY(inkShare(page, *protocol, *choice.logo, dpi) > 0.2);
        if (choice.pressureChart)
            QVERIFY(inkShare(page, *protocol, *choice.pressureChart, dpi) > 0.01);
        if (choice.flowChart)
            QVERIFY(inkShare(page, *protocol, *choice.flowChart, dpi) > 0.01);
        // With both curves, the two charts share the union of their rectangles, split by
        // sideBySide. The pressure chart's ink must span over 80% of its half at dpi/720 pixels
        // per sheet unit, and the two ink widths may differ by two pixels at most.
        if (choice.flowChart && !test.flowCurve.isEmpty()) {
            // Pressure and flow chart at one size, side by side over both areas.
            const QRectF both = protocol->sheetRect(*choice.pressureChart)
                                    .united(protocol->sheetRect(*choice.flowChart));
            const auto [pressureArea, flowArea] = sideBySide(both);
            const int pressureWidth = inkWidth(page, pressureArea, dpi);
            QVERIFY(pressureWidth > pressureArea.width() * dpi / 720.0 * 0.8);
            QVERIFY2(std::abs(pressureWidth - inkWidth(page, flowArea, dpi)) <= 2,
                     qPrintable(QStringLiteral("%1 %2").arg(pressureWidth)
                                    .arg(inkWidth(page, flowArea, dpi))));
        }
    }

    void logoKeepsItsAspect()
    {
        // A 300x100 logo in 400x300 is scaled by 4/3 to 400 by 133.33, then centred vertically:
        // (300 - 133.33) / 2 = 83.33.
        const QRectF fitted = LogoPicture::fitted(QRectF(0, 0, 400, 300), QSizeF(300, 100));
        QCOMPARE(fitted, QRectF(0, 83.333333333333343, 400, 133.33333333333331));
    }

    void copiesPrintEachPageOnce()
    {
        if (!havePdfText())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        ProtocolBuilder builder(templates, 1, QString(), german);
        QList<Test> tests{sampleTest(0), sampleTest(1), sampleTest(3)};
        tests[0].customerNumber = QStringLiteral("FIRST");
        tests[1].customerNumber = QStringLiteral("SECOND");
        tests[2].customerNumber = QStringLiteral("THIRD");
        // Two copies of three tests make six pages, with the copies of each test next to each
        // other instead of the whole set repeated.
        const ProtocolBatch batch(builder, tests, 2);
        QCOMPARE(batch.pageCount(), 6);
        const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
        QVERIFY(PdfFile::write(batch, pdf, ExportFile::Existing::Replace, nullptr)
                == ExportFile::Result::Written);
        const QStringList order{"FIRST", "FIRST", "SECOND", "SECOND", "THIRD", "THIRD"};
        for (int page = 1; page <= 6; ++page)
            QVERIFY2(pdfText(pdf, page).contains(order.at(page - 1)),
                     qPrintable(order.at(page - 1)));
        // Nothing follows the sixth page.
        QVERIFY(pdfText(pdf, 7).trimmed().isEmpty());
    }

    // Every language with templates, every kind and rule set: the language's own template,
    // its fixed texts on paper.
    void localisedProtocolPdf_data()
    {
        // Each language adds four kinds under the old and the current rules, plus the two leak
        // methods: ten rows. The old-rules date lies before the unsuffixed templates and
        // sampleTest's after, which selects each rule-set text.
        QTest::addColumn<int>("languageNo");
        QTest::addColumn<Test>("test");
        QTest::addColumn<QStringList>("texts");

        const QDateTime oldRulesDate(QDate(2007, 11, 20), QTime(14, 30));
        for (const LanguageTexts &language : languageTexts) {
            // Every row expects the title, the kind's heading, the kind's conditional finding
            // (sampleTest sets finding 1) and the rules or method line.
            const auto addRow = [&language](const char *variant, int kind,
                                            const Test &test, const QString &rules) {
                const QStringList texts{QString::fromUtf8(language.title),
                                        QString::fromUtf8(language.kinds[kind]),
                                        QString::fromUtf8(language.conditionalFindings[kind]),
                                        rules};
                QTest::addRow("%s kind %d %s", language.code, kind, variant)
                    << language.languageNo << test << texts;
            };
            const QString rules = QString::fromUtf8(language.rules);
            for (int kind = 0; kind < 4; ++kind) {
                Test oldTest = sampleTest(kind);
                oldTest.date = oldRulesDate;
                addRow("old rules", kind, oldTest, rules + QStringLiteral("1986/1996"));
                addRow("current rules", kind, sampleTest(kind), rules + QStringLiteral("2008"));
            }
            const QString leakMethod = QString::fromUtf8(language.leakMethod);
            addRow("G5952", 0, leakTest(23), leakMethod.arg(QStringLiteral("G5952")));
            addRow("VP952", 0, leakTest(22), leakMethod.arg(QStringLiteral("VP952")));
        }
    }

    void localisedProtocolPdf()
    {
        QFETCH(int, languageNo);
        QFETCH(Test, test);
        QFETCH(QStringList, texts);
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QStringList notices;
        // The language number selects the template set, while values keep German formatting.
        ProtocolBuilder builder(templates, languageNo, QString(), german);
        builder.setNotice([&notices](const QString &message) { notices << message; });
        const ProtocolTemplateChoice choice =
            ChooseProtocolTemplate(test);
        // The language's own file must be used, not a fallback, so no notice may arrive.
        QCOMPARE(QFileInfo(builder.templatePath(choice)).fileName(), choice.fileName(languageNo));
        const std::unique_ptr<FilledTemplate> protocol = builder.build(test);
        QVERIFY(protocol);
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("protocol.pdf"));
        QVERIFY(PdfFile::write(*protocol, pdf, ExportFile::Existing::Replace, nullptr)
                == ExportFile::Result::Written);
        const QString text = pdfText(pdf).simplified();
        for (const QString &expected : texts)
            QVERIFY2(text.contains(expected), qPrintable(expected));
    }

    // Language 3 has no templates. The builder falls back to language 2's and names both files,
    // telling only once although two tests are built.
    void languageWithoutTemplatesFallsBackOnce()
    {
        QStringList notices;
        ProtocolBuilder builder(templates, 3, QString(), german);
        builder.setNotice([&notices](const QString &message) { notices << message; });
        QVERIFY(builder.build(sampleTest(0)));
        QVERIFY(builder.build(sampleTest(2)));
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().contains(QStringLiteral("Leckmengen3.vts")));
        QVERIFY(notices.first().contains(QStringLiteral("Leckmengen2.vts")));
    }

    void faultyTemplates_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QByteArray() << "Leckmengen1.vts fehlt";
        QTest::newRow("bad XML") << QByteArray("<workbook-template version=\"1\">\n<cell>\n")
                                 << "Leckmengen1.vts:";
        QTest::newRow("unknown placeholder")
            << QByteArray("<workbook-template version=\"1\">\n<column width=\"14\" count=\"13\"/>"
                          "\n<row height=\"5\" count=\"52\"/>\n"
                          "<cell row=\"1\" col=\"1\">{Kundenname}</cell>\n</workbook-template>\n")
            << "Leckmengen1.vts:4:";
        QTest::newRow("chart outside the grid")
            << QByteArray("<workbook-template version=\"1\">\n<column width=\"14\" count=\"13\"/>"
                          "\n<row height=\"5\" count=\"30\"/>\n</workbook-template>\n")
            << "pressureChart (1, 32, 8, 43)";
    }

    void faultyTemplates()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        if (!content.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("Leckmengen1.vts")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The temporary directory serves as template directory, holding at most the
        // Leckmengen1.vts that kind 0 without a line volume selects.
        ProtocolBuilder builder(dir.path(), 1, QString(), german);
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        // Building the batch must throw. Reaching QFAIL means the fault went unnoticed.
        try {
            const ProtocolBatch batch(builder, {sampleTest(0), sampleTest(0)});
            QFAIL("a faulty template must stop the run");
        } catch (const RuntimeErrorException &e) {
            QVERIFY2(e.error().description.contains(expected), qPrintable(e.error().description));
        }
        // No output appears after the failed run.
        QVERIFY(!QFile::exists(pdf));
    }

    void logoProblemsLeaveTheRectangleEmpty_data()
    {
        QTest::addColumn<QByteArray>("logo"); // empty: no file
        QTest::addColumn<int>("notices");
        QTest::newRow("missing logo") << QByteArray() << 0;
        QTest::newRow("unreadable logo") << QByteArray("not a picture") << 1;
    }

    // A missing logo gives no notice, while an unreadable one gives one notice naming its path,
    // even over two builds. Both protocols are still built.
    void logoProblemsLeaveTheRectangleEmpty()
    {
        QFETCH(QByteArray, logo);
        QFETCH(int, notices);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Firma.png"));
        if (!logo.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(logo);
        }
        QStringList told;
        ProtocolBuilder builder(templates, 1, logo.isEmpty() ? QString() : path, german);
        builder.setNotice([&told](const QString &message) { told << message; });
        QVERIFY(builder.build(sampleTest(1)));
        QVERIFY(builder.build(sampleTest(2)));
        QCOMPARE(told.size(), notices);
        if (notices)
            QVERIFY(told.first().contains(path));
    }
};

// main() comes from QTEST_MAIN. The moc include serves the Q_OBJECT class declared here.
QTEST_MAIN(ProtocolBuildTest)
#include "ProtocolBuildTest.moc"
