/*
 * Lists the instrument's test files in a folder, refusing an unusable folder by throwing a
 * RuntimeErrorException whose text names the folder's absolute path and the system message for an
 * errno value. testFiles checks the folder, keeps only the plain files that isTestFileName
 * accepts, and returns their names sorted.
 */
#include "sync/InfraredFolder.h"

#include "core/RuntimeError.h"
#include "text/StringTable.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace InfraredFolder {

namespace {

constexpr qint32 pathNotFound = 76;

[[noreturn]] void refuse(const QString &folder, int error)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    throw RuntimeErrorException(
        pathNotFound, QStringLiteral("ImportInfraredFolder"),
        resString(TextId::ErrorInfraredFolderUnusable).arg(path, qt_error_string(error)));
}

} // namespace

bool isTestFileName(const QString &name)
{
    // Both tests ignore case, so "lu4a.TXT" matches just as "LU4A.txt" does.
    return name.size() >= 4 && name.left(3).toUpper() == QLatin1String("LU4")
           && name.right(4).toLower() == QLatin1String(".txt");
}

QStringList testFiles(const QString &folder)
{
    const QFileInfo info(folder);
    // An empty path counts as a missing folder; the checks run in this order, so the most basic
    // failure is the one named.
    if (folder.isEmpty() || !info.exists())
        refuse(folder, ENOENT);
    if (!info.isDir())
        refuse(folder, ENOTDIR);
    if (!info.isReadable() || !info.isExecutable())
        refuse(folder, EACCES);
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.removeIf([](const QString &name) { return !isTestFileName(name); });
    // Case-insensitive order first; two names that differ only in case are ordered
    // case-sensitively, so the order is total and the same on every run.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace InfraredFolder
