/*
 * Checks how stored test values come out as text in each of the program's outputs. It runs the
 * lumetra4 command line through runCli with a chosen environment, or builds the statistics window,
 * grid model, data panel and exports in-process. Home is a test database holding customer 4711;
 * add inserts a test row with SQL and returns its id. fillLeakRateTests stores two kind-0 tests
 * half a minute apart, the second with single values 21.7 and 0.98 and no text values. The checks
 * compare bytes with fixture files, search PDF text through pdftotext, or look for and rule out
 * texts in the output. hasNoise is applied to every output to catch a single's binary tail.
 */
#include "support/CliRun.h"
#include "support/InfraredFiles.h"
#include "support/PdfText.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestDatabase.h"
#include "support/WindowTestSetup.h"

#include "app/MainWindow.h"
#include "database/ColumnId.h"
#include "settings/IniFile.h"
#include "database/Recordset.h"
#include "database/RecordsetModel.h"
#include "database/SelectLists.h"
#include "query/TestQuery.h"
#include "export/ExportGrid.h"
#include "export/ProtocolExport.h"
#include "reports/ProtocolNameValues.h"
#include "model/Test.h"
#include "statistics/StatisticsGridModel.h"
#include "panels/TestDataPanel.h"
#include "reports/TestListDocument.h"
#include "statistics/StatisticsWindow.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <numeric>

// How the stored values of tests read wherever the program writes them for people (grids,
// exports, protocols, the command line's table) and for machines (csv and json), on a machine
// whose locale is "C" running in German or English.
namespace {

// Shared by both stored tests; the second adds 30 seconds, giving 09:05:00 and 09:05:30.
const QDateTime testDate(QDate(2009, 6, 15), QTime(9, 5));

// A test as the synchronisation stores it: singles arrive as doubles, numbers kept as text in
// the number format of the machine that stored them.
struct StoredTest
{
    QString remark;
    int kind = 0;
    QDateTime date = testDate;
    // Kept as float so the double written to the database carries a single's rounding: 0.98f
    // becomes 0.9800000190734863 and 21.7f becomes 21.700000762939453.
    float druck = 0;
    float endDruck = 50;
    float fluss = 5;
    // QVariant so a test can store NULL, as the second leak-rate test does. The texts use a comma,
    // as a German machine stores them.
    QVariant leitungsVol = QStringLiteral("200");
    QVariant messzeit = QStringLiteral("1,5");
    QVariant refDruck = QStringLiteral("23");
    QVariant leckrate = QStringLiteral("2,3");
    QString druckkurve = QStringLiteral("502:500:3:502:501:500:");
    QString flusskurve = QStringLiteral("51:50:2:51:50:");
};

class Home : public TestDatabase
{
public:
    // The customer's meter number matches the one add writes into every test.
    Home()
    {
        session.dbConnection.execute(QStringLiteral(
            "INSERT INTO Kunden (ADS_KundenNr, ADS_Name1, ADS_Strasse, ADS_PLZ, ADS_Ort, "
            "ADS_ZaehlerNr) VALUES ('4711', 'Bäckerei Huber', 'Hauptstraße 1', '80331', "
            "'München', '12345678')"));
    }

    // Only the twelve question marks vary; they take the values in the order of the list below.
    // Every other column is fixed for all tests, including customer 4711, inspector Meier and the
    // instrument number.
    qint64 add(const StoredTest &t)
    {
        session.dbConnection.execute(
            QStringLiteral(
                "INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, PFG_Druck, PFG_EndDruck, "
                "PFG_Fluss, PFG_Gasart, PFG_Befund, PFG_Datum, PFG_Pruefer, PFG_Druckkurve, "
                "PFG_Flusskurve, PFG_Auftraggeber, PFG_FabNr, PFG_Dauer, PFG_Bemerkung, "
                "PFG_NeuePruefung, PFG_Fliessdruck, PFG_Ruhedruck, PFG_SAVDruck, "
                "PFG_Befund_Nullabschluss, PFG_Befund_GMSicherung, PFG_ZaehlerNr, "
                "PFG_LeitungsVol, PFG_Messzeit, PFG_RefDruck, PFG_Leckrate) VALUES ('4711', ?, "
                "?, ?, ?, 'Erdgas', 0, ?, 'Meier', ?, ?, 'Stadtwerke', '063 01 00042', 90, ?, "
                "0, -99999, -99999, -99999, 255, 255, '12345678', ?, ?, ?, ?)"),
            {t.kind, double(t.druck), double(t.endDruck), double(t.fluss), t.date, t.druckkurve,
             t.flusskurve, t.remark, t.leitungsVol, t.messzeit, t.refDruck, t.leckrate});
        // The highest id right after the insert is taken as the new row's id, which holds while
        // only this test writes to the table.
        QSqlQuery query = session.dbConnection.select(QStringLiteral("SELECT MAX(PFG_ID) "
                                                                     "FROM Pruefungen"));
        query.next();
        return query.value(0).toLongLong();
    }

