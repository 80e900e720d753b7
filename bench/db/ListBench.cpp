// The list windows on a database that was never archived: the statistics list (tests joined
// with their customers), its filters and sorts, the new-tests list and the customer list, on the
// file and, given a server, on PostgreSQL, side by side. On a file, each figure is also set
// against SQLite itself running the statements the list ran (traced from the program's
// connection), on the same file, in the same run.
//
//   ListBench [--server URL] [--runs N] [--curve | tests ...]
//
// tests: the sizes to measure (default 100000); --curve measures 100000, 200000, 500000 and
// 1000000 and adds the curve of every figure against the size. Each operation runs N times
// (default 3) from the same state; the median is shown, as other programs share the machine.
// The export reads 100,000 tests, half the list below 200,000.
//
// Builds each fixture once, as QDir::tempPath()/l4-list-<tests>.db, with one customer for
// every 20 tests and curves as the instrument stores them. With --server, each size has its
// own database l4_list_<tests> on the server of URL (made when missing), filled from the file
// of the same size as the program moves a database to a server; one that holds data must hold
// that fixture.
#include "bench/ProcessMemory.h"
#include "TestsFixture.h"
#include "core/RuntimeError.h"
#include "database/ColumnId.h"
#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "database/DatabaseMove.h"
#include "database/ProgramDatabase.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetFilter.h"
#include "database/Schema.h"
#include "database/SelectLists.h"
#include "database/SqlDialect.h"
#include "query/AllColumnsLikeFilter.h"
#include "query/TestQuery.h"
#include "settings/ServerAddress.h"
#include "text/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

double elapsedMs(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The statements the program's connection runs, with their values written in.
class StatementTrace
{
public:
    explicit StatementTrace(sqlite3 *connection)
    {
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &StatementTrace::record, this);
    }
    void clear() { m_statements.clear(); }
    const std::vector<QByteArray> &statements() const { return m_statements; }

private:
    static int record(unsigned, void *context, void *statement, void *)
    {
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        if (sql)
            static_cast<StatementTrace *>(context)->m_statements.emplace_back(sql);
        sqlite3_free(sql);
        return 0;
    }
    std::vector<QByteArray> m_statements;
};

// SQLite on its own connection running the statements, every row stepped through.
double replayMs(const QString &path, const std::vector<QByteArray> &statements)
{
    sqlite3 *connection = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY,
                    nullptr);
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &text : statements) {
        if (!text.startsWith("SELECT"))
            continue;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(connection, text.constData(), -1, &statement, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(statement); ++i)
                    sqlite3_column_value(statement, i);
            }
        }
        sqlite3_finalize(statement);
    }
    const double ms = elapsedMs(timer);
    sqlite3_close(connection);
    return ms;
}

// The columns a grid or a list export shows: all but the curves.
bool shownInGrid(const Recordset &list, int field)
{
    return list.field(field).type != RecordsetField::Type::Memo;
}

// Reads a screen of a grid: 40 rows, every column it shows.
void showScreen(Recordset &list, int first = 0)
{
    const int last = std::min(list.recordCount(), first + 40);
    for (int row = std::max(first, 0); row < last; ++row) {
        for (int field = 0; field < list.fieldCount(); ++field) {
            if (shownInGrid(list, field))
                list.valueAt(row, field);
        }
    }
}

struct Figure
{
    QString what;
    double goalMs;
    double ms = 0;
    double sqliteMs = 0;
};

TestQuery filedTests()
{
    TestQuery query;
    query.newTests = false;
    return query;
}

// Fills an empty server database from the fixture file as the program moves a database to a
// server, timing the move. A database that holds data must hold the fixture's tests.
void fillServer(const QString &file, const ServerAddress &server, int tests)
{
    {
        Database existing;
        existing.open(Database::BuildConnectionString(server));
        if (!DatabaseCopy::isEmpty(existing)) {
            QSqlQuery count = existing.select(QStringLiteral("SELECT count(*) FROM Pruefungen"));
            if (count.next() && count.value(0).toInt() == tests)
                return;
            throw RuntimeErrorException(
                1, QStringLiteral("ListBench"),
                QStringLiteral("%1 holds other data than %2 tests").arg(server.url()).arg(tests));
        }
    } // the move refuses a database that another connection uses
    QElapsedTimer timer;
    timer.start();
    DatabaseMove::fileToServer(file, server);
    std::printf("fixture: %s moved to the server in %.1f s\n",
                qPrintable(QFileInfo(file).fileName()), elapsedMs(timer) / 1000);
}

