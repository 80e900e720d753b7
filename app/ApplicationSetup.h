#pragma once

#include <QString>

// Names the running application and gives Qt's own texts (message box buttons, file and print
// dialogs) the program's language. Call once, right after the QApplication exists.
//
// No application display name is set: the desktop would append it to every window title, and
// the main window's caption already names the program.
void setUpApplication(const QString &language);

// Loads Qt's translations for language; false when Qt ships none for it (English).
bool installQtTranslations(const QString &language);
