// The intent journal of a table: "<stem>.qjl" beside it, a small file of our own that other
// programs never open. Before a change of several steps (a record and its keys, a pack or
// zap and the bags built after it) the writer puts an entry into a slot of the journal, and
// clears it when every step is done. A slot belongs to the Journal holding the OFD lock of
// its lock byte, which it keeps while it is open; so an entry whose lock can be taken was
// left by a writer that is gone (killed, crashed), and only such entries are repaired. A
// live workstation's change is never touched.
//
// File: a header of kHeaderBytes ("QJL1", slot size), then slots of slotSize bytes:
//   0 magic "QJE1" (zero: free)   4 kind   5 flags   8 record number   12 byte count
//   16 checksum of the entry   32.. record bytes (an update: the record before it; an
//   append: the record appended).
// An entry goes out in one write and is cleared by zeroing its magic; a torn or foreign
// entry fails its checksum and is dropped (it was written before any other step began).
// Entries are not synced: they guard against a killed program, whose writes the kernel
// keeps, not against a power cut.
//
// Write-order invariants of the journal:
//   (J1) an entry is complete in its slot before the first byte of the change it guards;
//   (J2) it is cleared only when the change is complete or undone, else it stays for repair;
//   (J3) an entry is read for repair only while the reader holds its slot lock, and cleared
//        under it after the repair; one that cannot be repaired now is released as it is.
#pragma once

#include "platform/dbf/engine/file.h"
#include "platform/dbf/engine/locks.h"
#include "platform/dbf/status.h"

#include <cstdint>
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
};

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
// pack or build is running.
void removeLeftovers(const std::string &tablePath);

// Fault seam for tests: a process that reaches the named point for the `hit`-th time kills
// itself with SIGKILL, as a workstation switched off there would stop. Off by default.
namespace faults {
void setCrashPoint(std::string_view name, int hit = 1);
void crashPoint(std::string_view name);
} // namespace faults

} // namespace dbf
