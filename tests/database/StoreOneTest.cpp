// A second program that stores one new test into a database, waiting as long as it takes for
// another program's write lock; prints "stored" once the test is committed.
#include "database/Database.h"
#include "core/RuntimeError.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    try {
        Database db;
        db.open(Database::BuildConnectionString(QString::fromLocal8Bit(argv[1])));
        db.setBusyTimeout(60000);
        Transaction transaction(db);
        db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, PFG_Datum, "
                                  "PFG_FabNr, PFG_NeuePruefung) "
                                  "VALUES ('M0001', 2, ?, '063 01 00002', 1)"),
                   {QString::fromLocal8Bit(argv[2])});
        transaction.commit();
    } catch (const RuntimeErrorException &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::puts("stored");
    return 0;
}
