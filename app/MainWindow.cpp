/*
 * Hosts the child windows in an MDI work area and routes the menus, toolbar, shortcuts and status
 * bar to them. Menu actions get object names and are kept in m_menuItems. Command items run, at
 * click time, the std::function set with setCommand. Window items build their child through the
 * factory set with setChildFactory, or open a PlaceholderWindow when none is set. Toolbar buttons
 * send ChildCommand values to the active child, whose toolbarState decides which buttons are
 * enabled and shown, and each change settles the Alt letters again across menu bar, buttons and
 * the child's controls. The top menus stay disabled until EnableMainMenus, and a start hint with
 * links into the menus covers the empty work area while the check given to setStartHintCheck
 * reports a database without tests.
 */
#include "app/MainWindow.h"

#include "widgets/AltLetters.h"
#include "widgets/DesktopServices.h"
#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ToolbarCaptions.h"
#include "widgets/WindowPlacement.h"
#include "app/AboutDialog.h"
#include "widgets/ReadableIcon.h"
#include "database/SupportInfo.h"
#include "app/PlaceholderWindow.h"
#include "bus/client/VlmBusLibrary.h"
#include "core/ErrorReport.h"
#include "settings/FormPosition.h"
#include "settings/IniFile.h"
#include "text/Localisation.h"
#include "text/StringTable.h"
#include "settings/WindowSections.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Smallest size of the main window in the normal state, in twips.
constexpr int minimumWidthTwips = 16000;
constexpr int minimumHeightTwips = 11000;

const char *const webSite = "https://www.quennel-velmora.example/";

} // namespace

// Order matters here. Menus and toolbar exist before settleMenuLetters, because it also settles
// the menus the drop-down buttons own. createToolbar already calls SetToolbar, whose
// settleKeyScope reads the menu bar.
MainWindow::MainWindow(IniFile &ini, FileLocations &locations, const Settings &settings,
                 QWidget *parent)
    : QMainWindow(parent)
    , m_ini(ini)
    , m_locations(locations)
    , m_settings(settings)
    , m_mdiArea(new QMdiArea(this))
{
    setObjectName(QLatin1String(WindowSection::MainWindow));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/lumetra4.svg")));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // Every activation change in the work area, including a change to no window, goes through
    // childActivated, which drives the toolbar and the start hint.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::childActivated);

    createMenus();
    createToolbar();
    settleMenuLetters();
    createStatusBar();
    createStartHint();
    connect(&m_progress, &Progress::changed, this, &MainWindow::updateProgressDisplay);

    setWindowTitle(windowCaption(QCoreApplication::applicationFilePath()));
    RestoreFormPosition(m_ini, this, 7450, 10000, FormPlacement::Maximised);
}

MainWindow::~MainWindow()
{
    // The working windows end after this main window has, and their ends report to it (window
    // activated, window gone): cut those reports off while it is still a main window.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // The connections openChild made sit on the hosted widgets, not on their frames, so those
    // widgets are the ones cut off.
    for (const QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        if (window->widget())
            disconnect(window->widget(), nullptr, this, nullptr);
    }
}

// A fixed caption, the version built in, and the program file's last-modified date in the fixed
// short date format, ending in a space.
QString MainWindow::windowCaption(const QString &programFile)
{
    const QDateTime stamp = QFileInfo(programFile).lastModified();
    return QStringLiteral("Quennel Velmora GmbH - Lumetra 4 Desktop  V ")
           + QStringLiteral(LUMETRA4_VERSION) + QStringLiteral(" / ")
           + stamp.date().toString(fixedShortDateFormat()) + u' ';
}

// Registers the action under its object name in m_menuItems, which menuItem, the start hint's
// links and EnableMainMenus read; a second item with the same name replaces the first there.
QAction *MainWindow::addItem(QMenu *menu, const char *name, TextId caption)
{
    auto *action = menu->addAction(resString(caption));
    action->setObjectName(QLatin1String(name));
    m_menuItems.insert(QLatin1String(name), action);
    return action;
}

// The command is looked up by item name on every click, so setCommand can supply it after the
// menus are built. With OnlyMain the click is refused, with a message, while any other window is
// open.
void MainWindow::addCommandItem(QMenu *menu, const char *name, TextId caption,
                             CommandPrecondition precondition)
{
    const QString item = QLatin1String(name);
    connect(addItem(menu, name, caption), &QAction::triggered, this,
            [this, item, precondition] {
                if (precondition == OnlyMain && !OnlyMainWindowOpen())
                    return;
                const Command command = m_commands.value(item);
                if (command)
                    command();
                else // a command this version does not have yet
                    showInformation(this, resString(TextId::FunctionNotAvailable));
            });
}

// A later call for the same name replaces the earlier command.
void MainWindow::setCommand(const QString &menuItemName, Command command)
{
    m_commands.insert(menuItemName, std::move(command));
}

