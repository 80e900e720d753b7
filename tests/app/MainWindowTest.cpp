#include "app/ApplicationSetup.h"
#include "widgets/AltLetters.h"
#include "widgets/DesktopServices.h"
#include "widgets/FileDialogs.h"
#include "widgets/WindowPlacement.h"
#include "widgets/ToolbarCaptions.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"
#include "support/LanguageRows.h"
#include "support/RecordingMessageBoxes.h"
#include "support/WindowTestSetup.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTimer>
#include <QDialog>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// A child window that records the commands it receives.
class RecordingChild : public ChildWindow
{
public:
    // The toolbar state is stored as given and handed back unchanged by toolbarState, so the main
    // window shows exactly these buttons while this child is active.
    RecordingChild(WindowKind kind, ToolbarState initialState)
        : ChildWindow(kind), state(initialState)
    {}
    ToolbarState toolbarState() const override { return state; }
    // Each command override appends a fixed tag to commands, so a test can compare the whole
    // ordered list of commands that reached this child.
    void CLICK_NEU() override { commands << QStringLiteral("NEU"); }
    void CLICK_LISTDRUCK() override { commands << QStringLiteral("LISTDRUCK"); }
    void CLICK_DRUCKEN() override { commands << QStringLiteral("DRUCKEN"); }
    void CLICK_EINPFLEGEN_MANUELL() override { commands << QStringLiteral("MANUELL"); }
    void CLICK_EINPFLEGEN_AUTOMATISCH() override { commands << QStringLiteral("AUTOMATISCH"); }
    void CLICK_EXPORT_LISTE() override { commands << QStringLiteral("EXPORT_LISTE"); }
    void CLICK_EXPORT_PROTOKOLL() override { commands << QStringLiteral("EXPORT_PROTOKOLL"); }
    // Public so a test can change the state after opening and then push it to the main window with
    // SetToolbar.
    ToolbarState state;
    QStringList commands;
};

// Finds the toolbar action named key on the tbToolBarNeu toolbar and reports true only if that
// action is visible and the window's button of the same name is enabled; a name with no action
// gives false.
bool buttonShown(MainWindow &window, const char *key)
{
    for (QAction *action :
         window.findChild<QToolBar *>(QStringLiteral("tbToolBarNeu"))->actions()) {
        if (action->objectName() == QString::fromUtf8(key))
            return action->isVisible() && window.toolButton(QString::fromUtf8(key))->isEnabled();
    }
    return false;
}

// A child window that keeps its placement under its own INI section, as the working windows do.
class PlacedChild : public RecordingChild
{
public:
    // Placement is restored from the INI in the constructor, before the main window frames the
    // child, so openChild already sees the saved or default size and state.
    PlacedChild(IniFile &settings, QSize contentSize = {})
        : RecordingChild(WindowKind::Customers, {}), ini(settings), content(contentSize)
    {
        setObjectName(QStringLiteral("frmPlaced"));
        RestoreFormPosition(ini, this, 3000, 4500, 0);
    }
    // With no content size given the hint falls back to 50 by 50, so the placement code rather
    // than the content decides the size.
    QSize sizeHint() const override { return content.isValid() ? content : QSize(50, 50); }
    void closeEvent(QCloseEvent *event) override
    {
        // Saves before the base close runs, while the widget and its frame still hold the geometry
        // and state being left.
        SaveFormPosition(ini, this);
        RecordingChild::closeEvent(event);
    }
    IniFile &ini;
    QSize content;
};

