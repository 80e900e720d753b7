#pragma once

#include <QtGlobal>

class IniFile;
class QWidget;

// Keeps the state, position and size of the frame around a working window inside the main
// window, in the INI section named by the working window's tag (its objectName), so that a
// window closed maximised reopens maximised. Outside a frame the window itself is placed.
void SaveSubWindowPosition(IniFile &ini, const QWidget *child);
void RestoreSubWindowPosition(const IniFile &ini, QWidget *child, qint16 defaultHeight,
                              qint16 defaultWidth, qint16 defaultState);