// A null parent makes a menu bar menu, which starts disabled and is remembered for
// EnableMainMenus. Submenus stay enabled and are reached only through their disabled parent until
// then.
QMenu *MainWindow::addMenu(QMenu *parent, const char *name, TextId caption)
{
    QMenu *menu = parent ? parent->addMenu(resString(caption))
                         : menuBar()->addMenu(resString(caption));
    menu->setObjectName(QLatin1String(name));
    m_menuItems.insert(QLatin1String(name), menu->menuAction());
    if (!parent) {
        menu->menuAction()->setEnabled(false); // until the database is open
        m_topMenus << menu;
    }
    return menu;
}

// The object names double as keys for setCommand and as link targets in the start hint, so
// renaming an item means changing those too.
void MainWindow::createMenus()
{
    QMenu *mnuDatei = addMenu(nullptr, "mnuDatei", TextId::MenuFile);
    addCommandItem(mnuDatei, "mnuDateiImport", TextId::MenuImportCustomers, OnlyMain);
    addCommandItem(mnuDatei, "mnuDateiMigration", TextId::ImportWindowsDatabase, OnlyMain);
    mnuDatei->addSeparator();
    addCommandItem(mnuDatei, "mnuDateiArchivieren", TextId::MenuArchive, OnlyMain);
    // Items that open a window pass themselves to openKind, which keeps them disabled while that
    // window is open.
    connect(addItem(mnuDatei, "mnuDateiArchivoeffnen", TextId::MenuOpenArchive),
            &QAction::triggered, this,
            [this] { openKind(WindowKind::ArchiveStatistics, menuItem("mnuDateiArchivoeffnen")); });
    mnuDatei->addSeparator();
    addCommandItem(mnuDatei, "mnuDateiCompact", TextId::MenuRepairCompactDatabase, OnlyMain);
    mnuDatei->addSeparator();
    // A backup only reads the database; putting one back replaces it under every window.
    addCommandItem(mnuDatei, "mnuDateiSicherung", TextId::MenuBackUp, AnyWindows);
    addCommandItem(mnuDatei, "mnuDateiWiederherstellen", TextId::MenuRestore, OnlyMain);
    mnuDatei->addSeparator();
    QAction *quit = addItem(mnuDatei, "mnuDateiBeenden", TextId::MenuExit);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *mnuEdit = addMenu(nullptr, "mnuEdit", TextId::MenuEdit);
    QMenu *sync = addMenu(mnuEdit, "mnuEditSynchronisierung", TextId::MenuSynchronisation);
    addCommandItem(sync, "mnuEditSyncPCLumetra4", TextId::SynchronisationTitle, OnlyMain);
    addCommandItem(sync, "mnuEditSyncPCLumetra4IRDA", TextId::MenuSynchroniseInfrared, OnlyMain);
    mnuEdit->addSeparator();
    connect(addItem(mnuEdit, "mnuEditNeukundenpflege", TextId::MenuAssignNewTests),
            &QAction::triggered, this,
            [this] { openKind(WindowKind::NewTests, menuItem("mnuEditNeukundenpflege")); });
    mnuEdit->addSeparator();
    connect(addItem(mnuEdit, "mnuEditKunden", TextId::MenuCustomerList), &QAction::triggered, this,
            [this] { openKind(WindowKind::Customers, menuItem("mnuEditKunden")); });
    connect(addItem(mnuEdit, "mnuEditPruefer", TextId::MenuInspectorList), &QAction::triggered,
            this, [this] { openKind(WindowKind::Inspectors, menuItem("mnuEditPruefer")); });
    connect(addItem(mnuEdit, "mnuEditAuftraggeber", TextId::MenuClientList), &QAction::triggered,
            this, [this] { openKind(WindowKind::Clients, menuItem("mnuEditAuftraggeber")); });

    // The statistics menu is a command of its own, without items.
    auto *mnuAbfragen = menuBar()->addAction(resString(TextId::MenuStatistics));
    mnuAbfragen->setObjectName(QStringLiteral("mnuAbfragen"));
    mnuAbfragen->setEnabled(false);
    m_menuItems.insert(QStringLiteral("mnuAbfragen"), mnuAbfragen);
    // This action is not passed to openKind, so StatistikOpen blocks a second statistics window;
    // openChild's destroyed handler clears it.
    connect(mnuAbfragen, &QAction::triggered, this, [this] {
        if (StatistikOpen)
            return;
        StatistikOpen = true;
        openKind(WindowKind::Statistics, nullptr);
    });

    QMenu *mnuExtras = addMenu(nullptr, "mnuExtras", TextId::MenuTools);
    addCommandItem(mnuExtras, "mnuExtrasOptionen", TextId::MenuOptions, AnyWindows);

    m_windowMenu = addMenu(nullptr, "mnuFenster", TextId::MenuWindow);
    // Rebuilt on each opening, since windows come and go. Entries are numbered from 1 with an
    // accelerator, so the third window reads "&3 " and its title, and the active one is checked.
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] {
        m_windowMenu->clear();
        const auto windows = m_mdiArea->subWindowList();
        for (int i = 0; i < windows.size(); ++i) {
            QMdiSubWindow *window = windows[i];
            QAction *entry = m_windowMenu->addAction(
                QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
            entry->setCheckable(true);
            entry->setChecked(window == m_mdiArea->activeSubWindow());
            connect(entry, &QAction::triggered, this,
                    [this, window] { m_mdiArea->setActiveSubWindow(window); });
        }
    });

    QMenu *mnuHelp = addMenu(nullptr, "mnuHelp", TextId::MenuHelpGroup);
    QAction *contents = addItem(mnuHelp, "mnuHelpContents", TextId::MenuHelp);
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    connect(contents, &QAction::triggered, this, &MainWindow::showHelp);
    mnuHelp->addSeparator();
    connect(addItem(mnuHelp, "mnuWeb", TextId::MenuWebsite), &QAction::triggered, this,
            [this] { OpenWebSite(this, QUrl(QLatin1String(webSite))); });
    mnuHelp->addSeparator();
    connect(addItem(mnuHelp, "mnuHelpAbout", TextId::MenuAbout), &QAction::triggered, this,
            &MainWindow::showAbout);

    // The popup menus of the drop-down buttons.
    mnuPop = new QMenu(this);
    // These three popups are what buttonClicked opens for the Drucken, Einpflegen and Exportieren
    // buttons; their items are registered in m_menuItems like any menu item.
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    connect(addItem(mnuPop, "mnuPopListDruck", TextId::ButtonPrintList), &QAction::triggered, this,
            [this] { sendToActiveChild(ChildCommand::ListDruck); });
    connect(addItem(mnuPop, "mnuPopProtokollDruck", TextId::ButtonPrintReports),
            &QAction::triggered, this, [this] { sendToActiveChild(ChildCommand::ProtokollDruck); });
    mnuPopPruef = new QMenu(this);
    mnuPopPruef->setObjectName(QStringLiteral("mnuPopPruef"));
    connect(addItem(mnuPopPruef, "mnuPopPruefEinpflegenManuell", TextId::ButtonAssignManually),
            &QAction::triggered, this,
            [this] { sendToActiveChild(ChildCommand::EinpflegenManuell); });
    connect(
        addItem(mnuPopPruef, "mnuPopPruefEinpflegenAutomatisch", TextId::ButtonAssignAutomatically),
        &QAction::triggered, this,
        [this] { sendToActiveChild(ChildCommand::EinpflegenAutomatisch); });
    mnuPopExport = new QMenu(resString(TextId::MenuExport), this);
    mnuPopExport->setObjectName(QStringLiteral("mnuPopExport"));
    connect(addItem(mnuPopExport, "mnuPopExportListe", TextId::ButtonExportList),
            &QAction::triggered, this, [this] { sendToActiveChild(ChildCommand::ExportListe); });
    connect(addItem(mnuPopExport, "mnuPopExportProtokoll", TextId::ButtonExportReport),
            &QAction::triggered, this,
            [this] { sendToActiveChild(ChildCommand::ExportProtokoll); });
}

