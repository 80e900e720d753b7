#pragma once

#include "widgets/ChildWindow.h"
#include "widgets/MainFrame.h"
#include "widgets/ToolbarState.h"
#include "widgets/WindowKind.h"
#include "settings/FileLocations.h"
#include "core/Progress.h"
#include "settings/Settings.h"
#include "text/TextId.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class IniFile;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QToolBar;
class QToolButton;

// The main window: an MDI frame with the menus, the toolbar that acts on the active child
// window, the status bar with its progress display, and the window list.
class MainWindow : public QMainWindow, public MainFrame
{
    Q_OBJECT
public:
    MainWindow(IniFile &ini, FileLocations &locations, const Settings &settings,
            QWidget *parent = nullptr);
    ~MainWindow() override;

    // "Quennel Velmora GmbH - Lumetra 4 Desktop  V 1.12.0 / <date of the program file> "
    static QString windowCaption(const QString &programFile);

    QWidget *frameWidget() override { return this; }
    QMenuBar *frameMenuBar() const override { return menuBar(); }
    const Settings &settings() const override { return m_settings; }
    void setSettings(const Settings &settings) override { m_settings = settings; }
    Progress &progress() override { return m_progress; }
    QAction *menuItem(const QString &name) const;
    QToolButton *toolButton(const QString &key) const override;
    QMdiArea *mdiArea() const { return m_mdiArea; }

    WindowKind activeWindowKind() const { return m_activeWindowKind; }
    ChildWindow *activeChild() const;
    bool StatistikOpen = false;

    void EnableMainMenus();

    void showResult(const QString &text) override;
    QString lastResult() const;
    // The status bar's warning about the backups; empty text hides it.
    void setBackupWarning(const QString &text);
    QString backupWarning() const;

    // The hint on a database without tests, shown in the empty work area: what to do first,
    // with the menu commands as links. The check says whether the database holds no tests.
    void setStartHintCheck(std::function<bool()> databaseWithoutTests);
    void updateStartHint();
    QLabel *startHint() const { return m_startHint; }
    // The status bar's panel of the insert key: enabled while insert mode is on.
    QLabel *insertKeyPanel() const { return m_statusInsert; }
    void SetToolbar(const ToolbarState &state);
    void HideToolbar() override;

    // Refuse (with a message) while any other window is open; the second allows the options
    // dialog, from which a database path change runs.
    bool OnlyMainWindowOpen();
    bool OnlyMainAndOptionsOpen() override;

    void openChild(ChildWindow *child, QAction *openingItem) override;

    // Opens the child window for a menu item; set by the program for each kind of window.
    using ChildFactory = std::function<ChildWindow *(MainWindow &)>;
    void setChildFactory(WindowKind kind, ChildFactory factory);

    // Runs a menu item's command that opens no child window (import, archive, compaction,
    // synchronisation, options); set by the program for each such item.
    using Command = std::function<void()>;
    void setCommand(const QString &menuItemName, Command command);

signals:
    void shutDown();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuseUnlessOnly(const QStringList &allowedWindows);
    void createMenus();
    void createToolbar();
    void applyToolbarIcons();
    void createStatusBar();
    void createStartHint();
    QString startHintText() const;
    enum CommandPrecondition { OnlyMain, AnyWindows };
    QAction *addItem(QMenu *menu, const char *name, TextId caption);
    void addCommandItem(QMenu *menu, const char *name, TextId caption,
                        CommandPrecondition precondition);
    QMenu *addMenu(QMenu *parent, const char *name, TextId caption);
    // Without a caption the button reads "&Speichern", a text of no string table.
    void addButton(const char *key, std::optional<TextId> caption, std::optional<TextId> tooltip,
                   ChildCommand command,
                   const QList<std::pair<TextId, ChildCommand>> &buttonMenu = {});
    void buttonClicked(const QString &key, ChildCommand command);
    // Gives every menu item a letter of its own within its menu.
    void settleMenuLetters();
    // One Alt letter per owner across the menu bar, the buttons the active window offers and
    // that window's controls, each underlined where it runs.
    void settleKeyScope();
    void sendToActiveChild(ChildCommand command);
    void childActivated(QMdiSubWindow *window);
    void openKind(WindowKind kind, QAction *item);
    void updateProgressDisplay();
    void showHelp();
    void showAbout();

    IniFile &m_ini;
    FileLocations &m_locations;
    Settings m_settings;
    Progress m_progress;
    WindowKind m_activeWindowKind = WindowKind::None;
    bool m_firstActivation = true;

    QMdiArea *m_mdiArea;
    QToolBar *m_toolbar = nullptr;
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, QToolButton *> m_buttons;
    QHash<QToolButton *, QString> m_buttonCaptions; // as the string table gives them
    QHash<QToolButton *, QAction *> m_buttonKeys;    // the Alt letter of each button
    QList<QMenu *> m_topMenus;
    QMenu *m_windowMenu = nullptr;
    QMenu *mnuPop = nullptr;
    QMenu *mnuPopPruef = nullptr;
    QMenu *mnuPopExport = nullptr;
    QWidget *m_progressArea = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressLabel = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_statusDate = nullptr;
    QLabel *m_statusInsert = nullptr;
    QLabel *m_statusBackup = nullptr;
    QLabel *m_startHint = nullptr;
    std::function<bool()> m_databaseWithoutTests;
    QHash<WindowKind, ChildFactory> m_factories;
    QHash<QString, Command> m_commands;
};
