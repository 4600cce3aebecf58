// The mapped view and its guard: a bus error inside a guarded copy (the file was cut
// shorter than the view) jumps back to the copy, which then fails; any other bus error
// goes to the handler that was there before.
#include "platform/dbf/engine/mappedview.h"

#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>

namespace dbf {

namespace {

// Volatile: the copy in between reads no variable the compiler knows of, which would let it
// drop the store before it.
thread_local sigjmp_buf *volatile t_guard = nullptr;
struct sigaction g_previous
{
};

void onBusError(int signal, siginfo_t *info, void *context)
{
    if (sigjmp_buf *guard = t_guard) {
        t_guard = nullptr;
        siglongjmp(*guard, 1);
    }
    // Not ours: as if we had never been there.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler) {
        g_previous.sa_handler(signal);
        return;
    }
    ::sigaction(SIGBUS, &g_previous, nullptr);
    ::raise(SIGBUS);
}

void installGuard()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action
        {
        };
        action.sa_sigaction = onBusError;
        // No mask saved or changed, so the jump back needs no system call.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

} // namespace

bool MappedView::map(int fd, uint64_t length)
{
    reset();
    if (fd < 0 || length == 0)
        return false;
    installGuard();
    void *base = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED)
        return false;
    m_base = base;
    m_length = length;
    return true;
}

void MappedView::reset()
{
    if (m_base)
        ::munmap(m_base, static_cast<size_t>(m_length));
    m_base = nullptr;
    m_length = 0;
}

bool MappedView::copy(uint64_t offset, void *out, size_t n) const
{
    if (!m_base || offset > m_length || n > m_length - offset)
        return false;
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0)
        return false; // the file lost these bytes
    t_guard = &guard;
    std::memcpy(out, static_cast<const char *>(m_base) + offset, n);
    t_guard = nullptr;
    return true;
}

} // namespace dbf
