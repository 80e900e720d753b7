/*
 * Starts the program and ties its pieces together: Main runs the startup steps in a fixed order
 * and stops at the first failure, reporting it. The steps are: make and lock the home folder, read
 * the ini paths, make sure a database file exists, build the main window behind a splash, then
 * open, check and upgrade the database. Only after that are the child window factories and menu
 * commands registered on the main window. From then on a second start can call this one to the
 * front. Each factory and command captures the shared session, ini and locations. The destructor
 * tears these down in reverse.
 */
#include "app/Program.h"

#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "app/MainWindow.h"
#include "settings/RunningProgramCall.h"
#include "app/SplashScreen.h"
#include "widgets/BusyCursor.h"
#include "sync/ui/SynchronisationDialog.h"
#include "database/ColumnId.h"
#include "core/ErrorReport.h"
#include "database/ProgramDatabase.h"
#include "database/Schema.h"
#include "text/StringTable.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/import/ImportCommands.h"
#include "newtests/NewTestsWindow.h"
#include "newtests/TestEditDialog.h"
#include "options/OptionsDialog.h"
#include "statistics/StatisticsWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Used twice in Main: once before the main window is built and once after it is shown.
constexpr int splashMilliseconds = 500;

} // namespace

Program::Program(const QString &homeFolder)
    : m_locations(homeFolder)
    , m_homeLock(homeFolder)
    , m_databaseCommands(*this)
{}

// The call listener's callback uses the main window, so it goes first. Children from the factories
// hold references to the session, so the main window goes before the session closes.
Program::~Program()
{
    m_calls.reset();
    m_mainWindow.reset();
    m_session.close();
}

bool Program::Main()
{
    const int languageNo = StringTable::instance().languageNo();
    LoadColumnCaptions();

    // A home folder without settings has never been used: it gets an empty database.
    const bool firstStart = !QFileInfo::exists(m_locations.iniFile());
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // ends here.
    if (!QDir().mkpath(m_locations.homeFolder())) {
        ErrorReport::ShowError(
            {75, QStringLiteral("Main"),
             resString(TextId::ErrorDatabaseNotCreated)
                 .arg(m_locations.homeFolder(), resString(TextId::ErrorFolderNotCreated))});
        return false;
    }
    // A second program on the same home folder stops here, before it reads or writes the ini.
    if (!m_homeLock.tryLock()) {
        // The running window comes to the front. Only when no window answers (a command line
        // run holds the folder, say) is the user told where the program runs.
        if (!RunningProgramCall::ask(m_locations.homeFolder()))
            showInformation(nullptr, resString(TextId::ProgramAlreadyRunning)
                                         .arg(QDir::toNativeSeparators(m_locations.homeFolder())));
        return false;
    }
    FileDialogs::setStartFolder(m_locations.homeFolder());
    m_ini = std::make_unique<IniFile>(m_locations.iniFile());
    try {
        // Fills the database file, folder and server flag that ensureDatabaseFile and the later
        // steps rely on.
        m_locations.readPaths(*m_ini);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return false;
    }
    if (!ensureDatabaseFile(firstStart))
        return false;

    // Read before the splash: a damaged value's message would hide behind it.
    const Settings settings = Settings::load(*m_ini);
    SplashScreen splash(languageNo);
    splash.show();
    splash.holdOnTop(splashMilliseconds);
    m_mainWindow = std::make_unique<MainWindow>(*m_ini, m_locations, settings);
    m_mainWindow->show();
    splash.holdOnTop(splashMilliseconds);
    splash.close();

    // Short-circuits in this order, so a database held by another computer is never upgraded. The
    // window goes before the session for the reason given at the destructor.
    if (!openDatabase() || !refuseWhenOpenElsewhere() || !upgradeDatabase()) {
        m_mainWindow.reset();
        m_session.close();
        return false;
    }
    // Registered only once the database is open and current, because every factory and command
    // works on the session.
    registerWindows();
    // Created only after startup succeeded, so a second start during startup gets no answer and
    // shows its own message instead.
    m_calls = std::make_unique<RunningProgramCall>(m_locations.homeFolder(), [this] {
        // Clears only the minimized bit, so a maximized window comes back maximized.
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    });
    m_mainWindow->EnableMainMenus();
    m_mainWindow->setStartHintCheck([this] { return databaseWithoutTests(); });
    // The warning stays in the status bar and is also shown once as a message at start.
    updateBackupWarning();
    if (!m_mainWindow->backupWarning().isEmpty())
        showInformation(m_mainWindow.get(), m_mainWindow->backupWarning());
    return true;
}