// Opens the fixture of tests: the file, or the server database filled from it.
void openFixture(Database &db, const QString &file, const std::optional<ServerAddress> &server,
                 int tests)
{
    if (!server) {
        db.open(Database::BuildConnectionString(file));
        Schema::upgrade(db); // a fixture of an earlier build gets the list indexes
        return;
    }
    fillServer(file, *server, tests);
    openDatabaseConnection(db, Database::BuildConnectionString(*server));
    Schema::upgrade(db); // a database filled by an earlier build gets the list indexes
    // Within minutes of a bulk load autovacuum gathers the planner's statistics and marks the
    // pages all-visible, which lets counts read indexes alone; the figures are those of a
    // database in use, not of its first minutes.
    db.execute(QStringLiteral("VACUUM ANALYZE"));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

struct Measured
{
    std::vector<Figure> figures;
    double listMiB = 0; // memory grown by the statistics list's work
    double endMiB = 0;  // and by all of it
};

// The server database of a fixture size, made when missing.
ServerAddress serverDatabase(const ServerAddress &server, int tests)
{
    ServerAddress sized = server;
    sized.database = QStringLiteral("l4_list_%1").arg(tests);
    Database admin;
    admin.open(Database::BuildConnectionString(server));
    QSqlQuery exists =
        admin.select(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {sized.database});
    if (!exists.next()) {
        admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                          .arg(sized.database));
    }
    return sized;
}

