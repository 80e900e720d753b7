/*
 * Drives the options dialog as a user would: it finds controls by object name, clicks and types,
 * then reads what was applied. The results are read from the settings file, the main window's
 * settings, FileLocations and the database session. Each test builds an OptionsWorld: settings, a
 * database file marked "old" with a session open on it, and a main window. Recording message
 * boxes, scripted file dialogs and a capturing presenter, created in the test, collect the texts
 * shown and supply answers. Covered are the port list, Apply, OK and Cancel, the logo, the
 * database folder, and switching between a file and a database server.
 */
#include "OptionsFixture.h"

#include "app/MainWindow.h"
#include "bus/ports/BusPortFile.h"
#include "bus/ports/DeviceTreeBuilder.h"
#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "database/ServerCheck.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "database/ProgramDatabase.h"
#include "text/StringTable.h"
#include "options/OptionsDialog.h"
#include "support/CapturingPresenter.h"
#include "support/ClosedPort.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SerialAdapters.h"
#include "support/TestServer.h"
#include "support/WindowTestSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <unistd.h>
#include <QTest>

// One program's worth of settings, database and main window around the dialog.
struct OptionsWorld : WindowTestSetup
{
    // Creates the database marked "old" at the program's file and opens the session on it.
    // onTheOldFile can then tell afterwards whether the session was ever moved.
    explicit OptionsWorld(const Settings &settings = {})
        : WindowTestSetup(settings)
    {
        OptionsFixture::createDatabase(locations.dbFile, QStringLiteral("old"));
        openProgramDatabase(session, Database::BuildConnectionString(locations.dbFile));
    }
    // The dialog offering COM1 and COM3, or the ports found on the device tree when asked.
    std::unique_ptr<OptionsDialog> open(bool machinePorts = false)
    {
        // Without the list function the dialog searches the machine for ports; the tests steer
        // that search through environment variables.
        if (machinePorts)
            return std::make_unique<OptionsDialog>(main, locations, ini, session);
        // The fixed list keeps port tests independent of the machine: it offers ports 1 and 3
        // only, so 2 and 4 are never on it.
        return std::make_unique<OptionsDialog>(main, locations, ini, session, [] {
            return QList<PortList::Port>{
                {1, QStringLiteral("COM1 \u2014 Built-in serial port (/dev/ttyS0)"), {}, true},
                {3, QStringLiteral("COM3 \u2014 FTDI FT232R USB UART (A50285BI)"), {}, true}};
        });
    }
    QString key(const char *section, const char *name)
    {
        return ini.read(QLatin1String(section), QLatin1String(name), QStringLiteral("<none>"));
    }
    // The raw bytes, or empty when the file cannot be read. Tests compare them before and after,
    // and search them for a password.
    QByteArray iniContent() const
    {
        QFile file(ini.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // True only when no server is named in FileLocations or in the settings, the customer
    // recordset is open, and the session's file is the program's database file carrying the "old"
    // marker.
    bool onTheOldFile()
    {
        return !locations.server && !ServerAddress::read(ini) && session.rsKunden
               && QFileInfo(session.dbConnection.filePath()).canonicalFilePath()
                      == QFileInfo(locations.dbFile).canonicalFilePath()
               && OptionsFixture::markerOf(session.dbConnection) == QLatin1String("old");
    }

    DatabaseSession session;
};

// A control that cannot be found stops the whole run with qFatal instead of handing back null.
// Names are read as UTF-8 because some contain umlauts.
template<typename T>
T *control(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromUtf8(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// A real mouse click, so a disabled button does not react, just as for a user.
void click(QWidget *dialog, const char *button)
{
    QTest::mouseClick(control<QPushButton>(dialog, button), Qt::LeftButton);
}

// Selecting everything first makes the keystrokes replace the text, and the key events raise the
// same signals that typing by hand would.
void type(QWidget *dialog, const char *field, const QString &text)
{
    auto *edit = control<QLineEdit>(dialog, field);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A server address on the loopback host. When no password is given, the password stays empty.
ServerAddress loopbackServer(int port, const QString &password = {})
{
    ServerAddress server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = port;
    server.database = QStringLiteral("lumetra4");
    server.user = QStringLiteral("pruefer");
    server.password = password;
    return server;
}

// Chooses the database server on the database tab and fills in its fields.
void chooseServer(QWidget *dialog, const ServerAddress &server)
{
    // Index 5 is the database tab. The radio button is clicked rather than set, so the dialog
    // reacts as it would to a user.
    control<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(5);
    control<QRadioButton>(dialog, "optDatabaseServer")->click();
    type(dialog, "txtServerHost", server.host);
    type(dialog, "txtServerPort", QString::number(server.port));
    type(dialog, "txtServerDatabase", server.database);
    type(dialog, "txtServerUser", server.user);
    type(dialog, "txtServerPassword", server.password);
}

class OptionsDialogTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_passwords;
    // The password file handed to the PostgreSQL client library through PGPASSFILE. It lives in a
    // temporary folder owned by this test object.
    QString passwordFile() const { return m_passwords.filePath(QStringLiteral("pgpass")); }

private slots:
    void initTestCase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        // Never the password file of the user running the tests.
        qputenv("PGPASSFILE", QFile::encodeName(passwordFile()));
    }

    // Port 3 is the second entry of the fixed list, so index 1 is selected. The list is disabled
    // while automatic search is on, and Apply stays disabled until something changes.
    void opensWithTheSettings()
    {
        Settings settings;
        settings.commPort = 3;
        OptionsWorld world(settings);
        auto dialog = world.open();
        QCOMPARE(dialog->objectName(), QStringLiteral("frmOptions"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Optionen"));
        QCOMPARE(control<QTabWidget>(dialog.get(), "SSTab1")->count(), 6);
        auto *ports = control<QComboBox>(dialog.get(), "cbbPort");
        QCOMPARE(ports->count(), 2);
        QCOMPARE(ports->itemData(0).toInt(), 1);
        QCOMPARE(ports->itemData(1).toInt(), 3);
        QCOMPARE(ports->itemText(1), QStringLiteral("COM3 \u2014 FTDI FT232R USB UART (A50285BI)"));
        QCOMPARE(ports->currentIndex(), 1);
        QVERIFY(!ports->isEnabled()); // automatic port search is on
        QVERIFY(control<QRadioButton>(dialog.get(), "OptGrafikmodus0")->isChecked());
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtTimeOut")->text(), QStringLiteral("3000"));
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtDATABASE")->text(),
                 world.locations.dbFolder);
        QVERIFY(!control<QCheckBox>(dialog.get(), "CheckArchivLocation")->isChecked());
        QVERIFY(control<QPushButton>(dialog.get(), "cmdSystemsteuerung")->isHidden());
        QVERIFY(!control<QPushButton>(dialog.get(), "cmdÜbernehmen")->isEnabled());
        QVERIFY(!control<QLabel>(dialog.get(), "lblLogo")->isHidden());
    }

    // Port 4 is not offered, so no entry is selected; with automatic search off, the list is
    // enabled for a choice.
    void portNotAvailableIsNotSelected()
    {
        Settings settings;
        settings.autoCommPort = false;
        settings.commPort = 4;
        OptionsWorld world(settings);
        auto dialog = world.open();
        auto *ports = control<QComboBox>(dialog.get(), "cbbPort");
        QCOMPARE(ports->currentIndex(), -1);
        QVERIFY(ports->isEnabled());
    }

    // The port tab on a machine with two adapters, one of them not usable by this user, and a
    // built-in port without a UART; the list follows the adapters as they come and go.
    void portListFollowsTheAdapters()
    {
        QTemporaryDir machine;
        DeviceTreeBuilder tree(machine.filePath(QStringLiteral("root")));
        const DeviceTreeBuilder::UsbAdapter &ftdi = SerialAdapters::ftdi;
        const DeviceTreeBuilder::UsbAdapter other{
            QStringLiteral("ttyUSB1"), QStringLiteral("067b"), QStringLiteral("2303"),
            QStringLiteral("Prolific"), QStringLiteral("USB-Serial Controller"),
            QStringLiteral("P1"), QStringLiteral("pl2303"), QStringLiteral("1-3")};
        tree.plug(ftdi);
        tree.plug(other);
        // Nobody but root may open it.
        tree.setAccess(other.tty, QStringLiteral("uucp"), 10, 0000);
        tree.addBuiltIn(QStringLiteral("ttyS0"), false);
        // Both variables are set before the dialog is built. One points the port search at the
        // fake tree, the other names the bus configuration file that the applied port choice is
        // written to.
        qputenv("LUMETRA4_DEVICE_ROOT", QFile::encodeName(machine.filePath("root")));
        qputenv("VLM_BUS_CONFIG", QFile::encodeName(machine.filePath("vlm_bus.ini")));
        Settings settings;
        settings.autoCommPort = true;
        OptionsWorld world(settings);
        auto dialog = world.open(true);
        auto *ports = control<QComboBox>(dialog.get(), "cbbPort");
        // The two adapters come first as COM1 and COM2. The built-in port comes last, with no port
        // number (data 0) and the no-device text.
        QCOMPARE(ports->count(), 3);
        QCOMPARE(ports->itemText(0), QStringLiteral("COM1 \u2014 FTDI FT232R USB UART (A50285BI)"));
        QVERIFY(ports->itemText(1).startsWith(
            QStringLiteral("COM2 \u2014 Prolific USB-Serial Controller (P1)")));
        QVERIFY(ports->itemText(2).endsWith(resString(TextId::PortNoDevice)));
        QVERIFY(!ports->itemData(2).toInt());
        auto *advice = control<QLabel>(dialog.get(), "lblPortAdvice");
        // Root may open the locked adapter anyway, so the advice naming its device file is only
        // expected for other users.
        if (::getuid() != 0) {
            QVERIFY(!advice->isHidden());
            QVERIFY(advice->text().contains(machine.filePath("root/dev/ttyUSB1")));
        }
        // The adapter is pulled: after a refresh it is listed as absent, still on COM1.
        tree.unplug(ftdi);
        click(dialog.get(), "cmdRefresh");
        QCOMPARE(ports->itemText(0), QStringLiteral("COM1 \u2014 FTDI FT232R USB UART (A50285BI)")
                                         + QStringLiteral(" \u2014 ")
                                         + resString(TextId::PortNotPluggedIn));
        // Unticking the automatic search and applying without choosing is refused: nothing
        // is written, and the box stays unticked for a port to be chosen.
        RecordingMessageBoxes boxes;
        control<QCheckBox>(dialog.get(), "CheckAutoCommPort")->click();
        // Unticking automatic search selects no port by itself.
        QCOMPARE(ports->currentIndex(), -1);
        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::ChoosePortOrAutomatic)});
        QCOMPARE(world.key("frmMain", "AutoCommPort"), QStringLiteral("<none>"));
        QVERIFY(!control<QCheckBox>(dialog.get(), "CheckAutoCommPort")->isChecked());
        // The absent adapter can be chosen: it will be back on COM1.
        ports->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // test emits it to act as one.
        emit ports->activated(0);
        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(world.key("frmMain", "AutoCommPort"), QStringLiteral("0"));
        QCOMPARE(world.key("frmMain", "CommPort"), QStringLiteral("1"));
        // The bus configuration ties COM1 to the adapter's stable by-id path, which stays the same
        // while the adapter is unplugged.
        QCOMPARE(BusPortFile(machine.filePath("vlm_bus.ini")).value("Ports", "COM1"),
                 machine.filePath("root/dev/serial/by-id/")
                     + DeviceTreeBuilder::stableName(ftdi));
        // Unset so that later tests are not pointed at a temporary tree that is about to be
        // removed.
        qunsetenv("LUMETRA4_DEVICE_ROOT");
        qunsetenv("VLM_BUS_CONFIG");
    }

    // Typed time-outs and what gets stored: 200 is raised to 500, 45000 is lowered to 30000, text
    // that is no number becomes 3000, and 1500 is kept.
    void applies_data()
    {
        QTest::addColumn<QString>("timeOut");
        QTest::addColumn<QString>("stored");
        QTest::newRow("200") << "200" << "500";
        QTest::newRow("45000") << "45000" << "30000";
        QTest::newRow("abc") << "abc" << "3000";
        QTest::newRow("1500") << "1500" << "1500";
    }
    void applies()
    {
        QFETCH(QString, timeOut);
        QFETCH(QString, stored);
        OptionsWorld world;
        // With the archive folder equal to the database folder, the archive box starts ticked.
        // Unticking it below clears the archive folder.
        world.locations.archiveFolder = world.locations.dbFolder;
        auto dialog = world.open();
        QVERIFY(control<QCheckBox>(dialog.get(), "CheckArchivLocation")->isChecked());
        control<QRadioButton>(dialog.get(), "OptGrafikmodus1")->click();
        control<QCheckBox>(dialog.get(), "CheckPruefLoeschen")->click();
        control<QCheckBox>(dialog.get(), "CheckAutoCommPort")->click();
        auto *ports = control<QComboBox>(dialog.get(), "cbbPort");
        QVERIFY(ports->isEnabled());
        // Index 1 of the fixed list is port 3.
        ports->setCurrentIndex(1);
        emit ports->activated(1);
        type(dialog.get(), "txtTimeOut", timeOut);
        control<QCheckBox>(dialog.get(), "CheckArchivLocation")->click();
        QVERIFY(control<QPushButton>(dialog.get(), "cmdÜbernehmen")->isEnabled());

        click(dialog.get(), "cmdÜbernehmen");
        // Applying disables Apply again, and the field shows the stored time-out instead of the
        // typed one.
        QVERIFY(!control<QPushButton>(dialog.get(), "cmdÜbernehmen")->isEnabled());
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtTimeOut")->text(), stored);
        QCOMPARE(world.key("frmMain", "TimeOut"), stored);
        QCOMPARE(world.key("frmMain", "GrafikmodusSchnell"), QStringLiteral("0"));
        // True settings are stored as -1, false ones as 0.
        QCOMPARE(world.key("frmMain", "DeleteSyncedPruef"), QStringLiteral("-1"));
        QCOMPARE(world.key("frmMain", "AutoCommPort"), QStringLiteral("0"));
        QCOMPARE(world.key("frmMain", "CommPort"), QStringLiteral("3"));
        QCOMPARE(world.key("Pfade", "Archiv"), QString());
        QCOMPARE(world.locations.archiveFolder, QString());
        // The main window's settings take the same values as the file.
        const Settings &now = world.main.settings();
        QCOMPARE(int(now.timeOut), stored.toInt());
        QVERIFY(!now.grafikmodusSchnell);
        QVERIFY(now.deleteSyncedPruef);
        QCOMPARE(int(now.commPort), 3);
    }

    // A refused choice applies nothing, not even the choices before it: the settings file and
    // the program's settings stay as they were, the typed text stays in its field to be
    // corrected, and OK leaves the dialog open.
    void refusedApplyChangesNothing_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("infrared folder missing") << "infrared";
        QTest::newRow("fixed port without a port") << "port";
    }
    void refusedApplyChangesNothing()
    {
        QFETCH(QString, refusal);
        Settings settings;
        settings.commPort = 2; // not offered: a fixed port would have none chosen
        OptionsWorld world(settings);
        RecordingMessageBoxes boxes;
        auto dialog = world.open();
        // The file's bytes before any change, compared after each refused attempt.
        const QByteArray iniBefore = world.iniContent();
        // These earlier choices must not be applied either.
        control<QRadioButton>(dialog.get(), "OptGrafikmodus1")->click();
        control<QCheckBox>(dialog.get(), "CheckArchivLocation")->click();
        const QString missing = world.home.filePath(QStringLiteral("kein-ordner"));
        if (refusal == QLatin1String("infrared")) {
            type(dialog.get(), "txtIRDA", missing);
        } else {
            control<QCheckBox>(dialog.get(), "CheckAutoCommPort")->click();
            QCOMPARE(control<QComboBox>(dialog.get(), "cbbPort")->currentIndex(), -1);
        }
        // Apply and then OK are each refused. The file keeps its bytes, fast graphics mode stays
        // on, Apply stays enabled, and the dialog's result is still 0, so it is still open.
        for (const char *button : {"cmdÜbernehmen", "cmdOK"}) {
            click(dialog.get(), button);
            QCOMPARE(world.iniContent(), iniBefore);
            QVERIFY(world.main.settings().grafikmodusSchnell);
            QVERIFY(control<QPushButton>(dialog.get(), "cmdÜbernehmen")->isEnabled());
            QCOMPARE(dialog->result(), 0);
        }
        // One message for each of the two refused clicks.
        QCOMPARE(boxes.texts().size(), 2);
        if (refusal == QLatin1String("infrared"))
            QCOMPARE(control<QLineEdit>(dialog.get(), "txtIRDA")->text(), missing);
        QVERIFY(!control<QRadioButton>(dialog.get(), "OptGrafikmodus0")->isChecked());
    }

