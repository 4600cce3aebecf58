#include "data/numberinglock.h"

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace data {

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

bool setLock(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(kNumberingLockOffset);
    fl.l_len = 1;
    fl.l_pid = 0; // required for OFD locks
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

dbf::Result<NumberingLock> NumberingLock::acquire(const std::string &path, std::chrono::milliseconds patience)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return dbf::Status(dbf::Code::NotFound, path, "table file missing for the numbering lock");
        return dbf::ioError(path, "open for the numbering lock", err);
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (setLock(fd, F_WRLCK))
            return NumberingLock(fd);
        const int err = errno;
        if (err != EAGAIN && err != EACCES) {
            ::close(fd);
            return dbf::ioError(path, "numbering lock", err);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return dbf::Status(dbf::Code::Locked, path, "numbering lock held by another workstation");
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

NumberingLock::NumberingLock(NumberingLock &&other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

NumberingLock &NumberingLock::operator=(NumberingLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

NumberingLock::~NumberingLock()
{
    release();
}

void NumberingLock::release()
{
    if (m_fd < 0)
        return;
    setLock(m_fd, F_UNLCK);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace data
