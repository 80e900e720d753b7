#pragma once

#include <QString>

class IniFile;
class QMdiSubWindow;
class QWidget;

// Keeps a window's state, position and size in the INI section named by its tag
// (the window's objectName).
//
// A window inside the main window's work area is placed through its sub-window frame: restoring
// before the window has its frame keeps the placement until placeInFrame() applies it. Without
// saved values a window opens at its default size, grown to what its content asks for
// (sizeHint) as far as the work area allows.
void SaveFormPosition(IniFile &ini, const QWidget *window);
void RestoreFormPosition(const IniFile &ini, QWidget *window, qint16 defaultHeight,
                         qint16 defaultWidth, qint16 defaultState);

// Applies the placement that RestoreFormPosition kept for the window of frame and shows the
// frame (maximised when it was closed so). Shows it plainly when nothing was kept.
void placeInFrame(QMdiSubWindow *frame);
