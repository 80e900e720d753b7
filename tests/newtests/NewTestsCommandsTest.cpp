/*
 * Runs the command-line program as a separate process against a fixture database, then checks its
 * printed output, its exit code and the database afterwards. The helper run points the process at
 * the fixture's directory and a fixed language through two environment variables, waits up to a
 * minute and compares the exit code. fill adds three customers and four tests, three of them new.
 * The slots cover listing new and filed tests as text, CSV and JSON, automatic filing with the
 * meter options, customer numbers that differ in leading zeros, reading an archive, and refusing
 * wrong arguments with exit code 2.
 */
#include "support/NewTestsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace NewTestsFixture;

class NewTestsCommandsTest : public QObject
{
    Q_OBJECT

    static QString run(FixtureDb &db, const QStringList &arguments, int expectedExit)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMETRA4_HOME"), db.dir.path());
        environment.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("de"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LUMETRA4_CLI), arguments);
        // A process still running after 60 seconds ends the whole test run through qFatal, not
        // just the current case.
        if (!process.waitForFinished(60000))
            qFatal("lumetra4 did not finish");
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        // On a wrong exit code, standard output and standard error are logged first, so the
        // failure shows what the program printed.
        if (process.exitCode() != expectedExit)
            qWarning("%s", qPrintable(output + QString::fromUtf8(process.readAllStandardError())));
        // QCOMPARE returns from the function it sits in, so it is wrapped in a lambda that is
        // called at once. That lets run still return a QString; a mismatch still fails the current
        // test.
        [&] { QCOMPARE(process.exitCode(), expectedExit); }();
        return output;
    }

    static void fill(FixtureDb &db)
    {
        // Customer 42 is the only match for its test and stores meter 1111 against the test's
        // 4711. Test 123 has two candidate customers, M5 none, and 900 is already filed. Finding 2
        // marks the first test for the --finding query.
        db.addCustomer({"42", "Eindeutig", {}, {}, {}, {}, {}, {}, "1111"});
        db.addCustomer({"123", "Erster"});
        db.addCustomer({"1234", "Zweiter"});
        db.addTest({.kundenNr = "42", .zaehlerNr = "4711", .befund = 2});
        db.addTest({.kundenNr = "123"});
        db.addTest({.kundenNr = "M5"});
        db.addTest({.kundenNr = "900", .neu = false});
    }

