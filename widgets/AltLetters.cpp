/*
 * Gives every Alt-letter owner in a window a letter of its own. marked and ofMenuBar read the
 * letters already in use, settle moves one text's mark to a free letter and records it in a shared
 * string of taken upper-case letters, and settleMenu and settleControls run settle over a menu's
 * items or a window's controls. Callers pass the same taken string from one settle call to the
 * next, so the order of calls decides who keeps a contested letter.
 */
#include "widgets/AltLetters.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

namespace {

const QChar ampersand(0x1); // stands for "&&" while the mark is moved

} // namespace

QChar AltLetters::marked(const QString &text)
{
    // Only the text before a tab counts, so a shortcut such as "Ctrl+S" after it is never taken
    // for a mark.
    const qsizetype end = text.contains(u'\t') ? text.indexOf(u'\t') : text.size();
    // A closing '&' with nothing after it marks nothing.
    for (qsizetype i = 0; i + 1 < end; ++i) {
        if (text.at(i) != u'&')
            continue;
        // "&&" is a literal ampersand; both characters are skipped, so "Save && &Quit" marks Q.
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1);
    }
    return {};
}

QString AltLetters::ofMenuBar(const QMenuBar *menuBar)
{
    QString letters;
    if (!menuBar)
        return letters;
    for (const QAction *menu : menuBar->actions()) {
        const QChar letter = marked(menu->text());
        // Upper case so that the result compares with settle's taken letters.
        if (!letter.isNull())
            letters += letter.toUpper();
    }
    return letters;
}

QString AltLetters::settle(const QString &text, QString &taken, bool markUnmarked)
{
    const qsizetype tab = text.indexOf(u'\t');
    const QString tail = tab >= 0 ? text.mid(tab) : QString();
    QString plain = tab >= 0 ? text.left(tab) : text;
    // The placeholder keeps literal ampersands out of the search for the single mark.
    plain.replace(QLatin1String("&&"), QString(ampersand));
    // Found before the marks are removed, so after removal this index points at the marked
    // character.
    const qsizetype markedAt = plain.indexOf(u'&');
    plain.remove(u'&');
    // An unmarked text comes back unchanged, ampersands and tail included.
    if (markedAt < 0 && !markUnmarked)
        return text;
    const auto isFree = [&taken](QChar c) { return c.isLetterOrNumber() && !taken.contains(c.toUpper());
    };
    qsizetype chosen = -1;
    // A marked sign ("&?") is kept as well, a letter of its own on the keyboard.
    if (markedAt >= 0 && markedAt < plain.size() && !plain.at(markedAt).isSpace()
        && plain.at(markedAt) != ampersand && !taken.contains(plain.at(markedAt).toUpper()))
        chosen = markedAt;
    // Without a usable mark, the first letter or digit not taken. With S and F taken, "&Save"
    // becomes "S&ave" and A joins taken.
    for (qsizetype i = 0; chosen < 0 && i < plain.size(); ++i) {
        if (isFree(plain.at(i)))
            chosen = i;
    }
    // With no free letter the text keeps no mark, though its literal ampersands return.
    if (chosen >= 0) {
        taken += plain.at(chosen).toUpper();
        plain.insert(chosen, u'&');
    }
    // Puts the doubled ampersands back and reattaches the shortcut tail after the tab.
    return plain.replace(ampersand, QLatin1String("&&")) + tail;
}

void AltLetters::settleMenu(QMenu *menu)
{
    // Each menu starts with no letters taken; the menu bar's letters do not count here.
    QString taken;
    for (QAction *action : menu->actions()) {
        // Hidden items and separators keep their texts and take no letter.
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString settled = settle(action->text(), taken, true);
        // Only changed texts are written back to the action.
        if (settled != action->text())
            action->setText(settled);
    }
}

QList<AltLetters::Holder> AltLetters::controlsOf(QWidget *window)
{
    QList<Holder> holders;
    const auto ownWindow = [window](QWidget *widget) {
        // Walks up the parents: the first window reached decides, so a widget inside a nested
        // dialog, or the dialog itself, stops before reaching window.
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (w == window)
                return true;
            if (w->isWindow())
                return false;
        }
        return false;
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // A control on a page not shown (another tab) answers no key while it stays there.
        if (!ownWindow(widget) || !widget->isVisibleTo(window))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // Each holder reads and writes its text through the captured pointer, so it is only
            // usable while the widget lives.
            holders << Holder{button, QStringLiteral("button"), [button] { return button->text(); },
                              [button](const QString &text) { button->setText(text); }};
        } else if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy()) {
            holders << Holder{label, QStringLiteral("label"), [label] { return label->text(); },
                              [label](const QString &text) { label->setText(text); }};
        } else if (auto *group = qobject_cast<QGroupBox *>(widget); group && group->isCheckable()) {
            holders << Holder{group, QStringLiteral("group"), [group] { return group->title(); },
                              [group](const QString &text) { group->setTitle(text); }};
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            // One holder per tab, each naming the tab bar as its widget.
            for (int i = 0; i < tabs->count(); ++i) {
                holders << Holder{tabs, QStringLiteral("tab"), [tabs, i] { return tabs->tabText(i); },
                                  [tabs, i](const QString &text) { tabs->setTabText(i, text); }};
            }
        }
    }
    return holders;
}

void AltLetters::settleControls(QWidget *window, QString &taken)
{
    for (const Holder &holder : controlsOf(window)) {
        const QString text = holder.text();
        // Controls are never given a mark they lack; a mark that collides is moved, and taken
        // grows for the next caller.
        const QString settled = settle(text, taken, false);
        if (settled != text)
            holder.setText(settled);
    }
}
