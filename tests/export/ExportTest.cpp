/*
 * Checks the CSV exports byte for byte against fixture files under export/. Grid builds the rows
 * into a QStandardItemModel and wraps it in a StatisticsGridModel. exportGrid then hands that
 * proxy to ExportGrid with every column in order and the shown flags. ProtocolExportLines and
 * ListExportLines turn the grid and a TestQuery into lines, and ExportFile::bytes encodes them.
 * Further tests cover ExportFile::write refusing an existing name, leaving no file when a write
 * fails, and encoding and decoding by code page.
 */
#include "text/CodePage.h"
#include "database/ColumnId.h"
#include "text/StringTable.h"
#include "query/TestQuery.h"
#include "export/ExportFile.h"
#include "export/ExportGrid.h"
#include "export/ListExport.h"
#include "export/ProtocolExport.h"
#include "statistics/StatisticsGridModel.h"
#include "support/Fixtures.h"
#include "model/NotMeasured.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <numeric>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// One test as the statistics grid holds it; null values stay null.
struct Row
{
    // Fields follow the grid's column order, except that Grid supplies the empty second name
    // itself and puts testDate in place of unusedDate.
    QString kundenNr, name1, strasse, plz, ort;
    int pruefart = 0;
    QVariant unusedDate; // every test reads 02.06.2008 09:30, see Grid
    QVariant druck, endDruck, fluss, dauer, leitungsVol, messzeit, leckrate;
    QString druckkurve, flusskurve;
    QVariant fliessdruck, ruhedruck, savDruck, nullabschluss, gmSicherung;
    QString bemerkung;
};

} // namespace

// Needed so that QTest::addColumn<Row> and QFETCH can carry a Row.
Q_DECLARE_METATYPE(Row)

