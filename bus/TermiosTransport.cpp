/*
 * Drives one serial line through the descriptor kept in m_fd. open claims the device exclusively
 * and records a baseline of the kernel's line-error counters. configure sets raw framing: 8 data
 * bits, odd parity, at the chosen speed. write, bytesWaiting, read and purge then work on that
 * descriptor without blocking. probe and exists only inspect a path and keep nothing open, and
 * close clears m_fd first, so a repeated close does nothing.
 */
#include "TermiosTransport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Only three rates map to their own constant; anything else, such as 9600, falls back to 57600.
speed_t speedFor(uint32_t baudRate)
{
    switch (baudRate) {
    case 19200: return B19200;
    case 38400: return B38400;
    case 115200: return B115200;
    default: return B57600;
    }
}

int lineErrorCount(const serial_icounter_struct &counts)
{
    return counts.frame + counts.parity + counts.overrun + counts.buf_overrun;
}

} // namespace

TermiosTransport::~TermiosTransport()
{
    close();
}

bool TermiosTransport::probe(const std::string &path, std::string *error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool terminal = isatty(fd);
    ::close(fd);
    if (!terminal)
        *error = path + ": not a serial device";
    return terminal;
}

bool TermiosTransport::exists(const std::string &path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    // The kernel keeps ttyS0..ttyS3 whether or not a UART is there; its serial core then says
    // type 0 (unknown). Asked without opening the port.
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return true;
    const std::string name = std::strrchr(real, '/') ? std::strrchr(real, '/') + 1 : real;
    std::free(real);
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int uartType = -1;
    // A missing or unreadable type file counts as present; only a type read as 0 rejects the port.
    // For example, ttyS1 with type 0 gives false, while ttyUSB0 without a type file gives true.
    return !(type >> uartType) || uartType != 0;
}

bool TermiosTransport::open(const std::string &path, std::string *error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!isatty(fd)) {
        *error = path + ": not a serial device";
        ::close(fd);
        return false;
    }
    // Exclusive use: a second open of the device by anyone but root fails.
    if (ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
        *error = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    serial_icounter_struct counts = {};
    // When the driver keeps no counters, m_countsErrors stays false and bytesWaiting never reports
    // a line error.
    m_countsErrors = ioctl(fd, TIOCGICOUNT, &counts) == 0;
    // The counters only grow, so the sum at open is the baseline that the first bytesWaiting
    // compares against.
    m_errorCount = m_countsErrors ? lineErrorCount(counts) : 0;
    m_fd = fd;
    return true;
}

bool TermiosTransport::configure(uint32_t baudRate, int *errorCode, bool *buildFailed)
{
    termios settings = {};
    // buildFailed is true only when the current settings could not be read; a refused change below
    // reports false, and both cases give errno in errorCode.
    if (tcgetattr(m_fd, &settings) != 0) {
        *errorCode = errno;
        *buildFailed = true;
        return false;
    }
    cfmakeraw(&settings);
    cfsetispeed(&settings, speedFor(baudRate));
    cfsetospeed(&settings, speedFor(baudRate));
    settings.c_cflag &= ~(CSIZE | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | PARENB | PARODD | CLOCAL | CREAD;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | IGNPAR | PARMRK);
    // INPCK turns parity checking on; with IGNPAR and PARMRK cleared, a faulty byte is neither
    // dropped nor marked, and the error shows in the counters that bytesWaiting reads.
    settings.c_iflag |= INPCK;
    settings.c_cc[VMIN] = 0;
    // VMIN and VTIME of 0 make read return at once with whatever has arrived, matching the
    // non-blocking descriptor.
    settings.c_cc[VTIME] = 0;
    int failed = tcsetattr(m_fd, TCSANOW, &settings);
    if (failed != 0 && errno == EINVAL) {
        // A pseudo-terminal has no parity and may refuse it once it has dropped it.
        settings.c_cflag &= ~(PARENB | PARODD);
        settings.c_iflag &= ~INPCK;
        failed = tcsetattr(m_fd, TCSANOW, &settings);
    }
    if (failed != 0) {
        *errorCode = errno;
        *buildFailed = false;
        return false;
    }
    // RTS held off; a pseudo-terminal has no modem lines, so a refusal is not an error.
    int rts = TIOCM_RTS;
    ioctl(m_fd, TIOCMBIC, &rts);
    return true;
}

bool TermiosTransport::close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    // A pseudo-terminal keeps the exclusive flag while its other side stays open.
    ioctl(fd, TIOCNXCL);
    return ::close(fd) == 0 || errno == EINTR;
}

bool TermiosTransport::write(const uint8_t *bytes, size_t count, size_t *written)
{
    *written = 0;
    while (*written < count) {
        const ssize_t done = ::write(m_fd, bytes + *written, count - *written);
        if (done > 0) {
            *written += size_t(done);
        } else if (done < 0 && errno == EAGAIN) {
            pollfd entry = {m_fd, POLLOUT, 0};
            // Waits at most 100 ms for room in the output queue; a time-out or a poll error fails
            // the whole write, with written holding the bytes already sent.
            if (poll(&entry, 1, 100) <= 0)
                return false;
        } else if (done < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool TermiosTransport::bytesWaiting(size_t *count, bool *lineError, int waitMs)
{
    *lineError = false;
    int waiting = 0;
    if (ioctl(m_fd, FIONREAD, &waiting) != 0)
        return false;
    // The wait happens only when nothing is queued yet and the caller allows it; an interrupted
    // poll just leads to a fresh count, which may still be 0.
    if (waiting == 0 && waitMs > 0) {
        // Sleep in the kernel until the first byte arrives instead of spinning.
        pollfd entry = {m_fd, POLLIN, 0};
        const int ready = poll(&entry, 1, waitMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
        if (ioctl(m_fd, FIONREAD, &waiting) != 0)
            return false;
    }
    if (m_countsErrors) {
        serial_icounter_struct counts = {};
        if (ioctl(m_fd, TIOCGICOUNT, &counts) != 0)
            return false;
        const int errors = lineErrorCount(counts);
        *lineError = errors != m_errorCount;
        m_errorCount = errors;
    }
    *count = size_t(waiting);
    return true;
}

bool TermiosTransport::read(uint8_t *bytes, size_t count, size_t *received)
{
    *received = 0;
    const ssize_t done = ::read(m_fd, bytes, count);
    // With no data waiting, or an interrupted call, the read succeeds with received 0.
    if (done < 0)
        return errno == EAGAIN || errno == EINTR;
    *received = size_t(done);
    return true;
}

void TermiosTransport::purge()
{
    tcflush(m_fd, TCIOFLUSH);
}
