// A view of the start of a file mapped into memory, so that a record is read without a
// system call (index-order walks fetch one record from anywhere per step), and, where the
// file is open for writing, a record write that changes at most 8 bytes is one store into
// the kernel's pages instead of a write call. The view shows the file's pages as the kernel
// has them, as a read would: nothing is cached on our side. A copy or store that meets a
// page the file no longer has (another program cut the file shorter), or a store the file
// system cannot give room for, fails instead of ending the process; the caller reads or
// writes the file then.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace dbf {

// Units of a view (windows, regions) lent out up to a budget, one bit each: a unit once lent
// stays lent until the next clear().
class LentUnits
{
public:
    // Forgets every unit lent: the view has `units` of them and lends at most `budget`.
    void clear(uint64_t units = 0, uint64_t budget = 0);
    // Lends units first..last (all of them or none); false when the fresh ones would pass the
    // budget (or `cap` units lent, the lower of the two). REQUIRES: last < the units of the
    // last clear().
    bool lend(uint64_t first, uint64_t last, uint64_t cap = std::numeric_limits<uint64_t>::max());
    // Marks units first..last as lent without counting them against the budget: pages the
    // view holds anyway (read through it already).
    void hold(uint64_t first, uint64_t last)
    {
        if (m_bits.empty())
            m_bits.resize(static_cast<size_t>(m_units / 64 + 1));
        for (uint64_t u = first; u <= last; ++u)
            m_bits[u / 64] |= uint64_t(1) << (u % 64);
    }
    bool isLent(uint64_t unit) const { return unit / 64 < m_bits.size() && (m_bits[unit / 64] >> (unit % 64) & 1); }

private:
    std::vector<uint64_t> m_bits; // allocated on the first lend
    uint64_t m_units = 0;
    uint64_t m_budget = 0;
    uint64_t m_lent = 0;
};

class MappedView
{
public:
    MappedView();
    MappedView(const MappedView &) = delete;
    MappedView &operator=(const MappedView &) = delete;
    ~MappedView();

    // Maps bytes [0, length) of the open file fd; false (and no view) when that fails.
    // writable: fd is open for writing and the view may take stores (store8).
    bool map(int fd, uint64_t length, bool writable = false);
    void reset();
    uint64_t length() const { return m_length; }
    bool writable() const { return m_writable; }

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

    // A forward scan has reached offset. The first touch of each page of a fresh mapping
    // costs the scan as much as reading the page does, so in a large view a helper thread
    // maps the pages ahead of the scan in meanwhile (from the disk, too, where the kernel
    // does not have them yet): twice as far as the scan has come, from kPopulateChunkBytes
    // up to kPopulateAheadBytes, so a short look at a large table on a network share reads
    // little ahead. Never faults; a view that cannot have the helper is scanned as before.
    // A scan that starts again further back (a new scan from the top after one from the
    // middle) asks anew.
    // In a view larger than kResidentMaxBytes the pages the scan has left kReleaseLagBytes
    // behind are given back (the kernel keeps them cached), so a scan of a large table does
    // not keep the whole file resident in this process. A scan that reads each record once
    // (readsOnce: a pass over the whole table) gives them back in a view of any size, from
    // kPassLagBytes behind: it comes back to none of them.
    void scanReached(uint64_t offset, bool readsOnce = false)
    {
        if (offset >= m_populateMark || offset + kPopulateStepBytes < m_populateAsked)
            populateAhead(offset);
        if ((readsOnce || m_length > kResidentMaxBytes) && (offset >= m_releaseMark || offset < m_releasedTo))
            releaseBehind(offset, readsOnce);
    }
    static constexpr uint64_t kResidentMaxBytes = uint64_t(256) << 20;
    static constexpr uint64_t kReleaseLagBytes = 8 << 20;
    static constexpr uint64_t kReleaseStepBytes = 8 << 20;
    static constexpr uint64_t kPassLagBytes = 2 << 20; // the read-ahead's and the helper's pages stay
    static constexpr uint64_t kPassStepBytes = 1 << 20;
    static constexpr uint64_t kPopulateAheadBytes = 16 << 20;
    static constexpr uint64_t kPopulateStepBytes = 4 << 20;  // the farthest the scan moves before it asks again
    static constexpr uint64_t kPopulateChunkBytes = 1 << 20; // the helper's step; reset() waits for one
    static constexpr uint64_t kPopulateMinBytes = 4 << 20;   // smaller views gain less than a thread costs

