// The intent journal of a table: "<stem>.qjl" beside it, a small file of our own that other
// programs never open. Before a change of several steps (a record and its keys, a pack or
// zap and the bags built after it) the writer puts an entry into a slot of the journal, and
// clears it when every step is done. A slot belongs to the Journal holding the OFD lock of
// its lock byte, which it keeps while it is open; so an entry whose lock can be taken was
// left by a writer that is gone (killed, crashed), and only such entries are repaired. A
// live workstation's change is never touched.
//
// File: a header of kHeaderBytes ("QJL1", slot size), then slots of slotSize bytes:
//   0 magic "QJE1" (zero: free)   4 kind   5 flags   6 cut offset (16 bits)   8 record
//   number   12 byte count   16 checksum of bytes 0-15 and the record bytes   20 hash of
//   the new bytes before the cut offset (64 bits)   32.. record bytes (an update: the
//   record before it; an append: the record appended; a batch append: its record count,
//   4 bytes, the record number its first). Flag 4: a cut list follows the record bytes:
//   0 its checksum (with the entry's)   4 first boundary   8 count (16 bits)   16.. the
//   hash of the new bytes before each boundary (64 bits each, a page apart). A reader that
//   does not know flag 4 sees cut offset 0 in such an entry: no cut check.
// An entry goes out in one write and is cleared by zeroing its magic; a torn or foreign
// entry fails its checksum and is dropped (it was written before any other step began).
// Entries are not synced: they guard against a killed program, not against a power cut.
// A killed program's write is not kept whole: Linux stops a buffered write short at a
// 4 KiB file-page boundary when SIGKILL is pending. A slot starts on a 512-byte boundary,
// so an entry's header never crosses a page and a cut entry fails its checksum. A record
// write cut so leaves the record new up to the boundary and old after it; the entry of an
// update names that boundary (cutAt) and a hash of the new bytes before it, so the repair
// can tell exactly that record apart and put the old bytes back. A record longer than a page
// has several boundaries inside: its entry lists every one where a cut matters (the cut
// list). A journal made by an older build for such records may have slots without room for
// the list: it is kept as it is (its entries still wait for repair), and an entry that finds
// no room names the first of the boundaries alone. A cut append is never counted: the file
// then ends inside the record (table invariant 2). A record write within one page is never
// cut, so an update that crosses no boundary between its first and last changed byte needs
// no entry for this (table invariant 10).
//
// Write-order invariants of the journal:
//   (J1) an entry is complete in its slot before the first byte of the change it guards;
//   (J2) it is cleared only when the change is complete or undone, else it stays for repair;
//        a change whose entry stays is not committed, so its repair may undo it;
//   (J3) an entry is read for repair only while the reader holds its slot lock, and cleared
//        under it after the repair; one that cannot be repaired now is released as it is;
//   (J4) an update's entry names every file-page boundary inside its record where a cut
//        write leaves something that is neither the old record nor the new (cutAt, or the
//        cut list; neither: no such cut); the repair restores the old bytes only of a record
//        that is, byte for byte, the old bytes from one of them on and the new ones (by
//        their hash) before it.
#pragma once

#include "platform/dbf/engine/file.h"
#include "platform/dbf/engine/locks.h"
#include "platform/dbf/status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

enum class IntentKind : uint8_t {
    // A record write and the key updates that follow it.
    Record = 1,
    // A blank record we appended that its writer has not filled in yet.
    BlankAppend = 2,
    // The table is rewritten (pack, zap): every record number may change, the bags are
    // built again after it.
    Rewrite = 3,
    // Records recno .. recno + count - 1 appended in one batch and the keys that follow them;
    // no record bytes (a kill leaves the whole records before its cut, each kept as it is).
    AppendBatch = 4,
    // An index bag of the table was found damaged while the program ran: it stays damaged
    // for every open until a reindex builds it again.
    Damaged = 5,
};

struct JournalEntry
{
    IntentKind kind = IntentKind::Record;
    uint32_t recno = 0;
    // Record: the bytes are the appended record (else the record before the write).
    bool append = false;
    // Record: the first write of a blank record we appended.
    bool afterBlankAppend = false;
    std::string bytes;
    // Record update (J4): the offset in the record of the page boundary a kill can cut its
    // write at (0: none that matters), and the hash of the new bytes before it.
    uint16_t cutAt = 0;
    uint64_t cutPrefixHash = 0;
    // The same for more than one such boundary (records longer than a page; cutAt is then 0):
    // the first at cutFrom, the others a page apart, with the hash before each.
    uint32_t cutFrom = 0;
    std::vector<uint64_t> cutHashes;

    bool checksCut() const { return cutAt != 0 || !cutHashes.empty(); }
    // AppendBatch: the number of records appended from recno on.
    uint32_t count = 0;
};

