/*
 * Tests the options logic without a window: time-out text parsing, the port list built from a fake
 * device tree, staging and installing a company logo, and OptionsApplier writing the choices to
 * the ini file. Each test works in its own QTemporaryDir, so no file outlives it. In apply,
 * choices are taken from the loaded settings, one of them is changed per data row, and the result
 * is checked in the ini file and the live settings. A refused row must leave the file, settings
 * and entries as they were and show exactly one message. The last test checks that a database
 * folder change is dropped when other windows block it.
 */
#include "OptionsFixture.h"
#include "ScriptedQuestions.h"

#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "database/ProgramDatabase.h"
#include "text/StringTable.h"
#include "options/CompanyLogo.h"
#include "options/OptionsApplier.h"
#include "options/OptionsChoices.h"
#include "bus/ports/BusPortFile.h"
#include "bus/ports/DeviceTreeBuilder.h"
#include "bus/ports/PortMap.h"
#include "bus/ports/SerialPortDiscovery.h"
#include "options/PortList.h"
#include "options/TimeOutText.h"
#include "support/SerialAdapters.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The format argument, not the file's suffix, decides what is written, so "chosen.png" can hold
// JPEG data.
QString writePicture(const QString &file, const char *format)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(file, format);
    return file;
}

// An unreadable or absent file gives an empty array, so it compares equal to an empty file.
QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Writes the bytes as given, with no check that the open or write worked.
QString writeText(const QString &file, const QByteArray &content)
{
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(content);
    return file;
}

// A minimal SVG with the same 40 by 20 size as writePicture's images.
const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                       "<rect width=\"40\" height=\"20\" fill=\"red\"/></svg>";

} // namespace

class OptionsLogicTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other test function, so the column captions are loaded before any
    // session or applier is built.
    void initTestCase() { LoadColumnCaptions(); }

    // Out-of-range values are clamped to 500..30000, and unparsable or empty text falls back to
    // 3000. Blanks are trimmed and decimals rounded, so "1000.6" gives 1001. A number too big for
    // 16 bits is clamped too, not wrapped.
    void timeOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("in range") << "2500" << 2500;
        QTest::newRow("too short") << "200" << 500;
        QTest::newRow("too long") << "45000" << 30000;
        QTest::newRow("beyond 16 bits") << "99999999" << 30000;
        QTest::newRow("negative") << "-5" << 500;
        QTest::newRow("not a number") << "abc" << 3000;
        QTest::newRow("empty") << "" << 3000;
        QTest::newRow("blanks around") << " 1200 " << 1200;
        QTest::newRow("decimal") << "1000.6" << 1001;
        QTest::newRow("limits") << "500" << 500;
    }
    void timeOut()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // The cast makes QCOMPARE compare two ints whatever type parse returns.
        QCOMPARE(int(TimeOutText::parse(text)), value);
    }

    // Fakes a machine with one FTDI USB adapter, a built-in ttyS0 with a UART and a ttyS1 without
    // one.
    void portList()
    {
        QTemporaryDir dir;
        DeviceTreeBuilder tree(dir.filePath(QStringLiteral("machine")));
        tree.plug(SerialAdapters::ftdi);
        tree.addBuiltIn(QStringLiteral("ttyS0"), true);
        tree.addBuiltIn(QStringLiteral("ttyS1"), false);
        // Pins COM3 to a device path that no adapter provides. It is unset right after fromMap, so
        // it cannot reach the later tests.
        qputenv("VLM_BUS_COM3", "/dev/ttyUSB7");
        // vlm_bus.ini is never written in the fresh directory, so the map rests only on discovery
        // and the environment.
        const PortMap map(SerialPortDiscovery(dir.filePath(QStringLiteral("machine"))).find(),
                          BusPortFile(dir.filePath(QStringLiteral("vlm_bus.ini"))));
        const QList<PortList::Port> ports = PortList::fromMap(map);
        qunsetenv("VLM_BUS_COM3");
        // Three numbered ports, COM1 built-in, COM2 FTDI and COM3 from the environment, plus the
        // unnumbered ttyS1.
        QCOMPARE(ports.size(), 4);
        QCOMPARE(ports[0].number, qint16(1));
        QVERIFY(ports[0].text.startsWith(QStringLiteral("COM1 \u2014 Built-in serial port")));
        QCOMPARE(ports[1].text, QStringLiteral("COM2 \u2014 FTDI FT232R USB UART (A50285BI)"));
        QCOMPARE(ports[2].number, qint16(3));
        QVERIFY(ports[2].text.startsWith(
            QStringLiteral("COM3 \u2014 /dev/ttyUSB7 (set by VLM_BUS_COM3)")));
        // ttyS1 has no UART: listed, but neither numbered nor selectable.
        QCOMPARE(ports[3].number, qint16(0));
        QVERIFY(!ports[3].selectable);
        // Only numbered, selectable ports count: 2 is found, while 0 (ttyS1) and the absent 4 are
        // not.
        QVERIFY(PortList::contains(ports, 2));
        QVERIFY(!PortList::contains(ports, 0));
        QVERIFY(!PortList::contains(ports, 4));
    }

    // The chosen file is always named chosen.png, so the logo's suffix must come from its content,
    // for example JPEG data becomes Firma.jpg.
    void logo_data()
    {
        QTest::addColumn<QString>("format"); // what the chosen file holds
        QTest::addColumn<QString>("suffix"); // the logo file it becomes; empty: refused
        QTest::newRow("png") << "png" << "png";
        QTest::newRow("jpeg") << "jpeg" << "jpg";
        QTest::newRow("svg") << "svg" << "svg";
        QTest::newRow("text named .png") << "text" << "";
    }
    void logo()
    {
        QFETCH(QString, format);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("logos"));
        // Seeds the logo folder with logos in two formats, so install must clear both.
        QDir().mkpath(folder);
        // An earlier logo of another format is replaced, never left to win over the new one.
        writePicture(folder + QStringLiteral("/Firma.png"), "PNG");
        writeText(folder + QStringLiteral("/Firma.svg"), svg);
        const QString chosen = dir.filePath(QStringLiteral("chosen.png"));
        // SVG is written as text instead of going through writePicture.
        if (format == QLatin1String("svg"))
            writeText(chosen, svg);
        else if (format == QLatin1String("text"))
            writeText(chosen, "not a picture");
        else
            writePicture(chosen, format.toLatin1().constData());

        CompanyLogo logo(folder);
        // Kept to show that neither a refused nor a staged file touches the installed logo.
        const QString before = logo.current();
        if (suffix.isEmpty()) {
            // Content that is no picture throws, stages nothing and keeps the current logo.
            QVERIFY_THROWS_EXCEPTION(RuntimeErrorException, logo.stage(chosen));
            QVERIFY(logo.staged().isEmpty());
            QCOMPARE(logo.current(), before);
            return;
        }
        logo.stage(chosen);
        // The staged copy sits in the same folder under the tmp prefix until install.
        QCOMPARE(logo.staged(), folder + QStringLiteral("/tmpFirma.") + suffix);
        QCOMPARE(logo.current(), before); // nothing changes before the options are applied
        logo.install();
        QCOMPARE(logo.current(), folder + QStringLiteral("/Firma.") + suffix);
        // Exactly one file remains: for the png row the old Firma.svg is gone and Firma.png
        // replaced.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Firma." + suffix});
        // FileLocations on the same home finds the installed logo, so both agree on the logos
        // folder.
        QCOMPARE(FileLocations(dir.path()).logoFile(), logo.current());
        logo.remove();
        QVERIFY(logo.current().isEmpty());
    }

    // Each row names a change and the ini key it should set. "<missing>" is the read default,
    // meaning nothing was written, and <ir> and <db> are replaced by this run's paths.
    void apply_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");
        // Booleans are written as "0" for false and "-1" for true.
        QTest::newRow("slow graphics") << "slow" << "frmMain" << "GrafikmodusSchnell" << "0";
        QTest::newRow("delete after sync") << "delete" << "frmMain" << "DeleteSyncedPruef"
                                           << "-1";
        // A fixed port turns automatic choice off and stores the number, as the next row checks.
        QTest::newRow("fixed port") << "port3" << "frmMain" << "AutoCommPort" << "0";
        QTest::newRow("fixed port number") << "port3" << "frmMain" << "CommPort" << "3";
        // A refused choice writes nothing at all, not even the choices handled before it.
        QTest::newRow("vanished port refused") << "port2" << "frmMain" << "CommPort"
                                               << "<missing>";
        // Settings start with COM1, and choosing no port is refused even though a port was set
        // before.
        QTest::newRow("no port chosen refused") << "port0" << "frmMain" << "GrafikmodusSchnell"
                                                << "<missing>";
        // The "broken" suffix starts the settings at port 0, so there is no earlier port to fall
        // back on.
        QTest::newRow("no port chosen, none before, refused") << "port0 broken" << "frmMain"
                                                               << "AutoCommPort" << "<missing>";
        // Time-outs are stored clamped the same way TimeOutText::parse does, for example 200
        // becomes 500.
        QTest::newRow("time-out 200") << "timeout200" << "frmMain" << "TimeOut" << "500";
        QTest::newRow("time-out 45000") << "timeout45000" << "frmMain" << "TimeOut" << "30000";
        QTest::newRow("time-out abc") << "timeoutabc" << "frmMain" << "TimeOut" << "3000";
        QTest::newRow("infrared folder") << "infrared" << "frmMain" << "InfrarotPath" << "<ir>";
        QTest::newRow("missing infrared folder refused") << "infraredMissing" << "frmMain"
                                                         << "InfrarotPath" << "<missing>";
        // Two 250-character components make a folder that exists yet whose path is too long to
        // store.
        QTest::newRow("infrared folder too long to store refused")
            << "infraredLong" << "frmMain" << "InfrarotPath" << "<missing>";
        QTest::newRow("archive in database folder") << "archive" << "Pfade" << "Archiv"
                                                     << "<db>";
        QTest::newRow("archive box cleared") << "noArchive" << "Pfade" << "Archiv" << "";
    }
    void apply()
    {
        QFETCH(QString, change);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, written);
        // The archive folder starts as home both in locations and in the ini file, so the archive
        // rows show a real change.
        QTemporaryDir home;
        FileLocations locations(home.path());
        locations.archiveFolder = home.path();
        OptionsFixture::createDatabase(locations.dbFile, QStringLiteral("old"));
        IniFile ini(locations.iniFile());
        ini.write(QStringLiteral("Pfade"), QStringLiteral("Archiv"), home.path());
        DatabaseSession session;
        openProgramDatabase(session, Database::BuildConnectionString(locations.dbFile));
        ScriptedQuestions questions;
        CompanyLogo logo(locations.logoFolder());
        // The port lister offers only COM1 and COM3, so port2 counts as gone and port3 is
        // accepted.
        OptionsApplier applier(session, locations, ini, logo, questions, [] {
            return QList<PortList::Port>{{1, QStringLiteral("COM1"), {}, true},
                                         {3, QStringLiteral("COM3"), {}, true}};
        });

        Settings settings = Settings::load(ini);
        settings.autoCommPort = false;
        settings.commPort = change.endsWith(QLatin1String("broken")) ? 0 : 1;
        OptionsChoices choices = OptionsChoices::from(settings, locations);
        const QString irFolder = home.filePath(QStringLiteral("ir"));
        QDir().mkpath(irFolder);
        if (change == QLatin1String("slow"))
            choices.grafikSchnell = false;
        if (change == QLatin1String("delete"))
            choices.pruefLoeschen = true;
        if (change.startsWith(QLatin1String("port")))
            choices.portNr = change.mid(4, 1).toShort();
        // For example "timeout45000" gives the text "45000".
        if (change.startsWith(QLatin1String("timeout")))
            choices.timeOutText = change.mid(7);
        if (change == QLatin1String("infrared"))
            choices.infrarotPath = irFolder;
        if (change == QLatin1String("infraredMissing"))
            choices.infrarotPath = home.filePath(QStringLiteral("nowhere"));
        if (change == QLatin1String("infraredLong")) {
            choices.infrarotPath = home.filePath(QString(250, u'a') + u'/' + QString(250, u'b'));
            QVERIFY(QDir().mkpath(choices.infrarotPath));
        }
        if (change == QLatin1String("noArchive"))
            choices.archiveInDbFolder = false;
        // Changing a choice handled before the refused one shows that refusal writes none of the
        // choices.
        if (change.startsWith(QLatin1String("port0")) || change == QLatin1String("infraredMissing"))
            choices.grafikSchnell = false; // handled before the refused choice, yet not written
        // Copies taken to prove that a refused apply restores the settings and the user's entries.
        const Settings before = settings;
        const OptionsChoices entered = choices;
        const QString iniBefore = readAll(ini.path());

        // These rows must give an empty outcome and exactly one message.
        const bool refused = change.startsWith(QLatin1String("port0"))
                             || change == QLatin1String("port2")
                             || change == QLatin1String("infraredMissing")
                             || change == QLatin1String("infraredLong");
        const auto outcome = applier.apply(choices, settings);
        QCOMPARE(outcome.has_value(), !refused);
        // QString::replace edits in place and returns the string, so the chained calls all change
        // written.
        written.replace(QStringLiteral("<ir>"), irFolder)
            .replace(QStringLiteral("<db>"), locations.dbFolder)
            .replace(QStringLiteral("<home>"), home.path());
        QCOMPARE(ini.read(section, key, QStringLiteral("<missing>")), written);
        QCOMPARE(questions.informed.size(), refused ? 1 : 0);
        if (refused) {
            // Nothing applied: the file, the settings and the user's entries as they were.
            QCOMPARE(readAll(ini.path()), iniBefore);
            QCOMPARE(settings.grafikmodusSchnell, before.grafikmodusSchnell);
            QCOMPARE(settings.commPort, before.commPort);
            QCOMPARE(settings.infrarotPath, before.infrarotPath);
            QCOMPARE(choices.infrarotPath, entered.infrarotPath);
            QCOMPARE(choices.portNr, entered.portNr);
            QCOMPARE(choices.grafikSchnell, entered.grafikSchnell);
            QCOMPARE(locations.archiveFolder, home.path());
            if (change.startsWith(QLatin1String("port0")))
                QCOMPARE(questions.informed.first(), resString(TextId::ChoosePortOrAutomatic));
            if (change == QLatin1String("port2"))
                QCOMPARE(questions.informed.first(), resString(TextId::ErrorPortGone).arg(2));
            return;
        }
        // None of these rows touches the database folder, so the path change reports NotChanged.
        QCOMPARE(int(*outcome), int(DatabasePathChange::Outcome::NotChanged));
        // Every key of the settings is written, and reads back as what the program now uses.
        const Settings reread = Settings::load(ini);
        QCOMPARE(reread.grafikmodusSchnell, settings.grafikmodusSchnell);
        QCOMPARE(reread.deleteSyncedPruef, settings.deleteSyncedPruef);
        QCOMPARE(reread.autoCommPort, settings.autoCommPort);
        QCOMPARE(reread.commPort, settings.commPort);
        QCOMPARE(reread.timeOut, settings.timeOut);
        QCOMPARE(reread.infrarotPath, settings.infrarotPath);
        // The entry text is rewritten to the stored value, for example "abc" becomes "3000".
        QCOMPARE(choices.timeOutText, QString::number(settings.timeOut));
        QCOMPARE(locations.archiveFolder,
                 change == QLatin1String("noArchive") ? QString() : locations.dbFolder);
        // Choosing the database folder for the archive creates an Archiv folder under home.
        if (change == QLatin1String("archive"))
            QVERIFY(QFileInfo(home.filePath(QStringLiteral("Archiv"))).isDir());
        // An accepted apply asks nothing and reports no failure.
        QVERIFY(questions.failures.isEmpty());
        QVERIFY(questions.asked.isEmpty());
    }

    void databaseChangeNeedsOtherWindowsClosed()
    {
        QTemporaryDir home;
        FileLocations locations(home.path());
        OptionsFixture::createDatabase(locations.dbFile, QStringLiteral("old"));
        const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        IniFile ini(locations.iniFile());
        DatabaseSession session;
        openProgramDatabase(session, Database::BuildConnectionString(locations.dbFile));
        ScriptedQuestions questions;
        // Other windows block the change, while the scripted answer would agree if a question were
        // asked.
        questions.mayChangeDatabase = false;
        questions.answers = {true};
        CompanyLogo logo(locations.logoFolder());
        OptionsApplier applier(session, locations, ini, logo, questions, {});
        Settings settings;
        OptionsChoices choices = OptionsChoices::from(settings, locations);
        choices.dbFolderText = elsewhere;
        applier.apply(choices, settings);
        // The change is refused before any question, and the entry reverts to the current database
        // folder.
        QVERIFY(questions.asked.isEmpty());
        QCOMPARE(choices.dbFolderText, home.path());
        // No database was copied to the requested folder.
        QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/Lumetra4Desktop.db")));
    }
};

// Provides main with a core application, so the tests run without a display.
QTEST_GUILESS_MAIN(OptionsLogicTest)
#include "OptionsLogicTest.moc"