namespace {

// The grid's columns: the customer, kind, date, end pressure, flow and remark are shown.
QStringList fieldCaptions()
{
    // The order must match Grid's value list and the `shown` flags index for index, 23 columns in
    // all.
    return {columnCaption(ColumnId::TestCustomerNumber),
            columnCaption(ColumnId::CustomerName1),
            columnCaption(ColumnId::CustomerName2),
            columnCaption(ColumnId::CustomerStreet),
            columnCaption(ColumnId::CustomerPostcode),
            columnCaption(ColumnId::CustomerTown),
            columnCaption(ColumnId::TestKind),
            columnCaption(ColumnId::TestDate),
            columnCaption(ColumnId::Pressure),
            columnCaption(ColumnId::EndPressure),
            columnCaption(ColumnId::Flow),
            columnCaption(ColumnId::Duration),
            columnCaption(ColumnId::PipeVolume),
            columnCaption(ColumnId::MeasuringTime),
            columnCaption(ColumnId::LeakRate),
            columnCaption(ColumnId::PressureCurve),
            columnCaption(ColumnId::FlowCurve),
            columnCaption(ColumnId::FlowPressure),
            columnCaption(ColumnId::StaticPressure),
            columnCaption(ColumnId::RegulatorPressure),
            columnCaption(ColumnId::ZeroShutOffFinding),
            columnCaption(ColumnId::GasShortageFinding),
            columnCaption(ColumnId::Remark)};
}
// One flag per caption, 23 in all. True marks indices 0, 1, 6, 7, 9, 10 and 22.
const QList<bool> shown = {true, true, false, false, false, false, true, true, false, true,
                           true, false, false, false, false, false, false, false, false, false,
                           false, false, true};

// Aggregate initialisation in field order. Each {} leaves a QVariant null or a QString empty.
const Row filedLoadTest203{"K-100", QStringLiteral("Müller"), QStringLiteral("Hauptstraße 1"),
                           "80331", QStringLiteral("München"), 0, {}, 25.0, 50.0, 5.0, 120,
                           2.0, 10, 2.31, "250:210:2:210:250:", "60:50:3:50:55:60:", {}, {}, {},
                           {}, {}, "dicht; geprüft"};
// A new test with no customer fields and no flow.
const Row newPreliminary204{{}, {}, {}, {}, {}, 1, {}, 110.0, 109.5, {}, 600, {}, {}, {},
                            "1100:1095:3:1100:1098:1095:", {}, {}, {}, {}, {}, {}, {}};
const Row filedMainTest205{"K-7", "Schmidt", "Ring 3", "10115", "Berlin", 2, {}, 110.0, 110.0,
                           {}, 900, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
// savDruck holds the NotMeasured value as a double. nullabschluss is 0 and gmSicherung is 3.
const Row filedRegulator206{"K-7", "Schmidt", "Ring 3", "10115", "Berlin", 3, {}, {}, {}, {},
                            60, {}, {}, {}, {}, {}, 23.0, 30.0, double(NotMeasured), 0, 3, {}};

const QDateTime testDate(QDate(2008, 6, 2), QTime(9, 30));

class Grid
{
public:
    // After appendRow the model owns each raw QStandardItem.
    Grid(const QList<Row> &rows, bool newTests)
    {
        model.setHorizontalHeaderLabels(fieldCaptions());
        for (const Row &r : rows) {
            QList<QStandardItem *> items;
            for (const QVariant &v : QVariantList{
                     r.kundenNr, r.name1, QString(), r.strasse, r.plz, r.ort, r.pruefart,
                     testDate, r.druck, r.endDruck, r.fluss, r.dauer, r.leitungsVol, r.messzeit,
                     r.leckrate, r.druckkurve, r.flusskurve, r.fliessdruck, r.ruhedruck,
                     r.savDruck, r.nullabschluss, r.gmSicherung, r.bemerkung}) {
                auto *item = new QStandardItem;
                item->setData(v, Qt::DisplayRole);
                items << item;
            }
            model.appendRow(items);
        }
        proxy.setSourceModel(&model);
        proxy.setNewTests(newTests);
    }

    // The grid shows its cells in the export's locale, as the window's grid does.
    ExportGrid exportGrid(const QLocale &locale)
    {
        // The locale is set on the proxy before ExportGrid reads any cell.
        proxy.setLocale(locale);
        // The identity order 0 to 22 exports the columns as they stand.
        QList<int> order(fieldCaptions().size());
        std::iota(order.begin(), order.end(), 0);
        return ExportGrid(proxy, order, shown, locale);
    }

    // Declared before proxy, so the model is destroyed after the proxy that refers to it.
    QStandardItemModel model;
    StatisticsGridModel proxy;
};

// A chosenKind of -1 leaves kind unset. The test names call kind 0 "203" and kind 2 "205".
TestQuery criteriaFor(bool newTests, int chosenKind)
{
    TestQuery criteria;
    criteria.newTests = newTests;
    if (chosenKind >= 0)
        criteria.kind = chosenKind;
    return criteria;
}

QByteArray expected(const QString &name)
{
    QFile file(fixturePath(QStringLiteral("export/") + name));
    // A missing fixture aborts the run instead of comparing against an empty array.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing expected file %s", qPrintable(name));
    return file.readAll();
}

void setLanguage(const QString &language)
{
    // Captions are reloaded after every language change, so each data row can switch language.
    StringTable::setLanguage(language);
    LoadColumnCaptions();
}

} // namespace

class ExportTest : public QObject
{
    Q_OBJECT
private slots:
    void protocolFile_data();
    void protocolFile();
    void listFile_data();
    void listFile();
    void existingNameIsRefused();
    void failedWriteLeavesNoFile_data();
    void failedWriteLeavesNoFile();
    void codePages_data();
    void codePages();
};

void ExportTest::protocolFile_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Row>("row");
    QTest::addColumn<bool>("newTests");
    QTest::addColumn<int>("chosenKind"); // -1 none
    // Passed as the last argument of ProtocolExportLines. It is a null QVariant when the row gives
    // no reference.
    QTest::addColumn<QVariant>("refDruck");
    QTest::addColumn<QString>("file");
    QTest::newRow("filed 203 with curves, no kind chosen")
        << "de" << filedLoadTest203 << false << -1 << QVariant(23.0) << "protocol_203_de.csv";
    QTest::newRow("filed 203, kind 203 chosen, reference 22.5")
        << "de" << filedLoadTest203 << false << 0 << QVariant(22.5)
        << "protocol_203_chosen_de.csv";
    QTest::newRow("new 204 without customer, English")
        << "en" << newPreliminary204 << true << -1 << QVariant() << "protocol_204_en.csv";
    QTest::newRow("filed 205 without curve, kind 205 chosen")
        << "de" << filedMainTest205 << false << 2 << QVariant() << "protocol_205_de.csv";
    QTest::newRow("filed 206") << "de" << filedRegulator206 << false << -1 << QVariant()
                               << "protocol_206_de.csv";
}

void ExportTest::protocolFile()
{
    QFETCH(QString, language);
    QFETCH(Row, row);
    QFETCH(bool, newTests);
    QFETCH(int, chosenKind);
    QFETCH(QVariant, refDruck);
    QFETCH(QString, file);
    setLanguage(language);
    // "de" selects German in Germany. Any other language selects English in the United Kingdom.
    const QLocale locale(language == QLatin1String("de") ? QLocale::German : QLocale::English,
                         language == QLatin1String("de") ? QLocale::Germany
                                                         : QLocale::UnitedKingdom);
    Grid grid({row}, newTests);
    TestQuery criteria = criteriaFor(newTests, chosenKind);
    // Only exports of new tests get an inspector and an instrument in their criteria.
    if (newTests) {
        criteria.inspector = QStringLiteral("Meier");
        criteria.instrument = QStringLiteral("063 01 00042");
    }
    const QStringList lines =
        ProtocolExportLines(criteria, grid.exportGrid(locale), 0, refDruck);
    // The protocol is encoded in Windows-1252 whatever the language.
    const QByteArray bytes = ExportFile::bytes(lines, CodePage::Id::Windows1252);
    QCOMPARE(bytes, expected(file));
}

