#pragma once

#include <QByteArray>
#include <QFile>

// A figure of this process's memory from /proc/self/status, in KiB: "VmHWM:" the peak resident
// set, "VmRSS:" the resident set now; 0 when it cannot be read.
inline long memoryKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    }
    return 0;
}
