#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// Root reads and writes every file, so a test of unreadable or read-only files proves nothing
// when the suite runs as root (as it does in CI). Such a test starts with
// RUN_AS_UNPRIVILEGED_USER(): as root it runs the same test function and data row in a copy of
// the test program as the user "nobody", which every Debian has, and passes or fails with it;
// as any other user it does nothing and the test goes on.
namespace Unprivileged {

// Runs the current test function (and data row) as "nobody"; true when it ran and passed.
// output gets what the copy printed.
inline bool rerunCurrentTest(QString &output)
{
    const passwd *user = ::getpwnam("nobody");
    if (!user) {
        output = QStringLiteral("There is no user \"nobody\" to run the test as.");
        return false;
    }
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    // A home and a temporary folder of its own: root's are closed to it.
    QTemporaryDir home;
    if (!home.isValid() || ::chown(QFile::encodeName(home.path()).constData(), uid, gid) != 0) {
        output = QStringLiteral("No folder for \"nobody\": %1").arg(home.errorString());
        return false;
    }
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    QString selection = function;
    if (QTest::currentDataTag())
        selection += u':' + QString::fromUtf8(QTest::currentDataTag());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setWorkingDirectory(home.path());
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(125);
    });
    copy.start(QCoreApplication::applicationFilePath(), {selection});
    const bool finished = copy.waitForFinished(600000);
    output = QString::fromLocal8Bit(copy.readAll());
    if (!finished || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
        return false;
    // It must have run the test, not skipped it.
    const QRegularExpression passed(QStringLiteral("^PASS   : \\S+::%1\\(")
                                        .arg(QRegularExpression::escape(function)),
                                    QRegularExpression::MultilineOption);
    return output.contains(passed) && !output.contains(QStringLiteral("SKIP   : "));
}

} // namespace Unprivileged

#define RUN_AS_UNPRIVILEGED_USER()                                                               \
    do {                                                                                         \
        if (::geteuid() == 0) {                                                                  \
            QString unprivilegedOutput;                                                          \
            QVERIFY2(Unprivileged::rerunCurrentTest(unprivilegedOutput),                         \
                     qPrintable(unprivilegedOutput));                                            \
            return;                                                                              \
        }                                                                                        \
    } while (false)
