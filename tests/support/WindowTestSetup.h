#pragma once

#include "app/MainWindow.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QDir>
#include <QTemporaryDir>

// The frame a window test runs in, built as the program builds it at start: a home folder with
// its INI file and file locations, and the main window over them. The home folder is the one
// the test brings (its test database's folder, or one it keeps across windows), else a fresh
// one of the set-up's own.
class WindowTestSetup
{
public:
    explicit WindowTestSetup(const Settings &settings = {})
        : WindowTestSetup(QString(), settings)
    {}

    explicit WindowTestSetup(const QString &homeFolder, const Settings &settings = {})
        : home(homeFolder.isEmpty() ? m_freshHome.path() : homeFolder)
        , locations(home.path())
        , ini(locations.iniFile())
        , main(ini, locations, settings)
    {}

private:
    QTemporaryDir m_freshHome;

public:
    const QDir home;
    FileLocations locations;
    IniFile ini;
    MainWindow main;
};
