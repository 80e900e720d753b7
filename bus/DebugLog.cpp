#include "DebugLog.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char header[] = "Debug print from 'VLM_BUS.DLL'";

// A log named by the user is appended to: created owner-only, never through a link, and only
// into a file that is empty or already such a log, so no other file is written into.
FILE *openNamedLog(const char *path)
{
    const int fd = ::open(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat present = {};
    bool usable = ::fstat(fd, &present) == 0 && S_ISREG(present.st_mode);
    if (usable && present.st_size > 0) {
        char start[sizeof header - 1] = {};
        usable = ::pread(fd, start, sizeof start, 0) == ssize_t(sizeof start)
                 && std::memcmp(start, header, sizeof start) == 0;
    }
    FILE *file = usable ? ::fdopen(fd, "a") : nullptr;
    if (!file)
        ::close(fd);
    return file;
}

} // namespace

DebugLog::~DebugLog()
{
    close();
}

int DebugLog::handleNumber() const
{
    return m_file ? fileno(m_file) : 0;
}

bool DebugLog::open()
{
    const char *path = std::getenv("VLM_BUS_DEBUG_LOG");
    m_file = path && *path ? openNamedLog(path) : std::fopen("DEBUG_DLL.TXT", "w");
    if (!m_file)
        return false;
    const time_t now = std::time(nullptr);
    tm local = {};
    localtime_r(&now, &local);
    char stamp[64] = {};
    asctime_r(&local, stamp); // 24 characters and a newline
    std::fprintf(m_file, "%s\n%s\n", header, stamp);
    return true;
}

void DebugLog::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void DebugLog::entry(const char *format, ...)
{
    if (!m_file || m_suppressed)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(m_file, format, arguments);
    va_end(arguments);
}

void DebugLog::exchange(uint32_t tick, uint32_t elapsed, const char *record)
{
    if (m_file)
        std::fprintf(m_file, "Time-Stamp: %d; Send/Receive time: %dms - %s\n", int(tick),
                     int(elapsed), record);
}
