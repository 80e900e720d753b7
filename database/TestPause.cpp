/*
 * Holds the run at one named step until a timeout passes or a resume file appears, after printing
 * a marker a test can wait for.
 */
#include "database/TestPause.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <cstdio>

void pauseForTestsAt(const char *step)
{
    const QByteArray pauseAt = qgetenv("LUMETRA4_TEST_PAUSE_AT");
    if (pauseAt.isEmpty() || pauseAt != step)
        return;
    std::fprintf(stderr, "paused at %s\n", step);
    std::fflush(stderr);
    const QString resume = qEnvironmentVariable("LUMETRA4_TEST_RESUME_FILE");
    // An unset or non-numeric pause time reads as 0, which has expired at once, so only the marker
    // is printed.
    const QDeadlineTimer until(qEnvironmentVariableIntValue("LUMETRA4_TEST_PAUSE_MS"));
    while (!until.hasExpired() && (resume.isEmpty() || !QFileInfo::exists(resume)))
        QThread::msleep(20);
}