// A read failure falls back to default settings with the default folder under the home folder.
Backup::Settings Program::backupSettings() const
{
    try {
        return Backup::Settings::read(m_locations, *m_ini);
    } catch (const RuntimeErrorException &) {
        // Unreadable settings were reported at start; the defaults still make a backup.
        Backup::Settings settings;
        settings.folder = Backup::defaultFolder(m_locations.homeFolder());
        return settings;
    }
}

void Program::updateBackupWarning()
{
    // The firm's administrator backs up a server's database.
    if (m_mainWindow)
        m_mainWindow->setBackupWarning(m_locations.server ? QString()
                                                          : Backup::warning(backupSettings()));
}

// Unlike Main, this skips the check for another computer holding the database.
bool Program::reopenDatabase()
{
    return openDatabase() && upgradeDatabase();
}

// Returns true for a server or an existing file. It makes an empty database only on a first start
// whose database folder is the home folder. Any other missing file ends the program.
bool Program::ensureDatabaseFile(bool firstStart)
{
    if (m_locations.server || QFileInfo::exists(m_locations.dbFile))
        return true;
    // A configured folder that lost its database is reported, so the user does not go on
    // working in an empty one by mistake.
    if (firstStart && m_locations.dbFolder == m_locations.homeFolder()) {
        try {
            Schema::createEmptyDatabase(m_locations.dbFile);
            return true;
        } catch (const RuntimeErrorException &e) {
            ErrorReport::ShowError(e.error());
            return false;
        }
    }
    // The configured folder is written back so the ini holds the entry that the message asks the
    // user to check.
    m_ini->write(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), m_locations.dbFolder);
    showCritical(nullptr,
                 resString(TextId::DatabaseNotFound) + u'\n' + m_locations.dbFile + u'\n'
                     + resString(TextId::CheckDatabasePathInIni) + u'\n'
                     + resString(TextId::ProgramWillClose),
                 QLatin1String(FileLocations::programName) + resString(TextId::ErrorTitleSuffix));
    return false;
}

bool Program::openDatabase()
{
    try {
        openDatabaseConnection(m_session.dbConnection, programConnectionString(m_locations));
        return true;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return false;
    }
}

bool Program::upgradeDatabase()
{
    // The version is checked first: a database the program cannot know is refused unchanged.
    try {
        // The first start of this version indexes the lists: seconds on a large database.
        const BusyCursor busy;
        // The upgrade backup needs its settings before beforeUpgrade runs.
        Backup::setUpgradeSettings(backupSettings());
        Backup::beforeUpgrade(m_session.dbConnection);
        CheckDatabaseVersion(m_session);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return false;
    }
    UpdatePruefartenNames(m_session.dbConnection); // reports its own failure
    return true;
}

bool Program::refuseWhenOpenElsewhere()
{
    const QString other = otherComputerHolding(m_session.dbConnection);
    // An empty name means no other computer holds the database.
    if (other.isEmpty())
        return true;
    showInformation(nullptr, otherComputerMessage(other));
    return false;
}

bool Program::databaseWithoutTests()
{
    // True only when the count row is read and is 0. A closed connection, a missing row or a query
    // error give false.
    if (!m_session.dbConnection.isOpen())
        return false;
    try {
        QSqlQuery query = m_session.dbConnection.select(
            QStringLiteral("SELECT COUNT(*) FROM Pruefungen"));
        return query.next() && query.value(0).toInt() == 0;
    } catch (const RuntimeErrorException &) {
        return false; // no hint rather than a second report of a broken database
    }
}