// Menu bar captions are settled against one shared taken string, so the letters of earlier menus
// count for later ones; a caption is rewritten only when settle changes it.
void MainWindow::settleMenuLetters()
{
    QString taken;
    for (QAction *menu : menuBar()->actions()) {
        const QString settled = AltLetters::settle(menu->text(), taken, true);
        if (settled != menu->text())
            menu->setText(settled);
    }
    // Items may come and go (the window list): their letters are settled as the menu opens.
    // The drop-down buttons' menus count too.
    for (QMenu *menu : findChildren<QMenu *>()) {
        // findChildren searches recursively, so this also reaches the menus addButton gave the
        // drop-down buttons; each menu is settled now and again whenever it is about to show.
        AltLetters::settleMenu(menu);
        connect(menu, &QMenu::aboutToShow, menu, [menu] { AltLetters::settleMenu(menu); });
    }
}

// Runs after every toolbar change. Only buttons made by addButton count, in toolbar order.
// Disabled buttons keep their unsettled caption and get no key, so they use up none of the
// letters.
void MainWindow::settleKeyScope()
{
    // The menu bar keeps its letters; the buttons the active window offers come next, then
    // that window's own controls.
    QString taken = AltLetters::ofMenuBar(menuBar());
    QList<QToolButton *> buttons = m_toolbar->findChildren<QToolButton *>();
    buttons.removeIf([this](QToolButton *button) { return !m_buttonKeys.contains(button); });
    QStringList captions;
    for (QToolButton *button : buttons) {
        // Settling starts from the caption stored at creation, not the button's current text, so
        // each call works from the same input.
        const QString caption = m_buttonCaptions.value(button);
        captions << (button->isEnabled() ? AltLetters::settle(caption, taken, true) : caption);
    }
    captions = centreCaptions(captions);
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton *button = buttons[i];
        button->setText(captions[i]);
        // The button's own shortcut would fire only after its click animation; the letter runs
        // the click at once through the main window's action, and only while the button is on.
        button->setShortcut(QKeySequence());
        const QChar letter = AltLetters::marked(captions[i]);
        QAction *key = m_buttonKeys.value(button);
        // A caption whose marked letter is n gives the action Alt+N. A disabled button, or one
        // with no marked letter, leaves the action without a shortcut.
        key->setShortcut(button->isEnabled() && !letter.isNull()
                             ? QKeySequence(QStringLiteral("Alt+") + letter.toUpper())
                             : QKeySequence());
    }
    // The child's own controls get only the letters still free after the menu bar and the buttons.
    if (ChildWindow *child = activeChild())
        AltLetters::settleControls(child, taken);
}

