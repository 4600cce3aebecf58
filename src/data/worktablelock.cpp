#include "data/worktablelock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace data {

namespace {

bool setLock(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(kWorkTableLockOffset);
    fl.l_len = 1;
    fl.l_pid = 0; // required for OFD locks
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

dbf::Result<WorkTableLock> WorkTableLock::acquire(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return dbf::Status(dbf::Code::NotFound, path, "work table missing for its lock");
        return dbf::ioError(path, "open for the work-table lock", err);
    }
    if (setLock(fd, F_WRLCK))
        return WorkTableLock(fd);
    const int err = errno;
    ::close(fd);
    if (err == EAGAIN || err == EACCES)
        return dbf::Status(dbf::Code::Locked, path, "work table in use by another window or workstation");
    return dbf::ioError(path, "work-table lock", err);
}

bool WorkTableLock::heldElsewhere(const std::string &path)
{
    auto lock = acquire(path);
    return !lock && lock.status().code() == dbf::Code::Locked;
}

WorkTableLock::WorkTableLock(WorkTableLock &&other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

WorkTableLock &WorkTableLock::operator=(WorkTableLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

WorkTableLock::~WorkTableLock()
{
    release();
}

void WorkTableLock::release()
{
    if (m_fd < 0)
        return;
    setLock(m_fd, F_UNLCK);
    ::close(m_fd);
    m_fd = -1;
}

QString workTableInUseText(const QString &fileName)
{
    return QStringLiteral("Die Arbeitstabelle %1 wird gerade in einem anderen Fenster oder an einem anderen "
                          "Arbeitsplatz benutzt.\nBitte versuchen Sie es später noch einmal.")
        .arg(fileName);
}

} // namespace data
