#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenuBar;

// The Alt letters of a window's commands. Two shortcuts on one letter cancel each other out
// (Qt only moves the focus), and the main window's menu bar takes its letters first, so every
// command gets a letter of its own: the one its text marks with "&" when that is free, else the
// first free letter of its text. The text's mark is moved to the letter given.
namespace AltLetters {

// The letter a text marks with "&" ("&&" is an ampersand); a null character when none.
QChar marked(const QString &text);
// The letters the menu bar's menus are opened with, upper case.
QString ofMenuBar(const QMenuBar *menuBar);
// Gives each action its Alt+letter shortcut, avoiding taken (upper case) and each other.
void assign(const QList<QAction *> &actions, QString taken);

} // namespace AltLetters
