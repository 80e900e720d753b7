#pragma once

#include "app/MainWindow.h"
#include "app/Program.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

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

// The whole program on a fresh home folder, for journeys through its menus: start() runs its
// start-up as the user starts it, which builds the same frame from the home folder.
class ProgramTestSetup
{
public:
    bool start()
    {
        program = std::make_unique<Program>(home.path());
        return program->Main();
    }

    MainWindow &main() { return *program->mainWindow(); }

    QTemporaryDir home;
    std::unique_ptr<Program> program;
};

// Shows a dialog as the active window, the keyboard's focus in it, as running it modally does.
inline bool showActiveDialog(QWidget &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    if (!QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }))
        return false;
    if (!dialog.focusWidget()) {
        for (QWidget *widget : dialog.findChildren<QWidget *>()) {
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
                widget->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    return true;
}