    QString file(const QString &name) const { return dir.filePath(name); }
};

// The leak-rate test, and a second one in the same minute with values a single cannot hold
// exactly.
qint64 fillLeakRateTests(Home &home)
{
    // The first test keeps every default. Its id is returned for the protocol export and print.
    const qint64 id = home.add({QStringLiteral("Leckrate")});
    StoredTest second{QStringLiteral("zweite")};
    second.date = testDate.addSecs(30);
    second.endDruck = 21.7f;
    second.fluss = 0.98f;
    // NULL in all four text columns, so the second test shows no leak-rate values of its own.
    second.leitungsVol = QVariant();
    second.messzeit = QVariant();
    second.refDruck = QVariant();
    second.leckrate = QVariant();
    second.druckkurve = QStringLiteral("220:216:2:216:217:");
    second.flusskurve = QStringLiteral("10:9.8:2:9.8:9.96:");
    home.add(second);
    return id;
}

// lumetra4 on the home folder, on a machine whose locale is "C" unless desktop names one.
CliResult lumetra4(const Home &home, const QString &language, const QStringList &arguments,
                   const QString &desktop = {})
{
    // With no desktop locale the child runs under "C", so only the program's language can choose
    // the formats.
    const QString locale = desktop.isEmpty() ? QStringLiteral("C") : desktop;
    QStringList environment{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME",
                            QStringLiteral("LANG=") + locale};
    // With no language the variable goes in by bare name, like the locale names above, rather than
    // as an assignment with an empty value.
    environment << (language.isEmpty() ? QStringLiteral("LUMETRA4_LANG")
                                       : QStringLiteral("LUMETRA4_LANG=") + language);
    return runCli(home.dir.path(), arguments, environment);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which expected() treats as missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray expected(const QString &name)
{
    // Reference files sit under the fixtures' export folder. An empty reference stops the run the
    // same way as a missing one.
    const QByteArray bytes = readFile(fixturePath(QStringLiteral("export/") + name));
    if (bytes.isEmpty())
        qFatal("missing expected file %s", qPrintable(name));
    return bytes;
}

// A single's binary noise: seven or more decimals.
bool hasNoise(const QString &text)
{
    // A digit, a point or comma, then seven digits: "0.9800000" matches, while "0,98", "21.7" and
    // "2.3" do not. Static, so the pattern is compiled once.
    static const QRegularExpression noise(QStringLiteral("[0-9][.,][0-9]{7}"));
    return noise.match(text).hasMatch();
}

} // namespace

class ValueOutputTest : public QObject
{
    Q_OBJECT
private slots:
    void exportsByteExact_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("protocol");
        QTest::addColumn<QString>("file");
        QTest::newRow("list, German") << "de" << false << "leakrate_list_de.csv";
        QTest::newRow("list, English") << "en" << false << "leakrate_list_en.csv";
        QTest::newRow("protocol, German") << "de" << true << "leakrate_protocol_de.csv";
        QTest::newRow("protocol, English") << "en" << true << "leakrate_protocol_en.csv";
    }
    // The list export with kind 0 holds both tests. The protocol export names the first test by
    // its id. Either file must equal its fixture byte for byte.
    void exportsByteExact()
    {
        QFETCH(QString, language);
        QFETCH(bool, protocol);
        QFETCH(QString, file);
        Home home;
        const qint64 id = fillLeakRateTests(home);
        const QString path = home.file(file);
        const QStringList arguments =
            protocol ? QStringList{"export-protocol", path, "--test", QString::number(id)}
                     : QStringList{"export-list", path, "--kind", "0"};
        const CliResult run = lumetra4(home, language, arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QByteArray bytes = readFile(path);
        QCOMPARE(bytes, expected(file));
        // Latin-1 maps each byte to one character, which is enough for a pattern made of digits
        // and separators.
        QVERIFY(!hasNoise(QString::fromLatin1(bytes)));
    }

    // The key result of the signed protocol: the leak rate at reference pressure, from a test
    // stored as the program stores it and from one an infrared import stored under a German
    // desktop as "1,1".
    void protocolShowsTheLeakRate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("computed"); // the leak-rate test of the fixtures
        QTest::addColumn<QString>("imported"); // the infrared test
        QTest::newRow("German") << "de" << "2,3" << "1,1";
        QTest::newRow("English") << "en" << "2.3" << "1.1";
    }
    void protocolShowsTheLeakRate()
    {
        QFETCH(QString, language);
        QFETCH(QString, computed);
        QFETCH(QString, imported);
        if (!havePdfText())
            QSKIP("pdftotext is not installed");
        Home home;
        const qint64 id = fillLeakRateTests(home);
        const QString folder = home.file(QStringLiteral("infrared"));
        // The infrared file is written into its own folder, which the import command is pointed
        // at.
        QVERIFY(QDir().mkpath(folder));
        QFile ir(folder + QStringLiteral("/LU4_0001.TXT"));
        QVERIFY(ir.open(QIODevice::WriteOnly));
        ir.write("GERAET: Lumetra 4\r\nSNR: 063 02 00420\r\nFIRMWARE: V3.10\r\nMESSUNG: 1\r\n"
                 "KNR: 4711\r\nMODUS: Gebrauchsfaehigkeitspruefung\r\nSTART: 16.6.09 10:0:0\r\n"
                 "GAS: Erdgas\r\nLECKRATE: 1.2 l/h\r\nDRUCK: 25.0 mbar\r\n"
                 "MESSDAUER: 1.5 min\r\nVOLUMEN: <200 l\r\nVP952LECKRATE: 1.1 l/h\r\n"
                 "REFDRUCK: 23 mbar\r\nANLAGE: OK\r\nEND:\r\n");
        ir.close();
        QVERIFY(InfraredFiles::settle(ir.fileName()));
        // Imported with no program language under a German desktop locale, which stores the leak
        // rate text as "1,1", as the check below confirms.
        const CliResult import = lumetra4(home, {}, {"import-ir", "--folder", folder},
                                          QStringLiteral("de_DE.UTF-8"));
        QVERIFY2(import.exitCode == 0, qPrintable(import.err));
        QSqlQuery stored = home.session.dbConnection.select(QStringLiteral(
            "SELECT PFG_ID, PFG_Leckrate FROM Pruefungen WHERE PFG_FabNr = '063 02 00420'"));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(1).toString(), QStringLiteral("1,1"));
        const qint64 infrared = stored.value(0).toLongLong();