// key must point to storage that outlives the button, since the click lambda keeps the pointer
// itself; createToolbar always passes string literals. A missing caption or tooltip falls back to
// a fixed Speichern text, which only the Speichern button uses.
void MainWindow::addButton(const char *key, std::optional<TextId> caption,
                           std::optional<TextId> tooltip, ChildCommand command,
                           const QList<std::pair<TextId, ChildCommand>> &buttonMenu)
{
    auto *button = new QToolButton(m_toolbar);
    button->setObjectName(QString::fromUtf8(key));
    button->setText(caption ? resString(*caption) : QStringLiteral("&Speichern"));
    button->setToolTip(tooltip ? resString(*tooltip) : QStringLiteral("Speichern"));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button's own menu, opened from its arrow, sends each item's command to the active child;
    // a click on the main part goes through buttonClicked instead.
    if (!buttonMenu.isEmpty()) {
        auto *menu = new QMenu(button);
        for (const auto &[text, itemCommand] : buttonMenu) {
            connect(menu->addAction(resString(text)), &QAction::triggered, this,
                    [this, itemCommand] { sendToActiveChild(itemCommand); });
        }
        button->setMenu(menu);
    }
    connect(button, &QToolButton::clicked, this,
            [this, key, command] { buttonClicked(QString::fromUtf8(key), command); });
    // The toolbar's action for the widget gets the same name, and SetToolbar finds it by that name
    // to show or hide the button's slot.
    m_toolbar->addWidget(button)->setObjectName(QString::fromUtf8(key));
    m_buttons.insert(QString::fromUtf8(key), button);
    // The caption as first set is stored; settleKeyScope rebuilds the shown text from it.
    m_buttonCaptions.insert(button, button->text());
    auto *letterKey = new QAction(this);
    letterKey->setObjectName(QStringLiteral("key") + QString::fromUtf8(key));
    letterKey->setShortcutContext(Qt::WindowShortcut);
    // A button the toolbar had no room for still answers its letter, from the overflow.
    connect(letterKey, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    addAction(letterKey);
    m_buttonKeys.insert(button, letterKey);
}

// Buttons appear in the order added. Löschen and LöschMess share a caption but carry different
// keys and commands.
void MainWindow::createToolbar()
{
    m_toolbar = addToolBar(QString());
    m_toolbar->setObjectName(QStringLiteral("tbToolBarNeu"));
    m_toolbar->setMovable(false);
    using C = ChildCommand;
    addButton("Ende", TextId::ButtonExit, TextId::TipCloseWindow, C::Ende);
    addButton("Speichern", std::nullopt, std::nullopt, C::Speichern);
    addButton(
        "Drucken", TextId::ButtonPrint, TextId::TipPrint, C::Drucken,
        {{TextId::ButtonPrintList, C::ListDruck}, {TextId::ButtonPrintReports, C::ProtokollDruck}});
    addButton("Vorschau", TextId::ButtonPreview, TextId::PrintPreviewTestReport, C::Vorschau);
    addButton("Neu", TextId::ButtonNew, TextId::TipInsertRecord, C::Neu);
    addButton("Ändern", TextId::ButtonEdit, TextId::TipEditRecord, C::Aendern);
    addButton("Löschen", TextId::ButtonDelete, TextId::TipDeleteRecord, C::Loeschen);
    addButton("LöschMess", TextId::ButtonDelete, TextId::TipDeleteCurrentTest, C::LoeschMess);
    addButton("Einpflegen", TextId::ButtonAssign, TextId::TipAssignNewTest, C::EinpflegenManuell,
              {{TextId::ButtonAssignManually, C::EinpflegenManuell},
               {TextId::ButtonAssignAutomatically, C::EinpflegenAutomatisch}});
    addButton("Exportieren", TextId::MenuExport, TextId::TipExport, C::ExportListe,
              {{TextId::ButtonExportList, C::ExportListe},
               {TextId::ButtonExportReport, C::ExportProtokoll}});
    addButton("Vergrößern", TextId::ButtonZoomIn, TextId::TipZoomIn, C::Vergroessern);
    addButton("Verkleinern", TextId::ButtonZoomOut, TextId::TipZoomOut, C::Verkleinern);

    // Ctrl+P prints wherever the window offers printing, as the print button does.
    auto *print = new QAction(this);
    // Goes through the button's click, so a disabled button blocks it, and a drop-down style opens
    // the popup rather than printing.
    print->setObjectName(QStringLiteral("keyPrint"));
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    connect(print, &QAction::triggered, this, [this] {
        QToolButton *button = toolButton(QStringLiteral("Drucken"));
        if (button->isEnabled())
            button->click();
    });
    addAction(print);
    // These two always offer both of their commands: a click opens the popup menu.
    for (const char *key : {"Einpflegen", "Exportieren"}) {
        // These two keep the drop-down style for good; SetToolbar only ever changes the Drucken
        // button's style.
        QToolButton *button = m_buttons.value(QString::fromUtf8(key));
        button->setProperty("buttonStyle", ToolbarState::DropDown);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // HideToolbar applies a default-constructed ToolbarState and settles the letters for the empty
    // start.
    applyToolbarIcons();
    HideToolbar();
}

// The keys must match addButton's exactly, or m_buttons.value gives a null button. Each standard
// icon passes through readableIcon with the current palette, and changeEvent calls this again
// after palette or style changes.
void MainWindow::applyToolbarIcons()
{
    const QHash<QString, QStyle::StandardPixmap> icons{
        {"Ende", QStyle::SP_DialogCloseButton},
        {"Speichern", QStyle::SP_DialogSaveButton},
        {"Drucken", QStyle::SP_FileDialogDetailedView},
        {"Vorschau", QStyle::SP_FileDialogContentsView},
        {"Neu", QStyle::SP_FileIcon},
        {"Ändern", QStyle::SP_FileDialogInfoView},
        {"Löschen", QStyle::SP_TrashIcon},
        {"LöschMess", QStyle::SP_TrashIcon},
        {"Einpflegen", QStyle::SP_DialogApplyButton},
        {"Exportieren", QStyle::SP_DriveFDIcon},
        {"Vergrößern", QStyle::SP_ArrowUp},
        {"Verkleinern", QStyle::SP_ArrowDown}};
    for (auto it = icons.begin(); it != icons.end(); ++it)
        m_buttons.value(it.key())->setIcon(
            readableIcon(style()->standardIcon(it.value()), palette()));
}

// While progress shows, the result text, date and insert state give way to the progress area,
// which is added hidden; the backup warning stays in view.
void MainWindow::createStatusBar()
{
    m_statusText = new QLabel(statusBar());
    m_statusDate = new QLabel(QLocale::system().toString(QDate::currentDate(),
                                                         fixedShortDateFormat()), statusBar());
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    m_statusDate->setObjectName(QStringLiteral("StatusDate"));
    // The insert key's state, as the keyboard leaves it: insert mode on.
    m_statusInsert = new QLabel(resString(TextId::InsertMode), statusBar());
    m_statusInsert->setObjectName(QStringLiteral("StatusInsert"));
    m_statusInsert->setAlignment(Qt::AlignCenter);
    // The minimum width is measured from the starting text plus 12 pixels.
    m_statusInsert->setMinimumWidth(m_statusInsert->fontMetrics().horizontalAdvance(
                                        m_statusInsert->text()) + 12);
    // Shown only while the backups need attention.
    m_statusBackup = new QLabel(statusBar());
    m_statusBackup->setObjectName(QStringLiteral("StatusBackup"));
    m_statusBackup->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    m_statusBackup->hide();
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addPermanentWidget(m_statusBackup);
    statusBar()->addPermanentWidget(m_statusDate);
    statusBar()->addPermanentWidget(m_statusInsert);
    // An application-wide filter, so Insert presses in any widget reach eventFilter.
    qApp->installEventFilter(this);

    m_progressArea = new QWidget(statusBar());
    m_progressArea->setObjectName(QStringLiteral("Picture1"));
    auto *layout = new QHBoxLayout(m_progressArea);
    layout->setContentsMargins(0, 0, 0, 0);
    m_progressBar = new QProgressBar(m_progressArea);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setMinimum(0);
    m_progressLabel = new QLabel(m_progressArea);
    m_progressLabel->setObjectName(QStringLiteral("lblprogress"));
    layout->addWidget(m_progressBar, 1);
    layout->addWidget(m_progressLabel, 1);
    statusBar()->addWidget(m_progressArea, 1);
    m_progressArea->hide();
}

// Connected to Progress::changed. While progress shows, the bar runs from 0 to the maximum, with
// the value cast to int. repaint paints at once instead of waiting for the event loop, which long
// work may keep busy.
void MainWindow::updateProgressDisplay()
{
    const bool shown = m_progress.isShown();
    m_progressArea->setVisible(shown);
    m_statusText->setVisible(!shown);
    m_statusDate->setVisible(!shown);
    m_statusInsert->setVisible(!shown);
    if (shown) {
        m_progressLabel->setText(m_progress.text());
        m_progressBar->setMaximum(m_progress.maximum());
        m_progressBar->setValue(static_cast<int>(m_progress.value()));
        m_progressArea->repaint();
    }
}

// The tooltip carries the same text, so a result cut off by the field's width can still be read.
void MainWindow::showResult(const QString &text)
{
    m_statusText->setText(text);
    m_statusText->setToolTip(text);
}

// An empty text hides the field; backupWarning reads the text back.
void MainWindow::setBackupWarning(const QString &text)
{
    m_statusBackup->setText(text);
    m_statusBackup->setToolTip(text);
    m_statusBackup->setVisible(!text.isEmpty());
}

QString MainWindow::backupWarning() const
{
    return m_statusBackup->text();
}

QString MainWindow::lastResult() const
{
    return m_statusText->text();
}

// A child of the MDI viewport, so it floats over the work area. Its links carry menu item names,
// and a click triggers the item only while it is enabled, so the hint cannot reach past the
// disabled top menus.
void MainWindow::createStartHint()
{
    m_startHint = new QLabel(m_mdiArea->viewport());
    m_startHint->setObjectName(QStringLiteral("lblStartHint"));
    m_startHint->setTextFormat(Qt::RichText);
    m_startHint->setAlignment(Qt::AlignCenter);
    m_startHint->setWordWrap(true);
    m_startHint->setAutoFillBackground(true);
    m_startHint->setMargin(24);
    m_startHint->setFrameShape(QFrame::StyledPanel);
    m_startHint->setTextInteractionFlags(Qt::LinksAccessibleByMouse
                                         | Qt::LinksAccessibleByKeyboard);
    connect(m_startHint, &QLabel::linkActivated, this, [this](const QString &item) {
        if (QAction *action = menuItem(item); action && action->isEnabled())
            action->trigger();
    });
    m_startHint->hide();
    // The viewport filter lets eventFilter centre the hint again when the work area is resized.
    m_mdiArea->viewport()->installEventFilter(this);
}

// Each link targets the last item name. Its text is the captions along the path with & removed,
// joined by a single right-pointing angle quotation mark, so {"mnuDatei", "mnuDateiImport"} links
// to mnuDateiImport. Every text is HTML-escaped.
QString MainWindow::startHintText() const
{
    // Each command by its place in the menus, as the user finds it there.
    const auto path = [this](const QStringList &items) {
        QStringList captions;
        for (const QString &item : items)
            captions << menuItem(item)->text().remove(u'&');
        return captions.join(QStringLiteral(" \u203a ")).toHtmlEscaped();
    };
    const auto line = [&path](TextId text, const QStringList &items) {
        return QStringLiteral("<p>%1<br><a href=\"%2\">%3</a></p>")
            .arg(resString(text).toHtmlEscaped(), items.last(), path(items));
    };
    return QStringLiteral("<p><b>%1</b></p>")
               .arg(resString(TextId::DatabaseEmptyHowToBegin).toHtmlEscaped())
           + line(TextId::StartHintReadOverCable,
                  {"mnuEdit", "mnuEditSynchronisierung", "mnuEditSyncPCLumetra4"})
           + line(TextId::StartHintReadInfrared,
                  {"mnuEdit", "mnuEditSynchronisierung", "mnuEditSyncPCLumetra4IRDA"})
           + line(TextId::StartHintImportCustomers, {"mnuDatei", "mnuDateiImport"});
}

// Without a check the hint never shows; setting one checks at once.
void MainWindow::setStartHintCheck(std::function<bool()> databaseWithoutTests)
{
    m_databaseWithoutTests = std::move(databaseWithoutTests);
    updateStartHint();
}

void MainWindow::updateStartHint()
{
    // The check runs last, so the database is asked only when no window is open.
    const bool shown = m_databaseWithoutTests && m_mdiArea->subWindowList().isEmpty()
                       && m_databaseWithoutTests();
    if (shown) {
        m_startHint->setText(startHintText());
        m_startHint->adjustSize();
        // Centred in the viewport and clipped to it. With an 800x600 viewport and a 400x200 hint,
        // the centres (399,299) and (199,99) give a top-left of (200,200).
        const QRect area = m_mdiArea->viewport()->rect();
        const QSize size = m_startHint->sizeHint().boundedTo(area.size());
        m_startHint->setGeometry(QRect(QPoint(0, 0), size).translated(
            area.center() - QRect(QPoint(0, 0), size).center()));
    }
    m_startHint->setVisible(shown);
}

// Only viewport resizes matter for the hint, and only while it shows. The base class's result is
// returned, so nothing is swallowed here.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize
        && !m_startHint->isHidden())
        updateStartHint();
    // The Insert key toggles the field's enabled state once per physical press. With a modifier,
    // or on auto-repeat, it does nothing.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Every widget's key press passes here once per receiver in its chain; the original
        // (spontaneous) one counts.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier
            && !key->isAutoRepeat() && event->spontaneous())
            m_statusInsert->setEnabled(!m_statusInsert->isEnabled());
    }
    return QMainWindow::eventFilter(watched, event);
}