    void cancelKeepsEverything()
    {
        OptionsWorld world;
        world.locations.archiveFolder = world.locations.dbFolder;
        ScriptedFileDialogs files;
        // The file dialog will answer with a PNG written for the test.
        files.answers << OptionsFixture::writePng(world.home.filePath(QStringLiteral("l.png")));
        auto dialog = world.open();
        type(dialog.get(), "txtTimeOut", QStringLiteral("900"));
        control<QCheckBox>(dialog.get(), "CheckArchivLocation")->click();
        click(dialog.get(), "cmdLogoÄndern");
        // Cancel drops the typed time-out, the archive change and the chosen logo. None of them
        // reaches the file, the settings, FileLocations or the logo folder.
        click(dialog.get(), "cmdCancel");
        QCOMPARE(world.key("frmMain", "TimeOut"), QStringLiteral("<none>"));
        QCOMPARE(world.main.settings().timeOut, qint16(3000));
        QCOMPARE(world.locations.archiveFolder, world.locations.dbFolder);
        QVERIFY(QDir(world.locations.logoFolder()).entryList(QDir::Files).isEmpty());
    }

    void okAppliesPendingChanges()
    {
        OptionsWorld world;
        auto dialog = world.open();
        type(dialog.get(), "txtTimeOut", QStringLiteral("4000"));
        click(dialog.get(), "cmdOK");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(world.key("frmMain", "TimeOut"), QStringLiteral("4000"));
    }

