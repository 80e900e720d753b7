// Opening the statistics list (tests joined with customers) and filtering it, against a bare
// select of the same rows through Qt SQL. Builds its fixture database on first use:
//   RecordsetBench [database file] [tests] [customers]
#include "database/ColumnId.h"
#include "database/RecordsetColumns.h"
#include "database/Database.h"
#include "database/Recordset.h"
#include "database/Schema.h"
#include "database/SelectLists.h"
#include "database/SqlDialect.h"
#include "text/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Reads this process's /proc/self/status and returns the first number on the line that starts with
// key, so "VmRSS:   12345 kB" gives 12345. The key needs its colon, or a longer field with the
// same prefix could match first. A missing key or an unreadable file gives 0.
long memoryKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// A curve as the instrument stores it: a point count and semicolon-separated readings.
QString curve(QRandomGenerator &random, double start, int points)
{
    // The text starts with the point count, and every reading ends in ';', so 3 points give "3;"
    // followed by three readings. Each step moves the value by (0..199 − 100) / 100, which is from
    // −1.00 to +0.99.
    QString text = QString::number(points) + u';';
    double value = start;
    for (int i = 0; i < points; ++i) {
        value += (random.bounded(200) - 100) / 100.0;
        text += QString::number(value, 'f', 2) + u';';
    }
    return text;
}

