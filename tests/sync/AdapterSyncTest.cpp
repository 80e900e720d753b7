#include "bus/client/VlmBusLibrary.h"
#include "bus/ports/BusPortFile.h"
#include "bus/ports/DeviceTreeBuilder.h"
#include "bus/ports/PortMap.h"
#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "database/Schema.h"
#include "protocol/ParameterCodes.h"
#include "settings/Settings.h"
#include "text/StringTable.h"
#include "tools/simulator/FixtureReader.h"
#include "tools/simulator/PseudoTerminalLine.h"
#include "support/RecordingMessageBoxes.h"
#include "support/SerialAdapters.h"
#include "sync/BusInstrumentMemory.h"
#include "sync/BusInstrumentParameters.h"
#include "sync/SerialPortDiagnosis.h"
#include "sync/SerialSynchronisation.h"
#include "sync/ui/SynchronisationDialog.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

const DeviceTreeBuilder::UsbAdapter &adapter = SerialAdapters::ftdi;

QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

// The instruments' cradle on a USB serial adapter, played by the simulator on a pseudo-terminal
// behind an adapter of a device tree of plain files: found through the COM number the program
// gave the adapter, pulled out during a run, plugged into another socket.
class AdapterSyncTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<DeviceTreeBuilder> tree;
    const VlmBusFunctions *bus = nullptr;

    std::unique_ptr<PseudoTerminalLine> startLine()
    {
        QFile fixture(fixturePath(QStringLiteral("bus/demo.json")));
        if (!fixture.open(QIODevice::ReadOnly))
            return nullptr;
        FixtureReader::Fixture parsed = FixtureReader::parse(fixture.readAll(),
                                                             QStringLiteral("demo"));
        auto line = std::make_unique<PseudoTerminalLine>(
            std::move(parsed.line), PseudoTerminalLine::Options{parsed.echo, false, 57600});
        if (line->isValid())
            line->start();
        return line;
    }

    // A run as the program makes it: the adapters get their numbers, the search tries them
    // first.
    std::unique_ptr<SerialSynchronisation> synchronisation(BusInstrumentParameters &parameters,
                                                           bool deleteTests = false)
    {
        SerialSyncSettings settings;
        settings.autoCommPort = true;
        settings.timeOut = 500;
        settings.deleteSyncedPruef = deleteTests;
        settings.searchOrder = PortMap::refresh().searchOrder();
        return std::make_unique<SerialSynchronisation>(
            *bus, parameters,
            [this](uint32_t fab) { return std::make_unique<BusInstrumentMemory>(*bus, fab); },
            settings);
    }

    QString configFile() const { return dir.filePath(QStringLiteral("vlm_bus.ini")); }

