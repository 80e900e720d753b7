#pragma once

#include "settings/WindowSections.h"

#include <QString>

class IniFile;

// The program-wide settings of section [frmMain], with their defaults.
struct Settings
{
    static constexpr const char *section = WindowSection::MainWindow;

    bool grafikmodusSchnell = true;
    bool deleteSyncedPruef = false;
    bool autoCommPort = true;
    qint16 commPort = 0;
    qint16 timeOut = 3000;
    QString infrarotPath; // by default the folder Infrarot/ beside the INI file (see load)
    bool irdaInstalled = false; // Linux has no infrared control panel

    // Reads every setting; a value that is not a number keeps its default and is reported
    // through the error report, naming the key and the file. Without an infrared folder set,
    // it is the folder Infrarot/ of the home folder (where the INI file lives), made here when
    // it is missing so that it can be chosen and filled at once.
    static Settings load(const IniFile &ini);
    // Writes every setting back (Booleans as "-1" / "0"); false when the file cannot be written.
    bool save(IniFile &ini) const;
};

// Booleans in the INI file are "-1" for true and "0" for false.
QString iniBool(bool value);
