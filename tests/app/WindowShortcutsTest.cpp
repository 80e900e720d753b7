#include "printing/PrintDialog.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "database/Database.h"
#include "text/StringTable.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterDataEntryDialog.h"
#include "newtests/NewTestsWindow.h"
#include "support/CapturingPresenter.h"
#include "support/LanguageRows.h"
#include "support/RecordingMessageBoxes.h"
#include "support/WindowTestSetup.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

// The letter of an Alt shortcut ("Ä" of Alt+Ä); empty for any other key sequence.
QString altLetter(const QKeySequence &sequence)
{
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::AltModifier)
        return {};
    return QKeySequence(sequence[0].key()).toString().toUpper();
}

// Every Alt letter a window answers to, with what answers it: its commands (actions and
// shortcuts), the underlined letters of its buttons, labels and tabs.
QMultiMap<QString, QString> altLettersOf(QWidget *window)
{
    QMultiMap<QString, QString> letters;
    const auto add = [&letters](const QKeySequence &sequence, const QString &owner) {
        const QString letter = altLetter(sequence);
        if (!letter.isEmpty())
            letters.insert(letter, owner);
    };
    QList<QAction *> actions = window->actions();
    for (QAction *action : window->findChildren<QAction *>()) {
        if (!actions.contains(action))
            actions << action;
    }
    for (QAction *action : std::as_const(actions)) {
        for (const QKeySequence &sequence : action->shortcuts())
            add(sequence, QStringLiteral("action ") + action->objectName());
    }
    for (QShortcut *shortcut : window->findChildren<QShortcut *>())
        add(shortcut->key(), QStringLiteral("shortcut"));
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isHidden())
            add(QKeySequence::mnemonic(button->text()), QStringLiteral("button ") + button->text());
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy())
            add(QKeySequence::mnemonic(label->text()), QStringLiteral("label ") + label->text());
    }
    for (QTabBar *tabs : window->findChildren<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            add(QKeySequence::mnemonic(tabs->tabText(i)),
                QStringLiteral("tab ") + tabs->tabText(i));
    }
    return letters;
}

QString sharedLetters(QWidget *window)
{
    const QMultiMap<QString, QString> letters = altLettersOf(window);
    QStringList shared;
    for (const QString &letter : letters.uniqueKeys()) {
        if (letters.count(letter) > 1)
            shared << QStringLiteral("%1 Alt+%2: %3")
                          .arg(window->objectName(), letter,
                               QStringList(letters.values(letter)).join(QStringLiteral(", ")));
    }
    return shared.join(u'\n');
}

class CancellingPrintDialog : public PrintDialog
{
public:
    CancellingPrintDialog() { install(this); }
    ~CancellingPrintDialog() override { install(nullptr); }
    bool choose(QWidget *, QPrinter &) override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

// The Alt letters of the new tests window: edit, delete, close, manual and automatic filing.
struct NewTestsLetters
{
    Qt::Key aendern, loeschMess, ende, manuell, automatisch;
};

} // namespace

Q_DECLARE_METATYPE(NewTestsLetters)

class WindowShortcutsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { StringTable::setLanguage(QStringLiteral("de")); }

    // Every window the menus open, in every language: no two commands share one Alt letter.
    void noTwoCommandsShareALetter_data() { addLanguageRows(); }
    void noTwoCommandsShareALetter()
    {
        QFETCH(QString, language);
        StringTable::setLanguage(language);
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        ProgramTestSetup setup;
        QVERIFY(setup.start());
        Program &program = *setup.program;
        program.session().dbConnection.execute(
            QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) VALUES ('1', 'A')"));
        program.session().RequeryRecordsets();
        MainWindow &main = *program.mainWindow();
        for (const char *item : {"mnuEditNeukundenpflege", "mnuEditKunden", "mnuEditPruefer",
                                 "mnuEditAuftraggeber", "mnuAbfragen"})
            main.menuItem(QLatin1String(item))->trigger();
        const QList<QMdiSubWindow *> windows = main.mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 5);
        for (QMdiSubWindow *frame : windows) {
            const QString shared = sharedLetters(frame->widget());
            QVERIFY2(shared.isEmpty(), qPrintable(language + u' ' + shared));
        }

        // The entry window of each list, for a new record and for an existing one.
        for (QMdiSubWindow *frame : windows) {
            auto *list = qobject_cast<MasterListWindow *>(frame->widget());
            if (!list)
                continue;
            QString shared;
            int shown = 0;
            list->setEntryRunner([&](MasterDataEntryDialog &entry) {
                ++shown;
                shared += sharedLetters(&entry);
            });
            list->CLICK_NEU();
            list->CLICK_AENDERN();
            QVERIFY(shown >= 1);
            QVERIFY2(shared.isEmpty(), qPrintable(language + u' ' + shared));
        }
        QVERIFY2(errors.messages.isEmpty(), qPrintable(errors.messages.join(u'\n')));
    }

    // Alt + a command's letter runs that command, in German and English, even where the menu
    // bar has an item on the same letter (German "&Datei" and "&Drucken" of a list).
    void altLetterRunsTheCommand_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<NewTestsLetters>("letters");
        QTest::addColumn<Qt::Key>("printLetter");
        QTest::newRow("de") << "de"
                            << NewTestsLetters{Qt::Key_Adiaeresis, Qt::Key_L, Qt::Key_E,
                                               Qt::Key_P, Qt::Key_U}
                            << Qt::Key_D;
        QTest::newRow("en") << "en"
                            << NewTestsLetters{Qt::Key_E, Qt::Key_T, Qt::Key_X, Qt::Key_A,
                                               Qt::Key_U}
                            << Qt::Key_P;
    }
    void altLetterRunsTheCommand()
    {
        QFETCH(QString, language);
        QFETCH(NewTestsLetters, letters);
        QFETCH(Qt::Key, printLetter);
        StringTable::setLanguage(language);
        RecordingMessageBoxes boxes;
        CapturingPresenter errors;
        CancellingPrintDialog print;
        ProgramTestSetup setup;
        QVERIFY(setup.start());
        Program &program = *setup.program;
        Database &db = program.session().dbConnection;
        db.execute(
            QStringLiteral("INSERT INTO Kunden (ADS_KundenNr, ADS_Name1) VALUES ('1', 'A')"));
        db.execute(QStringLiteral("INSERT INTO Pruefungen (PFG_KundenNr, PFG_ZaehlerNr, "
                                  "PFG_NeuePruefung, PFG_FabNr, PFG_Pruefart) "
                                  "VALUES ('4711', '0815', 1, '063 01 00001', 1)"));
        program.session().RequeryRecordsets();
        MainWindow &main = *program.mainWindow();
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        main.menuItem(QStringLiteral("mnuEditNeukundenpflege"))->trigger();
        auto *tests = qobject_cast<NewTestsWindow *>(main.activeChild());
        QVERIFY(tests);
        QStringList dialogs;
        tests->setDialogRunner([&dialogs](QDialog &dialog) { dialogs << dialog.objectName(); });
        tests->grid()->setFocus();
        const auto press = [](QWidget *widget, Qt::Key key) {
            QTest::keyClick(widget, key, Qt::AltModifier);
        };
        press(tests->grid(), letters.aendern);
        press(tests->grid(), letters.manuell);
        QCOMPARE(dialogs, (QStringList{"frmPruefungen", "frmEinpflegen"}));
        press(tests->grid(), letters.automatisch);
        QCOMPARE(main.lastResult(), resString(TextId::TestsFiledSummary).arg(0).arg(1)
                                        + QStringLiteral(": ")
                                        + resString(TextId::FilingNoCustomerHoldsNumbers));
        press(tests->grid(), letters.loeschMess);
        QCOMPARE(boxes.questions, QStringList{resString(TextId::AskDeleteSelectedNewTests)});
        press(tests->grid(), letters.ende);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());

        main.menuItem(QStringLiteral("mnuEditKunden"))->trigger();
        auto *customers = qobject_cast<MasterListWindow *>(main.activeChild());
        QVERIFY(customers);
        customers->grid()->setFocus();
        press(customers->grid(), printLetter);
        QCOMPARE(print.asked, 1);
        QVERIFY2(errors.messages.isEmpty(), qPrintable(errors.messages.join(u'\n')));
    }
};

QTEST_MAIN(WindowShortcutsTest)
#include "WindowShortcutsTest.moc"
