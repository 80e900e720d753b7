#include "export/ExportFile.h"

#include "text/StringTable.h"

#include <QFile>

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void appendLine(QByteArray &out, const QString &line, CodePage::Id page)
{
    out += CodePage::encode(line, page);
    out += "\r\n";
}

} // namespace

QByteArray ExportFile::bytes(const QStringList &lines, CodePage::Id page)
{
    QByteArray out;
    for (const QString &line : lines)
        appendLine(out, line, page);
    return out;
}

CodePage::Id ExportFile::runningCodePage()
{
    return CodePage::forLanguage(StringTable::instance().language());
}

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The mode a file made by open() would get, which mkostemp() narrows to the owner.
mode_t ordinaryFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Puts the finished temporary file under its name; fails with EEXIST when the name is taken.
bool linkWithoutReplacing(const QByteArray &temporary, const QByteArray &target)
{
    if (::link(temporary.constData(), target.constData()) == 0)
        return true;
    // File systems without hard links still offer a rename that refuses to replace.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return false;
    return ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                       RENAME_NOREPLACE)
           == 0;
}

// The first bytes of every SQLite database, the program's and its archives alike.
constexpr char databaseHeader[] = "SQLite format 3";

bool isDatabase(const QString &path)
{
    // Only a plain file is opened: a pipe under the name would never answer.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(sizeof databaseHeader) == QByteArray(databaseHeader, sizeof databaseHeader);
}

} // namespace

bool ExportFile::isProtected(const QString &path)
{
    // Judged by the name and by what a link points to, also a link to a name not yet made.
    const QFileInfo info(path);
    QStringList names{info.absoluteFilePath()};
    if (info.isSymLink())
        names << info.symLinkTarget();
    if (const QString resolved = info.canonicalFilePath(); !resolved.isEmpty())
        names << resolved;
    for (const QString &name : std::as_const(names)) {
        if (isDatabase(name))
            return true;
        // The files beside a database that it cannot do without, made by SQLite or by the
        // roster; such a name is refused even before the file exists, since its content would
        // be taken for the database's own.
        for (const char *suffix : {"-journal", "-wal", "-shm", ".roster"}) {
            const QLatin1String companion(suffix);
            if (name.endsWith(companion) && isDatabase(name.chopped(companion.size())))
                return true;
        }
    }
    return false;
}

ExportFile::Result ExportFile::write(const QString &path, const QByteArray &content,
                                     QString *failure, Existing existing)
{
    return writeThrough(
        path, existing, [&](int fd) { return writeAll(fd, content); }, failure);
}

ExportFile::Result ExportFile::writeLines(const QString &path, CodePage::Id page,
                                          const std::function<void(const LineSink &)> &produce,
                                          QString *failure)
{
    return writeThrough(
        path, Existing::Keep,
        [&](int fd) {
            constexpr qsizetype flushAt = 64 * 1024;
            QByteArray buffer;
            bool written = true;
            produce([&](const QString &line) {
                appendLine(buffer, line, page);
                if (buffer.size() >= flushAt) {
                    written = written && writeAll(fd, buffer);
                    buffer.clear();
                }
            });
            return written && writeAll(fd, buffer);
        },
        failure);
}

ExportFile::Result ExportFile::writeThrough(const QString &path, Existing existing,
                                            const std::function<bool(int fd)> &writeContent,
                                            QString *failure)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.")
                                             + info.fileName() + QStringLiteral(".XXXXXX"));
    const auto fail = [failure](int error) {
        if (failure)
            *failure = systemReason(error);
        return error == EEXIST ? Result::Exists : Result::Failed;
    };
    if (isProtected(path)) {
        if (failure)
            *failure = resString(TextId::ErrorFileBelongsToDatabase).arg(path);
        return Result::Protected;
    }
    struct stat present = {};
    const bool exists = ::lstat(target.constData(), &present) == 0;
    if (exists && existing == Existing::Keep)
        return fail(EEXIST);
    // Only a file or a link is replaced; a folder, device or pipe under the name stays.
    if (exists && !S_ISREG(present.st_mode) && !S_ISLNK(present.st_mode))
        return fail(EEXIST);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    bool done = writeContent(fd) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && ::fchmodat(AT_FDCWD, temporary.constData(), ordinaryFileMode(), 0) != 0) {
        done = false;
        error = errno;
    }
    const auto place = [&] {
        return existing == Existing::Replace
                   ? ::rename(temporary.constData(), target.constData()) == 0
                   : linkWithoutReplacing(temporary, target);
    };
    if (done && !place()) {
        done = false;
        error = errno;
    }
    ::unlink(temporary.constData());
    return done ? Result::Written : fail(error);
}
