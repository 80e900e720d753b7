/*
 * Checks the import readers returned by OpenImportSource against fixtures of every supported
 * format and against files they must refuse. Each data row carries a Maker that writes or copies a
 * file into a fresh temporary folder and returns its path. The test opens that path through the
 * factory, then lists or reads a table and compares the result with ImportFixtures. badInput
 * requires one error number and a fixed opening for every refusal, and connectionStrings checks
 * the connection text built for each file type.
 */
#include "ImportFixtures.h"

#include "core/RuntimeError.h"
#include "text/StringTable.h"
#include "masterdata/import/ImportConnectionString.h"
#include "masterdata/import/ImportSourceFactory.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace ImportFixtures;

// Each reader over its format's fixture, the table lists, and files that cannot be read.
class ImportReadersTest : public QObject
{
    Q_OBJECT

    using Maker = std::function<QString(const QTemporaryDir &)>;

    // Copies a prepared fixture under a chosen name, so the same .xls bytes can also appear as
    // kunden.csv.
    static QString copyOf(const QTemporaryDir &dir, const QString &fixture, const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile::copy(fixturePath(QStringLiteral("import/") + fixture), path);
        return path;
    }

    static QString written(const QTemporaryDir &dir, const QString &name,
                           const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    }

    // The first half of a file made by maker, under the same name.
    static QString truncated(const QTemporaryDir &dir, const Maker &maker)
    {
        // The file keeps its name and extension, so the same reader is chosen as for the whole
        // file; only the content is cut to half its size, rounded down.
        const QString path = maker(dir);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray content = file.readAll();
        file.close();
        writeFile(path, content.left(content.size() / 2));
        return path;
    }

    static QString firstTable(ImportSource &source)
    {
        const QStringList tables = source.tableNames();
        // Text files list no tables, so the empty name is used for them.
        return tables.isEmpty() ? QString() : tables.first();
    }

private slots:
    void initTestCase() { StringTable::setLanguage(QStringLiteral("en")); }

    void readsEveryFormat_data()
    {
        QTest::addColumn<Maker>("maker");
        // Worksheets are named with a trailing $ and dBase tables by the file's base name; text
        // files need no name because the file is the table.
        QTest::addColumn<QString>("table");
        // The name length the writer used: 254 for dBase, whose name field is that wide, and 300
        // for the others.
        QTest::addColumn<int>("longName");

        // Text comes with three separators and in both encodings, and UTF-8 appears once with and
        // once without a byte order mark.
        QTest::newRow("csv utf-8 with bom, semicolons") << Maker([](const QTemporaryDir &d) {
            const QString p = d.filePath("Kunden.csv"); writeCsvUtf8Bom(p); return p; })
            << QString() << 300;
        QTest::newRow("csv windows-1252, tabs") << Maker([](const QTemporaryDir &d) {
            const QString p = d.filePath("kunden.txt"); writeCsv1252(p, u'\t'); return p; })
            << QString() << 300;
        QTest::newRow("csv windows-1252, commas") << Maker([](const QTemporaryDir &d) {
            const QString p = d.filePath("kunden.csv"); writeCsv1252(p, u','); return p; })
            << QString() << 300;
        QTest::newRow("csv utf-8 without bom") << Maker([](const QTemporaryDir &d) {
            const QString p = d.filePath("kunden.csv");
            writeFile(p, csvText(u';').toUtf8()); return p; })
            << QString() << 300;
        // The .xls comes ready-made from the fixtures folder; all other files are written by
        // ImportFixtures.
        QTest::newRow("xls") << Maker([](const QTemporaryDir &d) {
            return copyOf(d, "kunden.xls", "kunden.xls"); }) << "Kunden$" << 300;
        QTest::newRow("xlsx") << Maker([](const QTemporaryDir &d) {
            const QString p = d.filePath("kunden.xlsx"); writeXlsx(p); return p; })
            << "Kunden$" << 300;
        QTest::newRow("dbf") << Maker([](const QTemporaryDir &d) {
            const QString p = d.filePath("kunden.dbf"); writeDbf(p); return p; })
            << "kunden" << 254;
    }

    void readsEveryFormat()
    {
        QFETCH(Maker, maker);
        QFETCH(QString, table);
        QFETCH(int, longName);
        QTemporaryDir dir;
        // Every format must return the same strings, so number cells in a workbook come back as
        // 1001 and the absent number as an empty field.
        const auto source = OpenImportSource(maker(dir));
        const ImportTable read = source->readTable(table);
        QCOMPARE(read.fields, header);
        QCOMPARE(read.rows, rows(longName));
    }

