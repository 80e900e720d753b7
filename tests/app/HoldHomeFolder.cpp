// Holds the lock of a home folder like a running program and keeps it until killed.
#include "settings/HomeFolderLock.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    HomeFolderLock lock(QString::fromLocal8Bit(argv[1]));
    if (!lock.tryLock())
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    return app.exec();
}
