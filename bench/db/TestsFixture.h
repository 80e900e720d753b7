/*
 * Fills a database file with reproducible customers and tests for benchmarks to read, and names
 * the temporary file where a fixture of a given size is kept. build creates the empty schema,
 * opens the file, and inserts every customer and then every test inside one transaction that is
 * committed at the end. Each random value comes from one generator, drawn in a fixed order.
 * Adding, removing or reordering a draw, including the draws curve makes, shifts every value after
 * it.
 */
#pragma once

// The database of the database benchmarks: twenty years of tests with curves as the instrument
// stores them, and one customer for every 20 tests. The same seed gives the same file.

#include "database/Database.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Where a fixture of so many tests is kept between runs.
inline QString fixtureFile(int tests)
{
    // For example, 100000 tests gives tempPath()/l4-list-100000.db, the file ListPrintBench's
    // usage names.
    return QDir::tempPath() + QStringLiteral("/l4-list-%1.db").arg(tests);
}

// A curve as the instrument stores it: a point count and semicolon-separated readings.
inline QString curve(QRandomGenerator &random, double start, int points)
{
    // The text is the point count, then each reading with two decimals, each followed by ';'. For
    // example, two points give "2;22.61;23.05;".
    QString text = QString::number(points) + u';';
    double value = start;
    for (int i = 0; i < points; ++i) {
        // A random walk: bounded(200) - 100 lies in -100..99, so each step moves the reading by
        // -1.00 to +0.99.
        value += (random.bounded(200) - 100) / 100.0;
        text += QString::number(value, 'f', 2) + u';';
    }
    return text;
}

// Both counts must be positive: tests divides the time step, and customers bounds the customer
// number each test draws.
inline void build(const QString &path, int tests, int customers)
{
    Schema::createEmptyDatabase(path);
    Database db;
    db.open(Database::BuildConnectionString(path));
    QRandomGenerator random(4711);
    const QStringList names = {"Müller", "Schmidt", "Schneider", "Fischer",  "Weber",   "Meyer",
                               "Wagner", "Becker",  "Schulz",    "Hoffmann", "O'Brien", "Koch"};
    const QStringList inspectors = {"Meier",  "Huber", "Özdemir", "Bauer", "Wolf",
                                    "Krüger", "Lange", "Schäfer", "Roth",  "Vogel"};
    Transaction transaction(db);
    QSqlQuery customer(db.connection());
    customer.prepare(QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1, ADS_Name2, "
                                    "ADS_Strasse, ADS_PLZ, ADS_Ort, ADS_Telefon, ADS_ZaehlerNr) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Customer numbers run from 100000 to 100000 + customers - 1, the same range the tests draw
    // from. Customers use no random draws.
    for (int i = 0; i < customers; ++i) {
        customer.addBindValue(QString::number(100000 + i));
        // The name cycles through the twelve names. For example, i = 13 gives "Schmidt GmbH 13".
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
        "PFG_Fliessdruck, PFG_Ruhedruck, PFG_ZaehlerNr, PFG_Leckrate) VALUES (?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Twenty years of tests, the newest few not yet filed.
    const QDateTime first(QDate(2006, 1, 1), QTime(7, 0));
    // Twenty 365-day years in seconds, spread evenly. For 100000 tests that is 630720000 / 100000
    // = 6307 s between tests.
    const qint64 step = qint64(20) * 365 * 24 * 3600 / tests;
    for (int i = 0; i < tests; ++i) {
        // The kind, 0 to 3, decides which draws follow: only kind 1 draws a flow curve, and kind 3
        // skips the leak-rate draw.
        const int kind = random.bounded(4);
        test.addBindValue(QString::number(100000 + random.bounded(customers)));
        test.addBindValue(kind);
        test.addBindValue(20.0 + random.bounded(100) / 10.0);
        test.addBindValue(19.0 + random.bounded(100) / 10.0);
        test.addBindValue(random.bounded(500) / 10.0);
        test.addBindValue(QStringLiteral("Erdgas H"));
        test.addBindValue(random.bounded(3));
        test.addBindValue(SqlDialect::dateTimeToStorage(first.addSecs(qint64(i) * step)));
        test.addBindValue(inspectors.at(i % inspectors.size()));
        // The point count, 60 to 179, is drawn as an argument before curve draws its readings.
        test.addBindValue(curve(random, 23.0, 60 + random.bounded(120)));
        // Tests of other kinds store a null flow curve and use no draws for it.
        test.addBindValue(kind == 1 ? curve(random, 5.0, 60 + random.bounded(120)) : QString());
        test.addBindValue(QStringLiteral("Stadtwerke %1").arg(i % 8));
        // The instrument number is padded to five digits. For example, i = 7 gives "063 01 00007".
        test.addBindValue(QStringLiteral("063 01 %1").arg(i % 40, 5, 10, QChar(u'0')));
        test.addBindValue(600);
        // The last tests / 200 tests are marked new. For example, with 100000 tests, i from 99500
        // on is marked.
        test.addBindValue(i >= tests - tests / 200 ? 1 : 0);
        test.addBindValue(21.5);
        test.addBindValue(23.0);
        test.addBindValue(QStringLiteral("00000000"));
        // Kind 3 gets a null leak rate; the others get a text from 0 to 8.9.
        test.addBindValue(kind == 3 ? QVariant()
                                    : QVariant(QString::number(random.bounded(90) / 10.0)));
        test.exec();
    }
    transaction.commit();
}

} // namespace