    void logoChosenShownAndDeleted()
    {
        OptionsWorld world;
        CapturingPresenter errors;
        ScriptedFileDialogs files;
        // A text file with a picture's extension is answered first and refused. The file dialog is
        // then shown again and answered with a real PNG.
        const QString notPicture = world.home.filePath(QStringLiteral("notes.png"));
        QFile text(notPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture");
        text.close();
        files.answers << notPicture
                      << OptionsFixture::writePng(world.home.filePath(QStringLiteral("wide.png")));
        auto dialog = world.open();
        click(dialog.get(), "cmdLogoÄndern");
        QCOMPARE(errors.messages.size(), 1); // the text file is refused, the dialog shown again
        QVERIFY(
            errors.messages.first().contains(resString(TextId::ErrorNotAPicture).arg(notPicture)));
        QCOMPARE(files.titles.size(), 2);
        auto *picture = control<QLabel>(dialog.get(), "picLogo");
        QVERIFY(!picture->isHidden());
        QVERIFY(control<QLabel>(dialog.get(), "lblLogo")->isHidden());
        // Wider than high: the full width of the box, half its height.
        QCOMPARE(picture->pixmap().width(), picture->width());
        QCOMPARE(picture->pixmap().height(), picture->width() / 2);
        QVERIFY(world.locations.logoFile().isEmpty()); // not in use before it is applied

        // Applying copies the logo into the logo folder under a fixed name.
        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(world.locations.logoFile(), world.locations.logoFolder() + "/Firma.png");
        // Deleting only clears the preview; the file in use stays until the next apply.
        click(dialog.get(), "cmdLogoLöschen");
        QVERIFY(!control<QLabel>(dialog.get(), "lblLogo")->isHidden());
        QVERIFY(!world.locations.logoFile().isEmpty());
        click(dialog.get(), "cmdÜbernehmen");
        QVERIFY(world.locations.logoFile().isEmpty());
    }

    void changesTheDatabaseFolder()
    {
        OptionsWorld world;
        RecordingMessageBoxes boxes;
        // Yes to the question whether to change the database path.
        boxes.answers << true;
        ScriptedFileDialogs files;
        const QString elsewhere = world.home.filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        files.answers << elsewhere;
        auto dialog = world.open();
        click(dialog.get(), "cmdDATABASEChange");
        QCOMPARE(files.titles, QStringList{resString(TextId::OptionsChooseInfraredFolder)});
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtDATABASE")->text(), elsewhere);
        // Applying asks once, moves the database and informs the user. The settings, FileLocations
        // and the session all follow the new folder, and the session's database is the
        // carried-over one marked "old".
        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(boxes.questions.size(), 1);
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::DatabasePathChanged)});
        QCOMPARE(world.locations.dbFolder, elsewhere);
        QCOMPARE(world.key("Pfade", "Datenbank"), elsewhere);
        QCOMPARE(OptionsFixture::markerOf(world.session.dbConnection), QStringLiteral("old"));
        QCOMPARE(QFileInfo(world.session.dbConnection.filePath()).canonicalFilePath(),
                 QFileInfo(elsewhere + QStringLiteral("/Lumetra4Desktop.db")).canonicalFilePath());
    }

    void refusedFolderRestoresTheText()
    {
        OptionsWorld world;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        auto dialog = world.open();
        const QString missing = world.home.filePath(QStringLiteral("missing"));
        // A folder that does not exist is refused with an error and no question. The field goes
        // back to the folder in use, which stays the home folder.
        type(dialog.get(), "txtDATABASE", missing);
        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtDATABASE")->text(),
                 world.locations.dbFolder);
        QCOMPARE(world.locations.dbFolder, world.home.path());
        QVERIFY(boxes.questions.isEmpty());
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY(
            errors.messages.first().contains(resString(TextId::ErrorFolderMissing).arg(missing)));
    }

    // The user tries a server that does not answer, and applies it all the same.
    void unreachableServerIsNamedAndNotTaken()
    {
        OptionsWorld world;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        const int port = closedLoopbackPort();
        // The expected message names the server by host and port.
        const QString unreachable = resString(TextId::ErrorServerUnreachable)
                                        .arg(QStringLiteral("127.0.0.1:%1").arg(port));
        auto dialog = world.open();
        QVERIFY(control<QRadioButton>(dialog.get(), "optDatabaseFile")->isChecked());
        QVERIFY(!control<QLineEdit>(dialog.get(), "txtServerHost")->isEnabled());
        chooseServer(dialog.get(), loopbackServer(port, QStringLiteral("Geheim")));
        QVERIFY(!control<QLineEdit>(dialog.get(), "txtDATABASE")->isEnabled());
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtServerPassword")->echoMode(),
                 QLineEdit::Password);

        // The connection test writes its answer into the label and shows no box or error.
        click(dialog.get(), "cmdTestConnection");
        auto *result = control<QLabel>(dialog.get(), "lblConnectionResult");
        QCOMPARE(result->text(), unreachable);
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(errors.messages.isEmpty());
        // The answer was about the server as it was typed.
        type(dialog.get(), "txtServerUser", QStringLiteral("chef"));
        // Editing the user field clears the answer.
        QVERIFY(result->text().isEmpty());

        // Applying the unreachable server is refused with one error, and the session stays on the
        // old file. The password is written neither to the settings nor to a password file. The
        // dialog returns to the file choice with the password cleared and nothing left to apply.
        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY(errors.messages.first().contains(unreachable));
        QVERIFY(world.onTheOldFile());
        QVERIFY(!world.iniContent().contains("Geheim"));
        QVERIFY(!QFile::exists(passwordFile()));
        // The dialog shows the file in use again.
        QVERIFY(control<QRadioButton>(dialog.get(), "optDatabaseFile")->isChecked());
        QVERIFY(control<QLineEdit>(dialog.get(), "txtDATABASE")->isEnabled());
        QVERIFY(control<QLineEdit>(dialog.get(), "txtServerPassword")->text().isEmpty());
        QVERIFY(!control<QPushButton>(dialog.get(), "cmdÜbernehmen")->isEnabled());
    }

    // Without a password the settings choose the server before it is opened, and the file
    // again when it cannot be.
    void serverThatCannotBeOpenedLeavesTheSettingsOnTheFile()
    {
        OptionsWorld world;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        const int port = closedLoopbackPort();
        auto dialog = world.open();
        chooseServer(dialog.get(), loopbackServer(port));
        click(dialog.get(), "cmdOK");
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY(errors.messages.first().contains(QStringLiteral("127.0.0.1:%1").arg(port)));
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(world.onTheOldFile());
        // After the failed open, the settings mark the server inactive again; the error names host
        // and port.
        QCOMPARE(world.key("Datenbankserver", "Aktiv"), QStringLiteral("0"));
    }

    void serverFieldsAreCheckedOnApply()
    {
        OptionsWorld world;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        auto dialog = world.open();
        ServerAddress noHost = loopbackServer(5432, QStringLiteral("Geheim"));
        noHost.host.clear();
        chooseServer(dialog.get(), noHost);
        // An empty host is refused by a message box rather than by the presenter, and the typed
        // password is not stored.
        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(boxes.texts(), QStringList{resString(TextId::ErrorServerHostMissing)});
        QVERIFY(errors.messages.isEmpty());
        QVERIFY(world.onTheOldFile());
        QVERIFY(!world.iniContent().contains("Geheim"));
        QVERIFY(control<QRadioButton>(dialog.get(), "optDatabaseFile")->isChecked());
    }

    // The program is on a server that has gone down; the user goes back to the file.
    void backToTheFileFromTheServerInUse()
    {
        OptionsWorld world;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        // The settings and FileLocations name a server where nothing listens, and the session is
        // closed, as after the server went down.
        const ServerAddress server = loopbackServer(closedLoopbackPort());
        QVERIFY(ServerAddress::write(world.ini, server));
        world.locations.server = server;
        world.session.close();
        auto dialog = world.open();
        QVERIFY(control<QRadioButton>(dialog.get(), "optDatabaseServer")->isChecked());
        QVERIFY(!control<QLineEdit>(dialog.get(), "txtDATABASE")->isEnabled());
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtServerHost")->text(), server.host);
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtServerPort")->text(),
                 QString::number(server.port));
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtServerDatabase")->text(), server.database);
        QCOMPARE(control<QLineEdit>(dialog.get(), "txtServerUser")->text(), server.user);
        // The password field stays empty even for the server in use.
        QVERIFY(control<QLineEdit>(dialog.get(), "txtServerPassword")->text().isEmpty());

        control<QRadioButton>(dialog.get(), "optDatabaseFile")->click();
        // Choosing the file and applying tells the user the file's path and reopens the old
        // database.
        click(dialog.get(), "cmdÜbernehmen");
        QVERIFY(errors.messages.isEmpty());
        QCOMPARE(boxes.texts(),
                 QStringList{resString(TextId::DatabaseFileChosen).arg(world.locations.dbFile)});
        QVERIFY(world.onTheOldFile());
        QVERIFY(control<QRadioButton>(dialog.get(), "optDatabaseFile")->isChecked());
    }

    // The user moves the program onto a fresh database of a server, with a password, and back.
    void switchesToAServerAndBack()
    {
        // Runs only when the test server is wanted; it supplies a fresh database.
        if (!TestServer::wanted())
            QSKIP("needs the test server: OptionsDialogTest.server");
        ServerAddress server = TestServer::freshDatabase();
        server.password = QStringLiteral("Geheim");
        OptionsWorld world;
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        auto dialog = world.open();
        chooseServer(dialog.get(), server);
        // The answer names the server version reported by ServerCheck and the password file the
        // password was stored in.
        click(dialog.get(), "cmdTestConnection");
        QCOMPARE(
            control<QLabel>(dialog.get(), "lblConnectionResult")->text(),
            resString(TextId::ServerConnectionWorks).arg(ServerCheck::run(server).serverVersion())
                + u'\n' + resString(TextId::ServerPasswordStored).arg(passwordFile()));

        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(errors.messages, QStringList());
        const QString hostAndPort = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
        QCOMPARE(
            boxes.texts(),
            QStringList{resString(TextId::DatabaseServerChosen).arg(server.database, hostAndPort)});
        // The stored address has no password, both in the settings and in FileLocations.
        ServerAddress stored = server;
        stored.password.clear();
        QCOMPARE(ServerAddress::read(world.ini), std::optional<ServerAddress>(stored));
        QCOMPARE(world.locations.server, std::optional<ServerAddress>(stored));
        QVERIFY(!world.iniContent().contains("Geheim"));
        QFile passwords(passwordFile());
        QVERIFY(passwords.open(QIODevice::ReadOnly));
        // The password sits only in the password file, as one line of
        // host:port:database:user:password in the form the PostgreSQL client library reads.
        QCOMPARE(passwords.readAll(), (hostAndPort + u':' + server.database + u':' + server.user
                                       + QStringLiteral(":Geheim\n"))
                                          .toUtf8());
        QCOMPARE(OptionsFixture::customerSeenOnServer(world.session, server, QStringLiteral("S-1")),
                 1);
        QVERIFY(control<QRadioButton>(dialog.get(), "optDatabaseServer")->isChecked());
        QVERIFY(control<QLineEdit>(dialog.get(), "txtServerPassword")->text().isEmpty());

        // Back to the file: the last message names the file, and the session is on the old
        // database again.
        control<QRadioButton>(dialog.get(), "optDatabaseFile")->click();
        click(dialog.get(), "cmdÜbernehmen");
        QCOMPARE(errors.messages, QStringList());
        QCOMPARE(boxes.texts().last(),
                 resString(TextId::DatabaseFileChosen).arg(world.locations.dbFile));
        QVERIFY(world.onTheOldFile());
    }

    void screenshot()
    {
        // Only runs when a path for the picture is given.
        const QString path = qEnvironmentVariable("LUMETRA4_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("set LUMETRA4_SCREENSHOT to write the picture");
        // A machine with a built-in port, an adapter plugged in and one used before.
        QTemporaryDir machine;
        DeviceTreeBuilder tree(machine.filePath(QStringLiteral("root")));
        tree.addBuiltIn(QStringLiteral("ttyS0"), true);
        tree.plug(SerialAdapters::ftdi);
        qputenv("LUMETRA4_DEVICE_ROOT", QFile::encodeName(machine.filePath("root")));
        qputenv("VLM_BUS_CONFIG", QFile::encodeName(machine.filePath("vlm_bus.ini")));
        Settings settings;
        settings.autoCommPort = false;
        settings.commPort = 2;
        OptionsWorld world(settings);
        auto dialog = world.open(true);
        // The port list has already been filled from the fake tree, so the variables are unset at
        // once.
        qunsetenv("LUMETRA4_DEVICE_ROOT");
        qunsetenv("VLM_BUS_CONFIG");
        control<QTabWidget>(dialog.get(), "SSTab1")->setCurrentIndex(4);
        // The width comes from the size hint and the height is fixed at 320 pixels. grab() renders
        // the shown dialog into the picture that is saved to the given path.
        dialog->resize(dialog->sizeHint().width(), 320);
        dialog->show();
        QVERIFY(dialog->grab().save(path));
    }
};

// QTEST_MAIN creates a full application, which the dialog's widgets need.
QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