// The child's parent is the QMdiSubWindow frame that openChild put around it; geometry and
// maximised state are read and set on that frame.
QMdiSubWindow *frameOf(QWidget *child)
{
    return qobject_cast<QMdiSubWindow *>(child->parentWidget());
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    std::unique_ptr<WindowTestSetup> setup;

    // Replacing setup destroys any earlier window before the new one is built, and the returned
    // pointer stays valid only until the next call or cleanup.
    MainWindow *newWindow()
    {
        setup = std::make_unique<WindowTestSetup>(home.path());
        return &setup->main;
    }

private slots:
    // Each test's main window closes when the test ends.
    void cleanup() { setup.reset(); }

    // One row for every language and every menu item, each item paired with the number of its
    // string in the string table.
    void menuCaptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("string");
        const std::pair<const char *, int> items[] = {
            {"mnuDatei", 501}, {"mnuDateiImport", 502}, {"mnuDateiArchivieren", 522},
            {"mnuDateiArchivoeffnen", 523}, {"mnuDateiCompact", 503}, {"mnuEdit", 505},
            {"mnuEditSynchronisierung", 527}, {"mnuEditSyncPCLumetra4", 525},
            {"mnuEditSyncPCLumetra4IRDA", 526}, {"mnuEditNeukundenpflege", 506},
            {"mnuEditKunden", 507}, {"mnuEditPruefer", 509}, {"mnuEditAuftraggeber", 510},
            {"mnuAbfragen", 511}, {"mnuExtras", 512}, {"mnuExtrasOptionen", 515},
            {"mnuFenster", 516}, {"mnuHelp", 517}, {"mnuHelpContents", 518}, {"mnuWeb", 520},
            {"mnuHelpAbout", 521}, {"mnuPopListDruck", 528}, {"mnuPopProtokollDruck", 529},
            {"mnuPopPruefEinpflegenManuell", 530}, {"mnuPopPruefEinpflegenAutomatisch", 531},
            {"mnuPopExportListe", 532}, {"mnuPopExportProtokoll", 533}};
        // StringTable::languages() decides the row count: the items times the number of languages.
        for (const QString &language : StringTable::languages()) {
            for (const auto &[item, string] : items)
                QTest::addRow("%s %s", qPrintable(language), item) << language << item << string;
        }
    }
    void menuCaptions()
    {
        QFETCH(QString, language);
        QFETCH(QString, item);
        QFETCH(int, string);
        StringTable::setLanguage(language);
        auto window = newWindow();
        QVERIFY(window->menuItem(item));
        // The text is the string table's; only its Alt mark may sit elsewhere, so that no
        // letter of a menu is taken twice and every item has one.
        const QString shown = window->menuItem(item)->text();
        // Ampersands are stripped on both sides, so the Alt mark may be moved to another letter as
        // long as the visible text is the table's.
        QCOMPARE(QString(shown).remove(u'&'), StringTable::instance().text(string).remove(u'&'));
        // A null result from AltLetters::marked would mean the shown text has no Alt letter at
        // all.
        QVERIFY(!AltLetters::marked(shown).isNull());
        QVERIFY(!StringTable::instance().text(string).isEmpty());
    }

    // Menus start disabled and only EnableMainMenus turns them on; the quit item keeps Ctrl+Q.
    void quitItemShowsItsShortcutAndMenusStartDisabled()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        auto window = newWindow();
        QCOMPARE(window->menuItem("mnuDateiBeenden")->text(), QStringLiteral("&Beenden"));
        QCOMPARE(window->menuItem("mnuDateiBeenden")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(!window->menuItem("mnuDatei")->isEnabled());
        QVERIFY(!window->menuItem("mnuAbfragen")->isEnabled());
        window->EnableMainMenus();
        for (const char *name : {"mnuDatei", "mnuEdit", "mnuAbfragen", "mnuExtras",
                                 "mnuFenster", "mnuHelp"})
            QVERIFY2(window->menuItem(name)->isEnabled(), name);
    }

    void toolbarFollowsTheActiveChild()
    {
        auto window = newWindow();
        window->show();
        // Before any child is opened no toolbar button is shown.
        QVERIFY(!buttonShown(*window, "Neu")); // empty until a child offers buttons
        ToolbarState lists;
        lists.Ende = lists.Neu = lists.Aendern = lists.Loeschen = true;
        ToolbarState statistics;
        statistics.Ende = statistics.Drucken = statistics.Vorschau = true;
        // The drop-down style gives Drucken a menu; the lists state leaves it plain, and the
        // checks below expect no menu then.
        statistics.DruckenStyle = ToolbarState::DropDown;
        auto *first = new RecordingChild(WindowKind::Customers, lists);
        auto *second = new RecordingChild(WindowKind::Statistics, statistics);
        window->openChild(first, nullptr);
        QVERIFY(buttonShown(*window, "Neu"));
        QVERIFY(!buttonShown(*window, "Vorschau"));
        QVERIFY(!window->toolButton("Drucken")->menu()); // plain: no arrow, no menu
        QCOMPARE(window->activeWindowKind(), WindowKind::Customers);
        window->openChild(second, nullptr);
        QVERIFY(!buttonShown(*window, "Neu"));
        QVERIFY(buttonShown(*window, "Vorschau"));
        QCOMPARE(window->activeWindowKind(), WindowKind::Statistics);
        QVERIFY(window->toolButton("Drucken")->menu());
        // Activating the first child again must switch the buttons, the Drucken style and the
        // active kind back to the lists state.
        window->mdiArea()->setActiveSubWindow(window->mdiArea()->subWindowList().first());
        QVERIFY(buttonShown(*window, "Neu"));
        QVERIFY(!window->toolButton("Drucken")->menu());
        QCOMPARE(window->activeWindowKind(), WindowKind::Customers);
    }

    // Toolbar buttons and popup menu items alike run the matching command on the active child.
    void commandsReachTheActiveChild()
    {
        auto window = newWindow();
        window->show();
        ToolbarState state;
        state.Neu = state.Drucken = true;
        auto *child = new RecordingChild(WindowKind::Customers, state);
        window->openChild(child, nullptr);
        window->toolButton("Neu")->click();
        window->findChild<QAction *>(QStringLiteral("mnuPopListDruck"))->trigger();
        window->toolButton("Drucken")->click(); // plain style: the command itself
        QCOMPARE(child->commands, (QStringList{"NEU", "LISTDRUCK", "DRUCKEN"}));

        // A button style that is neither plain nor drop-down does nothing.
        child->state.DruckenStyle = 3;
        // Changing the child's state alone does not reach the toolbar; SetToolbar applies it.
        window->SetToolbar(child->state);
        window->toolButton("Drucken")->click();
        QCOMPARE(child->commands.size(), 3);
    }

    // Opening the customers window disables its menu item until that window is gone, and the
    // statistics command opens at most one window.
    void oneWindowOfEachKind()
    {
        auto window = newWindow();
        window->show();
        window->EnableMainMenus();
        int opened = 0;
        // The factory counts calls, so opened shows how often the main window really built a
        // window.
        window->setChildFactory(WindowKind::Customers, [&opened](MainWindow &) {
            ++opened;
            return new RecordingChild(WindowKind::Customers, {});
        });
        QAction *item = window->menuItem("mnuEditKunden");
        item->trigger();
        QCOMPARE(opened, 1);
        QVERIFY(!item->isEnabled());
        QCOMPARE(window->mdiArea()->subWindowList().size(), 1);
        window->mdiArea()->subWindowList().first()->close();
        // Closing only schedules deletion; flushing deferred deletes destroys the child, and only
        // after that is the item expected to be enabled again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(item->isEnabled());

        // The statistics command does nothing while a statistics window is open.
        window->setChildFactory(WindowKind::Statistics, [&opened](MainWindow &) {
            ++opened;
            return new RecordingChild(WindowKind::Statistics, {});
        });
        window->menuItem("mnuAbfragen")->trigger();
        // The second trigger finds StatistikOpen set and builds nothing, so opened stays at 2.
        window->menuItem("mnuAbfragen")->trigger();
        QCOMPARE(opened, 2);
        QVERIFY(window->StatistikOpen);
        window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window->StatistikOpen);
    }

    // With one child open, both the sync command and compacting refuse and show the same
    // close-all-windows text, once each.
    void rebuildingCommandsRefuseWhileWindowsAreOpen()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        RecordingMessageBoxes boxes;
        auto window = newWindow();
        window->show();
        window->EnableMainMenus();
        QVERIFY(window->OnlyMainWindowOpen());
        window->openChild(new RecordingChild(WindowKind::Customers, {}), nullptr);
        window->menuItem("mnuEditSyncPCLumetra4")->trigger();
        window->menuItem("mnuDateiCompact")->trigger();
        QCOMPARE(boxes.texts(), QStringList(2, resString(TextId::CloseAllWindowsFirst)));
    }

    // A help file path that does not exist produces a single warning box with the German not-found
    // text.
    void missingHelpFileIsAWarning()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        RecordingMessageBoxes boxes;
        auto window = newWindow();
        OpenDocument(window, home.filePath(QStringLiteral("Help/1/nowhere.pdf")));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].icon, MessageBoxes::Icon::Warning);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("Die Hilfe-Datei wurde nicht gefunden!"));
    }

    // OnlyMainAndOptionsOpen accepts one extra top-level widget named frmOptions; any other
    // window, such as frmImport, makes it false.
    void optionsDialogMayBeOpenForAPathChange()
    {
        RecordingMessageBoxes boxes;
        auto window = newWindow();
        window->show();
        QWidget options;
        options.setObjectName(QStringLiteral("frmOptions"));
        options.show();
        QVERIFY(window->OnlyMainAndOptionsOpen());
        QVERIFY(!window->OnlyMainWindowOpen());
        QWidget other;
        other.setObjectName(QStringLiteral("frmImport"));
        other.show();
        QVERIFY(!window->OnlyMainAndOptionsOpen());
        // The two checks above that answer false leave two boxes recorded.
        QCOMPARE(boxes.shown.size(), 2);
    }

    // Closing the main window writes the database folder to Pfade/Datenbank and the window state
    // and size to the frmMain section; a normal state is stored as 0.
    void shutDownWritesPathsAndPosition()
    {
        auto window = newWindow();
        setup->locations.setDbFolder(QStringLiteral("/srv/lumetra"));
        window->setWindowState(Qt::WindowNoState);
        window->show();
        window->close();
        QCOMPARE(setup->ini.read("Pfade", "Datenbank", {}), QStringLiteral("/srv/lumetra"));
        QCOMPARE(setup->ini.read("frmMain", "State", {}), QStringLiteral("0"));
        QVERIFY(!setup->ini.read("frmMain", "Width", {}).isEmpty());
    }

    // Counts above 32767 are scaled down: 100000 gives a maximum of 32767 and a step of 32767 /
    // 100000 = 0.32767 per StepProgress call.
    void progressScalesLargeCounts()
    {
        Progress progress;
        progress.ShowProgress(true, 100000, QStringLiteral("x"));
        QCOMPARE(progress.maximum(), 32767);
        QCOMPARE(progress.step(), 0.32767);
        // Twice as many steps as the count still stop at the maximum: 200000 × 0.32767 would be
        // 65534, but the value stays 32767.
        for (int i = 0; i < 200000; ++i)
            progress.StepProgress();
        QCOMPARE(progress.value(), 32767.0);
        // At exactly 32767 the step is 1.0; one more, 32768, already needs a step below 1.
        progress.ShowProgress(true, 32767, QString());
        QCOMPARE(progress.step(), 1.0);
        progress.ShowProgress(true, 32768, QString());
        QVERIFY(progress.step() < 1.0);
        progress.ShowProgress(false);
        QVERIFY(!progress.isShown());
    }

    // While progress is shown the Picture1 widget is visible, and hiding progress hides it again.
    void progressReplacesTheStatusBar()
    {
        auto window = newWindow();
        window->show();
        window->progress().ShowProgress(true, 10, QStringLiteral("Löschen"));
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("Picture1"))->isVisible());
        window->progress().ShowProgress(false);
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("Picture1"))->isVisible());
    }

    // Einpflegen and Exportieren offer two commands each: a click opens their popup menu.
    void dropDownButtonsOpenTheirPopupOnAClick_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<QStringList>("commands");
        for (const char *language : {"de", "en"}) {
            QTest::addRow("%s Einpflegen", language)
                << language << "Einpflegen" << "mnuPopPruef" << QList<int>{530, 531}
                << QStringList{"MANUELL", "AUTOMATISCH"};
            QTest::addRow("%s Exportieren", language)
                << language << "Exportieren" << "mnuPopExport" << QList<int>{532, 533}
                << QStringList{"EXPORT_LISTE", "EXPORT_PROTOKOLL"};
        }
    }
    // Each loop pass clicks the button anew, checks the popup and its two item texts, then runs
    // item i, so after the loop both commands have run in menu order.
    void dropDownButtonsOpenTheirPopupOnAClick()
    {
        QFETCH(QString, language);
        QFETCH(QString, button);
        QFETCH(QString, popup);
        QFETCH(QList<int>, items);
        QFETCH(QStringList, commands);
        StringTable::setLanguage(language);
        auto window = newWindow();
        window->show();
        ToolbarState state;
        state.Ende = state.Einpflegen = state.Exportieren = true;
        auto *child = new RecordingChild(WindowKind::Statistics, state);
        window->openChild(child, nullptr);
        for (int i = 0; i < items.size(); ++i) {
            // A plain left click, not a press on an arrow, is enough to open the popup.
            QTest::mouseClick(window->toolButton(button), Qt::LeftButton);
            auto *menu = window->findChild<QMenu *>(popup);
            QVERIFY(menu->isVisible());
            QCOMPARE(QApplication::activePopupWidget(), menu);
            QStringList texts;
            for (QAction *action : menu->actions())
                texts << action->text().remove(u'&'); // each item has a letter of its own
            QCOMPARE(texts, (QStringList{StringTable::instance().text(items[0]).remove(u'&'),
                                         StringTable::instance().text(items[1]).remove(u'&')}));
            QVERIFY(child->commands.size() == i); // the click itself runs nothing
            menu->actions().at(i)->trigger();
            // The popup is closed by hand so the next pass opens it again from a click.
            menu->close();
        }
        QCOMPARE(child->commands, commands);
    }

    // A toolbar button's underlined letter is a key of the main window that clicks the button
    // at once (the button's own shortcut would wait for its click animation); it answers only
    // while the button is on, and avoids the menu bar's letters.
    void toolbarLettersClickTheirButtons()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        auto window = newWindow();
        ToolbarState state;
        state.Ende = true;
        state.Drucken = true;
        state.Vorschau = true;
        auto *child = new RecordingChild(WindowKind::Customers, state);
        window->openChild(child, nullptr);
        const QString menuLetters = AltLetters::ofMenuBar(window->menuBar());
        for (QToolButton *button : window->findChildren<QToolButton *>()) {
            // Only buttons the window hands out by their own object name are checked; other tool
            // buttons inside the bars are skipped.
            if (window->toolButton(button->objectName()) != button)
                continue; // the bars' own overflow buttons
            // The button itself carries no shortcut; its key lives on a separate window action
            // named key plus the button's name.
            QVERIFY2(button->shortcut().isEmpty(), qPrintable(button->text()));
            auto *key = window->findChild<QAction *>(QStringLiteral("key") + button->objectName());
            QVERIFY2(key, qPrintable(button->objectName()));
            const QChar letter = AltLetters::marked(button->text()).toUpper();
            // A disabled button's key action has no shortcut, so its letter does nothing.
            if (!button->isEnabled()) {
                QVERIFY2(key->shortcut().isEmpty(), qPrintable(button->objectName()));
                continue;
            }
            // An enabled button's Alt letter must exist and must not be one of the menu bar's
            // letters.
            QVERIFY2(!letter.isNull() && !menuLetters.contains(letter),
                     qPrintable(button->text()));
            QCOMPARE(key->shortcut(), QKeySequence(QStringLiteral("Alt+") + letter));
        }
        // "&Drucken" gives way to "&Datei": its key is the letter now underlined.
        QVERIFY(window->toolButton("Drucken")->text().contains(QLatin1String("D&rucken")));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Triggering the key action runs the command once, with no click animation in between.
        window->findChild<QAction *>(QStringLiteral("keyDrucken"))->trigger();
        QCOMPARE(child->commands, QStringList{"DRUCKEN"});
    }

    // The title bar names the program once: no display name for the desktop to append.
    void titleNamesTheProgramOnce()
    {
        // setUpApplication is called first so the display name is the one the program itself sets.
        setUpApplication(QStringLiteral("de"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        auto window = newWindow();
        // The program name appears exactly once in the title, and the title does not end with the
        // display name.
        QCOMPARE(window->windowTitle().count(QLatin1String("Lumetra 4 Desktop")), 1);
        QVERIFY(!window->windowTitle().endsWith(QGuiApplication::applicationDisplayName()));
    }

    // Qt's own buttons and dialogs speak the user's language.
    void qtTextsInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        // Expected texts of Qt's own Yes and No buttons, Alt marks included, for each language.
        QTest::newRow("de") << "de" << "&Ja" << "&Nein";
        QTest::newRow("it") << "it" << "&Sì" << "&No";
        QTest::newRow("en") << "en" << "&Yes" << "&No";
    }
    void qtTextsInTheUsersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        setUpApplication(language);
        QMessageBox question(QMessageBox::Question, QString(), QString(),
                             QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.button(QMessageBox::Yes)->text(), yes);
        QCOMPARE(question.button(QMessageBox::No)->text(), no);
        // Switching Qt's translations back to English keeps later tests independent of this row's
        // language.
        installQtTranslations(QStringLiteral("en"));
    }

    // The insert key panel shows EINFG and turns disabled and enabled again with each Insert
    // press; showResult keeps its text as the last result.
    void statusBarShowsInsertKeyAndLastResult()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        auto window = newWindow();
        window->show();
        QLabel *insert = window->insertKeyPanel();
        QCOMPARE(insert->text(), QStringLiteral("EINFG"));
        QVERIFY(insert->isVisible());
        QVERIFY(insert->isEnabled());
        QTest::keyClick(window, Qt::Key_Insert);
        QVERIFY(!insert->isEnabled());
        QTest::keyClick(window, Qt::Key_Insert);
        QVERIFY(insert->isEnabled());
        window->showResult(QStringLiteral("40 Prüfungen gespeichert, 0 bereits vorhanden"));
        QCOMPARE(window->lastResult(),
                 QStringLiteral("40 Prüfungen gespeichert, 0 bereits vorhanden"));
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("StatusText"))->isVisible());
    }

    // On a database without tests the empty work area says what to do first; its links run
    // the menu commands.
    void startHintLeadsToTheFirstCommands_data() { addLanguageRows(); }
    // With the hint check answering empty, the hint shows its four texts and one link per command,
    // each labelled with the menu item's text without the Alt mark.
    void startHintLeadsToTheFirstCommands()
    {
        QFETCH(QString, language);
        StringTable::setLanguage(language);
        auto window = newWindow();
        window->show();
        window->EnableMainMenus();
        QStringList ran;
        for (const char *item : {"mnuEditSyncPCLumetra4", "mnuEditSyncPCLumetra4IRDA",
                                 "mnuDateiImport"})
            window->setCommand(QLatin1String(item), [&ran, item] { ran << item; });
        bool empty = true;
        window->setStartHintCheck([&empty] { return empty; });
        QLabel *hint = window->startHint();
        QVERIFY(hint->isVisible());
        for (int text : {27501, 27502, 27503, 27504})
            QVERIFY2(hint->text().contains(StringTable::instance().text(text).toHtmlEscaped()),
                     qPrintable(hint->text()));
        for (const char *item : {"mnuEditSyncPCLumetra4", "mnuEditSyncPCLumetra4IRDA",
                                 "mnuDateiImport"}) {
            QVERIFY(hint->text().contains(QStringLiteral("href=\"%1\"").arg(item)));
            QVERIFY(hint->text().contains(
                window->menuItem(item)->text().remove(u'&').toHtmlEscaped()));
            emit hint->linkActivated(QLatin1String(item));
        }
        QCOMPARE(ran, (QStringList{"mnuEditSyncPCLumetra4", "mnuEditSyncPCLumetra4IRDA",
                                   "mnuDateiImport"}));
        // The hint must lie wholly inside the work area's viewport.
        QVERIFY(window->mdiArea()->viewport()->rect().contains(hint->geometry()));

        // A window over the work area hides it; the database then holds tests.
        window->openChild(new RecordingChild(WindowKind::NewTests, {}), nullptr);
        QVERIFY(!hint->isVisible());
        empty = false;
        window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Events are processed after the last window goes, so the hint has had its chance to
        // reappear; the check now answers not empty, so it stays hidden.
        QCoreApplication::processEvents();
        QVERIFY(!hint->isVisible());
    }

    // Help on a machine without a PDF viewer says so and names the file.
    void helpWithoutPdfViewerNamesTheFile_data() { addLanguageRows(); }
    void helpWithoutPdfViewerNamesTheFile()
    {
        QFETCH(QString, language);
        StringTable::setLanguage(language);
        RecordingMessageBoxes boxes;
        const QString file = home.filePath(QStringLiteral("Help/1/Lumetra4Desktop.pdf"));
        // An empty file is created so the file is found and the failure is the missing viewer, not
        // a missing file.
        QDir().mkpath(QFileInfo(file).path());
        QFile(file).open(QIODevice::WriteOnly);
        QStringList asked;
        // The lookup stub records each asked MIME type and answers an empty string, meaning no
        // handler; it is reset to {} right after the call.
        setDocumentHandlerLookup([&asked](const QString &type) {
            asked << type;
            return QString();
        });
        OpenDocument(nullptr, file);
        setDocumentHandlerLookup({});
        QCOMPARE(asked, QStringList{"application/pdf"});
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].icon, MessageBoxes::Icon::Warning);
        // The warning is the no-viewer text followed by a newline and the full file path.
        QCOMPARE(boxes.shown[0].text, resString(TextId::ErrorNoPdfViewer) + u'\n' + file);
    }

    // "… im Web" on a machine without a browser says so, instead of doing nothing.
    void webWithoutBrowserIsTold()
    {
        RecordingMessageBoxes boxes;
        QStringList asked;
        setDocumentHandlerLookup([&asked](const QString &type) {
            asked << type;
            return QString();
        });
        // For a web address the lookup is asked for the URL scheme's handler; with none found the
        // no-browser warning is shown once.
        OpenWebSite(nullptr, QUrl(QStringLiteral("https://www.example.com/")));
        setDocumentHandlerLookup({});
        QCOMPARE(asked, QStringList{"x-scheme-handler/https"});
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].icon, MessageBoxes::Icon::Warning);
        QCOMPARE(boxes.shown[0].text, resString(TextId::ErrorNoBrowser));
    }

    // A window closed maximised comes back maximised; one closed in the normal state comes
    // back where it was, at its size.
    void childWindowsComeBackAsTheyWereLeft()
    {
        auto window = newWindow();
        window->resize(1000, 700);
        window->show();
        // Writing an empty Width clears the saved placement, so the first child starts from
        // defaults.
        setup->ini.write("frmPlaced", "Width", {});
        auto *first = new PlacedChild(setup->ini);
        window->openChild(first, nullptr);
        frameOf(first)->showMaximized();
        frameOf(first)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A child closed maximised is stored with State 2.
        QCOMPARE(setup->ini.read("frmPlaced", "State", {}), QStringLiteral("2"));

        auto *second = new PlacedChild(setup->ini);
        window->openChild(second, nullptr);
        // The next child of the same name reads State 2 and opens maximised.
        QVERIFY(frameOf(second)->isMaximized());
        frameOf(second)->showNormal();
        frameOf(second)->setGeometry(40, 30, 520, 310);
        frameOf(second)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto *third = new PlacedChild(setup->ini);
        window->openChild(third, nullptr);
        QVERIFY(!frameOf(third)->isMaximized());
        // After a normal-state close the third child gets back exactly the geometry the second was
        // left at.
        QCOMPARE(frameOf(third)->geometry(), QRect(40, 30, 520, 310));
    }

    // Without saved values a window opens big enough for its content, within the work area.
    void childWindowWithoutSavedPlacementFitsItsContent()
    {
        auto window = newWindow();
        window->resize(1000, 700);
        window->show();
        // Both Width and State are cleared, so the content size hint alone decides the first size.
        setup->ini.write("frmPlaced", "Width", {});
        setup->ini.write("frmPlaced", "State", {});
        auto *child = new PlacedChild(setup->ini, QSize(640, 260));
        window->openChild(child, nullptr);
        QVERIFY(child->width() >= 640);
        QVERIFY(child->height() >= 260);
        window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Clearing again after the first child closed, since its close saved a placement.
        setup->ini.write("frmPlaced", "Width", {});
        setup->ini.write("frmPlaced", "State", {});
        auto *huge = new PlacedChild(setup->ini, QSize(5000, 4000));
        window->openChild(huge, nullptr);
        // A content size far larger than the work area is cut down to the viewport.
        QVERIFY(frameOf(huge)->width() <= window->mdiArea()->viewport()->width());
        QVERIFY(frameOf(huge)->height() <= window->mdiArea()->viewport()->height());
    }

    // Dialogs get absolute paths: an empty folder is the program's home folder, a bare file
    // name lies in it or in the given folder.
    void fileDialogsStartFromAbsolutePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // An empty path and folder give the start folder itself.
        QTest::newRow("nothing") << "" << "" << "/srv/l4home";
        QTest::newRow("bare name") << "Print Preview - Test Report.pdf" << ""
                                   << "/srv/l4home/Print Preview - Test Report.pdf";
        QTest::newRow("name in folder") << "Liste.csv" << "/tmp/exports"
                                        << "/tmp/exports/Liste.csv";
        QTest::newRow("absolute stays") << "/data/a.db" << "/tmp" << "/data/a.db";
        // A relative folder is resolved against the current working directory.
        QTest::newRow("relative folder") << "x.pdf" << "sub/dir"
                                         << QDir::currentPath() + "/sub/dir/x.pdf";
    }
    void fileDialogsStartFromAbsolutePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        // The start folder is set first because empty folders and bare names resolve against it;
        // it is reset to the user's home at the end.
        FileDialogs::setStartFolder(QStringLiteral("/srv/l4home"));
        QCOMPARE(FileDialogs::absolute(path, folder), expected);
        // Resolving a path must not change the remembered PDF folder, which still equals the start
        // folder.
        QCOMPARE(FileDialogs::lastPdfFolder(), QStringLiteral("/srv/l4home"));
        FileDialogs::setStartFolder(QDir::homePath());
    }

    // ? › Info › Systeminfo shows what a support call needs: versions, where the database and
    // the settings are, and the licences of the libraries shipped.
    void aboutShowsTheSystemInfo()
    {
        auto window = newWindow();
        window->show();
        QString shown;
        // Runs inside the about box's exec(), then inside the system info's.
        QTimer::singleShot(0, window, [&shown] {
            auto *about = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(about);
            QTimer::singleShot(0, about, [&shown, about] {
                auto *info = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(info && info != about);
                shown = info->findChild<QPlainTextEdit *>(QStringLiteral("txtSystemInfo"))
                            ->toPlainText();
                // Accepting the info dialog and then the about box ends both exec() calls, so the
                // trigger below returns.
                info->accept();
                about->accept();
            });
            about->findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->click();
        });
        window->menuItem(QStringLiteral("mnuHelpAbout"))->trigger();
        // Each part must appear in the system info text: the program and Qt versions, the database
        // line, and the database and INI paths in native separators.
        for (const QString &part :
             {QStringLiteral("Lumetra 4 Desktop " LUMETRA4_VERSION),
              QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
              resString(TextId::SupportInfoDatabase) + QStringLiteral(" SQLite "),
              QDir::toNativeSeparators(setup->locations.dbFile),
              QDir::toNativeSeparators(setup->locations.iniFile()),
              QStringLiteral("Qt 6: LGPL-3.0-only")})
            QVERIFY2(shown.contains(part), qPrintable(part + QStringLiteral(" not in\n") + shown));
    }

    // A box with a short text is still wide enough for its whole title.
    void shortBoxShowsItsWholeTitle()
    {
        int width = 0;
        int titleWidth = 0;
        // The timer is queued before showCritical because that call blocks until the box is closed
        // here.
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            width = box->width();
            titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
            box->close();
        });
        showCritical(nullptr, QStringLiteral("Fehler."),
                     QStringLiteral("Lumetra 4 Desktop") + resString(TextId::ErrorTitleSuffix));
        // The box's width must exceed the pixel width of its title in the box's own font.
        QVERIFY2(width > titleWidth, qPrintable(QStringLiteral("%1 <= %2").arg(width).arg(titleWidth)));
    }

    // Under a dark palette the toolbar's dark line icons are drawn in the palette's light text
    // colour: "Ende" stays visible.
    void toolbarIconsReadOnADarkPalette()
    {
        auto window = newWindow();
        QPalette dark = window->palette();
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
        window->setPalette(dark);
        // The icon is read at 32 by 32 pixels after the dark palette is set.
        const QImage icon = window->toolButton(QStringLiteral("Ende"))->icon()
                                .pixmap(32, 32).toImage();
        int darkPixels = 0;
        int lightPixels = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                // Pixels under half opacity are skipped; only the drawn lines count.
                if (pixel.alpha() < 128)
                    continue;
                darkPixels += pixel.lightness() < 80;
                lightPixels += pixel.lightness() > 180;
            }
        }
        // No opaque pixel may be dark, and more than ten must be light, so the icon is drawn in
        // the light text colour.
        QCOMPARE(darkPixels, 0);
        QVERIFY(lightPixels > 10);
    }

    void smallPieces()
    {
        // Captions are padded to the widest: "&Ende" shows 4 letters against the 7 of "&Drucken",
        // so its 3 missing are split 2 before and 1 after; an empty caption stays empty.
        QCOMPARE(centreCaptions({"&Ende", "&Drucken", ""}),
                 (QStringList{"  &Ende ", "&Drucken", ""}));
        // A version number of 105 is written as V1.05 after the library name.
        QCOMPARE(AboutDialog::busLibraryText(QStringLiteral("VLM_BUS"), 105),
                 QStringLiteral("VLM_BUS V1.05"));
        // Picture 1 is the _de splash image and picture 2 the _en one.
        QVERIFY(SplashScreen::pictureFor(1).contains(QLatin1String("_de")));
        QVERIFY(SplashScreen::pictureFor(2).contains(QLatin1String("_en")));
        // The window caption built from the executable's path starts with a fixed prefix that
        // includes the program version, followed by " / ".
        QVERIFY(MainWindow::windowCaption(QCoreApplication::applicationFilePath())
                    .startsWith(
                        QLatin1String("Quennel Velmora GmbH - Lumetra 4 Desktop  V 1.12.0 / ")));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
