// Tells whether two databases of the program hold the same: for each table the rows counted and
// a checksum over them in key order, as a move between file and server compares them, and the
// columns that only one of them has.
//
//   CompareDatabases A B        A and B: a database file or postgresql://user@host:port/db
//
// Exits 0 when every table agrees, 1 when one differs.
#include "core/RuntimeError.h"
#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "database/Schema.h"
#include "settings/ServerAddress.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdio>

namespace {

QString connectionString(const QString &argument)
{
    const auto server = ServerAddress::fromUrl(argument);
    return server ? Database::BuildConnectionString(*server)
                  : Database::BuildConnectionString(argument);
}

// The column names of table that one database has and the other lacks, comma-separated.
QString onlyIn(Database &database, Database &other, const QString &table)
{
    QStringList columns;
    const auto theirs = other.declaredTypes(table);
    for (const QString &column : database.declaredTypes(table).keys()) {
        if (!theirs.contains(column))
            columns << column;
    }
    columns.sort();
    return columns.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: CompareDatabases A B (a file or a postgresql:// URL)\n");
        return 2;
    }
    try {
        Database a;
        a.open(connectionString(arguments.at(0)));
        Database b;
        b.open(connectionString(arguments.at(1)));
        const QList<DatabaseCopy::TableSummary> first = DatabaseCopy::summarise(a, b);
        const QList<DatabaseCopy::TableSummary> second = DatabaseCopy::summarise(b, a);
        bool same = true;
        std::printf("%-14s %10s %10s  %-64s %s\n", "table", "rows A", "rows B", "SHA-256 of A",
                    "B");
        for (qsizetype i = 0; i < first.size(); ++i) {
            const DatabaseCopy::TableSummary &x = first.at(i);
            const DatabaseCopy::TableSummary &y = second.at(i);
            same = same && x == y;
            std::printf("%-14s %10lld %10lld  %-64s %s\n", qPrintable(x.table), x.rows, y.rows,
                        x.checksum.toHex().constData(),
                        x == y ? "same" : y.checksum.toHex().constData());
            for (const auto &[database, other, name] :
                 {std::tuple{&a, &b, "A"}, std::tuple{&b, &a, "B"}}) {
                const QString columns = onlyIn(*database, *other, x.table);
                if (!columns.isEmpty())
                    std::printf("  only in %s: %s\n", name, qPrintable(columns));
            }
        }
        std::printf("%s\n", same ? "A and B hold the same" : "A and B differ");
        return same ? 0 : 1;
    } catch (const RuntimeErrorException &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
