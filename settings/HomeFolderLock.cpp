#include "settings/HomeFolderLock.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

HomeFolderLock::HomeFolderLock(const QString &homeFolder)
    : m_path(homeFolder + u'/' + QLatin1String(fileName))
{}

HomeFolderLock::~HomeFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool HomeFolderLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return true;
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Unlike a process-owned lock, this one also holds against a second copy inside the same
    // process and is not dropped when some other descriptor of the file is closed.
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}
