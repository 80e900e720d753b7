/*
 * Checks the conversion library through the VlmMemLibrary singleton: which functions it exports,
 * round trips between byte runs and native integers, refusal of other widths and of a null target,
 * and the exceptions raised when the library file is missing or lacks the functions. Some tests
 * point the singleton at another path and leave it there, so cleanup must restore it.
 */
#include "sync/VlmMemLibrary.h"

#include "core/RuntimeError.h"

#include <QProcess>
#include <QTest>

// The conversion library as the program binds it: by name, with exactly two exports.
class VlmMemTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function, so a path set to a bogus file by one test never
    // reaches the next.
    void cleanup() { VlmMemLibrary::instance().reset(QStringLiteral(VLM_MEM_FILE)); }

    void exportsOnlyItsTwoFunctions()
    {
        QProcess nm;
        // nm -D --defined-only lists the dynamic symbols the library defines itself, one "address
        // type name" line each, and leaves imported symbols out.
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                        QStringLiteral(VLM_MEM_FILE)});
        QVERIFY(nm.waitForFinished());
        QStringList functions;
        for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Only three-field lines of type T, global code, are collected; local t symbols and
            // data symbols are not counted.
            if (fields.size() == 3 && fields[1] == "T")
                functions << QString::fromLatin1(fields[2]);
        }
        // Sorted because nm's output order need not match the expected list.
        functions.sort();
        QCOMPARE(functions, QStringList({"ConvertDataToMemory", "ConvertMemoryToData"}));
    }

    void conversions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("value");
        // The rows put the low-order byte first: 02 01 reads as 0x0102 = 258, and FE FF as 0xFFFE,
        // which is -2 in 16 bits.
        QTest::newRow("16-bit -2") << QByteArray("\xFE\xFF", 2) << 2 << qint64(-2);
        QTest::newRow("16-bit 258") << QByteArray("\x02\x01", 2) << 2 << qint64(258);
        QTest::newRow("32-bit 65535") << QByteArray("\xFF\xFF\x00\x00", 4) << 4 << qint64(65535);
        QTest::newRow("32-bit -1") << QByteArray("\xFF\xFF\xFF\xFF", 4) << 4 << qint64(-1);
    }

    void conversions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(qint64, value);
        VlmMemLibrary &library = VlmMemLibrary::instance();
        library.reset(QStringLiteral(VLM_MEM_FILE));
        // count picks the native width that memoryToData fills: two bytes into an int16_t, four
        // into an int32_t.
        if (count == 2) {
            int16_t native = 0;
            QVERIFY(library.memoryToData(&native, bytes.constData(), 2));
            QCOMPARE(native, int16_t(value));
        } else {
            int32_t native = 0;
            QVERIFY(library.memoryToData(&native, bytes.constData(), 4));
            QCOMPARE(native, int32_t(value));
        }
        // Back again, also from a wider native value: its low-order part is meant.
        const int32_t wide = int32_t(value);
        uint8_t written[4] = {};
        // With count 2 only the low two bytes of the int32_t are written: 258 is 0x00000102 and
        // must give 02 01, and -2 is 0xFFFFFFFE and must give FE FF.
        QVERIFY(library.dataToMemory(&wide, written, uint8_t(count)));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(written), count), bytes);
    }

    void refusesOtherCounts()
    {
        VlmMemLibrary &library = VlmMemLibrary::instance();
        int32_t native = 0;
        uint8_t bytes[8] = {};
        // Widths other than 2 and 4, and a null target, are answered with false rather than an
        // exception.
        QVERIFY(!library.memoryToData(&native, bytes, 1));
        QVERIFY(!library.memoryToData(&native, bytes, 3));
        QVERIFY(!library.dataToMemory(&native, bytes, 3));
        QVERIFY(!library.memoryToData(nullptr, bytes, 4));
    }

    void missingLibraryIsAClearError()
    {
        VlmMemLibrary &library = VlmMemLibrary::instance();
        library.reset(QStringLiteral("/nonexistent/libvlm_mem.so"));
        try {
            // A missing file must throw, and the description must name both VLM_MEM and the path
            // so the failing library can be told apart.
            library.ensureLoaded();
            QFAIL("a missing library loaded");
        } catch (const RuntimeErrorException &error) {
            QVERIFY(error.error().description.contains(QLatin1String("VLM_MEM")));
            QVERIFY(error.error().description.contains(QLatin1String("/nonexistent")));
        }
        int16_t native = 0;
        // A conversion while the library cannot be loaded throws, unlike the width checks above,
        // which return false.
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException,
                                 library.memoryToData(&native, "\0\0", 2));
    }

    void libraryWithoutTheFunctionsIsRefused()
    {
        VlmMemLibrary &library = VlmMemLibrary::instance();
        // libz.so.1 loads but exports neither conversion function, so ensureLoaded must refuse it.
        library.reset(QStringLiteral("libz.so.1"));
        QVERIFY_THROWS_EXCEPTION(RuntimeErrorException, library.ensureLoaded());
    }
};

QTEST_GUILESS_MAIN(VlmMemTest)
#include "VlmMemTest.moc"