    void tableLists_data()
    {
        QTest::addColumn<Maker>("maker");
        QTest::addColumn<QStringList>("tables");
        // The extension is upper case here and must still count as a text file.
        QTest::newRow("csv: none, the file is the table") << Maker([](const QTemporaryDir &d) {
            const QString p = d.filePath("Kunden.CSV"); writeCsvUtf8Bom(p); return p; })
            << QStringList();
        QTest::newRow("xls: worksheets") << Maker([](const QTemporaryDir &d) {
            return copyOf(d, "kunden.xls", "kunden.xls"); }) << QStringList{"Kunden$", "Daten$"};
        QTest::newRow("xlsx: worksheets") << Maker([](const QTemporaryDir &d) {
            const QString p = d.filePath("kunden.xlsx"); writeXlsx(p); return p; })
            << QStringList{"Kunden$", "Daten$"};
        // Zweite.dbf has no rows and notiz.txt is no dBase file. The list keeps the first and
        // drops the second, ordered kunden before Zweite, which plain byte order would reverse.
        QTest::newRow("dbf: the folder's files") << Maker([](const QTemporaryDir &d) {
            writeDbf(d.filePath("Zweite.dbf"), {});
            writeFile(d.filePath("notiz.txt"), "x");
            const QString p = d.filePath("kunden.dbf"); writeDbf(p); return p; })
            << QStringList{"kunden", "Zweite"};
    }

    void tableLists()
    {
        QFETCH(Maker, maker);
        QFETCH(QStringList, tables);
        QTemporaryDir dir;
        QCOMPARE(OpenImportSource(maker(dir))->tableNames(), tables);
    }

    void secondSheetAndOtherDbf()
    {
        QTemporaryDir dir;
        const auto xls = OpenImportSource(copyOf(dir, "kunden.xls", "kunden.xls"));
        // The second sheet holds a text header and one number, which reads back as 1.5.
        const ImportTable daten = xls->readTable(QStringLiteral("Daten$"));
        QCOMPARE(daten.fields, QStringList{"X"});
        QCOMPARE(daten.rows, QList<QStringList>{{"1.5"}});
        // Only the first row goes into zweite.dbf, so getting just that row shows this file was
        // read and not kunden.dbf.
        writeDbf(dir.filePath("zweite.dbf"), rows(254).mid(0, 1));
        writeDbf(dir.filePath("kunden.dbf"));
        // The source is opened on kunden.dbf, yet a table name selects another dBase file in the
        // same folder.
        const auto dbf = OpenImportSource(dir.filePath("kunden.dbf"));
        QCOMPARE(dbf->readTable(QStringLiteral("zweite")).rows, rows(254).mid(0, 1));
    }

