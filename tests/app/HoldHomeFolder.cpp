// Holds the lock of a home folder like a running program and keeps it until killed. With
// --answer it also answers a second start's call, printing "shown" for each, as the running
// program brings its window to the front.
#include "settings/HomeFolderLock.h"
#include "settings/RunningProgramCall.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString home = QString::fromLocal8Bit(argv[1]);
    HomeFolderLock lock(home);
    if (!lock.tryLock())
        return 1;
    std::unique_ptr<RunningProgramCall> calls;
    if (argc > 2 && QByteArray(argv[2]) == "--answer")
        calls = std::make_unique<RunningProgramCall>(home, [] {
            std::puts("shown");
            std::fflush(stdout);
        });
    std::puts("locked");
    std::fflush(stdout);
    return app.exec();
}