void ExportTest::listFile_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<bool>("newTests");
    QTest::addColumn<int>("chosenKind");
    QTest::addColumn<QString>("file");
    QTest::newRow("filed, German, kind 203 chosen")
        << "de" << QList<Row>{filedLoadTest203, filedMainTest205} << false << 0
        << "list_filed_de.csv";
    QTest::newRow("new, English, no criterion")
        << "en" << QList<Row>{newPreliminary204} << true << -1 << "list_new_en.csv";
    // An empty grid still produces a file, with the criteria of kind 2.
    QTest::newRow("filed, kind 205 chosen, no tests")
        << "de" << QList<Row>{} << false << 2 << "list_empty_205_de.csv";
}

void ExportTest::listFile()
{
    QFETCH(QString, language);
    QFETCH(QList<Row>, rows);
    QFETCH(bool, newTests);
    QFETCH(int, chosenKind);
    QFETCH(QString, file);
    setLanguage(language);
    const QLocale locale(language == QLatin1String("de") ? QLocale::German : QLocale::English,
                         language == QLatin1String("de") ? QLocale::Germany
                                                         : QLocale::UnitedKingdom);
    Grid grid(rows, newTests);
    TestQuery criteria = criteriaFor(newTests, chosenKind);
    // Only the kind-0 case adds a start date and a minimum flow. The flow is passed as
    // comma-decimal text.
    if (chosenKind == 0) {
        criteria.from = QDate(2008, 1, 1);
        criteria.flowMin = QStringLiteral("1,5");
    }
    const QByteArray bytes = ExportFile::bytes(ListExportLines(criteria, grid.exportGrid(locale)),
                                               CodePage::Id::Windows1252);
    QCOMPARE(bytes, expected(file));
}

void ExportTest::existingNameIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Daten-Export.csv"));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    QString failure;
    // The existing file keeps its content, and counting hidden files too shows no temporary file
    // was left.
    QCOMPARE(ExportFile::write(path, "new\r\n", &failure), ExportFile::Result::Exists);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const QString fresh = dir.filePath(QStringLiteral("neu.csv"));
    // A new name is written as given, and the folder then holds exactly two files.
    QCOMPARE(ExportFile::write(fresh, "a;\r\n", &failure), ExportFile::Result::Written);
    QFile written(fresh);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("a;\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void ExportTest::failedWriteLeavesNoFile_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("folder not writable") << true;
    QTest::newRow("disk full") << false;
}

// A full disk is simulated with a file size limit: writes past it fail with EFBIG.
void ExportTest::failedWriteLeavesNoFile()
{
    QFETCH(bool, readOnlyFolder);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("export.csv"));
    // Root writes into read-only folders; a folder that does not exist refuses it too.
    if (readOnlyFolder && ::geteuid() == 0)
        path = dir.filePath(QStringLiteral("missing/export.csv"));
    // 200000 bytes, far past the 65536-byte limit set below.
    const QByteArray content(200000, 'x');
    QString failure;
    ExportFile::Result result;
    if (readOnlyFolder) {
        // Mode 0555 denies writing. The mode is set back before any check, so a failing check
        // cannot leave a folder that QTemporaryDir cannot remove.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        result = ExportFile::write(path, content, &failure);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    } else {
        rlimit old{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        limited.rlim_cur = 65536;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
        result = ExportFile::write(path, content, &failure);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    QCOMPARE(result, ExportFile::Result::Failed);
    QVERIFY(!failure.isEmpty());
    // The failed write left nothing in the folder, partial or temporary.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void ExportTest::codePages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The page is chosen from the language. Each expected array is that page's encoding of the
    // text.
    QTest::newRow("German in 1252") << "de" << QStringLiteral("Prüfung Straße €")
                                    << QByteArray("Pr\xfc" "fung Stra\xdf" "e \x80");
    QTest::newRow("Polish in 1250") << "pl" << QStringLiteral("Łódź źródło ąę")
                                    << QByteArray("\xa3\xf3"
                                                  "d\x9f \x9f"
                                                  "r\xf3"
                                                  "d\xb3o \xb9\xea");
    QTest::newRow("Czech in 1250") << "cs" << QStringLiteral("Příliš žluťoučký")
                                   << QByteArray("P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd");
    // A character the page lacks is written as '?'.
    QTest::newRow("character the page lacks") << "en_GB" << QStringLiteral("a→b")
                                              << QByteArray("a?b");
}

void ExportTest::codePages()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // forLanguage also accepts a language with a country, such as "en_GB".
    const CodePage::Id page = CodePage::forLanguage(language);
    // bytes ends every line with CR LF.
    QCOMPARE(ExportFile::bytes({text}, page), bytes + "\r\n");
    // QString::replace changes text in place, so decoding is compared with the arrow already
    // turned into '?'.
    QCOMPARE(CodePage::decode(bytes, page), text.replace(QChar(0x2192), u'?'));
}

QTEST_GUILESS_MAIN(ExportTest)
#include "ExportTest.moc"