// The figures of one database: the fixture file, or the server database filled from it.
Measured measureLists(Database &db, const QString &path, int tests, int runs)
{
    // Warm the file cache, so both sides read from memory.
    db.select(QStringLiteral("SELECT count(*), sum(length(PFG_Druckkurve)) FROM Pruefungen"))
        .next();
    db.select(QStringLiteral("SELECT count(*), sum(length(ADS_Name1)) FROM Kunden")).next();
    // SQLite's own figures come from the file's statements; a server has no such reference.
    std::optional<StatementTrace> trace;
    if (!db.isServer())
        trace.emplace(db.nativeHandle());
    const long rssStart = memoryKiB("VmRSS:");

    std::vector<Figure> figures;
    // Runs work runs times, each after prepare (not timed) has set the same state, and
    // keeps the medians.
    const auto measure = [&](const QString &what, double goalMs,
                             const std::function<void()> &prepare,
                             const std::function<void()> &work) {
        std::vector<double> times, sqliteTimes;
        for (int run = 0; run < runs; ++run) {
            prepare();
            if (trace)
                trace->clear();
            QElapsedTimer t;
            t.start();
            work();
            times.push_back(elapsedMs(t));
            if (!trace)
                continue;
            sqliteTimes.push_back(replayMs(path, trace->statements()));
            // SQLite alone cannot call back into the program's filter terms.
            for (const QByteArray &statement : trace->statements()) {
                if (statement.contains(RecordsetFilter::termFunction))
                    sqliteTimes.back() = -1;
            }
            if (run == 0 && qEnvironmentVariableIsSet("LISTBENCH_SQL")) {
                for (const QByteArray &statement : trace->statements())
                    std::printf("-- %s\n%s;\n", qPrintable(what), statement.constData());
            }
        }
        figures.push_back({what, goalMs, median(times), trace ? median(sqliteTimes) : 0});
    };
    const auto nothing = [] {};
    std::unique_ptr<Recordset> list;
    measure(QStringLiteral("open the statistics list, first screen"), 100,
            [&] { list.reset(); }, [&] {
        list = std::make_unique<Recordset>(db, SqlPruefungenKunden(), LockType::Optimistic);
        list->setFilter(filedTests().filterText());
        showScreen(*list);
    });
    const std::vector<std::pair<QString, std::function<void(TestQuery &)>>> criteria = {
        {QStringLiteral("test kind"), [](TestQuery &q) { q.kind = 2; }},
        {QStringLiteral("customer number"),
         [](TestQuery &q) { q.customer = QStringLiteral("100042"); }},
        {QStringLiteral("customer number with *"),
         [](TestQuery &q) { q.customer = QStringLiteral("1004*"); }},
        {QStringLiteral("finding"), [](TestQuery &q) { q.finding = 1; }},
        {QStringLiteral("half a year"),
         [](TestQuery &q) {
             q.from = QDate(2016, 1, 1);
             q.to = QDate(2016, 6, 30);
         }},
        {QStringLiteral("flow 10 to 12 l/h"),
         [](TestQuery &q) {
             q.flowMin = QStringLiteral("10");
             q.flowMax = QStringLiteral("12");
         }},
        {QStringLiteral("inspector"),
         [](TestQuery &q) { q.inspector = QStringLiteral("Huber"); }},
        {QStringLiteral("inspector with umlaut"),
         [](TestQuery &q) { q.inspector = QStringLiteral("Krüger"); }},
        {QStringLiteral("client"),
         [](TestQuery &q) { q.client = QStringLiteral("Stadtwerke 3"); }},
        {QStringLiteral("instrument"),
         [](TestQuery &q) { q.instrument = QStringLiteral("063 01 00007"); }},
        {QStringLiteral("all of kind, half a year, inspector"),
         [](TestQuery &q) {
             q.kind = 1;
             q.from = QDate(2016, 1, 1);
             q.to = QDate(2016, 6, 30);
             q.inspector = QStringLiteral("Huber");
         }},
    };
    for (const auto &[name, apply] : criteria) {
        TestQuery query = filedTests();
        apply(query);
        measure(QStringLiteral("filter: ") + name, 100, nothing, [&] {
            list->setFilter(query.filterText());
            showScreen(*list);
        });
    }
    list->setFilter(filedTests().filterText());
    for (const ColumnId column :
         {ColumnId::TestDate, ColumnId::TestKind, ColumnId::Inspector, ColumnId::Flow,
          ColumnId::TestCustomerNumber, ColumnId::CustomerName1, ColumnId::LeakRate}) {
        measure(QStringLiteral("sort: ") + columnCaption(column) + QStringLiteral(" DESC"), 300,
                nothing, [&] {
                    list->setSort(filterField(column) + QStringLiteral(" DESC"));
                    showScreen(*list);
                });
    }
    // A new order forgets the rows read so far.
    const auto unsorted = [&] {
        list->setSort(filterField(ColumnId::TestDate));
        list->setSort(QString());
    };
    measure(QStringLiteral("jump to the end"), 50, unsorted,
            [&] { showScreen(*list, list->recordCount() - 40); });
    measure(QStringLiteral("scroll 100 screens from the end"), 200, unsorted, [&] {
        for (int screen = 1; screen <= 100; ++screen)
            showScreen(*list, list->recordCount() - 40 * (screen + 1));
    });
    const long rssList = memoryKiB("VmRSS:");

    std::unique_ptr<Recordset> newTests;
    measure(QStringLiteral("new-tests list, first screen"), 100, [&] { newTests.reset(); },
            [&] {
        newTests = std::make_unique<Recordset>(db, SqlPruefungen(), LockType::Optimistic);
        TestQuery query;
        newTests->setFilter(query.filterText());
        showScreen(*newTests);
    });
    std::unique_ptr<Recordset> customers;
    measure(QStringLiteral("customer list, first screen"), 100, [&] { customers.reset(); },
            [&] {
        customers = std::make_unique<Recordset>(db, SqlKunden(), LockType::Optimistic);
        customers->setSort(filterField(ColumnId::CustomerNumber));
        showScreen(*customers);
    });
    measure(QStringLiteral("customer list: sort by name"), 300,
            [&] { customers->setSort(filterField(ColumnId::CustomerNumber)); }, [&] {
        customers->setSort(filterField(ColumnId::CustomerName1));
        showScreen(*customers);
    });
    measure(QStringLiteral("customer search \"weber\""), 100,
            [&] { customers->setFilter(QString()); }, [&] {
        customers->setFilter(AllColumnsLikeFilter(*customers, QStringLiteral("weber")));
        showScreen(*customers);
    });
    // Named alike at every size, so that the curve finds it: half the list below 200,000.
    const int exported = std::min(100000, tests / 2);
    measure(QStringLiteral("read 100000 listed tests in order (export)"), 0,
            nothing, [&] {
        auto view = list->cloneView();
        int read = 0;
        for (view->moveFirst(); !view->eof() && read < exported; view->moveNext(), ++read) {
            for (int field = 0; field < view->fieldCount(); ++field) {
                if (shownInGrid(*view, field))
                    view->value(field);
            }
        }
    });
    const long rssEnd = memoryKiB("VmRSS:");

    Measured measured;
    measured.figures = std::move(figures);
    measured.listMiB = static_cast<double>(rssList - rssStart) / 1024.0;
    measured.endMiB = static_cast<double>(rssEnd - rssStart) / 1024.0;
    return measured;
}