// Null for a name never registered.
QAction *MainWindow::menuItem(const QString &name) const
{
    return m_menuItems.value(name);
}

// Null for a key addButton never used.
QToolButton *MainWindow::toolButton(const QString &key) const
{
    return m_buttons.value(key);
}

// Enables every remembered top menu and the statistics action; the items under them were enabled
// all along.
void MainWindow::EnableMainMenus()
{
    for (QMenu *menu : std::as_const(m_topMenus))
        menu->menuAction()->setEnabled(true);
    menuItem(QStringLiteral("mnuAbfragen"))->setEnabled(true);
}

// Each flag both enables the button and shows or hides its toolbar slot, so a disabled button is
// never shown greyed.
void MainWindow::SetToolbar(const ToolbarState &state)
{
    const QList<std::pair<const char *, bool>> enabled{
        {"Ende", state.Ende}, {"Speichern", state.Speichern}, {"Drucken", state.Drucken},
        {"Vorschau", state.Vorschau}, {"Neu", state.Neu}, {"Ändern", state.Aendern},
        {"Einpflegen", state.Einpflegen}, {"Löschen", state.Loeschen},
        {"LöschMess", state.LoeschMess}, {"Vergrößern", state.Vergroessern},
        {"Verkleinern", state.Verkleinern}, {"Exportieren", state.Exportieren}};
    for (const auto &[key, on] : enabled) {
        QToolButton *button = toolButton(QString::fromUtf8(key));
        button->setEnabled(on);
        // The toolbar holds each button through an action; hiding that hides the slot too.
        for (QAction *action : m_toolbar->actions()) {
            if (action->objectName() == QString::fromUtf8(key))
                action->setVisible(on);
        }
    }
    QToolButton *print = toolButton(QStringLiteral("Drucken"));
    print->setProperty("buttonStyle", state.DruckenStyle);
    // A plain button prints at once: it carries no menu, so it shows no arrow either.
    const bool dropDown = state.DruckenStyle == ToolbarState::DropDown;
    // After setMenu(nullptr) the menu stays a child of the button, so findChild can fetch it back
    // when the drop-down style returns.
    print->setMenu(dropDown ? print->findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly)
                            : nullptr);
    print->setPopupMode(dropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    // The enabled buttons may have changed, so the Alt letters are settled again.
    settleKeyScope();
}

