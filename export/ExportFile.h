#pragma once

#include "text/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// An export file: 8-bit text in the code page of the running language, every line ended by
// CR LF. A file is made only under a name that is free, and appears complete or not at all: the
// text goes into a temporary file in the same folder, which is then linked under the name
// without replacing anything; on any failure the temporary file is removed.
class ExportFile
{
public:
    enum class Result { Written, Exists, Failed };

    // The lines as the file holds them.
    static QByteArray bytes(const QStringList &lines, CodePage::Id page);
    // The code page of the running language.
    static CodePage::Id runningCodePage();

    // Writes content under path. On Failed, failure holds the system's reason.
    static Result write(const QString &path, const QByteArray &content, QString *failure);

    // Hands a file's lines over one at a time.
    using LineSink = std::function<void(const QString &line)>;
    // Writes under path, as write() does, the lines that produce hands to its sink, as bytes()
    // turns them into the file's text; a long list never lies in memory whole.
    static Result writeLines(const QString &path, CodePage::Id page,
                             const std::function<void(const LineSink &)> &produce,
                             QString *failure);

private:
    static Result writeThrough(const QString &path, const std::function<bool(int fd)> &writeContent,
                               QString *failure);
};