QString engineName(Database &db)
{
    if (!db.isServer())
        return QStringLiteral("SQLite");
    QSqlQuery version = db.select(QStringLiteral("SHOW server_version"));
    return QStringLiteral("PostgreSQL %1 on %2")
        .arg(version.next() ? version.value(0).toString().section(u' ', 0, 0) : QString(),
             db.filePath());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    StringTable::setLanguage(QStringLiteral("de"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadColumnCaptions();
    QList<int> sizes;
    std::optional<ServerAddress> server;
    int runs = 3;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--server") && i + 1 < arguments.size()) {
            server = ServerAddress::fromUrl(arguments.at(++i));
            if (!server) {
                std::fprintf(stderr, "not a server URL: %s\n", qPrintable(arguments.at(i)));
                return 2;
            }
        } else if (arguments.at(i) == QLatin1String("--runs") && i + 1 < arguments.size()) {
            runs = std::max(1, arguments.at(++i).toInt());
        } else if (arguments.at(i) == QLatin1String("--curve")) {
            sizes = {100000, 200000, 500000, 1000000};
        } else if (arguments.at(i).toInt() > 0) {
            sizes << arguments.at(i).toInt();
        } else {
            std::fprintf(stderr, "Usage: ListBench [--server URL] [--runs N] [--curve | tests ...]\n");
            return 2;
        }
    }
    if (sizes.isEmpty())
        sizes = {100000};

    // Per engine, each figure's times against the sizes.
    std::map<QString, std::vector<double>> fileCurve, serverCurve;
    std::vector<Figure> last;
    for (const int tests : sizes) {
        const QString path = fixtureFile(tests);
        QElapsedTimer timer;
        if (!QFileInfo::exists(path)) {
            timer.start();
            build(path, tests, tests / 20);
            std::printf("fixture: %d tests, %d customers, %.0f MB, built in %.1f s\n", tests,
                        tests / 20, static_cast<double>(QFileInfo(path).size()) / 1e6,
                        elapsedMs(timer) / 1000);
        }
        Measured file, onServer;
        QString serverName;
        try {
            {
                Database db;
                openFixture(db, path, std::nullopt, tests);
                file = measureLists(db, path, tests, runs);
            }
            if (server) {
                Database db;
                openFixture(db, path, serverDatabase(*server, tests), tests);
                serverName = engineName(db);
                onServer = measureLists(db, path, tests, runs);
            }
        } catch (const RuntimeErrorException &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }

        std::printf("\n%d tests, %d customers; SQLite on %s%s; medians of %d runs\n", tests,
                    tests / 20, qPrintable(QFileInfo(path).fileName()),
                    server ? qPrintable(QStringLiteral(", ") + serverName) : "", runs);
        std::printf("  %-46s %9s %9s %6s %9s %6s %6s\n", "", "file ms", "sqlite3", "ratio",
                    server ? "server ms" : "", server ? "s/f" : "", "goal");
        for (size_t i = 0; i < file.figures.size(); ++i) {
            const Figure &f = file.figures.at(i);
            const QString goal = f.goalMs > 0 ? QStringLiteral("<%1").arg(f.goalMs) : QString();
            const QString sqlite = f.sqliteMs < 0 ? QStringLiteral("-")
                                                  : QString::number(f.sqliteMs, 'f', 1);
            const QString ratio = f.sqliteMs < 0.05 ? QStringLiteral("-")
                                                    : QString::number(f.ms / f.sqliteMs, 'f', 2);
            QString serverMs, serverRatio;
            if (server) {
                const double ms = onServer.figures.at(i).ms;
                serverMs = QString::number(ms, 'f', 1);
                serverRatio = QString::number(ms / std::max(f.ms, 0.05), 'f', 2);
                serverCurve[f.what].push_back(ms);
            }
            std::printf("  %-46s %9.1f %9s %6s %9s %6s %6s\n", qPrintable(f.what), f.ms,
                        qPrintable(sqlite), qPrintable(ratio), qPrintable(serverMs),
                        qPrintable(serverRatio), qPrintable(goal));
            fileCurve[f.what].push_back(f.ms);
        }
        std::printf("  memory, file: %.1f MiB after the statistics list's work, %.1f MiB at the "
                    "end\n",
                    file.listMiB, file.endMiB);
        if (server) {
            std::printf("  memory, server: %.1f MiB after the statistics list's work, %.1f MiB "
                        "at the end\n",
                        onServer.listMiB, onServer.endMiB);
        }
        std::printf("  peak RSS %.0f MiB\n", static_cast<double>(memoryKiB("VmHWM:")) / 1024.0);
        last = file.figures;
    }

    if (sizes.size() > 1) {
        const auto printCurve = [&](const char *engine,
                                    std::map<QString, std::vector<double>> &curve) {
            std::printf("\n%s: time (ms) against the number of tests\n  %-46s", engine, "");
            for (const int tests : sizes)
                std::printf(" %9d", tests);
            std::printf("\n");
            for (const Figure &f : last) {
                std::printf("  %-46s", qPrintable(f.what));
                for (const double ms : curve[f.what])
                    std::printf(" %9.1f", ms);
                std::printf("\n");
            }
        };
        printCurve("file", fileCurve);
        if (server)
            printCurve("server", serverCurve);
    }
    return 0;
}
