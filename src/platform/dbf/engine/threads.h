// Threads for work shared out over several threads (index builds, table creation). The
// system may refuse a new thread (std::thread throws std::system_error when it has none to
// give): a start that fails is answered, never thrown, so the caller does that share on the
// threads it has or on its own; every thread started is joined when the group goes.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace dbf {

class ThreadGroup
{
public:
    ThreadGroup() = default;
    ~ThreadGroup() { join(); }
    ThreadGroup(const ThreadGroup &) = delete;
    ThreadGroup &operator=(const ThreadGroup &) = delete;

    // Runs `work` on a new thread; false (and nothing started) when no thread can be had.
    bool start(std::function<void()> work);
    // Waits for every thread started.
    void join();
    size_t size() const { return m_threads.size(); }

private:
    std::vector<std::thread> m_threads;
};

// Fault seam for tests: the next `starts` thread starts of every ThreadGroup succeed and
// every one after them fails as on a system out of threads; negative (the default): off.
namespace faults {
void setThreadStartLimit(int starts);
} // namespace faults

} // namespace dbf
