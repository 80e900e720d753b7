#pragma once

#include "text/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// A file the program writes for the user (an export, a PDF): it appears complete or not at all.
// The content goes into a temporary file in the same folder, which is then linked under the
// name without replacing anything, or, when replacing was asked for, renamed over it; a link
// under that name is itself replaced, never followed. On any failure the temporary file is
// removed. The database, its archives and the files that belong to them (journal, write-ahead
// log, roster) are never a target.
// Export files are 8-bit text in the code page of the running language, every line ended by
// CR LF.
class ExportFile
{
public:
    enum class Result { Written, Exists, Protected, Failed };
    // What happens to a file already under the name: kept (the write is refused) or replaced.
    enum class Existing { Keep, Replace };

    // Whether path is a database or a file that belongs to one, so that nothing may write it;
    // a link is judged by what it points to.
    static bool isProtected(const QString &path);

    // The lines as the file holds them.
    static QByteArray bytes(const QStringList &lines, CodePage::Id page);
    // The code page of the running language.
    static CodePage::Id runningCodePage();

    // Writes content under path. On Failed, failure holds the system's reason.
    static Result write(const QString &path, const QByteArray &content, QString *failure,
                        Existing existing = Existing::Keep);

    // Hands a file's lines over one at a time.
    using LineSink = std::function<void(const QString &line)>;
    // Writes under path, as write() does, the lines that produce hands to its sink, as bytes()
    // turns them into the file's text; a long list never lies in memory whole.
    static Result writeLines(const QString &path, CodePage::Id page,
                             const std::function<void(const LineSink &)> &produce,
                             QString *failure);

private:
    static Result writeThrough(const QString &path, Existing existing,
                               const std::function<bool(int fd)> &writeContent, QString *failure);
};
