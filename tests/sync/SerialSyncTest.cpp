/*
 * Runs end-to-end synchronisations against a simulated instrument bus. Each case starts a
 * pseudo-terminal line driven by a JSON fixture and points VLM_BUS_COM1 at it. It then does one of
 * three things: calls SerialSynchronisation directly (connectAndRead, StoreTests, optionally
 * deleteReadTests, then finish), shows a SynchronisationDialog, or starts the lumetra4
 * command-line program as a child process with its own environment. init gives every case a fresh
 * program database in the temporary folder, and cleanup drops the line and the port variable.
 * Cases that run the program close the test's session first and reopen it afterwards to check the
 * rows.
 */
#include "bus/client/VlmBusLibrary.h"
#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "database/Schema.h"
#include "text/StringTable.h"
#include "tools/simulator/FixtureReader.h"
#include "tools/simulator/InstrumentSimulator.h"
#include "tools/simulator/PseudoTerminalLine.h"
#include "support/CapturingPresenter.h"
#include "support/InfraredFiles.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/RecordingMessageBoxes.h"
#include "sync/BusInstrumentMemory.h"
#include "sync/BusInstrumentParameters.h"
#include "sync/ImageMemory.h"
#include "sync/MemoryDecoder.h"
#include "sync/TestBuilder.h"
#include "sync/SerialSynchronisation.h"
#include "sync/TestStore.h"
#include "sync/ui/SynchronisationDialog.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Synchronisations over the instrument simulator on a real pseudo-terminal, end to end into a
// database, from the run class, the window and the command line.
class SerialSyncTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Owns the running pseudo-terminal; resetting it ends the line, so a case replaces it by
    // resetting before calling startLine again.
    std::unique_ptr<PseudoTerminalLine> line;
    // Shared by StoreTests, the dialogs and every count query; it is closed whenever a child
    // program needs the database and reopened from connection afterwards.
    DatabaseSession session;
    // Connection string of the case's fresh database, kept so the session can be reopened after a
    // child process has used the database.
    QString connection;
    // Function table of the bus library loaded in initTestCase; every run, parameter reader and
    // memory reader in this file is built on it.
    const VlmBusFunctions *bus = nullptr;

    // Parses the fixture, starts a pseudo-terminal with the fixture's echo setting and maps port 1
    // to it, so any run on port 1 reaches this simulated bus.
    void startLine(const QByteArray &json)
    {
        FixtureReader::Fixture fixture = FixtureReader::parse(json, QStringLiteral("test"));
        line = std::make_unique<PseudoTerminalLine>(
            std::move(fixture.line), PseudoTerminalLine::Options{fixture.echo, false, 57600});
        QVERIFY(line->isValid());
        line->start();
        qputenv("VLM_BUS_COM1", QByteArray::fromStdString(line->path()));
    }

    // Fixed port 1 instead of an automatic search, with a 500 time-out so cases that expect a
    // failure end quickly; deleteTests sets deleteSyncedPruef.
    static SerialSyncSettings onPort1(bool deleteTests = false)
    {
        SerialSyncSettings settings;
        settings.autoCommPort = false;
        settings.commPort = 1;
        settings.timeOut = 500;
        settings.deleteSyncedPruef = deleteTests;
        return settings;
    }

    // One run as the window does it: read, store, delete when asked.
    struct Run
    {
        SerialSynchronisation::Outcome outcome;
        StoreCounts counts;
        int instrumentsRead = 0;
    };
    // Storing happens only when the outcome is Read, and deleteReadTests runs only when StoreTests
    // succeeded and deletion was asked for, so the instrument is never told to delete tests the
    // database lacks. finish runs in every case.
    Run synchronise(bool deleteTests = false, bool stopAtOnce = false)
    {
        BusInstrumentParameters parameters(*bus);
        SerialSynchronisation run(*bus, parameters,
                                  [this](uint32_t fab) {
                                      return std::make_unique<BusInstrumentMemory>(*bus, fab);
                                  },
                                  onPort1(deleteTests));
        // A stop requested before connectAndRead makes the run end with Outcome::Stopped, which
        // stoppedRunStoresNothing relies on.
        if (stopAtOnce)
            run.requestStop();
        // Counts start at zero and stay so unless StoreTests runs; instrumentsRead is taken
        // whatever the outcome.
        Run result{run.connectAndRead(), {}, 0};
        result.instrumentsRead = int(run.readInstruments().size());
        if (result.outcome == SerialSynchronisation::Outcome::Read
            && StoreTests(session.dbConnection, run.records(), &result.counts) && deleteTests)
            run.deleteReadTests();
        run.finish();
        return result;
    }

    // Counts only rows still flagged as new; returns -1 when the query yields no row.
    int storedTests()
    {
        QSqlQuery query = session.dbConnection.select(
            QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_NeuePruefung <> 0"));
        return query.next() ? query.value(0).toInt() : -1;
    }

    struct CliResult
    {
        // Stays -1 when the program did not finish within the wait, which makes any exit-code
        // comparison fail.
        int exitCode = -1;
        QString out;
    };

    // lumetra4 sync on port 1 with a short time-out, on the test's home folder.
    // A command of lumetra4 on the test's home folder, started and left running.
    std::unique_ptr<QProcess> startCommand(const QStringList &arguments)
    {
        // Returns as soon as the program has started; the caller must wait for it. A line must
        // already be running, because its path is read here.
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LUMETRA4_HOME makes the program work on the test's folder and so on the database that
        // init created.
        env.insert(QStringLiteral("LUMETRA4_HOME"), dir.path());
        env.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("en"));
        env.insert(QStringLiteral("VLM_BUS_COM1"), QString::fromStdString(line->path()));
        env.insert(QStringLiteral("LUMETRA4_VLM_BUS"), QStringLiteral(VLM_BUS_FILE));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(LUMETRA4_CLI), arguments);
        return process;
    }

    // First column of the first row as a 64-bit number, or -1 when the statement returns no row.
    qint64 count(const QString &statement)
    {
        QSqlQuery query = session.dbConnection.select(statement);
        return query.next() ? query.value(0).toLongLong() : -1;
    }

    // A command of lumetra4 on the test's home folder, in English unless a locale is given:
    // then the program takes its language and number format from LANG alone, as on a desktop.
    CliResult runCommand(const QStringList &arguments, const QString &lang = QString())
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMETRA4_HOME"), dir.path());
        // Without a locale the program is forced to English through LUMETRA4_LANG.
        if (lang.isEmpty()) {
            env.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("en"));
        } else {
            // These variables take precedence over LANG, so they are removed to let LANG alone
            // pick the language and formats.
            for (const char *name : {"LUMETRA4_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                     "LC_NUMERIC", "LC_TIME"})
                env.remove(QString::fromLatin1(name));
            env.insert(QStringLiteral("LANG"), lang);
        }
        // The port variable is set only while a line exists; commands that read only the database
        // run without one.
        if (line)
            env.insert(QStringLiteral("VLM_BUS_COM1"), QString::fromStdString(line->path()));
        env.insert(QStringLiteral("LUMETRA4_VLM_BUS"), QStringLiteral(VLM_BUS_FILE));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LUMETRA4_CLI), arguments);
        // Waits at most 60 seconds; on a time-out the default CliResult is returned, with exit
        // code -1 and empty output.
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    }

    CliResult runSync(const QStringList &options, const QString &lang = QString())
    {
        // Same port and time-out as onPort1, so the command and the in-process runs talk to the
        // same line the same way.
        return runCommand(QStringList{QStringLiteral("sync"), QStringLiteral("--port"),
                                      QStringLiteral("1"), QStringLiteral("--timeout"),
                                      QStringLiteral("500")}
                              + options,
                          lang);
    }

    // The stored values of each test of a json list, without the column captions, which are
    // in the language of the run.
    static QStringList jsonValues(const QString &json)
    {
        QStringList tests;
        // Each test object becomes one string: its id, then its sorted values, all joined with
        // '|'.
        for (const QJsonValue test : QJsonDocument::fromJson(json.toUtf8()).array()) {
            QStringList values;
            const QJsonObject fields = test.toObject().value(QStringLiteral("values")).toObject();
            for (const QJsonValue value : fields)
                values << QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson());
            // Sorting removes any dependence on the caption keys, which differ between languages,
            // so two runs in different languages compare equal when their values match.
            values.sort();
            tests << QString::number(test.toObject().value(QStringLiteral("id")).toInt()) + u'|'
                         + values.join(u'|');
        }
        return tests;
    }

    QByteArray fileContent(const QString &path)
    {
        QFile file(path);
        // An unreadable file yields an empty array, so a later contains() check fails instead of
        // crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // initTestCase checks that this fixture is readable before any case relies on it.
    static QByteArray demo()
    {
        QFile file(fixturePath(QStringLiteral("bus/demo.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // XDG_RUNTIME_DIR and the memory file are set for the whole process, so the child programs
        // inherit them through systemEnvironment().
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        qputenv("LUMETRA4_VLM_MEM", VLM_MEM_FILE);
        StringTable::setLanguage(QStringLiteral("en"));
        // Column captions are loaded once, before any case stores or exports tests.
        LoadColumnCaptions();
        // Loads the bus library from the configured file; bus then points into it for the whole
        // run.
        VlmBusLibrary::instance().reset(QStringLiteral(VLM_BUS_FILE));
        bus = &VlmBusLibrary::instance().functions();
        QVERIFY(!demo().isEmpty());
    }

    void init()
    {
        // The previous case may have left the session open, so it is closed before a fresh
        // database replaces it.
        session.close();
        connection = freshProgramDatabase(dir.path());
        openDatabaseConnection(session.dbConnection, connection);
        // Run after every open, here and after each child program, before the test queries the
        // database.
        CheckDatabaseVersion(session);
    }

    void cleanup()
    {
        // Ends the simulated line and removes the port mapping, so no later case reaches a stale
        // terminal.
        line.reset();
        qunsetenv("VLM_BUS_COM1");
    }

    // The demo fixture gives 3 instruments and 40 tests. The second run finds all 40 already
    // present. The deleting run stores nothing new but empties the instruments, so the third run
    // reads none while the database keeps its 40 rows.
    void storesEveryTestOnceAndDeletesWhenAsked()
    {
        startLine(demo());
        const Run first = synchronise();
        QCOMPARE(first.outcome, SerialSynchronisation::Outcome::Read);
        QCOMPARE(first.instrumentsRead, 3);
        QCOMPARE(first.counts.stored, 40);
        QCOMPARE(storedTests(), 40);

        const Run second = synchronise();
        QCOMPARE(second.counts.stored, 0);
        QCOMPARE(second.counts.skipped, 40);

        synchronise(true); // deletes what was read
        const Run third = synchronise();
        QCOMPARE(third.outcome, SerialSynchronisation::Outcome::Read);
        QCOMPARE(int(third.counts.stored + third.counts.skipped), 0);
        QCOMPARE(storedTests(), 40);
    }

    // Every test kind, both pressure units, with and without flow: what the run reads over the
    // pseudo-terminal is exactly what the decoder makes of the instrument's memory image.
    void roundTripOverThePseudoTerminal_data()
    {
        QTest::addColumn<int>("firmware");
        // Each row builds the same instrument with a different firmware number, and decoding must
        // agree for both.
        QTest::newRow("firmware 2002") << 2002;
        QTest::newRow("firmware 3000") << 3000;
    }
    void roundTripOverThePseudoTerminal()
    {
        QFETCH(int, firmware);
        const QByteArray json = QStringLiteral(R"({"instruments": [{"fab": "063 01 00007",
            "firmware": %1, "tests": [
            {"kind": 0, "date": "2025-03-01T08:30:00", "endPressure": 0.022, "flow": 1.85,
             "finding": 0, "customerNumber": 4711, "meterNumber": 12345678,
             "pipeVolumeCode": 3, "measurementNumber": 1,
             "pressureCurve": [22.0, 21.9, 21.8], "flowCurve": [1.8, 1.85, 1.9]},
            {"kind": 1, "date": "2025-03-01T09:00:00", "startPressure": 0.101,
             "endPressure": 0.1005, "finding": 1, "measurementNumber": 2,
             "pressureCurve": [101.0, 100.8, 100.5]},
            {"kind": 2, "date": "2025-03-01T09:30:00", "startPressure": 0.111,
             "endPressure": 0.1108, "finding": 2, "measurementNumber": 3,
             "pressureCurve": [111.0, 110.9, 110.8]},
            {"kind": 3, "date": "2025-03-01T10:00:00", "startPressure": 0.023,
             "endPressure": 0.0225, "finding": 0, "measurementNumber": 4,
             "pressureCurve": [23.0, 22.8, 22.5]}]}]})").arg(firmware).toUtf8();
        std::string error;
        auto simulator = InstrumentSimulator::fromJson(json.toStdString(), &error);
        QVERIFY2(simulator, error.c_str());
        // The fixture holds one instrument, so the first factory number is it.
        const uint32_t fab = simulator->fabNumbers().front();
        MemoryImage image;
        image.firmwareNumber = uint32_t(firmware);
        // Parameter 71 holds the info block address as four little-endian bytes: bytes 0x10, 0x00,
        // 0x00, 0x00 give 0x10 | 0 << 8 | 0 << 16 | 0 << 24 = 16.
        const auto info = simulator->parameterValue(fab, 71);
        QVERIFY(info && info->size() >= 4);
        image.infoBlockAddress = uint32_t((*info)[0]) | uint32_t((*info)[1]) << 8
                                 | uint32_t((*info)[2]) << 16 | uint32_t((*info)[3]) << 24;
        image.memory = simulator->memory(fab, 2);
        ImageMemory memory(image);
        MemoryDecoder decoder(memory);
        // The expected records come from decoding the simulator's memory directly, with no serial
        // line, so the later comparison checks only the transfer.
        QVERIFY(decoder.ReadAll(image.firmwareNumber, image.infoBlockAddress));
        QList<Test> expected;
        BuildTests(decoder.instrument(), QStringLiteral("063 01 00007"), expected);
        QCOMPARE(expected.size(), 4);

        // This case drives the simulator's own device rather than a PseudoTerminalLine, and the
        // simulator ends when it leaves scope.
        QVERIFY(simulator->start());
        qputenv("VLM_BUS_COM1", QByteArray::fromStdString(simulator->devicePath()));
        BusInstrumentParameters parameters(*bus);
        SerialSynchronisation run(*bus, parameters,
                                  [this](uint32_t number) {
                                      return std::make_unique<BusInstrumentMemory>(*bus, number);
                                  },
                                  onPort1());
        QCOMPARE(run.connectAndRead(), SerialSynchronisation::Outcome::Read);
        run.finish();
        // The records read over the terminal must equal the directly decoded ones, field for
        // field.
        QCOMPARE(run.records(), expected);
    }

    void corruptBlockKeepsTheInstrumentsTests()
    {
        // The second block has a corrupted header checksum, so only the first test can be read and
        // stored.
        startLine(R"({"instruments": [{"fab": "063 01 00001", "tests": [
            {"kind": 2, "date": "2025-03-01T08:30:00", "startPressure": 0.11,
             "endPressure": 0.11, "finding": 0, "measurementNumber": 1},
            {"kind": 2, "date": "2025-03-01T09:30:00", "startPressure": 0.11,
             "endPressure": 0.11, "finding": 0, "measurementNumber": 2, "fault": "headerCrc"}]}]})");
        BusInstrumentParameters parameters(*bus);
        SerialSynchronisation run(*bus, parameters,
                                  [this](uint32_t fab) {
                                      return std::make_unique<BusInstrumentMemory>(*bus, fab);
                                  },
                                  onPort1(true));
        QCOMPARE(run.connectAndRead(), SerialSynchronisation::Outcome::Read);
        QCOMPARE(run.records().size(), 1); // the sound block
        QVERIFY(StoreTests(session.dbConnection, run.records()));
        // Neither test is deleted: the instrument keeps all of its tests when one block could not
        // be read, and the report lists the reason once.
        const DeletionReport report = run.deleteReadTests();
        run.finish();
        QVERIFY(report.deleted.isEmpty());
        QCOMPARE(report.notDeleted.size(), 1); // the user is told why
        // The instrument still holds its tests: a second run finds the sound one again.
        const Run again = synchronise();
        QCOMPARE(again.counts.skipped, 1);
    }

    void otherDeviceTypesAreAttachedButNotRead()
    {
        // The 045 instrument is on the bus but is not read, so only the 063 instrument's two tests
        // are stored.
        startLine(R"({"instruments": [{"fab": "045 01 00311", "tests": 0},
                                      {"fab": "063 01 00001", "tests": 2}]})");
        const Run run = synchronise();
        QCOMPARE(run.instrumentsRead, 1);
        QCOMPARE(run.counts.stored, 2);

        line.reset();
        startLine(R"({"instruments": [{"fab": "045 01 00311", "tests": 0}]})");
        // A bus holding only other device types ends as NoInstruments, not as Read with zero
        // tests.
        QCOMPARE(synchronise().outcome, SerialSynchronisation::Outcome::NoInstruments);
    }

    void fiftyInstrumentsAreAllRead()
    {
        // The "count" key in the fixture expands to 50 instruments with one test each.
        startLine(R"({"instruments": [{"fab": "063 01 00100", "count": 50, "tests": 1}]})");
        const Run run = synchronise();
        QCOMPARE(run.outcome, SerialSynchronisation::Outcome::Read);
        QCOMPARE(run.instrumentsRead, 50);
        QCOMPARE(run.counts.stored, 50);
    }

    void unpluggedInstrumentStoresNothingOfTheRun()
    {
        // The instrument drops off the bus partway through the transfer; the run ends with a
        // communication error, and since synchronise stores only on Read, not even the first
        // instrument's tests are kept.
        startLine(R"({"instruments": [{"fab": "063 01 00001", "tests": 30,
                                       "faults": {"unplugAfter": 40}}]})");
        const Run run = synchronise();
        QCOMPARE(run.outcome, SerialSynchronisation::Outcome::CommunicationError);
        QCOMPARE(storedTests(), 0);
    }

    // An instrument whose info block names no main table (start and end address 0) has not
    // answered sensibly: a communication error that names it, not an instrument without tests.
    void emptyMainTableIsACommunicationError()
    {
        // Memory of zeros, and the info block at its start.
        const QByteArray zeros = QByteArray("00 ").repeated(64).trimmed();
        // The second instrument's memory is 64 zero bytes and parameter 71 is 0, so its info block
        // sits at address 0 and names start and end addresses of 0.
        startLine("{\"instruments\": [{\"fab\": \"063 01 00001\", \"tests\": 2},"
                  " {\"fab\": \"063 02 00777\", \"tests\": 0,"
                  " \"memory\": {\"2\": {\"hex\": \"" + zeros + "\"}},"
                  " \"parameters\": [{\"number\": 71, \"type\": 4, \"value\": 0}]}]}");
        const Run run = synchronise();
        QCOMPARE(run.outcome, SerialSynchronisation::Outcome::CommunicationError);
        QCOMPARE(storedTests(), 0);

        RecordingMessageBoxes boxes;
        Settings settings;
        settings.autoCommPort = false;
        settings.commPort = 1;
        settings.timeOut = 500;
        // The dialog uses the same port settings as onPort1; it reports the failing instrument
        // first, then the general communication error, and returns false.
        SynchronisationDialog window(SynchronisationDialog::Mode::Serial, settings, session);
        QVERIFY(!window.runModal());
        QCOMPARE(boxes.texts(),
                 QStringList({resString(TextId::ErrorMainMemoryTableEmpty).arg("063 02 00777"),
                              resString(TextId::ErrorCommunication)}));
        QCOMPARE(storedTests(), 0);
    }

    // Two instruments with one factory number answer each other's telegrams: the user learns
    // that, not a text of the clean-up after the failed start.
    void twoInstrumentsWithOneFabNumberAreNamed()
    {
        // Both simulated instruments answer to 063 01 00007, so starting communication fails.
        startLine(R"({"instruments": [{"fab": "063 01 00007", "tests": 1},
                                      {"fab": "063 01 00007", "tests": 2}]})");
        BusInstrumentParameters parameters(*bus);
        SerialSynchronisation run(*bus, parameters,
                                  [this](uint32_t fab) {
                                      return std::make_unique<BusInstrumentMemory>(*bus, fab);
                                  },
                                  onPort1());
        QCOMPARE(run.connectAndRead(), SerialSynchronisation::Outcome::StartFailed);
        // Start code 251 is the code this duplicate case produces, and errorText turns it into the
        // text about a shared factory number.
        QCOMPARE(run.startCode(), 251);
        QCOMPARE(run.errorText(), resString(TextId::ErrorInstrumentsShareFactoryNumber));
        QCOMPARE(storedTests(), 0);
    }

    // Two tests of one instrument with the same date (its clock was never set, or two in one
    // second) that are two tests by their values, customer or measurement number: both are
    // stored before the instrument is told to delete them.
    void sameDateTestsAreStoredBeforeTheyAreDeleted_data()
    {
        // Each row supplies the second test's fields after kind and date, and lists the customer
        // numbers expected in the database in sorted order.
        QTest::addColumn<QString>("second"); // the second test's fields after kind and date
        QTest::addColumn<QStringList>("customers");
        const QString values = QStringLiteral(
            R"("finding": 0, "startPressure": 0.0211, "endPressure": 0.0205,
               "pressureCurve": [21.1, 20.9, 20.5])");
        QTest::newRow("other values")
            << QStringLiteral(R"("measurementNumber": 2, "finding": 2,
                   "startPressure": 0.0231, "endPressure": 0.0182,
                   "pressureCurve": [23.1, 20.2, 18.2])")
            << QStringList{"M0001", "M0002"};
        QTest::newRow("other customer number")
            << R"("measurementNumber": 2, "customerNumber": 4712, )" + values
            << QStringList{"004711", "004712"};
        QTest::newRow("other measurement number")
            << R"("measurementNumber": 2, "customerNumber": 4711, )" + values
            << QStringList{"004711", "004711"};
    }

    void sameDateTestsAreStoredBeforeTheyAreDeleted()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, customers);
        // Rows whose expected customers begin with 'M' give the first test no customer number, so
        // neither test carries one and the stored values are M0001 and M0002.
        const QString firstCustomer = customers.first().startsWith(u'M')
                                          ? QString()
                                          : QStringLiteral(R"("customerNumber": 4711, )");
        startLine(QStringLiteral(R"({"instruments": [{"fab": "063 01 00042", "tests": [
            {"kind": 2, "date": "2000-01-01T00:00:00", "measurementNumber": 1, %1
             "finding": 0, "startPressure": 0.0211, "endPressure": 0.0205,
             "pressureCurve": [21.1, 20.9, 20.5]},
            {"kind": 2, "date": "2000-01-01T00:00:00", %2}]}]})")
                      .arg(firstCustomer, second)
                      .toUtf8());
        // The child program opens the database itself, so the test's connection must not hold it.
        session.close(); // the command opens the database itself
        const CliResult run = runSync({QStringLiteral("--delete")});
        QCOMPARE(run.exitCode, 0);
        // "2 tests stored" shows that two tests with the same date were kept as separate tests.
        QCOMPARE(run.out.trimmed(),
                 QStringLiteral("2 tests stored, 0 already present, 0 invalid"));
        openDatabaseConnection(session.dbConnection, connection);
        CheckDatabaseVersion(session);
        QCOMPARE(storedTests(), 2);
        QSqlQuery rows = session.dbConnection.select(
            QStringLiteral("SELECT PFG_KundenNr FROM Pruefungen ORDER BY PFG_KundenNr"));
        QStringList stored;
        while (rows.next())
            stored << rows.value(0).toString();
        QCOMPARE(stored, customers);
        // The --delete run removed both tests from the instrument, so a later run reads nothing
        // and the table still holds exactly two rows.
        const Run after = synchronise(); // the instrument deleted both
        QCOMPARE(after.counts.stored + after.counts.skipped, 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen")), 2);
    }

    // Two programs in other languages synchronise the same instruments into one database, as
    // a cron job without LANG beside the German program does: the second stores nothing
    // twice, and each reads, shows and exports every value the other wrote correctly.
    void otherLanguageStoresNothingTwice_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Both orders are run, so the check does not depend on which language writes first.
        QTest::newRow("German, then C") << "de_DE.UTF-8" << "C.UTF-8";
        QTest::newRow("C, then German") << "C.UTF-8" << "de_DE.UTF-8";
    }

    void otherLanguageStoresNothingTwice()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        startLine(R"({"instruments": [{"fab": "063 01 00042", "tests": [
            {"kind": 2, "date": "2025-03-01T08:30:00", "measurementNumber": 1,
             "customerNumber": 4711, "finding": 0, "startPressure": 0.021,
             "endPressure": 0.02, "flow": 1.5, "pipeVolumeCode": 2,
             "pressureCurve": [21.55, 21.6, 21.5], "flowCurve": [1.5, 1.25, 1.5]},
            {"kind": 0, "date": "2025-03-01T09:00:00", "measurementNumber": 2, "finding": 0,
             "endPressure": 0.0222, "flow": 0.75, "pipeVolumeCode": 1,
             "pressureCurve": [22.25, 22.2, 22.2], "flowCurve": [0.75, 0.5, 0.75]}]}]})");
        session.close(); // the commands open the database themselves
        // The first run stores both tests; the second must find both present.
        QCOMPARE(runSync({}, first).exitCode, 0);
        const CliResult again = runSync({}, second);
        QCOMPARE(again.exitCode, 0);
        // The summary wording depends on the language, so only its numbers are checked: 0 stored
        // first, and 2 already present in the middle.
        QVERIFY2(again.out.trimmed().startsWith(QLatin1String("0 ")), qPrintable(again.out));
        QVERIFY2(again.out.contains(QLatin1String(" 2 ")), qPrintable(again.out));

        // Each language reads the same values: the machine formats of both are equal.
        const QStringList asJson = {QStringLiteral("tests"), QStringLiteral("--new"),
                                    QStringLiteral("--format"), QStringLiteral("json")};
        const CliResult json = runCommand(asJson, second);
        QCOMPARE(json.exitCode, 0);
        // The JSON output of both languages must give the same values for each test id.
        QCOMPARE(jsonValues(runCommand(asJson, first).out), jsonValues(json.out));
        // JSON values use a decimal point whatever the locale.
        for (const char *value : {"\"1.725\"", "\"0.05\"", "\"23\""})
            QVERIFY2(json.out.contains(QLatin1String(value)), qPrintable(json.out));

        // Each language shows them in its own format.
        for (const QString &lang : {first, second}) {
            const CliResult table = runCommand({QStringLiteral("tests"), QStringLiteral("--new"),
                                                QStringLiteral("--format"),
                                                QStringLiteral("table")},
                                               lang);
            QCOMPARE(table.exitCode, 0);
            // A German locale shows decimal commas, so each expected value has its points
            // replaced; C keeps points.
            const QString comma = lang.startsWith(QLatin1String("de")) ? "," : ".";
            for (const char *value : {"1.5  ", "0.75  "})
                QVERIFY2(table.out.contains(QString::fromLatin1(value).replace(u'.', comma)),
                         qPrintable(table.out));
        }

        // The protocol export in each language writes the curve points in its own format.
        openDatabaseConnection(session.dbConnection, connection);
        // The first stored test with customer 004711 is the one whose protocol is exported.
        const qint64 id = count(QStringLiteral(
            "SELECT min(rowid) FROM Pruefungen WHERE PFG_KundenNr = '004711'"));
        // Still two rows after two runs in two languages: nothing was stored twice.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen")), 2);
        // Closed again before the export and print programs open the database.
        session.close();
        for (const QString &lang : {first, second}) {
            const QString file = dir.filePath(QStringLiteral("protocol-%1.csv").arg(lang));
            QFile::remove(file);
            const CliResult exported = runCommand(
                {QStringLiteral("export-protocol"), QStringLiteral("--test"), QString::number(id),
                 file},
                lang);
            QCOMPARE(exported.exitCode, 0);
            const QString comma = lang.startsWith(QLatin1String("de")) ? "," : ".";
            const QByteArray text = fileContent(file);
            // The exported curve points must use the decimal separator of the exporting language.
            for (const char *value : {"21.55;", "21.6;", ";0.05 ", ";1.7 "})
                QVERIFY2(text.contains(QString::fromLatin1(value).replace(u'.', comma).toLatin1()),
                         text.constData());

            // And prints them so.
            const QString pdf = dir.filePath(QStringLiteral("protocol-%1.pdf").arg(lang));
            QFile::remove(pdf);
            const CliResult printed = runCommand({QStringLiteral("print-protocol"),
                                                  QStringLiteral("--new"), QStringLiteral("--pdf"),
                                                  pdf},
                                                 lang);
            QCOMPARE(printed.exitCode, 0);
            const QString page = pdfText(pdf);
            // The printed PDF must show values in the printing language's format too.
            for (const char *value : {"21.0 mbar", "1.5 l/h", "< 100.0 l", "0.8 l/h"})
                QVERIFY2(page.contains(QString::fromLatin1(value).replace(u'.', comma)),
                         qPrintable(page));
        }
        // Reopened at the end so cleanup and the next init find the session in its usual state.
        openDatabaseConnection(session.dbConnection, connection);
        CheckDatabaseVersion(session);
    }

    void stoppedRunStoresNothing()
    {
        startLine(demo());
        // A run stopped before it starts stores nothing, even with a bus full of demo tests.
        QCOMPARE(synchronise(false, true).outcome, SerialSynchronisation::Outcome::Stopped);
        QCOMPARE(storedTests(), 0);
    }

    void portThatCannotBeSelected()
    {
        // The port maps to a path that cannot exist, so selecting it fails before any instrument
        // is contacted.
        qputenv("VLM_BUS_COM1", QByteArray("/nonexistent/tty"));
        QCOMPARE(synchronise().outcome, SerialSynchronisation::Outcome::PortUnavailable);
    }

    void windowStoresAndAsksForTheNewTestsWindow()
    {
        // Records every message box the dialog shows, so the expected texts can be compared in
        // order.
        RecordingMessageBoxes boxes;
        startLine(demo());
        Settings settings;
        settings.autoCommPort = false;
        settings.commPort = 1;
        settings.timeOut = 500;
        SynchronisationDialog window(SynchronisationDialog::Mode::Serial, settings, session);
        // The dialog returns true after storing the 40 demo tests, and shows no message box.
        QVERIFY(window.runModal());
        QCOMPARE(storedTests(), 40);
        QVERIFY(boxes.shown.isEmpty());

        // No instrument of ours: the plain message, nothing to open afterwards.
        line.reset();
        startLine(R"({"instruments": [{"fab": "045 01 00311", "tests": 0}]})");
        SynchronisationDialog empty(SynchronisationDialog::Mode::Serial, settings, session);
        // The dialog returns false when no instrument is found and shows only that message.
        QVERIFY(!empty.runModal());
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::ErrorNoInstrumentsFound)});
    }

    // After an infrared import the new tests window is worth opening whenever the store ran,
    // also when every test was there already; an empty folder is named, not passed over.
    void infraredWindowAsksForTheNewTestsWindow()
    {
        const QString folder = dir.filePath(QStringLiteral("infrared"));
        QVERIFY(QDir().mkpath(folder));
        // The demo files are copied into a fresh folder, and each must settle before the import
        // reads it.
        const QDir source(fixturePath(QStringLiteral("infrared/demo")));
        for (const QString &name : source.entryList(QDir::Files)) {
            QFile::remove(QDir(folder).filePath(name));
            QVERIFY(QFile::copy(source.filePath(name), QDir(folder).filePath(name)));
            QVERIFY(InfraredFiles::settle(QDir(folder).filePath(name)));
        }
        RecordingMessageBoxes boxes;
        Settings settings;
        settings.infrarotPath = folder;
        SynchronisationDialog first(SynchronisationDialog::Mode::Infrared, settings, session);
        QVERIFY(first.runModal());
        QCOMPARE(first.infraredResult().stored, 4);
        SynchronisationDialog again(SynchronisationDialog::Mode::Infrared, settings, session);
        // A second import stores nothing new but still returns true, because the store ran.
        QVERIFY(again.runModal());
        QCOMPARE(again.infraredResult().alreadyPresent, 4);
        QCOMPARE(again.infraredResult().summary(),
                 QStringLiteral("0 tests stored, 4 already present, 0 invalid"));
        QVERIFY(boxes.shown.isEmpty());

        settings.infrarotPath = dir.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(settings.infrarotPath));
        SynchronisationDialog empty(SynchronisationDialog::Mode::Infrared, settings, session);
        // An empty folder makes the dialog return false, with a message naming the folder.
        QVERIFY(!empty.runModal());
        QCOMPARE(boxes.texts(),
                 QStringList{resString(TextId::ErrorNoInfraredFiles).arg(settings.infrarotPath)});
    }

    // The command line run, with the communication log that support asks for.
    // Three computers on one server at once: one synchronises its instruments, one imports
    // customers, one files new tests. Nothing is lost or stored twice, and every count is right.
    void threeProgramsOnOneServerAtOnce()
    {
        // Only a server database can be opened by several programs at once; a file database is
        // skipped.
        if (!session.dbConnection.isServer())
            QSKIP("a file is used by one computer at a time");
        constexpr int waiting = 30; // new tests whose customers the import brings
        constexpr int imported = 200;
        // Adds 30 new tests for customers 000001 to 000030, each at a different minute (10:01 to
        // 10:30) with factory number 'IR 1', so every (date, factory number) pair is unique.
        for (int i = 1; i <= waiting; ++i) {
            session.dbConnection.execute(
                QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_Datum, PFG_FabNr, "
                               "PFG_ZaehlerNr, PFG_NeuePruefung) VALUES (?, ?, 'IR 1', "
                               "'00000000', 1)"),
                {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("2024-01-01 10:%1:00").arg(i, 2, 10, QLatin1Char('0'))});
        }
        QString customers = QStringLiteral("KNR;NAME\n");
        // The customer file lists 200 customers, 000001 to 000200, under the columns KNR and NAME,
        // which --map assigns to the number and name fields.
        for (int i = 1; i <= imported; ++i)
            customers += QStringLiteral("%1;Kunde %1\n").arg(i, 6, 10, QLatin1Char('0'));
        const QString customerFile = dir.filePath(QStringLiteral("Kunden.csv"));
        QFile file(customerFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(customers.toLatin1());
        file.close();
        startLine(demo());
        // The test's own connection is closed so that only the three programs use the database.
        session.close(); // this test's connection is no computer of the firm

        std::vector<std::unique_ptr<QProcess>> programs;
        programs.push_back(startCommand({QStringLiteral("sync"), QStringLiteral("--port"),
                                         QStringLiteral("1"), QStringLiteral("--timeout"),
                                         QStringLiteral("500")}));
        programs.push_back(startCommand({QStringLiteral("import-customers"), customerFile,
                                         QStringLiteral("--map"),
                                         QStringLiteral("ADS_KundenNr=KNR,ADS_Name1=NAME")}));
        programs.push_back(startCommand({QStringLiteral("file"), QStringLiteral("--auto")}));
        // Each program gets two minutes; on failure its error and standard output are shown.
        for (auto &program : programs) {
            QVERIFY(program->waitForFinished(120000));
            QVERIFY2(program->exitCode() == 0,
                     qPrintable(program->readAllStandardError() + program->readAllStandardOutput()));
        }
        // Tests that arrived before their customers are filed by the next run.
        const auto last = startCommand({QStringLiteral("file"), QStringLiteral("--auto")});
        // A filing run that started before the import had committed may have left some of the 30
        // tests unfiled; this second run files them.
        QVERIFY(last->waitForFinished(60000));
        QCOMPARE(last->exitCode(), 0);

        openDatabaseConnection(session.dbConnection, connection);
        // 30 inserted plus 40 synchronised rows, and as many distinct (date, factory number)
        // pairs, so no test was stored twice.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen")), waiting + 40);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT PFG_Datum, PFG_FabNr "
                                      "FROM Pruefungen) AS d")),
                 waiting + 40);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Kunden")), imported);
        // All 30 inserted tests were filed; the 40 synchronised ones, which have no imported
        // customer, are still new.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_NeuePruefung = 0")),
                 waiting);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_NeuePruefung <> "
                                      "0 AND PFG_FabNr <> 'IR 1'")),
                 40);
    }

    void commandLine()
    {
        startLine(demo());
        session.close(); // the command opens the database itself
        // --log writes the bus library's communication log to the given file.
        const CliResult run = runSync(
            {QStringLiteral("--log"), dir.filePath(QStringLiteral("bus.log"))});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.trimmed(),
                 QStringLiteral("40 tests stored, 0 already present, 0 invalid"));
        QFile log(dir.filePath(QStringLiteral("bus.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // The log starts with the library's header and records StopCommunication, so the run
        // closed communication before it exited.
        QVERIFY(text.startsWith("Debug print from 'VLM_BUS.DLL'"));
        QVERIFY(text.contains("Function: StopCommunication"));
    }
};

// QTEST_MAIN, unlike the guiless form, can create a widget application, which the dialog cases
// need.
QTEST_MAIN(SerialSyncTest)
#include "SerialSyncTest.moc"
