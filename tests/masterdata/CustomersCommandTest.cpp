/*
 * Runs the program's "customers" command against a fixture database through runCli and checks its
 * exit code, stdout and stderr. The output forms covered are the default text table, CSV and JSON,
 * along with the search option and rejected arguments. Each slot builds its own FixtureDb and,
 * through fill, three customers added out of number order whose fields hold a quote, a semicolon
 * and a hash. This means no test depends on data from another.
 */
#include "support/NewTestsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "support/CliRun.h"

using namespace NewTestsFixture;

class CustomersCommandTest : public QObject
{
    Q_OBJECT

    using Result = CliResult;

    static Result run(FixtureDb &db, const QStringList &arguments)
    {
        // Every call starts with the subcommand name, so each test lists only its options.
        return runCli(db.dir.path(), QStringList{QStringLiteral("customers")} + arguments);
    }

    static void fill(FixtureDb &db)
    {
        // The fields follow the CSV column order: number, Name1, Name2, street, postcode, town.
        // Empty braces leave a field empty.
        db.addCustomer({"000002", "O'Brien; Partner", {}, "Am \"Eck\" 1", {}, "Köln"});
        db.addCustomer({"000001", "Müller", {}, {}, {}, "Aachen"});
        db.addCustomer({"004711", "Haus #12"});
    }

private slots:
    void table()
    {
        FixtureDb db;
        fill(db);
        const Result result = run(db, {});
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
        // The five lines are the heading, the three customers sorted by number (although 000002
        // was added first) and the count line.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Kunden-Nr  Name1")));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("000001     Müller")));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("000002     O'Brien; Partner")));
        QCOMPARE(lines.at(4), QStringLiteral("3 customer(s)"));
        // Columns line up under their headings.
        QCOMPARE(lines.at(1).indexOf(QStringLiteral("Aachen")),
                 lines.at(0).indexOf(QStringLiteral("Ort")));
    }

    void csv()
    {
        FixtureDb db;
        fill(db);
        const Result result = run(db, {QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
        // CSV output has a heading and one line per customer, with no count line.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("Kunden-Nr;Name1;Name2;Straße;PLZ;Ort;Telefon;Fax;"
                                             "Aktuelle Zähler-Nr;Zähler-Nr alt"));
        // A field that holds the separator or a quote is put in quotes, and its inner quotes are
        // doubled. The ten columns need nine semicolons, and empty fields stay empty.
        QCOMPARE(lines.at(2),
                 QStringLiteral("000002;\"O'Brien; Partner\";;\"Am \"\"Eck\"\" 1\";;Köln;;;;"));
    }

    void json()
    {
        FixtureDb db;
        fill(db);
        // This covers the "--format=json" form with an equals sign and a lowercase key that still
        // finds "O'Brien".
        const Result result = run(db, {QStringLiteral("--format=json"), QStringLiteral("--search"),
                                       QStringLiteral("o'brien")});
        QCOMPARE(result.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray customers = document.array();
        QCOMPARE(customers.size(), 1);
        const QJsonObject customer = customers.first().toObject();
        QCOMPARE(customer.value(QStringLiteral("ADS_KundenNr")).toString(),
                 QStringLiteral("000002"));
        QCOMPARE(customer.value(QStringLiteral("ADS_Strasse")).toString(),
                 QStringLiteral("Am \"Eck\" 1"));
        // Each object carries all ten columns, keyed by their database column names.
        QCOMPARE(customer.size(), 10);
    }

    void search_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected"); // in stdout, or in stderr on failure
        QTest::newRow("hash") << "#12" << 0 << "004711";
        // A number typed without its leading zeros still finds 004711.
        QTest::newRow("number without zeros") << "4711" << 0 << "1 customer(s)";
        QTest::newRow("nothing") << "Zürich" << 0 << "0 customer(s)";
        // A key holding a wildcard is rejected with exit code 1 and a message on stderr, not
        // answered with rows.
        QTest::newRow("wildcard refused") << "M*ller" << 1 << "Das Suchkriterium ist ungültig!";
    }
    void search()
    {
        QFETCH(QString, key);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        FixtureDb db;
        fill(db);
        const Result result = run(db, {QStringLiteral("--search"), key});
        QCOMPARE(result.exitCode, exitCode);
        // Success is checked on stdout and failure on stderr, so the message is looked for on the
        // stream the exit code selects.
        QVERIFY2((exitCode == 0 ? result.out : result.err).contains(expected),
                 qPrintable(result.out + result.err));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown format") << QStringList{"--format", "xml"};
        QTest::newRow("unknown option") << QStringList{"--colour"};
        QTest::newRow("stray argument") << QStringList{"all"};
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        FixtureDb db;
        const Result result = run(db, arguments);
        // Usage errors exit with 2, which is kept apart from the 1 of a rejected search, and print
        // nothing to stdout. They fail even on an empty database.
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        QVERIFY(!result.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(CustomersCommandTest)
#include "CustomersCommandTest.moc"
