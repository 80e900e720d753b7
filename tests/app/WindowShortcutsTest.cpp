/*
 * Checks Alt-letter shortcuts in the program's windows for each language. KeysProgram starts the
 * program on a small database, opens MDI windows through their menu items and focuses them. The
 * first test collects, for each window and each dialog it runs, letter clashes and letters that
 * miss their owner, then reports them all at once. The second test presses real keys on the
 * customer list, the new tests window and the edit menu. Printing there goes to a dialog that
 * always cancels and counts its calls.
 */
#include "printing/PrintDialog.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "database/Database.h"
#include "text/StringTable.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterDataEntryDialog.h"
#include "newtests/NewTestsWindow.h"
#include "statistics/StatisticsWindow.h"
#include "support/AltLetterScope.h"
#include "support/CapturingPresenter.h"
#include "support/LanguageRows.h"
#include "support/RecordingMessageBoxes.h"
#include "support/WindowTestSetup.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Registered with install(this) for its whole lifetime and unregistered in the destructor, so it
// must outlive any print it is meant to catch.
class CancellingPrintDialog : public PrintDialog
{
public:
    CancellingPrintDialog() { install(this); }
    ~CancellingPrintDialog() override { install(nullptr); }
    // Each print request adds one to asked and returns false, so no printer is ever used.
    bool choose(QWidget *, QPrinter &) override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

// A program on a database with a customer, a new test and a filed test.
struct KeysProgram
{
    // The language is set before setup.start() so the program comes up in it; if start fails,
    // started stays false and the test's QVERIFY stops there.
    explicit KeysProgram(const QString &language)
    {
        StringTable::setLanguage(language);
        if (!setup.start())
            return;
        Database &db = setup.program->session().dbConnection;
        db.execute(
            QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) VALUES ('1', 'A')"));
        db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_ZaehlerNr, "
                                  "PFG_NeuePruefung, PFG_FabNr, PFG_Pruefart) "
                                  "VALUES ('4711', '0815', 1, '063 01 00001', 1)"));
        db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_ZaehlerNr, "
                                  "PFG_NeuePruefung, PFG_FabNr, PFG_Pruefart) "
                                  "VALUES ('1', '0816', 0, '063 01 00002', 1)"));
        // The inserts go straight to the connection, so the session's recordsets are requeried
        // before any window reads them.
        setup.program->session().RequeryRecordsets();
        main().show();
        started = QTest::qWaitForWindowActive(&main());
    }
    MainWindow &main() { return setup.main(); }
    template<typename Window>
    Window *open(const char *item)
    {
        // Opens a window as the user does, through its menu item; the result is null if the active
        // child is not a Window.
        main().menuItem(QLatin1String(item))->trigger();
        return qobject_cast<Window *>(main().activeChild());
    }
    // Puts the keyboard focus into the window, as the user finds it after opening it.
    void focus(QWidget *child)
    {
        // A child in an MDI frame only gets keys while its frame is the active subwindow; focus is
        // moved only if it is not already inside the child, so a control the window focused itself
        // keeps it.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(child->parentWidget()))
            main().mdiArea()->setActiveSubWindow(frame);
        if (!child->isAncestorOf(QApplication::focusWidget()))
            child->setFocus();
    }

    // Members are built in this order and destroyed in reverse, so the box recorder and error
    // presenter exist before setup starts the program and are destroyed only after it.
    RecordingMessageBoxes boxes;
    CapturingPresenter errors;
    ProgramTestSetup setup;
    bool started = false;
};

// A dialog is a scope of its own; each page of its tabs is checked as it shows.
QStringList checkDialog(QDialog &dialog)
{
    // A dialog that cannot be made active gives one problem naming it, and none of its letters are
    // checked.
    if (!showActiveDialog(dialog))
        return {dialog.objectName() + QStringLiteral(" not active")};
    QStringList problems;
    const auto check = [&](const QString &page) {
        const QList<AltLetterOwner> scope = altLetterScope(&dialog);
        for (const QString &problem : altLetterClashes(scope) + pressEachAltLetter(scope, &dialog))
            problems << dialog.objectName() + u' ' + page + QStringLiteral(": ") + problem;
    };
    auto *tabs = dialog.findChild<QTabWidget *>();
    // Without tabs the loop runs once as page 0; a dialog with three tabs is checked three times,
    // labelled 0, 1 and 2.
    for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
        if (tabs)
            tabs->setCurrentIndex(page);
        check(QString::number(page));
    }
    // Problems are returned, not asserted, so one run reports every clash of every dialog.
    dialog.close();
    return problems;
}

} // namespace

class WindowShortcutsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { StringTable::setLanguage(QStringLiteral("de")); }

    // Every window in every language: what answers an Alt letter (the main window's menus as
    // they show with that window active, the toolbar buttons it offers, its own controls) has
    // a letter of its own, and the key reaches exactly what underlines it. Each menu has one
    // letter per item; each dialog is a scope of its own.
    void everyLetterReachesWhatItUnderlines_data() { addLanguageRows(); }
    void everyLetterReachesWhatItUnderlines()
    {
        QFETCH(QString, language);
        KeysProgram program(language);
        QVERIFY(program.started);
        MainWindow &main = program.main();
        QStringList problems;
        // The child is focused first, then its scope is taken together with the main window, and
        // each problem is prefixed with the child's object name and the state label.
        const auto check = [&](QWidget *child, const QString &state) {
            program.focus(child);
            const QList<AltLetterOwner> scope = altLetterScope(child, &main);
            QStringList found = altLetterClashes(scope) + pressEachAltLetter(scope, child);
            for (const QString &problem : std::as_const(found))
                problems << child->objectName() + u' ' + state + QStringLiteral(": ") + problem;
        };

        auto *tests = program.open<NewTestsWindow>("mnuEditNeukundenpflege");
        QVERIFY(tests);
        // From here on, dialogs this window runs go to checkDialog, so the two commands below get
        // their dialogs checked.
        tests->setDialogRunner([&](QDialog &dialog) { problems << checkDialog(dialog); });
        check(tests, QStringLiteral("list"));
        tests->runCommand(ChildCommand::Aendern);
        tests->runCommand(ChildCommand::EinpflegenManuell);
        tests->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        check(tests, QStringLiteral("data"));

        // Each list is checked, then its new and change commands run the entry dialog through the
        // runner, which checks it too.
        for (const char *item : {"mnuEditKunden", "mnuEditPruefer", "mnuEditAuftraggeber"}) {
            auto *list = program.open<MasterListWindow>(item);
            QVERIFY2(list, item);
            check(list, QString());
            list->setEntryRunner([&](MasterDataEntryDialog &entry) {
                problems << checkDialog(entry);
            });
            list->CLICK_NEU();
            list->CLICK_AENDERN();
        }

        main.menuItem(QStringLiteral("mnuAbfragen"))->trigger();
        auto *statistics = qobject_cast<StatisticsWindow *>(main.activeChild());
        QVERIFY(statistics);
        check(statistics, QStringLiteral("list"));
        statistics->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        check(statistics, QStringLiteral("data"));
        problems << menuLetterProblems(main);

        // The options dialog, opened from its menu; it runs modally.
        bool optionsSeen = false;
        // The zero-delay timer fires inside the event loop of the modal run that trigger() starts
        // below, and reject() ends that run so trigger() returns; with nothing modal open,
        // optionsSeen stays false.
        QTimer::singleShot(0, &main, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            optionsSeen = true;
            problems << checkDialog(*dialog);
            dialog->reject();
        });
        main.menuItem(QStringLiteral("mnuExtrasOptionen"))->trigger();
        QVERIFY(optionsSeen);

        QVERIFY2(problems.isEmpty(), qPrintable(language + u'\n' + problems.join(u'\n')));
        QVERIFY2(program.errors.messages.isEmpty(),
                 qPrintable(program.errors.messages.join(u'\n')));
    }

    // The letters run their commands: a list prints on the letter its print button shows while
    // Alt+D opens "Datei"; Ctrl+P prints; the edit menu's letters open their lists; Ctrl+Q ends.
    void lettersRunTheirCommands_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("en") << "en";
    }
    void lettersRunTheirCommands()
    {
        QFETCH(QString, language);
        // Declared before program, so the cancelling dialog is installed before the program starts
        // and removed only after the program is destroyed.
        CancellingPrintDialog print;
        KeysProgram program(language);
        QVERIFY(program.started);
        MainWindow &main = program.main();
        // Sends Alt plus the letter shown on the named toolbar button to whatever has focus.
        const auto pressLetterOf = [&](const char *button) {
            QTest::keySequence(QApplication::focusWidget(),
                               altKey(altLetterOf(main.toolButton(QString::fromUtf8(button))->text())));
        };

        auto *customers = program.open<MasterListWindow>("mnuEditKunden");
        QVERIFY(customers);
        program.focus(customers->grid());
        pressLetterOf("Drucken");
        // The print letter and then Ctrl+P each reach the cancelling dialog once, so asked goes to
        // 1, then 2.
        QCOMPARE(print.asked, 1);
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Print);
        QCOMPARE(print.asked, 2);
        // Alt plus the Datei letter must open the Datei popup; Escape closes it before focus
        // returns to the grid.
        QTest::keySequence(QApplication::focusWidget(),
                           altKey(altLetterOf(main.menuItem("mnuDatei")->text())));
        QTRY_COMPARE(QApplication::activePopupWidget(),
                     main.findChild<QMenu *>(QStringLiteral("mnuDatei")));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QStringList entries;
        customers->setEntryRunner([&](MasterDataEntryDialog &entry) { entries << entry.objectName(); });
        program.focus(customers->grid());
        pressLetterOf("Neu");
        QCOMPARE(entries.size(), 1);
        pressLetterOf("Löschen");
        QCOMPARE(program.boxes.questions.size(), 1); // answered No
        pressLetterOf("Ende");
        QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());

        // The new tests window: its filing button opens its menu, whose letters file.
        auto *tests = program.open<NewTestsWindow>("mnuEditNeukundenpflege");
        QVERIFY(tests);
        QStringList dialogs;
        tests->setDialogRunner([&dialogs](QDialog &dialog) { dialogs << dialog.objectName(); });
        program.focus(tests->grid());
        // Ändern runs frmPruefungen; Einpflegen opens the mnuPopPruef popup, where the plain
        // letter key of its first item runs frmEinpflegen.
        pressLetterOf("Ändern");
        QCOMPARE(dialogs, QStringList{"frmPruefungen"});
        pressLetterOf("Einpflegen");
        auto *filing = main.findChild<QMenu *>(QStringLiteral("mnuPopPruef"));
        QTRY_COMPARE(QApplication::activePopupWidget(), filing);
        QTest::keyClick(filing, Qt::Key(altLetterOf(filing->actions().at(0)->text()).unicode()));
        QTRY_COMPARE(dialogs, (QStringList{"frmPruefungen", "frmEinpflegen"}));
        pressLetterOf("Ende");
        QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());

        // The edit menu opened by its letter, then an item by its own.
        QMenu *edit = main.findChild<QMenu *>(QStringLiteral("mnuEdit"));
        // The edit menu's letter goes to the menu bar, then the Prüfer item's letter to the open
        // popup, which must leave a master list active as Inspectors.
        QTest::keySequence(main.menuBar(), altKey(altLetterOf(edit->menuAction()->text())));
        QTRY_COMPARE(QApplication::activePopupWidget(), edit);
        QTest::keyClick(edit, Qt::Key(altLetterOf(main.menuItem("mnuEditPruefer")->text()).unicode()));
        QTRY_COMPARE(main.activeWindowKind(), WindowKind::Inspectors);
        QVERIFY(qobject_cast<MasterListWindow *>(main.activeChild()));

        QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QTRY_VERIFY(!main.isVisible());
        QVERIFY2(program.errors.messages.isEmpty(),
                 qPrintable(program.errors.messages.join(u'\n')));
    }
};

QTEST_MAIN(WindowShortcutsTest)
#include "WindowShortcutsTest.moc"
