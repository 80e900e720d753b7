#include "app/Program.h"
#include "app/MainWindow.h"
#include "database/Database.h"
#include "text/StringTable.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterDataEntryDialog.h"
#include "newtests/NewTestsWindow.h"
#include "statistics/StatisticsWindow.h"
#include "support/CapturingPresenter.h"
#include "support/LanguageRows.h"
#include "support/RecordingMessageBoxes.h"
#include "support/WindowTestSetup.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTableView>
#include <QComboBox>
#include <QTest>
#include <QTimer>

namespace {

// The controls of a window a keyboard user reaches, as a screen reader sees them: every shown
// accessible element of a widget that takes the focus by Tab.
struct Control
{
    QWidget *widget;
    QString name;
};

// What a screen reader announces a control by. A combo box's name is its current text (the
// value) on this platform; its label comes from the label relation, as its buddy gives it.
QString announced(QAccessibleInterface *element)
{
    if (element->role() != QAccessible::ComboBox)
        return element->text(QAccessible::Name);
    const auto labels = element->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

void collect(QAccessibleInterface *element, QWidget *window, QList<Control> &controls)
{
    if (!element)
        return;
    auto *widget = qobject_cast<QWidget *>(element->object());
    // A widget that hands its focus on (a tab widget to its tab bar) is no control of its own.
    if (widget && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy()
        && widget->isEnabled() && widget->window() == window->window()
        && element->state().focusable)
        controls << Control{widget, announced(element)};
    if (element->tableInterface() || element->role() == QAccessible::ComboBox)
        return; // cells and the drop-down list are parts of their control
    for (int i = 0; i < element->childCount(); ++i)
        collect(element->child(i), window, controls);
}

QList<Control> controlsOf(QWidget *window)
{
    QList<Control> controls;
    collect(QAccessible::queryAccessibleInterface(window), window, controls);
    return controls;
}

QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

// Every control has a name of its own.
QStringList namingProblems(QWidget *window)
{
    QStringList problems;
    QHash<QString, QString> seen;
    for (const Control &control : controlsOf(window)) {
        if (control.name.trimmed().isEmpty())
            problems << QStringLiteral("no name: ") + describe(control.widget);
        else if (seen.contains(control.name))
            problems << QStringLiteral("\"%1\" twice: %2 and %3")
                            .arg(control.name, seen.value(control.name), describe(control.widget));
        seen.insert(control.name, describe(control.widget));
    }
    for (QString &problem : problems)
        problem.prepend(window->objectName() + u' ');
    return problems;
}

// Tab from the first control, as often as there are controls: the widgets it passes.
QList<QWidget *> tabChain(QWidget *window, int steps)
{
    QList<QWidget *> passed;
    for (int i = 0; i < steps; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        passed << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    Q_UNUSED(window);
    return passed;
}

// Tab reaches every control of the window, and goes on from each (none holds it).
QStringList tabProblems(QWidget *window)
{
    const QList<Control> controls = controlsOf(window);
    if (controls.isEmpty())
        return {window->objectName() + QStringLiteral(" has no controls")};
    controls.first().widget->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> passed = tabChain(window, int(controls.size()) + 1);
    QStringList problems;
    for (const Control &control : controls) {
        if (!passed.contains(control.widget))
            problems << window->objectName() + QStringLiteral(" Tab never reaches ")
                            + describe(control.widget);
    }
    for (int i = 0; i + 1 < passed.size(); ++i) {
        if (passed[i] == passed[i + 1])
            problems << window->objectName() + QStringLiteral(" Tab stays in ")
                            + describe(passed[i]);
    }
    return problems;
}

QStringList checkDialog(QDialog &dialog)
{
    if (!showActiveDialog(dialog))
        return {dialog.objectName() + QStringLiteral(" not active")};
    const QStringList problems = namingProblems(&dialog) + tabProblems(&dialog);
    dialog.close();
    return problems;
}

struct AccessProgram
{
    explicit AccessProgram(const QString &language)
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
        setup.program->session().RequeryRecordsets();
        setup.main().show();
        started = QTest::qWaitForWindowActive(&setup.main());
    }
    MainWindow &main() { return setup.main(); }
    template<typename Window>
    Window *open(const char *item)
    {
        main().menuItem(QLatin1String(item))->trigger();
        return qobject_cast<Window *>(main().activeChild());
    }

    RecordingMessageBoxes boxes;
    CapturingPresenter errors;
    ProgramTestSetup setup;
    bool started = false;
};

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { StringTable::setLanguage(QStringLiteral("de")); }

    // Every window and dialog in every language: each control a keyboard user reaches has a
    // name of its own for the screen reader, and Tab reaches each control and leaves it.
    void everyControlHasItsOwnNameAndTabReachesIt_data() { addLanguageRows(); }
    void everyControlHasItsOwnNameAndTabReachesIt()
    {
        QFETCH(QString, language);
        AccessProgram program(language);
        QVERIFY(program.started);
        MainWindow &main = program.main();
        QStringList problems;
        const auto check = [&](QWidget *window) {
            // Back in the main window after a dialog, as closing a modal one leaves it.
            QApplication::setActiveWindow(&main);
            QVERIFY(QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }));
            problems << namingProblems(window) << tabProblems(window);
        };

