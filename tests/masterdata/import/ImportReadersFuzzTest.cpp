/*
 * Feeds the text, .xlsx and .dbf readers thousands of damaged copies of valid fixture files. Each
 * copy must either read as a table whose rows all match its field count or be refused with a
 * described run-time error. mutated applies one to four random edits, and fuzz repeats that from a
 * fixed seed, so every run sees the same inputs. withDamagedPart damages a single part inside an
 * .xlsx archive instead of the archive bytes, and any other exception ends the test.
 */
#include "ImportFixtures.h"

#include "core/RuntimeError.h"
#include "text/StringTable.h"
#include "masterdata/import/DbfSource.h"
#include "masterdata/import/TextFileSource.h"
#include "masterdata/import/XlsxSource.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace ImportFixtures;

// Our own readers (text, .xlsx, .dbf) on seeded random mutations of valid files, built with
// the address and undefined-behaviour sanitizers: each damaged file must either read as a
// rectangular table or be refused with a run-time error, never crash or read out of bounds.
class ImportReadersFuzzTest : public QObject
{
    Q_OBJECT

    using Reader = std::function<ImportTable(const QByteArray &)>;

    static QByteArray fileContent(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        return file.readAll();
    }

    // Flips, overwrites with boundary bytes, inserts, deletes, duplicates or cuts short.
    static QByteArray mutated(QByteArray data, QRandomGenerator &random)
    {
        // One to four edits; an edit that empties the data ends the loop, so later edits never
        // index an empty array.
        const int edits = 1 + int(random.bounded(4));
        for (int e = 0; e < edits && !data.isEmpty(); ++e) {
            const qsizetype at = random.bounded(int(data.size()));
            // span runs from 1 to at most 16 and never reaches past the end: with 10 bytes and at
            // = 7 it is 1, 2 or 3.
            const qsizetype span = 1 + random.bounded(std::min<int>(16, int(data.size() - at)));
            static const char boundary[] = {'\0', '\xff', '\x7f', '\x80', '"', ';', '\n', '<'};
            switch (random.bounded(6)) {
            case 0:
                data[at] = char(data.at(at) ^ (1 << random.bounded(8)));
                break;
            case 1:
                data[at] = boundary[random.bounded(int(sizeof boundary))];
                break;
            case 2:
                // Inserts a copy of up to span bytes taken from a random place; near the end, mid
                // returns a shorter copy.
                data.insert(at, data.mid(random.bounded(int(data.size())), span));
                break;
            case 3:
                data.remove(at, span);
                break;
            case 4:
                data.insert(at, QByteArray(int(span), char(random.bounded(256))));
                break;
            default:
                // Cuts the data at the chosen position, which leaves it empty when at is 0.
                data.truncate(at);
                break;
            }
        }
        return data;
    }

    static void fuzz(const QByteArray &seed, int rounds, quint32 seedNumber, const Reader &read)
    {
        // A fixed seed makes the same damaged inputs on every run, so any failure repeats.
        QRandomGenerator random(seedNumber);
        int refused = 0;
        for (int round = 0; round < rounds; ++round) {
            const QByteArray input = mutated(seed, random);
            try {
                const ImportTable table = read(input);
                // An accepted table must be rectangular, with exactly one value per field name in
                // every row.
                for (const QStringList &row : table.rows)
                    QCOMPARE(row.size(), table.fields.size());
            } catch (const RuntimeErrorException &e) {
                // A refusal has to explain itself; exceptions of other types are not caught here
                // and end the test.
                QVERIFY(!e.error().description.isEmpty());
                ++refused;
            }
        }
        // The refused count is only reported, never checked.
        qInfo("%d of %d damaged files refused", refused, rounds);
    }

    // A zip archive of the workbook's parts with one part damaged, so that the XML reading is
    // reached and not only the archive's checksums.
    static QByteArray withDamagedPart(const QString &workbook, const QString &target,
                                      QRandomGenerator &random)
    {
        zip_t *in = zip_open(QFile::encodeName(workbook).constData(), ZIP_RDONLY, nullptr);
        zip_t *out = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE,
                              nullptr);
        if (!in || !out)
            qFatal("cannot open the workbooks");
        const zip_int64_t count = zip_get_num_entries(in, 0);
        // The part to damage is drawn before any copying, and every other entry is copied byte for
        // byte.
        const zip_int64_t damaged = random.bounded(int(count));
        QList<QByteArray> parts; // libzip reads the buffers when the archive is closed
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_index(in, zip_uint64_t(i), 0, &stat);
            QByteArray part(qsizetype(stat.size), '\0');
            zip_file_t *file = zip_fopen_index(in, zip_uint64_t(i), 0);
            zip_fread(file, part.data(), stat.size);
            zip_fclose(file);
            parts << (i == damaged ? mutated(part, random) : part);
            zip_source_t *source = zip_source_buffer(out, parts.last().constData(),
                                                     zip_uint64_t(parts.last().size()), 0);
            zip_file_add(out, stat.name, source, ZIP_FL_OVERWRITE);
        }
        // Closing out writes the archive from the buffers in parts, which are still alive here.
        zip_close(out);
        zip_close(in);
        // The bytes are returned as well, but the xlsx test opens the file at target.
        return fileContent(target);
    }

private slots:
    // Error texts come in English; fuzz only requires them to be non-empty.
    void initTestCase() { StringTable::setLanguage(QStringLiteral("en")); }

    void text_data()
    {
        QTest::addColumn<QByteArray>("seed");
        QTest::newRow("utf-8 with bom") << ("\xEF\xBB\xBF" + csvText(u';').toUtf8());
        QTest::newRow("windows-1252, tabs")
            << CodePage::encode(csvText(u'\t'), CodePage::Id::Windows1252);
    }

    void text()
    {
        QFETCH(QByteArray, seed);
        // parse works on the bytes it is handed, so no file with this name has to exist.
        TextFileSource source(QStringLiteral("fuzz.csv"));
        fuzz(seed, 5000, 4711, [&source](const QByteArray &input) { return source.parse(input); });
    }

    void dbf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kunden.dbf"));
        writeDbf(path);
        // The source is built on the real file, but each round parses only the mutated bytes
        // handed to it.
        DbfSource source(path);
        fuzz(fileContent(path), 5000, 815,
             [&source](const QByteArray &input) { return source.parse(input); });
    }

    void xlsx_data()
    {
        QTest::addColumn<bool>("damageParts");
        QTest::newRow("archive bytes") << false;
        QTest::newRow("xml parts") << true;
    }

    void xlsx()
    {
        QFETCH(bool, damageParts);
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("kunden.xlsx"));
        writeXlsx(workbook);
        const QString damaged = dir.filePath(QStringLiteral("damaged.xlsx"));
        QRandomGenerator partRandom(99);
        // In the xml-parts row the mutated archive bytes from fuzz go unused: each round rebuilds
        // damaged.xlsx from the intact workbook, with one part damaged through partRandom. In the
        // other row the damaged bytes themselves are written out.
        const auto read = [&](const QByteArray &input) {
            if (damageParts)
                withDamagedPart(workbook, damaged, partRandom);
            else
                writeFile(damaged, input);
            XlsxSource source(damaged);
            const QStringList tables = source.tableNames();
            // A damaged archive may list no sheets, and then the empty name is asked for.
            return source.readTable(tables.isEmpty() ? QString() : tables.first());
        };
        // Fewer rounds than the other readers get, since each round writes and opens a file.
        fuzz(fileContent(workbook), 800, 2024, read);
    }
};

QTEST_GUILESS_MAIN(ImportReadersFuzzTest)
#include "ImportReadersFuzzTest.moc"
