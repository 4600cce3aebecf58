// A read-only view of the start of a file mapped into memory, so that a record is read
// without a system call (index-order walks fetch one record from anywhere per step). The
// view shows the file's pages as the kernel has them, as a read would: nothing is cached
// on our side. A copy that meets a page the file no longer has (another program cut the
// file shorter) fails instead of ending the process; the caller reads the file then.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbf {

class MappedView
{
public:
    MappedView() = default;
    MappedView(const MappedView &) = delete;
    MappedView &operator=(const MappedView &) = delete;
    ~MappedView() { reset(); }

    // Maps bytes [0, length) of the open file fd; false (and no view) when that fails.
    bool map(int fd, uint64_t length);
    void reset();
    uint64_t length() const { return m_length; }

    // Copies [offset, offset + n) into out; false when that lies outside the view or the
    // file lost those bytes.
    bool copy(uint64_t offset, void *out, size_t n) const;

    // Asks the processor to fetch [offset, offset + n) into its cache; never faults.
    void prefetch(uint64_t offset, size_t n) const
    {
        if (!m_base || offset > m_length || n > m_length - offset)
            return;
        const char *p = static_cast<const char *>(m_base) + offset;
        for (size_t i = 0; i < n; i += 64)
            __builtin_prefetch(p + i);
    }

private:
    void *m_base = nullptr;
    uint64_t m_length = 0;
};

} // namespace dbf
