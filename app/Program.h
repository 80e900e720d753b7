#pragma once

#include "app/DatabaseCommands.h"
#include "database/Backup.h"
#include "database/DatabaseSession.h"
#include "settings/FileLocations.h"
#include "settings/HomeFolderLock.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "sync/ui/SynchronisationDialog.h"

#include <memory>

class MainWindow;
class RunningProgramCall;

// Everything one run of the program shares: settings, file locations, the database session
// and the main window. Start-up and shut-down happen here.
class Program
{
public:
    explicit Program(const QString &homeFolder);
    ~Program();

    // Runs the start-up sequence. False when the program must end (the user has been told
    // why); then no window remains.
    bool Main();

    IniFile &ini() { return *m_ini; }
    FileLocations &locations() { return m_locations; }
    DatabaseSession &session() { return m_session; }
    MainWindow *mainWindow() { return m_mainWindow.get(); }

    // Where backups go and how many are kept, as the settings say now.
    Backup::Settings backupSettings() const;
    // Shows in the status bar what needs attention about the backups, or nothing.
    void updateBackupWarning();
    // Opens the database again as start-up does, after it was replaced; false (reported) when
    // it cannot be opened.
    bool reopenDatabase();

private:
    bool ensureDatabaseFile(bool firstStart);
    bool openDatabase();
    bool refuseWhenOpenElsewhere();
    bool upgradeDatabase();
    void registerWindows();
    void synchronise(SynchronisationDialog::Mode mode);
    bool databaseWithoutTests();

    FileLocations m_locations;
    HomeFolderLock m_homeLock;
    std::unique_ptr<IniFile> m_ini;
    DatabaseSession m_session;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<RunningProgramCall> m_calls; // goes before the window it shows
    DatabaseCommands m_databaseCommands;
};