        auto *tests = program.open<NewTestsWindow>("mnuEditNeukundenpflege");
        QVERIFY(tests);
        tests->setDialogRunner([&](QDialog &dialog) { problems << checkDialog(dialog); });
        check(tests);
        tests->runCommand(ChildCommand::Aendern);
        tests->runCommand(ChildCommand::EinpflegenManuell);
        for (const char *item : {"mnuEditKunden", "mnuEditPruefer", "mnuEditAuftraggeber"}) {
            auto *list = program.open<MasterListWindow>(item);
            QVERIFY2(list, item);
            check(list);
            list->setEntryRunner(
                [&](MasterDataEntryDialog &entry) { problems << checkDialog(entry); });
            list->CLICK_AENDERN();
        }
        main.menuItem(QStringLiteral("mnuAbfragen"))->trigger();
        auto *statistics = qobject_cast<StatisticsWindow *>(main.activeChild());
        QVERIFY(statistics);
        check(statistics);

        bool optionsSeen = false;
        QTimer::singleShot(0, &main, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            optionsSeen = true;
            // Each page of the dialog in turn.
            auto *pages = dialog->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                problems << namingProblems(dialog);
            }
            dialog->reject();
        });
        main.menuItem(QStringLiteral("mnuExtrasOptionen"))->trigger();
        QVERIFY(optionsSeen);

        QVERIFY2(problems.isEmpty(), qPrintable(language + u'\n' + problems.join(u'\n')));
        QVERIFY2(program.errors.messages.isEmpty(),
                 qPrintable(program.errors.messages.join(u'\n')));
    }

    // The statistics window: each criteria field is announced by its own label, not by the
    // frame's title; Tab goes down the left column of the criteria, then the right one, on to
    // the data source and the list, and out of the list again.
    void statisticsCriteriaInLayoutOrder()
    {
        AccessProgram program(QStringLiteral("de"));
        QVERIFY(program.started);
        MainWindow &main = program.main();
        main.menuItem(QStringLiteral("mnuAbfragen"))->trigger();
        auto *statistics = qobject_cast<StatisticsWindow *>(main.activeChild());
        QVERIFY(statistics);
        // Finding and flow show once a test kind that has them is chosen.
        auto *kinds = statistics->findChild<QComboBox *>(QStringLiteral("cbbPruefart"));
        kinds->setCurrentIndex(kinds->findData(0));
        const auto nameOf = [statistics](const char *objectName) {
            auto *widget = statistics->findChild<QWidget *>(QLatin1String(objectName));
            return widget ? announced(QAccessible::queryAccessibleInterface(widget))
                          : QStringLiteral("<missing %1>").arg(QLatin1String(objectName));
        };
        QCOMPARE(nameOf("cbbPruefart"), QStringLiteral("Prüfart:")); // its label, as shown
        QCOMPARE(nameOf("cbbBefund"), QStringLiteral("Befund:"));
        QCOMPARE(nameOf("MaskDatemin"), QStringLiteral("Prüfdatum von"));
        QCOMPARE(nameOf("MaskDatemax"), QStringLiteral("Prüfdatum bis"));
        QCOMPARE(nameOf("cmdCalendar1"), QStringLiteral("Kalender für Prüfdatum bis"));
        QCOMPARE(nameOf("txtKunde"), QStringLiteral("Kunden-Nr."));
        QCOMPARE(nameOf("cmdAdress"), QStringLiteral("Kunden aus der Liste wählen"));
        QCOMPARE(nameOf("cbbKunden"), QStringLiteral("Datenbasis"));

        QWidget *first = statistics->findChild<QWidget *>(QStringLiteral("cbbPruefart"));
        first->setFocus(Qt::TabFocusReason);
        QStringList order;
        for (QWidget *widget : tabChain(statistics, 18)) {
            const QString name = widget->objectName();
            order << (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                     : name);
        }
        QStringList expected{"cbbPruefart", "MaskDatemin", "cmdCalendar0", "MaskDatemax",
                             "cmdCalendar1", "cbbBefund"};
        if (statistics->findChild<QWidget *>(QStringLiteral("txtLeckmin"))->isVisible())
            expected << "txtLeckmin" << "txtLeckmax";
        if (statistics->findChild<QWidget *>(QStringLiteral("txtKunde"))->isVisible())
            expected << "txtKunde" << "cmdAdress"; // with the filed tests only
        expected << "cbbPruefer" << "cbbAuftraggeber" << "cbbFabNr" << "cmdClear" << "cbbKunden"
                 << "qt_tabwidget_tabbar" << "DataGrid2";
        QCOMPARE(order.mid(0, expected.size()).join(u' '), expected.join(u' '));
        QVERIFY(order.size() > expected.size());
        QVERIFY2(order.at(expected.size()) != QLatin1String("DataGrid2"),
                 qPrintable(order.join(u' ')));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
