// Backup and restore of a database of many tests as the user runs them: `lumetra4 backup` into
// the backup folder, `lumetra4 restore` of that copy, each timed, with the memory the program
// needed at its peak, and the restored database compared with the original table by table.
//
//   BackupBench LUMETRA4 [tests]        default: 1000000 tests
//
// Builds the fixture once, as QDir::tempPath()/l4-list-<tests>.db (the list benchmark's), and
// works on a copy of it in a home folder of its own.
#include "TestsFixture.h"

#include "core/RuntimeError.h"
#include "database/Database.h"
#include "database/DatabaseCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run
{
    int status = -1;
    double seconds = 0;
    long peakKiB = 0;
};

// Runs the program with arguments on home; its time and its peak resident memory.
Run run(const QString &program, const QStringList &arguments, const QString &home)
{
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words << argument.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    qputenv("LUMETRA4_HOME", QFile::encodeName(home));
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run result;
    rusage usage {};
    int status = 0;
    wait4(child, &status, 0, &usage);
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKiB = usage.ru_maxrss;
    return result;
}

bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments.size() > 2) {
        std::fprintf(stderr, "Usage: BackupBench LUMETRA4 [tests]\n");
        return 2;
    }
    const QString program = arguments.at(0);
    const int tests = arguments.size() > 1 ? arguments.at(1).toInt() : 1000000;
    try {
        const QString fixture = fixtureFile(tests);
        if (!QFileInfo::exists(fixture)) {
            std::printf("building %s ...\n", qPrintable(fixture));
            std::fflush(stdout);
            build(fixture, tests, tests / 20);
        }
        QTemporaryDir home;
        const QString dbFile = home.filePath(QStringLiteral("Lumetra4Desktop.db"));
        if (!copyFile(fixture, dbFile))
            return 1;
        // The first open brings a fixture of an earlier build to the current version.
        if (run(program, {QStringLiteral("db-info")}, home.path()).status != 0)
            return 1;
        std::printf("%d tests, database %.1f MB\n", tests,
                    double(QFileInfo(dbFile).size()) / 1e6);

        const QString folder = home.filePath(QStringLiteral("Sicherungen"));
        const Run backup = run(program, {QStringLiteral("backup")}, home.path());
        const QStringList copies = QDir(folder).entryList({QStringLiteral("*.db")});
        if (backup.status != 0 || copies.size() != 1) {
            std::fprintf(stderr, "backup failed\n");
            return 1;
        }
        std::printf("backup  (online copy, integrity check, row counts, fsync): %6.2f s, peak "
                    "%ld MB\n",
                    backup.seconds, backup.peakKiB / 1024);
        // The database changes after the backup, as a working day would change it.
        {
            Database db;
            db.open(Database::BuildConnectionString(dbFile));
            db.execute(QStringLiteral("DELETE FROM Pruefungen WHERE PFG_ID % 100 = 0"));
        }
        const Run restore =
            run(program, {QStringLiteral("restore"), folder + u'/' + copies.first()}, home.path());
        if (restore.status != 0) {
            std::fprintf(stderr, "restore failed\n");
            return 1;
        }
        std::printf("restore (check, copy beside the database, rename):       %6.2f s, peak "
                    "%ld MB\n",
                    restore.seconds, restore.peakKiB / 1024);
        Database restored;
        restored.open(Database::BuildConnectionString(dbFile));
        Database copy;
        copy.open(Database::BuildConnectionString(folder + u'/' + copies.first()));
        const bool same =
            DatabaseCopy::summarise(restored, copy) == DatabaseCopy::summarise(copy, restored);
        std::printf("restored database %s the backup, table by table\n",
                    same ? "holds the same as" : "DIFFERS from");
        return same ? 0 : 1;
    } catch (const RuntimeErrorException &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
