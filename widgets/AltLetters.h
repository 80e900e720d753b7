#pragma once

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

// The Alt letters of a window. Everything that answers an Alt letter in one window (the menu
// bar, the toolbar buttons the active working window offers, that window's own buttons, labels
// and tabs) shares one set of letters: two owners of one letter cancel each other out (Qt only
// moves the focus), so every owner gets a letter of its own. It keeps the letter its text marks
// with "&" while that is free, else takes the first free letter of its text; the underline
// always moves with it, so what is underlined is what the key runs.
namespace AltLetters {

// The letter a text marks with "&" ("&&" is an ampersand); a null character when none. A
// menu item's shortcut text after a tab does not count.
QChar marked(const QString &text);
// The letters the menu bar's menus are opened with, upper case.
QString ofMenuBar(const QMenuBar *menuBar);

// The text with its mark on a letter not in taken (upper case), which it adds to taken. A
// text without a mark gets one only when asked to; one without a free letter loses its mark.
QString settle(const QString &text, QString &taken, bool markUnmarked);

// The items of a menu: a letter each, none twice, every enabled item reachable by its letter.
void settleMenu(QMenu *menu);

// Something in a window that shows an underlined letter and answers its Alt key.
struct Holder
{
    QWidget *widget = nullptr; // whose shortcut it is (the tab bar for a tab)
    QString kind;              // "button", "label", "tab", "group"
    std::function<QString()> text;
    std::function<void(const QString &)> setText;
};
// The owners of Alt letters among a window's controls as it shows them now, in the order of
// creation. Controls of nested windows (dialogs, popups) are not the window's own, nor are
// those of a page not shown.
QList<Holder> controlsOf(QWidget *window);
// Moves the letters of a window's controls off taken and off each other; adds them to taken.
void settleControls(QWidget *window, QString &taken);

} // namespace AltLetters
