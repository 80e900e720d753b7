/*
 * Routes every file and folder dialog through one replaceable object. instance() returns whatever
 * install() last set, falling back to the QFileDialog-based implementation kept here. The file
 * also keeps the process-wide start folder and last-PDF folder. It converts the pipe-separated
 * filter strings into Qt's ";;" form for the real dialogs. absolute() resolves proposed names and
 * folders against the start folder, so a relative name opens below the program's folder.
 */
#include "widgets/FileDialogs.h"

#include "text/StringTable.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

class RealFileDialogs : public FileDialogs
{
public:
    QString saveFileName(QWidget *parent, const QString &title, const QString &proposed,
                         const QString &filter) override
    {
        // A dialog object rather than the static getSaveFileName, so the overwrite option and the
        // default suffix can be set.
        QFileDialog dialog(parent, title, QString(), qtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Our own question answers an existing name, so the dialog does not ask to replace.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // A name typed without extension gets the one of the proposed name.
        dialog.setDefaultSuffix(QFileInfo(proposed).suffix());
        const QString path = absolute(proposed);
        // An existing folder opens the dialog there with no name filled in; otherwise its parent
        // opens with the name preselected, e.g. "out/list.pdf" under /home/u/app gives folder
        // /home/u/app/out and name list.pdf.
        if (QFileInfo(path).isDir()) {
            dialog.setDirectory(path);
        } else {
            dialog.setDirectory(QFileInfo(path).absolutePath());
            dialog.selectFile(QFileInfo(path).fileName());
        }
        // value(0) gives an empty string should the list be empty, the same as the cancel result.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, absolute(folder), qtFilter(filter));
    }
    QString folder(QWidget *parent, const QString &title, const QString &start) override
    {
        return QFileDialog::getExistingDirectory(parent, title, absolute(start));
    }
};

RealFileDialogs realDialogs;
FileDialogs *current = &realDialogs;
QString programStartFolder;
QString pdfFolder;

} // namespace

FileDialogs &FileDialogs::instance()
{
    return *current;
}

void FileDialogs::install(FileDialogs *dialogs)
{
    current = dialogs ? dialogs : &realDialogs;
}

QString FileDialogs::qtFilter(const QString &filter)
{
    // The stored filters read "Text files (*.txt;*.csv)|*.txt;*.csv|": Qt takes the patterns
    // from between the parentheses and separates them by blanks, so each description gets the
    // patterns of its pair written that way.
    QStringList filters;
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    // Parts come as description/pattern pairs, hence the step of two; a last description without
    // its pattern part takes the patterns from its own parentheses, e.g. "B (*.y)" gives "*.y".
    for (int i = 0; i < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        const QString patterns = i + 1 < parts.size() ? parts.at(i + 1)
                                                      : description.section(u'(', 1).chopped(1);
        // The description's own parenthesised patterns are dropped and rewritten from the pattern
        // part, so "A (*.x;*.z)" with "*.x;*.z" becomes "A (*.x *.z)".
        const qsizetype open = description.indexOf(u'(');
        if (open >= 0)
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (")
                       + patterns.split(u';', Qt::SkipEmptyParts).join(u' ') + u')';
    }
    // Appended in every case, so an empty filter yields only the all-files entry.
    filters << resString(TextId::AllFiles) + QStringLiteral(" (*)");
    return filters.join(QStringLiteral(";;"));
}

void FileDialogs::setStartFolder(const QString &folder)
{
    programStartFolder = QDir(folder).absolutePath();
}

QString FileDialogs::startFolder()
{
    return programStartFolder.isEmpty() ? QDir::homePath() : programStartFolder;
}

QString FileDialogs::absolute(const QString &path, const QString &folder)
{
    const QDir base(folder.isEmpty() ? startFolder() : QDir(folder).absolutePath());
    if (path.isEmpty())
        return base.absolutePath();
    // cleanPath removes "." and ".." segments, e.g. "../data" below /home/u/app becomes
    // /home/u/data; absoluteFilePath returns an already absolute path unchanged.
    return QDir::cleanPath(base.absoluteFilePath(path));
}

QString FileDialogs::lastPdfFolder()
{
    return pdfFolder.isEmpty() ? startFolder() : pdfFolder;
}

void FileDialogs::setLastPdfFolder(const QString &folder)
{
    // Stored as given, without being made absolute.
    pdfFolder = folder;
}
