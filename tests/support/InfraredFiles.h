#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <ctime>

// Test files in an infrared folder, as the import sees them.
namespace InfraredFiles {

// Marks the file as last changed a minute ago: the transfer is done with it, so the import
// reads it instead of leaving it for the next run.
inline bool settle(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                               QFileDevice::FileModificationTime);
}

// The local time zone set for the lifetime of the object, then restored.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *zone)
        : m_set(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_set)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    bool m_set;
    QByteArray m_previous;
};

} // namespace InfraredFiles