    // May a read from anywhere in the view (a walk in key order) copy [offset, offset + n)
    // from it? The first touch of a page maps the kernel's window around it, so such walks
    // would keep all of a large table resident: the view lends itself to the windows of up
    // to kTouchBudgetBytes (counted in kTouchUnitBytes, at least what one touch maps) and
    // false means: read the file. A view no larger than the budget always says yes.
    // A pass over the whole order (readsOnce) reads every record once and comes back to
    // none, so it always copies from the view: where its windows would pass
    // kPassTouchBudgetBytes the view gives back every page it has mapped (the kernel keeps
    // them cached; a touch maps them in again for far less than a read costs) and lends
    // afresh, so the pass keeps no table of any size resident.
    bool mayReadAnywhere(uint64_t offset, size_t n, bool readsOnce = false)
    {
        if (n == 0)
            return true;
        const uint64_t first = offset / kTouchUnitBytes, last = (offset + n - 1) / kTouchUnitBytes;
        if (!readsOnce || m_passScattered)
            return m_length <= m_touchBudget || m_lent.lend(first, last);
        const uint64_t budget = std::min(m_touchBudget, kPassTouchBudgetBytes);
        ++m_passReads;
        if (m_length <= budget || m_lent.lend(first, last, budget / kTouchUnitBytes))
            return true;
        if (!giveBackAll(budget / kTouchUnitBytes))
            return m_length <= m_touchBudget || m_lent.lend(first, last);
        return m_lent.lend(first, last, budget / kTouchUnitBytes);
    }
    static const uint64_t kTouchBudgetBytes; // 100,000 members (78 MB) never reach it
    static constexpr uint64_t kPassTouchBudgetBytes = uint64_t(16) << 20;
    // Fewer reads than this per window between two give-backs: the pass's order is scattered
    // over the table, so nearly every read would fault its page in again; it keeps to the
    // budget of other reads then.
    static constexpr uint64_t kPassReadsPerWindow = 8;
    static constexpr uint64_t kTouchUnitBytes = 128 << 10;
    // A read that is not held to the budget (a walk that reads every record it passes) has
    // copied [offset, offset + n): its windows are mapped in this process anyway, so reads
    // from anywhere and stores use them without spending the budget.
    void held(uint64_t offset, size_t n)
    {
        if (m_length > m_touchBudget && n != 0)
            m_lent.hold(offset / kTouchUnitBytes, (offset + n - 1) / kTouchUnitBytes);
    }

    // May [offset, offset + 8) be stored to? Inside a writable view, and where its pages are
    // held already (read through the view) or within the regions it stores to beyond them.
    // A store's fault maps the whole page-cache folio around it (up to kRegionBytes: a file
    // written in large pieces has large ones), so beyond what reads hold the view stores into
    // at most kStoreBudgetBytes of such regions and leaves writes elsewhere to the call: a run
    // writing all over a large table it has not read does not keep it resident, and pays no
    // faults for pages mapped and given back again (which cost more than the call).
    bool mayStore(uint64_t offset)
    {
        if (!m_writable || offset > m_length || 8 > m_length - offset)
            return false;
        if (m_lent.isLent(offset / kTouchUnitBytes) && m_lent.isLent((offset + 7) / kTouchUnitBytes))
            return true;
        return m_stored.lend(offset / kRegionBytes, (offset + 7) / kRegionBytes);
    }
    // Stores bytes[0..8) at [offset, offset + 8) as one store, which a kill cannot cut in two
    // (old or new after it); false when that lies outside a writable view or the page could
    // not be written.
    bool store8(uint64_t offset, const char *bytes);
    static constexpr uint64_t kStoreBudgetBytes = uint64_t(96) << 20;
    static constexpr uint64_t kRegionBytes = uint64_t(2) << 20;
    // Stores made by this process so far (for tests).
    static uint64_t storesMade();

    // How many bytes the helper has mapped in so far (for tests).
    uint64_t populatedUpTo() const;

private:
    struct Populator;
    void populateAhead(uint64_t offset);
    void releaseBehind(uint64_t offset, bool readsOnce);
    bool giveBackAll(uint64_t windows);
    void stopPopulator();

    void *m_base = nullptr;
    uint64_t m_length = 0;
    uint64_t m_populateMark = std::numeric_limits<uint64_t>::max(); // the next ask going forward
    uint64_t m_populateAsked = 0; // where the last ask was made (0: none, or no helper for this view)
    uint64_t m_scanFrom = std::numeric_limits<uint64_t>::max();    // where the scan that asks began
    uint64_t m_releaseMark = std::numeric_limits<uint64_t>::max(); // the next release going forward
    uint64_t m_releasedTo = 0;                                     // [0, this) given back by the scan
    std::unique_ptr<Populator> m_populator;
    LentUnits m_lent;           // the windows a read from anywhere (or a store) may use
    uint64_t m_touchBudget = 0; // set by map()
    bool m_writable = false;
    LentUnits m_stored;           // the regions beyond m_lent that may be stored to
    uint64_t m_passReads = 0;     // reads of a pass since the last give-back
    bool m_passScattered = false; // set by giveBackAll
};

namespace faults {
// Views mapped from now on lend reads from anywhere `bytes` instead of kTouchBudgetBytes
// (0: that again), so that small tables show what large ones do.
void setTouchBudget(uint64_t bytes);
} // namespace faults

} // namespace dbf