    void oddText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QStringList>>("expected");
        // The quoted first field keeps its separator and its CR LF, doubled quotes become one, and
        // the trailing separator in 2; gives an empty second field.
        QTest::newRow("line break and separator inside quotes, doubled quote")
            << QByteArray("A;B\r\n\"x;\r\ny\";\"say \"\"hi\"\"\"\r\n2;\r\n")
            << QStringList{"A", "B"}
            << QList<QStringList>{{"x;\r\ny", "say \"hi\""}, {"2", ""}};
        // Comma as separator: empty lines are skipped, and a last line without line break is still
        // read.
        QTest::newRow("blank lines and no final line break")
            << QByteArray("A,B\n\n1,2\n\n3,4") << QStringList{"A", "B"}
            << QList<QStringList>{{"1", "2"}, {"3", "4"}};
        // An empty name becomes F1 and the repeated A in third place becomes F3, so generated
        // names follow the column number; a quote inside an unquoted field is kept as text.
        QTest::newRow("missing and repeated names, a quote inside a field")
            << QByteArray(";A;A\n1;2\"x;3\n") << QStringList{"F1", "A", "F3"}
            << QList<QStringList>{{"1", "2\"x", "3"}};
        QTest::newRow("header only: an empty table") << QByteArray("KNR;NAME\r\n")
            << QStringList{"KNR", "NAME"} << QList<QStringList>();
        // An empty file gives an empty table with no fields, not an error.
        QTest::newRow("empty file") << QByteArray() << QStringList() << QList<QStringList>();
        // Short rows are padded with empty fields, while a row longer than the header is refused
        // in badInput.
        QTest::newRow("short rows get empty fields")
            << QByteArray("A;B;C\r\n1;2;3\r\n4;5\r\n6\r\n") << QStringList{"A", "B", "C"}
            << QList<QStringList>{{"1", "2", "3"}, {"4", "5", ""}, {"6", "", ""}};
        // A byte order mark in front of 8-bit text: the bytes say Windows-1252, never a
        // replacement character.
        QTest::newRow("byte order mark and Latin-1")
            << QByteArray("\xEF\xBB\xBFKNR;NAME\n1;M\xFCller\n2;Stra\xDF" "e \x80\n")
            << QStringList{"KNR", "NAME"}
            << QList<QStringList>{{"1", "Müller"}, {"2", "Straße €"}};
        // With valid UTF-8 after the mark, the bytes for ü decode as UTF-8.
        QTest::newRow("byte order mark and UTF-8")
            << QByteArray("\xEF\xBB\xBFKNR;NAME\n1;M\xC3\xBCller\n")
            << QStringList{"KNR", "NAME"} << QList<QStringList>{{"1", "Müller"}};
    }

    void oddText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, fields);
        QFETCH(QList<QStringList>, expected);
        QTemporaryDir dir;
        // Text sources need no table name, so an empty one is passed.
        const ImportTable table = OpenImportSource(written(dir, "a.csv", content))->readTable({});
        QCOMPARE(table.fields, fields);
        QCOMPARE(table.rows, expected);
    }

    void badInput_data()
    {
        QTest::addColumn<Maker>("maker");
        QTest::addColumn<QStringList>("fragments");
        // Valid CSV text, written under other extensions to make files of the wrong format.
        const QByteArray text = csvText(u';').toUtf8();
        QTest::newRow("xlsx that is text") << Maker([text](const QTemporaryDir &d) {
            return written(d, "kunden.xlsx", text); })
            << QStringList{"kunden.xlsx", "not a valid Excel file or it is damaged"};
        QTest::newRow("xls that is text") << Maker([text](const QTemporaryDir &d) {
            return written(d, "kunden.xls", text); })
            << QStringList{"kunden.xls", "not a valid Excel file"};
        QTest::newRow("mdb that is text") << Maker([text](const QTemporaryDir &d) {
            return written(d, "kunden.mdb", text); })
            << QStringList{"kunden.mdb", "not a valid Access file"};
        QTest::newRow("mdb header only") << Maker([](const QTemporaryDir &d) {
            // A 2048-byte page with only its first 19 bytes set and zeros after them; the reader
            // must refuse it rather than return a table.
            QByteArray page(2048, '\0');
            page.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 19));
            return written(d, "kunden.mdb", page); })
            << QStringList{"kunden.mdb", "not a valid Access file"};
        QTest::newRow("dbf that is text") << Maker([text](const QTemporaryDir &d) {
            return written(d, "kunden.dbf", text); })
            << QStringList{"kunden.dbf", "not a valid dBase file"};
        QTest::newRow("csv that is a workbook") << Maker([](const QTemporaryDir &d) {
            // Workbook bytes under a .csv name must fail as text and not be read as a workbook.
            return copyOf(d, "kunden.xls", "kunden.csv"); })
            << QStringList{"kunden.csv", "not a valid Text file"};
        QTest::newRow("truncated xlsx") << Maker([](const QTemporaryDir &d) {
            return truncated(d, [](const QTemporaryDir &e) {
                const QString p = e.filePath("kunden.xlsx"); writeXlsx(p); return p; }); })
            << QStringList{"kunden.xlsx", "Excel"};
        QTest::newRow("truncated xls") << Maker([](const QTemporaryDir &d) {
            return truncated(d, [](const QTemporaryDir &e) {
                return copyOf(e, "kunden.xls", "kunden.xls"); }); })
            << QStringList{"kunden.xls", "Excel"};
        QTest::newRow("truncated dbf") << Maker([](const QTemporaryDir &d) {
            return truncated(d, [](const QTemporaryDir &e) {
                const QString p = e.filePath("kunden.dbf"); writeDbf(p); return p; }); })
            << QStringList{"kunden.dbf", "cut short"};
        QTest::newRow("csv mixing UTF-8 and Latin-1 after a byte order mark")
            << Maker([](const QTemporaryDir &d) {
                   return written(d, "kunden.csv", "\xEF\xBB\xBFKNR;NAME\n1;Gr\xC3\xBC\xC3\x9F"
                                                   "\n2;M\xFCller\n"); })
            << QStringList{"kunden.csv", "line 3: it mixes UTF-8 text with another character "
                                         "encoding."};
        QTest::newRow("csv mixing encodings without a mark") << Maker([](const QTemporaryDir &d) {
            return written(d, "kunden.csv", "KNR;NAME\r\n1;M\xFCller\r\n2;Gr\xC3\xBC\xC3\x9F\r\n");
        }) << QStringList{"kunden.csv", "line 2: it mixes UTF-8"};
        QTest::newRow("csv with a long row") << Maker([](const QTemporaryDir &d) {
            // A row longer than the header is an error, although shorter rows are padded.
            return written(d, "kunden.csv", "A;B\n1;2;3\n"); })
            << QStringList{"kunden.csv", "line 2: the row has 3 fields"};
        QTest::newRow("csv with an open quote") << Maker([](const QTemporaryDir &d) {
            return written(d, "kunden.csv", "A;B\n1;2\n\"3;4\n5;6\n"); })
            << QStringList{"kunden.csv", "line 3: a quotation mark is not closed."};
        QTest::newRow("csv with text after a quote") << Maker([](const QTemporaryDir &d) {
            return written(d, "kunden.csv", "A;B\n\"1\"x;2\n"); })
            << QStringList{"kunden.csv", "line 2: a closing quotation mark"};
        QTest::newRow("a document") << Maker([text](const QTemporaryDir &d) {
            return written(d, "liste.doc", text); })
            << QStringList{"liste.doc", "files of this type cannot be imported."};
        QTest::newRow("missing file") << Maker([](const QTemporaryDir &d) {
            // The path is never created, and only the file name is required in the message.
            return d.filePath("fehlt.csv"); }) << QStringList{"fehlt.csv"};
        QTest::newRow("no such sheet") << Maker([](const QTemporaryDir &d) {
            // The workbook holds Kunden$ and Daten$, so asking for Sheet1$ must fail.
            const QString p = d.filePath("kunden.xlsx"); writeXlsx(p); return p; })
            << QStringList{"kunden.xlsx", "it holds no table \"Sheet1$\"."};
    }

    void badInput()
    {
        QFETCH(Maker, maker);
        QFETCH(QStringList, fragments);
        QTemporaryDir dir;
        const QString path = maker(dir);
        try {
            const auto source = OpenImportSource(path);
            // Only the no-such-sheet row asks for Sheet1$. Every other file is read at its first
            // listed table, or with an empty name when none is listed.
            const QString table = QFileInfo(path).suffix() == u"xlsx"
                                          && fragments.last().contains(u"Sheet1")
                                      ? QStringLiteral("Sheet1$") : firstTable(*source);
            const ImportTable read = source->readTable(table);
            // Reaching this line means a file that had to be refused was read, and the row count
            // goes into the failure text.
            QFAIL(qPrintable(QStringLiteral("read %1 rows").arg(read.rows.size())));
        } catch (const RuntimeErrorException &e) {
            // Every refusal carries the one unreadable-file number, whatever the format or cause.
            QCOMPARE(e.error().number, ImportSource::unreadableError);
            // The message quotes the path with the platform's native separators, and the reason
            // follows the colon.
            QVERIFY2(e.error().description.startsWith(
                         QStringLiteral("The file \"%1\" cannot be read: ")
                             .arg(QDir::toNativeSeparators(path))),
                     qPrintable(e.error().description));
            for (const QString &fragment : std::as_const(fragments))
                QVERIFY2(e.error().description.contains(fragment),
                         qPrintable(e.error().description));
        }
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("fragments");
        // The reported type is the lower-case extension. Text and dBase sources point Data Source
        // or DBQ at the folder, while workbooks and the database file point at the file itself.
        QTest::newRow("Kunden.CSV") << "/daten/Kunden.CSV" << "csv"
            << QStringList{"Data Source=/daten/;", "Extended Properties='Text';",
                           "Jet OLEDB:Engine Type=60;"};
        // An unsupported type gives empty text but still reports its extension.
        QTest::newRow("liste.doc") << "/daten/liste.doc" << "doc" << QStringList();
        QTest::newRow("xls") << "/daten/k.xls" << "xls"
            << QStringList{"Data Source=/daten/k.xls;", "Extended Properties='Excel 8.0';",
                           "Engine Type=5;", "Database Password='tavirk'"};
        QTest::newRow("xlsx") << "/daten/k.xlsx" << "xlsx"
            << QStringList{"Extended Properties='Excel 12.0 Xml';"};
        QTest::newRow("mdb") << "/daten/alt.mdb" << "mdb"
            << QStringList{"Provider=Microsoft.Jet.OLEDB.4.0;", "Data Source=/daten/alt.mdb;"};
        QTest::newRow("dbf") << "/daten/K.DBF" << "dbf"
            << QStringList{"DRIVER={Microsoft dBase Driver (*.dbf)};DBQ=/daten/;"};
    }

    void connectionStrings()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(QStringList, fragments);
        QString type;
        const QString text = BuildImportConnectionString(path, QFileInfo(path).fileName(), &type);
        QCOMPARE(type, extension);
        // Empty text must go with an empty fragment list, and IsImportFileType must agree with
        // whether any text was built.
        QCOMPARE(text.isEmpty(), fragments.isEmpty());
        for (const QString &fragment : std::as_const(fragments))
            QVERIFY2(text.contains(fragment), qPrintable(text));
        QCOMPARE(IsImportFileType(type), !fragments.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ImportReadersTest)
#include "ImportReadersTest.moc"
