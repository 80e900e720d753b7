// Decoding and storing one large instrument memory into databases of growing size.
//
// Usage: SyncBench [--server URL] [tests in memory (5000)] [existing tests, comma-separated
// (0,50000,100000,200000)]. Prints, for each table size, the time to decode the memory image
// and build the test records, and the time of StoreTests with its duplicate check: first into
// the table as it is (all new), with the tests stored per second, then the same records again
// (all duplicates).
//
// The databases are new files, or with --server the PostgreSQL database of URL, which must be
// empty: it is filled for each size and emptied again.

#include "core/RuntimeError.h"
#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "database/ProgramDatabase.h"
#include "database/Schema.h"
#include "sync/ImageMemory.h"
#include "sync/MemoryDecoder.h"
#include "sync/TestBuilder.h"
#include "sync/TestStore.h"
#include "protocol/MemoryImageBuilder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const QString fabText = QStringLiteral("063 02 00420");

MemoryImage largeImage(int count)
{
    MemoryImageBuilder builder(3000);
    std::vector<float> pressure(60);
    std::vector<float> flow(60);
    for (size_t j = 0; j < pressure.size(); ++j) {
        pressure[j] = 21.0f + float(j % 7) * 0.125f;
        flow[j] = 1.5f - float(j % 5) * 0.25f;
    }
    for (int i = 0; i < count; ++i) {
        TestDescription test;
        test.kind = 2;
        const QDateTime date = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(600LL * i);
        test.date = {date.date().year(), date.date().month(),  date.date().day(),
                     date.time().hour(), date.time().minute(), date.time().second()};
        test.startPressure = 0.021f;
        test.endPressure = 0.02f;
        test.flow = 1.5f;
        test.finding = 0;
        test.customerNumber = 1000 + i;
        test.meterNumber = 5000000 + i;
        test.pipeVolumeCode = i % 6;
        test.measurementNumber = uint16_t(1 + i % 9999);
        test.series = {CurveDescription{82, 9, pressure}, CurveDescription{98, 48, flow}};
        builder.addTest(test);
    }
    return builder.build();
}

// Existing tests of the same instrument, all before the new ones, so every row takes part in
// the duplicate check.
void fill(Database &db, int count)
{
    Transaction transaction(db);
    QSqlQuery insert(db.connection());
    insert.prepare(QStringLiteral(
        "INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, PFG_Datum, PFG_FabNr, "
        "PFG_Druckkurve, PFG_NeuePruefung, PFG_ZaehlerNr) VALUES (?, 2, ?, ?, ?, 0, '1')"));
    const QDateTime start(QDate(2015, 1, 1), QTime(8, 0));
    const QString curve = QStringLiteral("250:200:3:210:250:200:").repeated(20);
    for (int i = 0; i < count; ++i) {
        insert.addBindValue(QString::number(i));
        insert.addBindValue(
            start.addSecs(900LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        insert.addBindValue(fabText);
        insert.addBindValue(curve);
        insert.exec();
    }
    transaction.commit();
}

// A new file, or the server database, empty but for what a new database holds.
void openEmpty(Database &db, const std::optional<ServerAddress> &server, const QString &file)
{
    if (!server) {
        Schema::createEmptyDatabase(file);
        db.open(Database::BuildConnectionString(file));
        return;
    }
    openDatabaseConnection(db, Database::BuildConnectionString(*server));
    if (!DatabaseCopy::isEmpty(db)) {
        throw RuntimeErrorException(
            1, QStringLiteral("SyncBench"),
            QStringLiteral("%1 holds data; the benchmark empties its database").arg(server->url()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    std::optional<ServerAddress> server;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--server")) {
        server = ServerAddress::fromUrl(arguments.at(1));
        if (!server) {
            std::fprintf(stderr, "not a server URL: %s\n", qPrintable(arguments.at(1)));
            return 2;
        }
        arguments = arguments.mid(2);
    }
    const int testCount = !arguments.isEmpty() ? arguments.first().toInt() : 5000;
    QList<int> sizes = {0, 50000, 100000, 200000};
    if (arguments.size() > 1) {
        sizes.clear();
        for (const QString &size : arguments.at(1).split(u','))
            sizes << size.toInt();
    }

    const MemoryImage image = largeImage(testCount);
    std::printf("engine: %s\n",
                server ? qPrintable(QStringLiteral("PostgreSQL on ") + server->displayName())
                       : "SQLite");
    std::printf("memory image: %d tests, %zu bytes\n", testCount, image.memory.size());
    std::printf("%10s %12s %12s %14s %12s %12s\n", "existing", "decode ms", "store ms",
                "decode+store", "again ms", "stored/s");
    QTemporaryDir dir;
    for (int size : sizes) {
        Database db;
        try {
            openEmpty(db, server, dir.filePath(QStringLiteral("bench%1.db").arg(size)));
        } catch (const RuntimeErrorException &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        fill(db, size);
        // Within minutes of a bulk load autovacuum gathers the planner's statistics and marks
        // the pages all-visible; the figures are those of a database in use, not of its first
        // minutes.
        if (server)
            db.execute(QStringLiteral("VACUUM ANALYZE"));

        QElapsedTimer timer;
        timer.start();
        ImageMemory memory(image);
        MemoryDecoder decoder(memory);
        QList<Test> records;
        if (!decoder.ReadAll(image.firmwareNumber, image.infoBlockAddress))
            return 1;
        BuildTests(decoder.instrument(), fabText, records);
        const qint64 decodeMs = timer.restart();
        StoreCounts counts;
        if (!StoreTests(db, records, &counts) || counts.stored != testCount)
            return 1;
        const qint64 storeMs = timer.restart();
        if (!StoreTests(db, records, &counts) || counts.skipped != testCount)
            return 1;
        const qint64 againMs = timer.elapsed();
        std::printf("%10d %12lld %12lld %14lld %12lld %12.0f\n", size, decodeMs, storeMs,
                    decodeMs + storeMs, againMs,
                    testCount * 1000.0 / double(std::max<qint64>(storeMs, 1)));
        // Emptied without dead rows left behind for the next size.
        if (server)
            db.execute(QStringLiteral("TRUNCATE Pruefungen"));
    }
    return 0;
}
