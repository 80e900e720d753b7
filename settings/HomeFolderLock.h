#pragma once

#include <QString>

// Keeps a second copy of the program off a home folder that one copy already works in: both
// would file the same new tests and the one closing last would overwrite the other's settings.
//
// The lock is an open-file-description lock on "Lumetra4Desktop.lock" in the home folder. The
// system drops it with the process, so a crashed copy never leaves the folder locked; the
// empty file stays and means nothing by itself.
class HomeFolderLock
{
public:
    static constexpr const char *fileName = "Lumetra4Desktop.lock";

    explicit HomeFolderLock(const QString &homeFolder);
    ~HomeFolderLock();
    HomeFolderLock(const HomeFolderLock &) = delete;
    HomeFolderLock &operator=(const HomeFolderLock &) = delete;

    // True when this object holds the lock now, false when another copy holds it. A folder in
    // which the lock file cannot be made is not locked; the program reports that folder's
    // faults where it writes there.
    bool tryLock();

private:
    QString m_path;
    int m_fd = -1;
};
