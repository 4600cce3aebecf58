#include "platform/dbf/engine/threads.h"

#include <atomic>
#include <system_error>

namespace dbf {

namespace {
std::atomic<int> g_threadStarts{-1};

// Takes one start from the seam's allowance; false once it is used up.
bool startAllowed()
{
    int left = g_threadStarts.load();
    while (left > 0 && !g_threadStarts.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}
} // namespace

void faults::setThreadStartLimit(int starts)
{
    g_threadStarts = starts;
}

bool ThreadGroup::start(std::function<void()> work)
{
    if (!startAllowed())
        return false;
    try {
        m_threads.emplace_back(std::move(work));
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void ThreadGroup::join()
{
    for (std::thread &t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
}

} // namespace dbf