void MainWindow::HideToolbar()
{
    // Every button takes the default flags of ToolbarState.
    SetToolbar(ToolbarState{});
}

// Buttons without a popup send their command directly. The three with one follow their buttonStyle
// property: Plain sends the command, DropDown opens the popup just below the button, and any other
// value does nothing.
void MainWindow::buttonClicked(const QString &key, ChildCommand command)
{
    QToolButton *button = toolButton(key);
    QMenu *popup = key == QLatin1String("Drucken")       ? mnuPop
                   : key == QLatin1String("Einpflegen")  ? mnuPopPruef
                   : key == QLatin1String("Exportieren") ? mnuPopExport
                                                         : nullptr;
    if (!popup) {
        sendToActiveChild(command);
        return;
    }
    const int style = button->property("buttonStyle").toInt();
    if (style == ToolbarState::Plain)
        sendToActiveChild(command);
    else if (style == ToolbarState::DropDown)
        popup->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Null when no sub window is active or its widget is not a ChildWindow.
ChildWindow *MainWindow::activeChild() const
{
    QMdiSubWindow *window = m_mdiArea->activeSubWindow();
    return window ? qobject_cast<ChildWindow *>(window->widget()) : nullptr;
}

void MainWindow::sendToActiveChild(ChildCommand command)
{
    if (ChildWindow *child = activeChild())
        child->runCommand(command);
}

// Called with null when activation leaves every sub window; the toolbar is cleared and the hint
// checked again only once none remain.
void MainWindow::childActivated(QMdiSubWindow *window)
{
    auto *child = window ? qobject_cast<ChildWindow *>(window->widget()) : nullptr;
    if (!child) {
        if (m_mdiArea->subWindowList().isEmpty()) {
            HideToolbar();
            updateStartHint();
        }
        return;
    }
    m_startHint->hide();
    // The window kind is remembered, and the toolbar follows the child's state.
    m_activeWindowKind = child->windowKind();
    SetToolbar(child->toolbarState());
}

// Both return true when no sub window and no other visible top-level window is open; menus do not
// count.
bool MainWindow::OnlyMainWindowOpen()
{
    return refuseUnlessOnly({});
}

bool MainWindow::OnlyMainAndOptionsOpen()
{
    return refuseUnlessOnly({QLatin1String(WindowSection::OptionsDialog)});
}

// An allowed window is recognised by its object name. On refusal the user is told to close the
// other windows, and false is returned.
bool MainWindow::refuseUnlessOnly(const QStringList &allowedWindows)
{
    bool othersOpen = !m_mdiArea->subWindowList().isEmpty();
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->isWindow()
            && !window->inherits("QMenu") && !allowedWindows.contains(window->objectName()))
            othersOpen = true;
    }
    if (!othersOpen)
        return true;
    showInformation(this, resString(TextId::CloseAllWindowsFirst));
    return false;
}

