/*
 * Takes the numbering byte of a table file by polling until it is free or the patience runs out.
 * The opened file moves into the returned NumberingLock, which then owns the lock; on each failure
 * it is closed on the way out.
 */
#include "data/numberinglock.h"

#include <cerrno>
#include <thread>

namespace data {

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

} // namespace

dbf::Result<NumberingLock> NumberingLock::acquire(const std::string &path, std::chrono::milliseconds patience)
{
    auto file = FileByteLock::open(path, kNumberingLockOffset, "table file missing for the numbering lock",
                                   "open for the numbering lock");
    if (!file)
        return file.status();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (file->tryLock())
            return NumberingLock(std::move(*file));
        // errno is saved at once, before another call can overwrite it. EAGAIN and EACCES both
        // mean that someone else holds the byte; other errors will not pass by waiting.
        const int err = errno;
        if (err != EAGAIN && err != EACCES)
            return dbf::ioError(path, "numbering lock", err);
        if (std::chrono::steady_clock::now() >= deadline)
            return dbf::Status(dbf::Code::Locked, path, "numbering lock held by another workstation");
        std::this_thread::sleep_for(kPollInterval);
    }
}

} // namespace data