void Program::synchronise(SynchronisationDialog::Mode mode)
{
    SynchronisationDialog window(mode, m_mainWindow->settings(), m_session, m_mainWindow.get());
    const bool stored = window.runModal();
    // A result text is passed on even when nothing was stored.
    if (!window.resultText().isEmpty())
        m_mainWindow->showResult(window.resultText());
    if (stored)
        m_mainWindow->menuItem(QStringLiteral("mnuEditNeukundenpflege"))->trigger();
    else
        m_mainWindow->updateStartHint();
}

void Program::registerWindows()
{
    m_mainWindow->setChildFactory(WindowKind::NewTests, [this](MainWindow &main) {
        return new NewTestsWindow(m_session, *m_ini, main); });
    m_mainWindow->setChildFactory(WindowKind::Customers, [this](MainWindow &main) {
        return MasterListWindow::open(m_session, *m_ini, main, MasterListKind::Customers); });
    m_mainWindow->setChildFactory(WindowKind::Inspectors, [this](MainWindow &main) {
        return MasterListWindow::open(m_session, *m_ini, main, MasterListKind::Inspectors); });
    m_mainWindow->setChildFactory(WindowKind::Clients, [this](MainWindow &main) {
        return MasterListWindow::open(m_session, *m_ini, main, MasterListKind::Clients); });
    m_mainWindow->setChildFactory(WindowKind::Statistics, [this](MainWindow &main) {
        auto *window = new StatisticsWindow(m_session.dbConnection, WindowKind::Statistics, *m_ini,
                                       main);
        // After the statistics window deletes tests, the session's recordsets are queried again.
        window->setTestsDeletedHandler([this] { m_session.RequeryRecordsets(); });
        // The first function gives the session's test recordset; the second edits one test in a
        // modal dialog over the statistics window.
        window->setTestEditing({[this]() -> Recordset & { return *m_session.rsPruefungen; },
                                [this, window](Recordset &test) {
                                    TestEditDialog dialog(m_session, test, window);
                                    dialog.exec();
                                }});
        window->setLocations(m_locations);
        return window; });
    m_mainWindow->setChildFactory(WindowKind::ArchiveStatistics, [this](MainWindow &main) {
        return m_databaseCommands.openArchive(main); });
    m_mainWindow->setCommand(QStringLiteral("mnuDateiImport"), [this] {
        RunCustomerImportCommand(*m_mainWindow, m_session); });
    m_mainWindow->setCommand(QStringLiteral("mnuDateiMigration"), [this] {
        RunMigrationCommand(*m_mainWindow, m_session); });
    m_mainWindow->setCommand(QStringLiteral("mnuDateiArchivieren"),
                             [this] { m_databaseCommands.archive(); });
    m_mainWindow->setCommand(QStringLiteral("mnuDateiCompact"),
                             [this] { m_databaseCommands.repairCompact(); });
    m_mainWindow->setCommand(QStringLiteral("mnuDateiSicherung"),
                             [this] { m_databaseCommands.backUp(); });
    m_mainWindow->setCommand(QStringLiteral("mnuDateiWiederherstellen"),
                             [this] { m_databaseCommands.restore(); });
    m_mainWindow->setCommand(QStringLiteral("mnuEditSyncPCLumetra4"),
                             [this] { synchronise(SynchronisationDialog::Mode::Serial); });
    m_mainWindow->setCommand(QStringLiteral("mnuEditSyncPCLumetra4IRDA"),
                             [this] { synchronise(SynchronisationDialog::Mode::Infrared); });
    m_mainWindow->setCommand(QStringLiteral("mnuExtrasOptionen"), [this] {
        OptionsDialog dialog(*m_mainWindow, m_locations, *m_ini, m_session);
        dialog.exec();
        // Only an options change that asks for it closes the main window.
        if (dialog.endsProgram())
            m_mainWindow->close(); });
    // With the main window as context, the handler is dropped when that window is destroyed. The
    // backup at close runs before the session closes, while the database is still reachable.
    QObject::connect(m_mainWindow.get(), &MainWindow::shutDown, m_mainWindow.get(), [this] {
        m_databaseCommands.backUpAtClose();
        m_session.close();
    });
}
