#pragma once

#include <QString>

class IniFile;
class QWidget;

// Keeps a window's state, position and size in the INI section named by its tag
// (the window's objectName).
void SaveFormPosition(IniFile &ini, const QWidget *window);
void RestoreFormPosition(const IniFile &ini, QWidget *window, qint16 defaultHeight,
                         qint16 defaultWidth, qint16 defaultState);
// The same for a window whose section is named by another tag (a frame around a window).
void SaveFormPosition(IniFile &ini, const QWidget *window, const QString &tag);
void RestoreFormPosition(const IniFile &ini, QWidget *window, const QString &tag,
                         qint16 defaultHeight, qint16 defaultWidth, qint16 defaultState);