// A later factory for the same kind replaces the earlier one.
void MainWindow::setChildFactory(WindowKind kind, ChildFactory factory)
{
    m_factories.insert(kind, std::move(factory));
}

// The wait cursor is pushed and popped around creation. A factory may return null, and then
// nothing opens. Without a factory, a PlaceholderWindow opens instead, titled with the item's
// text, or with the statistics caption when there is no item.
void MainWindow::openKind(WindowKind kind, QAction *item)
{
    m_activeWindowKind = kind;
    const ChildFactory factory = m_factories.value(kind);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ChildWindow *child = factory ? factory(*this)
                                 : new PlaceholderWindow(
                                     kind, item ? item->text() : resString(TextId::MenuStatistics));
    if (child)
        openChild(child, item);
    QApplication::restoreOverrideCursor();
}

void MainWindow::openChild(ChildWindow *child, QAction *openingItem)
{
    QMdiSubWindow *window = m_mdiArea->addSubWindow(child);
    // The frame is deleted on close, which destroys the child and fires the destroyed handlers
    // below.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The opening item stays disabled while this window lives, so each item opens at most one
    // window at a time.
    if (openingItem) {
        openingItem->setEnabled(false);
        connect(child, &QObject::destroyed, openingItem, [openingItem] {
            openingItem->setEnabled(true);
        });
    }
    const WindowKind kind = child->windowKind();
    connect(child, &QObject::destroyed, this, [this, kind] {
        if (kind == WindowKind::Statistics)
            StatistikOpen = false;
        // Its frame goes right after; look again once the work area is empty.
        QMetaObject::invokeMethod(this, &MainWindow::updateStartHint, Qt::QueuedConnection);
    });
    // A change from a background window is not applied here; childActivated reads that child's
    // state when it becomes active.
    connect(child, &ChildWindow::toolbarStateChanged, this, [this, child] {
        if (activeChild() == child)
            SetToolbar(child->toolbarState());
    });
    placeInFrame(window);
    m_mdiArea->setActiveSubWindow(window);
}

