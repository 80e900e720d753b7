#pragma once

class ChildWindow;
class Progress;
class QAction;
class QMenuBar;
class QString;
class QToolButton;
class QWidget;
struct Settings;

// What a working window asks of the main window that holds it: the settings, the progress
// display, the menu bar and toolbar, and the status line. The main window implements it, so the
// windows know the frame without depending on the program's shell.
class MainFrame
{
public:
    virtual ~MainFrame() = default;

    // The frame as the parent of dialogs and message boxes.
    virtual QWidget *frameWidget() = 0;
    virtual QMenuBar *frameMenuBar() const = 0;

    virtual const Settings &settings() const = 0;
    // The options dialog replaces the settings when it applies its changes.
    virtual void setSettings(const Settings &settings) = 0;
    virtual Progress &progress() = 0;
    virtual QToolButton *toolButton(const QString &key) const = 0;
    virtual void HideToolbar() = 0;
    // The program's last result ("40 tests stored, 0 already present") in the status bar.
    virtual void showResult(const QString &text) = 0;
    // Refuses (with a message) while any window other than the main window and the options
    // dialog is open.
    virtual bool OnlyMainAndOptionsOpen() = 0;
    // Shows child inside the frame; the menu item that opened it stays disabled until it
    // closes, so only one window of each kind is open.
    virtual void openChild(ChildWindow *child, QAction *openingItem) = 0;
};
