/*
 * Checks a path named for the bus library's communication log. When the path is acceptable, use()
 * hands it to the library through the VLM_BUS_DEBUG_LOG environment variable. refusal() returns
 * the reason as text, with an empty string meaning the path may be used.
 */
#include "cli/CommunicationLog.h"

#include "export/ExportFile.h"
#include "text/StringTable.h"

#include <QFile>

#include <cstdio>
#include <sys/stat.h>

namespace {

// The first line the bus library writes into every log it starts.
constexpr char logHeader[] = "Debug print from 'VLM_BUS.DLL'";

} // namespace

// lstat looks at a link itself, not its target. A missing path or an empty regular file is
// accepted; a non-empty one only when it begins with logHeader.
QString CommunicationLog::refusal(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (ExportFile::isProtected(path))
        return resString(TextId::ErrorFileBelongsToDatabase).arg(path);
    struct stat present = {};
    if (::lstat(name.constData(), &present) != 0)
        return {}; // a new log
    if (S_ISLNK(present.st_mode))
        return QStringLiteral("the log file '%1' is a link; name the log file itself").arg(path);
    if (!S_ISREG(present.st_mode))
        return QStringLiteral("'%1' is no file; the log is written into a file").arg(path);
    if (present.st_size == 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the log file '%1': %2").arg(path, file.errorString());
    // sizeof - 1 leaves out the header's terminating null.
    if (file.read(qint64(sizeof logHeader - 1)) != QByteArray(logHeader))
        return QStringLiteral("'%1' is not a communication log; it is left as it is").arg(path);
    return {};
}

bool CommunicationLog::use(const QString &path)
{
    const QString refused = refusal(path);
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "lumetra4: %s\n", refused.toUtf8().constData());
        return false;
    }
    qputenv("VLM_BUS_DEBUG_LOG", QFile::encodeName(path));
    return true;
}