        // One caption per language. Only the matching alternative captures, and the other group's
        // captured text is empty, so joining both gives the value in either language.
        const QRegularExpression leakRate(QStringLiteral("Leckrate bei Referenzdruck:\\s+(\\S+)"
                                                         "\\s+l/h|Leak rate at reference "
                                                         "pressure:\\s+(\\S+)\\s+l/h"));
        // The first stored test should show the computed value and the imported test its own
        // value, each in the chosen language's separator.
        const QList<std::pair<qint64, QString>> protocols{{id, computed}, {infrared, imported}};
        for (const auto &[test, shown] : protocols) {
            const QString pdf = home.file(QStringLiteral("protokoll-%1.pdf").arg(test));
            const CliResult print = lumetra4(
                home, language, {"print-protocol", "--test", QString::number(test), "--pdf", pdf});
            QVERIFY2(print.exitCode == 0, qPrintable(print.err));
            const QString text = pdfText(pdf);
            const QRegularExpressionMatch match = leakRate.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            QCOMPARE(match.captured(1) + match.captured(2), shown);
            QVERIFY2(!hasNoise(text), qPrintable(text));
        }
    }

    // The printed list shows what the grid shows.
    void printedList_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        // The German row expects both times and the second test's single values with a comma. 50
        // and 5 are the first test's values, shown with no decimals.
        QTest::newRow("German") << "de"
                                << QStringList{"15.06.2009 09:05:00", "15.06.2009 09:05:30",
                                               "21,7", "0,98", "50", "5"};
        QTest::newRow("English") << "en" << QStringList{"06/15/2009 09:05:30", "21.7", "0.98"};
    }
    void printedList()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        if (!havePdfText())
            QSKIP("pdftotext is not installed");
        Home home;
        fillLeakRateTests(home);
        const QString pdf = home.file(QStringLiteral("liste.pdf"));
        const CliResult run =
            lumetra4(home, language, {"print-list", "--kind", "0", "--pdf", pdf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString text = pdfText(pdf);
        for (const QString &shown : texts)
            QVERIFY2(text.contains(shown), qPrintable(shown + u'\n' + text));
        QVERIFY2(!hasNoise(text), qPrintable(text));
    }

    // The table is for people; csv and json for other programs: ISO dates, decimal points.
    void commandLineListing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("contains");
        QTest::addColumn<QStringList>("lacks");
        // Tables follow the language. The csv and json rows expect ISO dates and points even in a
        // German run, and the lack lists rule out the other form.
        QTest::newRow("German table")
            << "de" << "table" << QStringList{"15.06.2009 09:05:00", "15.06.2009 09:05:30", "21,7",
                                               "0,98"}
            << QStringList{"2009-06-15", "21.7", "0.98"};
        QTest::newRow("English table")
            << "en" << "table" << QStringList{"06/15/2009 09:05:30", "21.7", "0.98"}
            << QStringList{"2009-06-15", "21,7"};
        QTest::newRow("German csv")
            << "de" << "csv" << QStringList{"2009-06-15T09:05:00", "2009-06-15T09:05:30",
                                             ";21.7;0.98;"}
            << QStringList{"15.06.2009", "21,7", "0,98"};
        // In json the singles appear as numbers, while the stored texts "2,3" and "1,5" appear as
        // strings with a point. "0.9800000" in lacks catches the rounding tail.
        QTest::newRow("German json")
            << "de" << "json" << QStringList{"\"2009-06-15T09:05:30\"", ": 21.7", ": 0.98",
                                              "\"2.3\"", "\"1.5\""}
            << QStringList{"15.06.2009", "\"2,3\"", "0.9800000"};
    }
    void commandLineListing()
    {
        QFETCH(QString, language);
        QFETCH(QString, format);
        QFETCH(QStringList, contains);
        QFETCH(QStringList, lacks);
        Home home;
        fillLeakRateTests(home);
        const CliResult run =
            lumetra4(home, language, {"tests", "--kind", "0", "--format", format});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        for (const QString &text : contains)
            QVERIFY2(run.out.contains(text), qPrintable(text + u'\n' + run.out));
        for (const QString &text : lacks)
            QVERIFY2(!run.out.contains(text), qPrintable(text + u'\n' + run.out));
        QVERIFY2(!hasNoise(run.out), qPrintable(run.out));
        // The json is parsed as an array and must hold exactly the two stored tests.
        if (format == QLatin1String("json"))
            QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).array().size(), 2);
    }

    void helpNamesTheMachineFormats()
    {
        Home home;
        // Help is asked for in German, yet must name the machine formats with these English
        // phrases.
        const CliResult run = lumetra4(home, QStringLiteral("de"), {"tests", "--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("ISO 8601")));
        QVERIFY(run.out.contains(QStringLiteral("decimal point")));
    }

    // The statistics window of a German run on a "C" machine: the grid's texts, and the list
    // export made through its menu is the file the command line writes.
    void statisticsWindowShowsAndExportsTheSameTexts()
    {
        // Language and captions are set in-process before the window is built, because columns
        // below are found by their caption texts.
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        Home home;
        fillLeakRateTests(home);
        // The command line writes its list first, as the reference for the window's export.
        const CliResult cli = lumetra4(
            home, QStringLiteral("de"),
            {"export-list", home.file(QStringLiteral("cli.csv")), "--kind", "0"});
        QCOMPARE(cli.exitCode, 0);

        WindowTestSetup setup(home.dir.path());
        IniFile &ini = setup.ini;
        FileLocations &locations = setup.locations;
        MainWindow &main = setup.main;
        RecordingMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        auto *window = new StatisticsWindow(home.session.dbConnection, WindowKind::Statistics, ini,
                                       main);
        window->setLocations(locations);
        main.openChild(window, nullptr);
        // QVERIFY inside the lambda leaves only the lambda when it fails.
        auto choose = [window](const char *name, const QString &text) {
            auto *box = window->findChild<QComboBox *>(QString::fromUtf8(name));
            QVERIFY(box);
            QVERIFY(box->findText(text) >= 0);
            box->setCurrentIndex(box->findText(text));
        };
        choose("cbbKunden", resString(TextId::DataSourceAssignedTests));
        choose("cbbPruefart", resString(TextId::TestKindWorkingOrder));

        const Recordset &tests = window->listedTests();
        QStringList cells;
        auto *model = window->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // Three cells per row. Sorted, the two rows give 0,98 and 21,7 from the second test, 5
            // and 50 from the first, and both times.
            for (const QString &caption :
                 {columnCaption(ColumnId::TestDate), columnCaption(ColumnId::EndPressure),
                  columnCaption(ColumnId::Flow)})
                cells << model->index(row, tests.fieldIndex(caption)).data().toString();
        }
        cells.sort();
        QCOMPARE(cells, (QStringList{"0,98", "15.06.2009 09:05:00", "15.06.2009 09:05:30",
                                     "21,7", "5", "50"}));

        const QString path = home.file(QStringLiteral("fenster.csv"));
        dialogs.answers = {path};
        // The single scripted answer already ends in .csv, so one dialog suffices.
        window->CLICK_EXPORT_LISTE();
        // The window's export must equal the command line's file byte for byte.
        QCOMPARE(readFile(path), readFile(home.file(QStringLiteral("cli.csv"))));
    }

    // A stored number text that is no number (a hand-edited database, an old archive) shows as
    // the text it is in the grid, the printed list, the data panel and the exports, and as
    // nothing in the protocol's named values; never a 0.
    void numberTextThatIsNoNumber()
    {
        // Skipped against a server, whose number columns would refuse the texts stored below.
        if (TestServer::wanted())
            QSKIP("a server's number columns hold numbers only");
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        Home home;
        StoredTest bad{QStringLiteral("kaputt")};
        bad.leitungsVol = QStringLiteral("200");
        bad.messzeit = QStringLiteral("lang");
        bad.refDruck = QStringLiteral("23");
        bad.leckrate = QStringLiteral("?,?");
        home.add(bad);
        // A hand-edited file may even hold a text where a single belongs.
        home.session.dbConnection.execute(
            QStringLiteral("UPDATE Pruefungen SET PFG_EndDruck = 'defekt'"));
        // A read-only recordset over the test and customer query. It must hold just the one test.
        Recordset tests(home.session.dbConnection, SqlPruefungenKunden(), LockType::ReadOnly);
        QCOMPARE(tests.recordCount(), 1);
        tests.moveFirst();

        // The statistics grid model wraps the plain recordset model, as in the window, so the
        // grid's cell texts are checked here.
        RecordsetModel source(&tests);
        StatisticsGridModel grid;
        grid.setSourceModel(&source);
        const int leakRate = tests.fieldIndex(columnCaption(ColumnId::LeakRate));
        QCOMPARE(grid.index(0, leakRate).data().toString(), QStringLiteral("?,?"));
        QCOMPARE(grid.index(0, tests.fieldIndex(columnCaption(ColumnId::MeasuringTime)))
                     .data()
                     .toString(),
                 QStringLiteral("lang"));
        // The printed list's cell text for the stored leak rate.
        QCOMPARE(TestListCellText(ColumnId::LeakRate, tests.value(leakRate)),
                 QStringLiteral("?,?"));
        QCOMPARE(
            grid.index(0, tests.fieldIndex(columnCaption(ColumnId::EndPressure))).data().toString(),
            QStringLiteral("defekt"));

        const TestDataPanel panel = TestDataPanel::fromCurrentTest(tests);
        // Rows 1 and 3 of the panel's extra rows are expected to hold the measuring time and the
        // leak rate.
        QCOMPARE(panel.extraRows.at(1).value, QStringLiteral("lang"));
        QCOMPARE(panel.extraRows.at(3).value, QStringLiteral("?,?"));

        const QHash<QString, QString> names =
            ProtocolNameValues(Test::fromRecordset(tests));
        // The name stays in the protocol's values with an empty value, so the field prints blank
        // instead of a number.
        QVERIFY(names.contains(QStringLiteral("LeckrateG5952")));
        QCOMPARE(names.value(QStringLiteral("LeckrateG5952")), QString());
        QCOMPARE(names.value(QStringLiteral("Druckende")), QString());

        // Every field in recordset order and all visible, so the export grid sees each column.
        QList<int> order(tests.fieldCount());
        std::iota(order.begin(), order.end(), 0);
        const ExportGrid exportGrid(grid, order, QList<bool>(tests.fieldCount(), true));
        TestQuery criteria;
        criteria.newTests = false;
        // Row 0 of the grid, with a reference pressure of 23, as stored.
        const QStringList lines = ProtocolExportLines(criteria, exportGrid, 0, QVariant("23"));
        // The unit is still appended to the stored text in the measuring time line.
        QVERIFY(lines.contains(QStringLiteral("Messzeit;lang min;")));
        QVERIFY(lines.join(u'\n').contains(QStringLiteral(";?,?;")));
        QVERIFY(lines.join(u'\n').contains(QStringLiteral(";defekt;")));
        // The leak rate is worked out from flow and end pressure: without an end pressure the
        // line holds its caption alone.
        QVERIFY(lines.contains(QStringLiteral("Leckrate;")));
    }
};

int main(int argc, char **argv)
{
    // A machine whose locale is "C": the program's language alone decides.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME"})
        qunsetenv(name);
    // LANG is set after the other variables are removed, because LC_ALL and the LC_ categories
    // would take precedence over it, and LANGUAGE over it for messages.
    qputenv("LANG", "C");
    QApplication app(argc, argv);
    ValueOutputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ValueOutputTest.moc"