void MainWindow::showHelp()
{
    OpenDocument(this, FileLocations::helpFile(StringTable::instance().languageNo()));
}

// The buffer is zeroed and the reported length clamped to 0..255, so a negative or oversized
// length cannot read past the buffer. If the bus library throws, busLibrary stays empty and the
// support lines are built without it.
void MainWindow::showAbout()
{
    AboutDialog about(this);
    QString busLibrary;
    try {
        const VlmBusFunctions &bus = VlmBusLibrary::instance().functions();
        char name[256] = {};
        const int32_t length = bus.GetComponentName(name);
        const QString component = QString::fromLatin1(name, qBound(0, int(length), 255));
        about.setBusLibrary(component, bus.GetDLLVersionNr());
        busLibrary = AboutDialog::busLibraryText(component, bus.GetDLLVersionNr());
    } catch (const RuntimeErrorException &) {
        // Without the bus library the box simply names none.
    }
    about.setSupportInfo(SupportInfo::lines(m_locations, busLibrary));
    about.exec();
}

// On every activation the locale font is applied again; only on the first one, with no child open,
// is the toolbar cleared once more.
void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ApplyLocaleFont(this, true);
        if (m_firstActivation && m_mdiArea->subWindowList().isEmpty())
            HideToolbar();
        m_firstActivation = false;
    }
    // The icons are derived from the palette, so they are rebuilt when the palette or the style
    // changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyToolbarIcons();
    QMainWindow::changeEvent(event);
}

// Only the normal window state is held to the minimum. The minimum comes from the twips constants
// at the logical vertical dpi, 96 when none is reported, bounded by the screen's available size.
// Only a short side grows: at 1200x500 with a minimum of 1000x700, the window becomes 1200x700.
void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    // Never larger than the screen: on a small or highly scaled one the window would reach
    // beyond its edges.
    QSize smallest(twipsToPixels(minimumWidthTwips, dpi), twipsToPixels(minimumHeightTwips, dpi));
    if (screen())
        smallest = smallest.boundedTo(screen()->availableGeometry().size());
    if (width() < smallest.width() || height() < smallest.height())
        resize(size().expandedTo(smallest));
}

// Every child is asked to close first; if any remains, the close is cancelled. Otherwise the
// database folder is written to the ini file, with a failed write reported but not stopping the
// close. Then the position is saved and shutDown is emitted before the event is accepted.
void MainWindow::closeEvent(QCloseEvent *event)
{
    m_mdiArea->closeAllSubWindows();
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore(); // a child refused to close
        return;
    }
    if (!m_ini.write(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), m_locations.dbFolder))
        ErrorReport::ShowError({75, QStringLiteral("frmMain"), m_ini.lastError()});
    SaveFormPosition(m_ini, this);
    emit shutDown();
    event->accept();
}