private slots:
    void listsNewTests()
    {
        FixtureDb db;
        fill(db);
        // Only the three new tests are listed; 900, filed already, must not appear.
        const QString output = run(db, {QStringLiteral("tests"), QStringLiteral("--new")}, 0);
        QVERIFY(output.contains(QStringLiteral("nOK")));
        QVERIFY(output.contains(QStringLiteral("M5")));
        QVERIFY(!output.contains(QStringLiteral("900")));
        QVERIFY(output.contains(QStringLiteral("3 new test(s)")));
    }

    void filesAutomatically_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("meterAfter");
        // Without an option the meter is kept, the same as --keep-meter; only --yes-replace-meter
        // stores 4711 for customer 42.
        QTest::newRow("default keeps the meter") << "" << "1111";
        QTest::newRow("keep") << "--keep-meter" << "1111";
        QTest::newRow("replace") << "--yes-replace-meter" << "4711";
    }
    void filesAutomatically()
    {
        QFETCH(QString, option);
        QFETCH(QString, meterAfter);
        FixtureDb db;
        fill(db);
        QStringList arguments{QStringLiteral("file"), QStringLiteral("--auto")};
        if (!option.isEmpty())
            arguments << option;
        const QString output = run(db, arguments, 0);
        QVERIFY2(output.contains(QStringLiteral("filed     42 (meter 4711) under customer 42")),
                 qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("stays new 123 (meter 00000000): 2 customers")));
        QVERIFY(output.contains(QStringLiteral("stays new M5")));
        QVERIFY(output.contains(QStringLiteral("1 of 3 new test(s) filed")));
        // Only the first test is filed. The fourth, 900, was filed before, so its flag stays 0.
        QCOMPARE(db.column("PFG_NeuePruefung"), (QVariantList{0, 1, 1, 0}));
        QCOMPARE(db.scalar("SELECT ADS_ZaehlerNr FROM Kunden WHERE ADS_KundenNr = '42'")
                     .toString(), meterAfter);
    }

    // Customer numbers meet whatever leading zeros each side carries: imported, typed,
    // synchronised or read from an infrared file.
    void filesWhateverLeadingZeros_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("test");
        // The customer number and the test's number differ only in leading zeros; the filed test
        // takes the customer's own spelling.
        QTest::newRow("imported without zeros, synchronised with") << "4711" << "004711";
        QTest::newRow("typed with zeros, read without") << "004711" << "4711";
        QTest::newRow("both with zeros") << "004711" << "004711";
        QTest::newRow("filing window as typed, synchronised") << "0042" << "000042";
    }
    void filesWhateverLeadingZeros()
    {
        QFETCH(QString, customer);
        QFETCH(QString, test);
        FixtureDb db;
        db.addCustomer({customer, "Müller Gas"});
        db.addCustomer({"5", "Andere"});
        db.addTest({.kundenNr = test});
        const QString output = run(db, {QStringLiteral("file"), QStringLiteral("--auto")}, 0);
        QVERIFY2(output.contains(QStringLiteral("1 of 1 new test(s) filed")), qPrintable(output));
        QCOMPARE(db.column("PFG_KundenNr"), QVariantList{customer});
        QCOMPARE(db.column("PFG_NeuePruefung"), QVariantList{0});
    }

    void listsTestsByTheStatisticsCriteria()
    {
        FixtureDb db;
        fill(db);
        const QStringList filed =
            run(db, {"tests", "--filed", "--format", "csv"}, 0).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(filed.size(), 2); // heading and the one filed test
        // The second semicolon-separated field of the data row is the customer number 900.
        QVERIFY(filed[1].section(u';', 1, 1) == QLatin1String("900"));

        const QJsonArray found = QJsonDocument::fromJson(
            run(db, {"tests", "--new", "--finding", "2", "--format", "json"}, 0).toUtf8()).array();
        QCOMPARE(found.size(), 1);
        QVERIFY(found[0].toObject().value("id").toInteger() > 0);
        QCOMPARE(found[0].toObject().value("values").toObject().value("Kunden-Nr").toString(),
                 QStringLiteral("42"));
        // Among the new tests the pattern 12* matches 123 alone, so one test is counted.
        QVERIFY(run(db, {"tests", "--new", "--customer", "12*"}, 0)
                    .contains(u'1' + QStringLiteral(" test(s)")));

        // An archive is read with the same criteria. On a server the archive needs the
        // database alone: this test's own connection must end first.
        db.session.close();
        const QString archive = db.dir.filePath(QStringLiteral("archiv.db"));
        // The force option allows archiving while tests are still new. Afterwards the filed test
        // is gone from the database and found only in the archive.
        run(db, {"archive", "--force-with-new-tests", "--to", archive}, 0);
        QVERIFY(run(db, {"tests", "--filed"}, 0).contains(QStringLiteral("0 test(s)")));
        QVERIFY(run(db, {"tests", "--archive", archive, "--filed"}, 0)
                    .contains(QStringLiteral("1 test(s)")));
    }

    // Each row must be refused with exit code 2 without writing anything, as the unchanged new
    // flags show.
    void refusesWrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("file without --auto") << QStringList{"file"};
        QTest::newRow("both meter options")
            << QStringList{"file", "--auto", "--keep-meter", "--yes-replace-meter"};
        QTest::newRow("tests with a bad criterion") << QStringList{"tests", "--kind", "7"};
    }
    void refusesWrongArguments()
    {
        QFETCH(QStringList, arguments);
        FixtureDb db;
        fill(db);
        run(db, arguments, 2);
        QCOMPARE(db.column("PFG_NeuePruefung"), (QVariantList{1, 1, 1, 0}));
    }
};

QTEST_GUILESS_MAIN(NewTestsCommandsTest)
#include "NewTestsCommandsTest.moc"
