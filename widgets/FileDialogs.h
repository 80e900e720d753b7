#pragma once

#include <QString>

class QWidget;

// Every file and folder dialog the windows show goes through here, so tests can answer them.
// An empty result means the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // filter in the dialogs' "Text (*.db)|*.db|" form or Qt's "Text (*.db)" form.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &proposed,
                                 const QString &filter) = 0;
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &filter) = 0;
    virtual QString folder(QWidget *parent, const QString &title, const QString &start) = 0;

    static FileDialogs &instance();
    // Replaces the dialogs (not owned); nullptr restores the real ones.
    static void install(FileDialogs *dialogs);

    // "A (*.x;*.z)|*.x;*.z|B (*.y)|*.y|" -> "A (*.x *.z);;B (*.y);;All files (*)"
    static QString qtFilter(const QString &filter);

    // Where a dialog starts that was given no folder (or a bare file name): the program's home
    // folder, set at start-up; the user's home before that.
    static void setStartFolder(const QString &folder);
    static QString startFolder();
    // path as an absolute path: empty gives folder, a relative path is taken below folder
    // (below startFolder() when folder is empty).
    static QString absolute(const QString &path, const QString &folder = {});
    // The folder of the last PDF file printed to in this run; startFolder() before.
    static QString lastPdfFolder();
    static void setLastPdfFolder(const QString &folder);
};
