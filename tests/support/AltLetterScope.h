#pragma once

#include "app/MainWindow.h"
#include "widgets/AltLetters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Everything that answers an Alt letter in one window, found as the user meets it: for a
// working window the main window's menu bar, the toolbar buttons it offers and its own
// controls; for a dialog its controls. Nothing is listed by hand, so entries added later are
// covered too.

struct AltLetterOwner
{
    QString what;
    QChar letter; // upper case; null when the owner shows none
    QObject *receiver = nullptr; // what the key reaches
};

inline QChar altLetterOf(const QString &text)
{
    return AltLetters::marked(text).toUpper();
}

// The action that carries a toolbar button's Alt letter.
inline QAction *letterKeyOf(MainWindow &main, const QToolButton *button)
{
    return main.findChild<QAction *>(QStringLiteral("key") + button->objectName());
}

// The toolbar buttons the active window offers.
inline QList<QToolButton *> offeredButtons(MainWindow &main)
{
    QList<QToolButton *> buttons;
    for (QToolButton *button : main.findChild<QToolBar *>()->findChildren<QToolButton *>()) {
        if (button->isEnabled() && letterKeyOf(main, button))
            buttons << button;
    }
    return buttons;
}

inline QList<AltLetterOwner> altLetterScope(QWidget *window, MainWindow *main = nullptr)
{
    QList<AltLetterOwner> owners;
    if (main) {
        for (QAction *menu : main->menuBar()->actions()) {
            if (menu->isVisible())
                owners << AltLetterOwner{QStringLiteral("menu ") + menu->text(),
                                         altLetterOf(menu->text()), main->menuBar()};
        }
        for (QToolButton *button : offeredButtons(*main))
            owners << AltLetterOwner{QStringLiteral("toolbar ") + button->text().trimmed(),
                                     altLetterOf(button->text()), letterKeyOf(*main, button)};
    }
    for (const AltLetters::Holder &holder : AltLetters::controlsOf(window)) {
        const QChar letter = altLetterOf(holder.text());
        if (!letter.isNull())
            owners << AltLetterOwner{holder.kind + u' ' + holder.text(), letter, holder.widget};
    }
    return owners;
}

// Letters owned twice, and toolbar commands without a letter.
inline QStringList altLetterClashes(const QList<AltLetterOwner> &owners)
{
    QStringList problems;
    QHash<QChar, QString> seen;
    for (const AltLetterOwner &owner : owners) {
        if (owner.letter.isNull()) {
            problems << QStringLiteral("no letter: ") + owner.what;
            continue;
        }
        if (seen.contains(owner.letter))
            problems << QStringLiteral("Alt+%1: %2 and %3")
                            .arg(owner.letter, seen.value(owner.letter), owner.what);
        seen.insert(owner.letter, owner.what);
    }
    return problems;
}

// Takes every shortcut event the application delivers, noting where it went, and lets none of
// them run: the key is checked to reach its owner, not what the owner then does.
class ShortcutRecorder : public QObject
{
public:
    ShortcutRecorder() { qApp->installEventFilter(this); }
    ~ShortcutRecorder() override { qApp->removeEventFilter(this); }
    struct Delivery
    {
        QObject *receiver;
        bool ambiguous;
    };
    QList<Delivery> deliveries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        deliveries << Delivery{watched, static_cast<QShortcutEvent *>(event)->isAmbiguous()};
        return true;
    }
};

inline QKeySequence altKey(QChar letter)
{
    return QKeySequence(QStringLiteral("Alt+") + letter);
}

// Presses Alt with each letter of a shown, enabled owner where the window has its focus; what
// did not reach its owner alone.
inline QStringList pressEachAltLetter(const QList<AltLetterOwner> &owners, QWidget *window)
{
    QStringList problems;
    ShortcutRecorder recorder;
    for (const AltLetterOwner &owner : owners) {
        // A hidden or disabled control answers no key until it is shown or enabled.
        const auto *widget = qobject_cast<const QWidget *>(owner.receiver);
        if (owner.letter.isNull() || (widget && (!widget->isVisible() || !widget->isEnabled())))
            continue;
        recorder.deliveries.clear();
        QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keySequence(focus, altKey(owner.letter));
        if (recorder.deliveries.size() != 1 || recorder.deliveries[0].ambiguous
            || recorder.deliveries[0].receiver != owner.receiver) {
            QStringList went;
            for (const auto &delivery : std::as_const(recorder.deliveries))
                went << QString::fromLatin1(delivery.receiver->metaObject()->className()) + u' '
                            + delivery.receiver->objectName()
                            + (delivery.ambiguous ? QStringLiteral(" (ambiguous)") : QString());
            problems << QStringLiteral("Alt+%1 for %2 reached [%3]")
                            .arg(owner.letter, owner.what, went.join(QStringLiteral(", ")));
        }
    }
    return problems;
}

// Every menu of the main window as it opens: no letter twice, every item with one.
inline QStringList menuLetterProblems(MainWindow &main)
{
    QStringList problems;
    // The menu bar's menus and the toolbar's drop-down menus; a working window's own popups
    // (a calendar's month list) are no menus of commands.
    QList<QMenu *> menus = main.menuBar()->findChildren<QMenu *>();
    menus << main.findChildren<QMenu *>(Qt::FindDirectChildrenOnly)
          << main.findChild<QToolBar *>()->findChildren<QMenu *>();
    for (QMenu *menu : std::as_const(menus)) {
        emit menu->aboutToShow();
        QHash<QChar, QString> seen;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
                continue;
            const QChar letter = altLetterOf(action->text());
            const QString where = menu->title() + QStringLiteral(" > ") + action->text();
            if (letter.isNull())
                problems << QStringLiteral("no letter: ") + where;
            else if (seen.contains(letter))
                problems << QStringLiteral("twice %1: %2 and %3")
                                .arg(letter, seen.value(letter), where);
            seen.insert(letter, where);
        }
    }
    return problems;
}