// Page size at which the kernel may cut a killed program's buffered write (the smallest
// page of the machines we run on; larger pages cut at a subset of these boundaries).
constexpr uint64_t kFilePageBytes = 4096;

// The offset of the first byte where the two (equally long) differ; their length when none.
size_t firstDifference(std::string_view a, std::string_view b);
// One past the last byte where the two (equally long) differ; 0 when none.
size_t endOfDifference(std::string_view a, std::string_view b);
// Fills in the entry's cut check for an update of the record at file offset `offset` from
// entry.bytes (the record before) to `after`: the page boundaries inside the record that lie
// after its first changed byte and not after its last (a cut at any other leaves the whole
// old or the whole new record). One of them goes into cutAt, several into the cut list;
// none leaves the entry without a cut check.
void noteCutPoint(JournalEntry &entry, uint64_t offset, std::string_view after);
// Could a kill cut a write of `length` bytes at file offset `offset` (a page boundary lies
// inside it)? When not, no update of such a record needs a cut check.
constexpr bool crossesPage(uint64_t offset, uint64_t length)
{
    return length > 0 && offset / kFilePageBytes != (offset + length - 1) / kFilePageBytes;
}
// Is `now` exactly what the entry's update leaves when its write is cut at one of its
// boundaries: the new bytes before it (by their hash), the old bytes from it on, and not the
// old record?
bool isCutUpdate(const JournalEntry &entry, std::string_view now);

class Journal
{
public:
    static constexpr size_t kHeaderBytes = 512;
    static constexpr size_t kEntryHeaderBytes = 32;
    static constexpr int kMaxSlots = 1024;

    // "<stem>.qjl" in the table's directory (an existing file of any letter case wins).
    static std::string pathFor(const std::string &tablePath);
    // Opens the journal of a table whose records are recordLength bytes; create makes it
    // when missing (else NotFound).
    static Result<std::unique_ptr<Journal>> open(const std::string &tablePath, uint32_t recordLength, bool create);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    const std::string &path() const { return m_file.path(); }

    // Writes the entry into a slot of ours that holds nothing (claiming a new one when
    // none is free), or into `reuse` when that is a slot of ours; returns the slot.
    Result<int> begin(const JournalEntry &entry, int reuse = -1);
    // The change is complete (or undone): the slot is free again.
    Status finish(int slot);
    // The slot now says: record recno is a blank record we appended.
    Status markBlankAppend(int slot, uint32_t recno);
    // Releases every slot; the entries in them stay as they are.
    void close();

    struct Abandoned
    {
        int slot;
        JournalEntry entry;
    };
    // The entries whose writer is gone, each locked by this Journal until clearAbandoned or
    // releaseAbandoned. Entries that fail their checksum are cleared on the way.
    Result<std::vector<Abandoned>> takeAbandoned();
    Status clearAbandoned(const Abandoned &entry);
    void releaseAbandoned(const Abandoned &entry);

    // The entries in a table's journal as they are on disk, without locks (tests, tools).
    static Result<std::vector<JournalEntry>> peek(const std::string &tablePath);

private:
    Journal() = default;
    uint64_t slotOffset(int slot) const { return kHeaderBytes + static_cast<uint64_t>(slot) * m_slotSize; }
    Status prepare(uint32_t recordLength);
    // Room of the cut list after the record bytes (0: records a page long or shorter, with
    // one boundary at most).
    static uint32_t cutListRoom(uint32_t recordLength);
    Result<bool> readCutList(int slot, const uint8_t *header, JournalEntry &entry) const;
    Result<int> claim();
    Status writeEntry(int slot, const JournalEntry &entry);
    Result<bool> readEntry(int slot, JournalEntry &entry) const;
    Status clearSlot(int slot);
    bool owns(int slot) const;

    File m_file;
    std::unique_ptr<Locker> m_locker;
    uint32_t m_slotSize = 0;
    struct Owned
    {
        int slot;
        bool busy;
    };
    std::vector<Owned> m_owned;
    std::string m_buffer;
};

// Removes temporary files of ours that belong to this table and were left by a pack or an
// index build that did not finish. REQUIRES: the table is open exclusively, so no such
// pack or build is running; with bagBuildsOnly, open shared (a build of its bag holds the
// table exclusively for its time, so none runs while a shared open holds it).
void removeLeftovers(const std::string &tablePath, bool bagBuildsOnly = false);

// Fault seam for tests: a process that reaches the named point for the `hit`-th time kills
// itself with SIGKILL, as a workstation switched off there would stop. Off by default. With a
// handler set, the point calls it instead of the kill (once): a test in one process copies
// the files there as a kill would leave them (every write goes straight to the file).
namespace faults {
void setCrashPoint(std::string_view name, int hit = 1);
void setCrashHandler(std::function<void()> handler);
void crashPoint(std::string_view name);
} // namespace faults

} // namespace dbf