private slots:
    void initTestCase()
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        qputenv("LUMETRA4_VLM_MEM", VLM_MEM_FILE);
        qputenv("VLM_BUS_CONFIG", QFile::encodeName(configFile()));
        StringTable::setLanguage(QStringLiteral("en"));
        LoadColumnCaptions();
        VlmBusLibrary::instance().reset(QStringLiteral(VLM_BUS_FILE));
        bus = &VlmBusLibrary::instance().functions();
    }

    void init()
    {
        for (int com = 1; com <= 8; ++com)
            qunsetenv(QStringLiteral("VLM_BUS_COM%1").arg(com).toUtf8().constData());
        QFile::remove(configFile());
        const QString root = dir.filePath(QStringLiteral("root"));
        QDir(root).removeRecursively();
        qputenv("LUMETRA4_DEVICE_ROOT", QFile::encodeName(root));
        tree = std::make_unique<DeviceTreeBuilder>(root);
    }

    // The simulator's pseudo-terminal given in the environment still wins, with an adapter
    // (without instruments) plugged in beside it.
    void simulatorGivenInTheEnvironment()
    {
        const auto line = startLine();
        QVERIFY(line && line->isValid());
        tree->plug(adapter); // a plain file: no serial device, so the library finds no port
        qputenv("VLM_BUS_COM1", QByteArray::fromStdString(line->path()));
        BusInstrumentParameters parameters(*bus);
        const auto run = synchronisation(parameters);
        QCOMPARE(run->connectAndRead(), SerialSynchronisation::Outcome::Read);
        QCOMPARE(run->port(), 1);
        QVERIFY(run->records().size() > 0);
        run->finish();
        // The adapter got the next number, written for the library; COM1 stays the variable's.
        QCOMPARE(BusPortFile(configFile()).value("Ports", "COM2"),
                 dir.filePath("root/dev/serial/by-id/") + DeviceTreeBuilder::stableName(adapter));
        QVERIFY(BusPortFile(configFile()).value("Ports", "COM1").isEmpty());
    }

    // An INI written before the options refused it: no automatic search, port 0. The run
    // searches instead of failing on "COM0"; a search that finds no port says so.
    void portZeroSearches()
    {
        const auto line = startLine();
        QVERIFY(line && line->isValid());
        qputenv("VLM_BUS_COM3", QByteArray::fromStdString(line->path()));
        SerialSyncSettings settings;
        settings.autoCommPort = false;
        settings.commPort = 0;
        settings.timeOut = 500;
        BusInstrumentParameters parameters(*bus);
        SerialSynchronisation run(
            *bus, parameters,
            [this](uint32_t fab) { return std::make_unique<BusInstrumentMemory>(*bus, fab); },
            settings);
        QCOMPARE(run.connectAndRead(), SerialSynchronisation::Outcome::Read);
        QCOMPARE(run.port(), 3);
        run.finish();
        QCOMPARE(portUnavailableText(0), resString(TextId::ErrorNoSerialPort));
        QVERIFY(!portUnavailableText(-1).contains(QStringLiteral("ttyS-")));
    }

    void pulledOutAndPluggedIntoAnotherSocket()
    {
        auto line = startLine();
        QVERIFY(line && line->isValid());
        tree->plug(adapter, QString::fromStdString(line->path()));

        // Found through the mapping alone: no variable, no setting.
        {
            BusInstrumentParameters parameters(*bus);
            const auto run = synchronisation(parameters);
            QCOMPARE(run->connectAndRead(), SerialSynchronisation::Outcome::Read);
            QCOMPARE(run->port(), 1);
            QCOMPARE(run->readInstruments().size(), 3);
            run->finish();
        }
        const QByteArray mapping = readAll(configFile());
        QVERIFY(
            mapping.contains("COM1=" + QFile::encodeName(dir.filePath("root/dev/serial/by-id/"))));

        // Pulled out while the memory is read, with deletion after the run switched on.
        const auto deletionMark = [&line] {
            return line->withLine([](InstrumentLine &instruments) {
                std::vector<std::vector<uint8_t>> values;
                for (const SimulatedInstrument &instrument : instruments.instruments()) {
                    const SimulatedParameter *mark =
                        instrument.parameter(InstrumentParameter::deleteStoredTests);
                    values.push_back(mark ? mark->value : std::vector<uint8_t>{});
                }
                return values;
            });
        };
        const auto before = deletionMark();
        {
            BusInstrumentParameters parameters(*bus);
            const auto run = synchronisation(parameters, true);
            bool pulled = false;
            run->onStage = [&](TextId stage) {
                if (stage == TextId::SyncAnalysingMemoryTable && !pulled) {
                    pulled = true;
                    line->unplug();
                    tree->unplug(adapter);
                }
            };
            QCOMPARE(run->connectAndRead(), SerialSynchronisation::Outcome::CommunicationError);
            QVERIFY(pulled);
            QCOMPARE(disconnectedAdapterText(run->port()),
                     QStringLiteral("The adapter FTDI FT232R USB UART (A50285BI) on COM1 was "
                                    "disconnected during the synchronisation."));
            run->finish();
        }
        QCOMPARE(deletionMark(), before); // nothing deleted on the instruments
        // Chosen as the fixed port while it is out, the adapter is named as not plugged in.
        QVERIFY(portUnavailableText(1).endsWith(QStringLiteral(
            "\n\nCOM1 \u2014 FTDI FT232R USB UART (A50285BI) \u2014 not plugged in")));

        // Plugged into another socket: another ttyUSB, the same COM number, no setting changed.
        line = startLine();
        QVERIFY(line && line->isValid());
        DeviceTreeBuilder::UsbAdapter moved = adapter;
        moved.tty = QStringLiteral("ttyUSB3");
        moved.usbPort = QStringLiteral("2-1");
        tree->plug(moved, QString::fromStdString(line->path()));
        {
            BusInstrumentParameters parameters(*bus);
            const auto run = synchronisation(parameters);
            QCOMPARE(run->connectAndRead(), SerialSynchronisation::Outcome::Read);
            QCOMPARE(run->port(), 1);
            QCOMPARE(run->readInstruments().size(), 3);
            QVERIFY(disconnectedAdapterText(run->port()).isEmpty());
            run->finish();
        }
        QCOMPARE(readAll(configFile()), mapping);
    }

    // The synchronisation window: the adapter pulled while the memory is read is named, and
    // nothing of the run is stored.
    void windowNamesThePulledAdapter()
    {
        QFile fixture(fixturePath(QStringLiteral("bus/demo.json")));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        FixtureReader::Fixture parsed = FixtureReader::parse(fixture.readAll(),
                                                             QStringLiteral("demo"));
        // Paced at the line's rate, so that reading lasts well beyond the pull.
        PseudoTerminalLine line(std::move(parsed.line),
                                PseudoTerminalLine::Options{parsed.echo, true, 57600});
        QVERIFY(line.isValid());
        line.start();
        tree->plug(adapter, QString::fromStdString(line.path()));

        const QString file = dir.filePath(QStringLiteral("Lumetra4Desktop.db"));
        QFile::remove(file);
        Schema::createEmptyDatabase(file);
        DatabaseSession session;
        session.dbConnection.open(Database::BuildConnectionString(file));
        CheckDatabaseVersion(session);
        RecordingMessageBoxes boxes;
        Settings settings;
        settings.autoCommPort = true;
        settings.timeOut = 500;
        settings.deleteSyncedPruef = true;
        SynchronisationDialog window(SynchronisationDialog::Mode::Serial, settings, session);
        // Pulled once the step label says the block headers are being read.
        const auto reading = [&window] {
            const QList<QLabel *> labels = window.findChildren<QLabel *>();
            return std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
                return label->text() == resString(TextId::SyncAnalysingMemoryTable);
            });
        };
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (reading()) {
                watch.stop();
                line.unplug();
                tree->unplug(adapter);
            }
        });
        watch.start(5);
        QVERIFY(!window.runModal());
        QVERIFY(!watch.isActive());
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("The adapter FTDI FT232R USB UART (A50285BI) on "
                                            "COM1 was disconnected during the synchronisation.\n")
                             + resString(TextId::NothingStoredOrDeleted)});
        QSqlQuery count = session.dbConnection.select(
            QStringLiteral("SELECT count(*) FROM Pruefungen"));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 0);
    }
};

QTEST_MAIN(AdapterSyncTest)
#include "AdapterSyncTest.moc"