// Writes every customer and test of the fixture in one transaction. Customer numbers run from
// 100000 to 100000 + customers − 1, and each test draws its customer from that same range, so the
// join with Kunden finds a customer for every test.
void build(const QString &path, int tests, int customers)
{
    Schema::createEmptyDatabase(path);
    Database db;
    db.open(Database::BuildConnectionString(path));
    // With a fixed seed, the same tests and customers always give the same data.
    QRandomGenerator random(4711);
    const QStringList names = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer",
                               "Wagner", "Becker", "Schulz", "Hoffmann", "O'Brien", "Koch"};
    Transaction transaction(db);
    QSqlQuery customer(db.connection());
    customer.prepare(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1, ADS_Name2, "
                                    "ADS_Strasse, ADS_PLZ, ADS_Ort, ADS_Telefon, ADS_ZaehlerNr) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < customers; ++i) {
        customer.addBindValue(QString::number(100000 + i));
        customer.addBindValue(names.at(i % names.size()) + QStringLiteral(" GmbH %1").arg(i));
        customer.addBindValue(QStringLiteral("Hausverwaltung"));
        customer.addBindValue(QStringLiteral("Hauptstraße %1").arg(i % 200));
        customer.addBindValue(QString::number(10000 + i % 80000));
        customer.addBindValue(QStringLiteral("Stadt %1").arg(i % 300));
        customer.addBindValue(QStringLiteral("0221 %1").arg(100000 + i));
        customer.addBindValue(QString::number(20000000 + i));
        customer.exec();
    }
    QSqlQuery test(db.connection());
    test.prepare(QStringLiteral(
        "INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, PFG_Druck, PFG_EndDruck, "
        "PFG_Fluss, PFG_Gasart, PFG_Befund, PFG_Datum, PFG_Pruefer, PFG_Druckkurve, "
        "PFG_Flusskurve, PFG_Auftraggeber, PFG_FabNr, PFG_Dauer, PFG_NeuePruefung, "
        "PFG_Fliessdruck, PFG_Ruhedruck, PFG_ZaehlerNr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDateTime first(QDate(2019, 1, 1), QTime(7, 0));
    for (int i = 0; i < tests; ++i) {
        const int kind = random.bounded(4);
        test.addBindValue(QString::number(100000 + random.bounded(customers)));
        test.addBindValue(kind);
        test.addBindValue(20.0 + random.bounded(100) / 10.0);
        test.addBindValue(19.0 + random.bounded(100) / 10.0);
        test.addBindValue(random.bounded(500) / 10.0);
        test.addBindValue(QStringLiteral("Erdgas H"));
        test.addBindValue(random.bounded(3));
        // Tests are 900 s apart from 2019-01-01 07:00, so the default 200000 tests span about 2083
        // days. The product is taken as qint64 so that a large test count cannot overflow int.
        test.addBindValue(SqlDialect::dateTimeToStorage(first.addSecs(qint64(i) * 900)));
        test.addBindValue(QStringLiteral("Prüfer %1").arg(i % 25));
        test.addBindValue(curve(random, 23.0, 60 + random.bounded(120)));
        // Only tests of kind 1 get a second curve; the others store an empty string.
        test.addBindValue(kind == 1 ? curve(random, 5.0, 60 + random.bounded(120)) : QString());
        test.addBindValue(QStringLiteral("Stadtwerke %1").arg(i % 8));
        // The instrument number is i % 40 padded to five digits, so there are 40 instruments, from
        // "063 01 00000" to "063 01 00039".
        test.addBindValue(QStringLiteral("063 01 %1").arg(i % 40, 5, 10, QChar(u'0')));
        test.addBindValue(600);
        // One test in 50 is marked as a new test, and the typical filter below leaves these out.
        test.addBindValue(i % 50 == 0 ? 1 : 0);
        test.addBindValue(21.5);
        test.addBindValue(23.0);
        test.addBindValue(QStringLiteral("00000000"));
        test.exec();
    }
    transaction.commit();
}

double elapsedMs(QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString path = arguments.value(1, QDir::tempPath() + QStringLiteral("/l4-bench.db"));
    const int tests = arguments.value(2, QStringLiteral("200000")).toInt();
    const int customers = arguments.value(3, QStringLiteral("5000")).toInt();
    StringTable::setLanguage(QStringLiteral("de"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadColumnCaptions();

    QElapsedTimer timer;
    // An existing file is reused as it is, whatever tests and customers say. The row count printed
    // at the end is therefore read from the file, not taken from the arguments.
    if (!QFileInfo::exists(path)) {
        timer.start();
        build(path, tests, customers);
        std::printf("fixture: %d tests, %d customers, %.0f MB, built in %.1f s\n", tests,
                    customers, static_cast<double>(QFileInfo(path).size()) / 1e6,
                    elapsedMs(timer) / 1000);
    }
    Database db;
    db.open(Database::BuildConnectionString(path));
    // This is the baseline for the list's memory figure, taken after the connection is open.
    const long rssStart = memoryKiB("VmRSS:");

    // Warm the file cache, so both runs read from memory.
    db.select(QStringLiteral("SELECT count(*), sum(length(PFG_Druckkurve)) FROM Pruefungen"))
        .next();

    timer.start();
    QSqlQuery bare = db.select(SqlPruefungenKunden());
    const int columns = 33;
    qint64 rows = 0;
    // Each row is stepped through and each value is fetched, curves included. This makes the bare
    // select do the reading that the list defers.
    while (bare.next()) {
        for (int i = 0; i < columns; ++i)
            bare.value(i);
        ++rows;
    }
    // Releases the bare query's result set before the list opens its own query on the same
    // connection.
    bare.finish();
    const double bareMs = elapsedMs(timer);

    timer.start();
    // Only the constructor is timed here; no screen is read.
    Recordset list(db, SqlPruefungenKunden(), LockType::Optimistic);
    const double openMs = elapsedMs(timer);
    const long rssOpen = memoryKiB("VmRSS:");

    // Keeps tests that are not new, of kind 2, dated in the first half of 2021, using #-delimited
    // date literals. With the default fixture, 2021 lies inside the range of dates.
    const QString typical = QStringLiteral("%1 = FALSE AND %2 = 2 AND %3 >= #01.01.2021# "
                                           "AND %3 <= #01.07.2021#")
                                .arg(filterField(ColumnId::NewTest),
                                     filterField(ColumnId::TestKind),
                                     filterField(ColumnId::TestDate));
    timer.start();
    list.setFilter(typical);
    const double filterMs = elapsedMs(timer);
    // The count after the typical filter is printed on the first line of the report.
    const int filtered = list.recordCount();

    // The '*' wildcards make a contains-match on three columns. Müller is one of the 12 customer
    // names, so about one customer in 12 matches by name.
    const QString search = QStringLiteral("%1 LIKE '*müller*' OR %2 LIKE '*müller*' OR "
                                          "%3 LIKE '*müller*'")
                               .arg(filterField(ColumnId::TestCustomerNumber),
                                    filterField(ColumnId::CustomerName1),
                                    filterField(ColumnId::CustomerTown));
    timer.start();
    list.setFilter(search);
    const double searchMs = elapsedMs(timer);

    // Clearing the filter and sorting by date are timed together.
    timer.start();
    list.setFilter(QString());
    list.setSort(filterField(ColumnId::TestDate) + QStringLiteral(" DESC"));
    const double sortMs = elapsedMs(timer);

    timer.start();
    // Runs the list's statement again with the sort by date still set.
    list.requery();
    const double requeryMs = elapsedMs(timer);

    std::printf("rows: %lld (filtered: %d)\n", rows, filtered);
    std::printf("bare Qt SQL select of the same statement (curves included): %8.1f ms\n", bareMs);
    std::printf("open rsPruefungenKunden (curves on demand):                 %8.1f ms  "
                "(ratio %.2f)\n", openMs, openMs / bareMs);
    std::printf("typical statistics filter:                                  %8.1f ms\n",
                filterMs);
    std::printf("customer search, 3 x LIKE '*müller*':                       %8.1f ms\n",
                searchMs);
    std::printf("sort by date:                                               %8.1f ms\n", sortMs);
    std::printf("requery:                                                    %8.1f ms\n",
                requeryMs);
    // The list's memory is RSS after opening minus RSS before the warm-up and bare select. VmHWM
    // is the process's peak RSS.
    std::printf("memory: %.0f MiB for the list, peak RSS %.0f MiB\n",
                static_cast<double>(rssOpen - rssStart) / 1024.0,
                static_cast<double>(memoryKiB("VmHWM:")) / 1024.0);
    return 0;
}
