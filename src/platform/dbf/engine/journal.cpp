// The intent journal (see journal.h), the removal of our leftover temporary files and the
// crash-point seam of the tests.
#include "platform/dbf/engine/journal.h"

#include "platform/dbf/engine/format.h"
#include "platform/dbf/engine/table.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <unistd.h>

namespace dbf {

using format::le32;
using format::putLe32;

namespace {

// The journal file holds a header block (this magic, then the slot size as uint32 at 4) followed
// by up to kMaxSlots slots of that size. An entry begins with its magic at 0, kind at 4, flags at
// 5, cutAt at 6, recno at 8, payload length at 12, checksum at 16 and cut hash at 20; the payload
// follows the entry header, and a cut list may follow the payload. A writer claims a slot by its
// lock byte, writes the entry before the change and zeroes its magic afterwards, so an entry whose
// lock is free belongs to a writer that is gone.
constexpr char kFileMagic[4] = {'Q', 'J', 'L', '1'};
// Nonzero on purpose: claim and takeAbandoned read a first word of 0 as a free slot.
constexpr uint32_t kEntryMagic = 0x31454A51; // "QJE1" little-endian
constexpr uint8_t kFlagAppend = 1;
constexpr uint8_t kFlagAfterBlankAppend = 2;
constexpr uint8_t kFlagCutList = 4;
// Checksum at 0, cutFrom at 4, number of hashes at 8 (two bytes), the rest zero; the 8-byte hashes
// follow.
constexpr size_t kCutListHeadBytes = 16;
// Lock bytes of the slots, far past any journal's data (OFD locks may lie beyond the end).
constexpr uint64_t kSlotLockBase = uint64_t(1) << 30;

uint32_t checksum(const uint8_t *header, std::string_view bytes)
{
    uint32_t h = 2166136261u; // FNV-1a
    auto mix = [&h](uint8_t b) {
        h ^= b;
        h *= 16777619u;
    };
    // Covers magic, kind, flags, cutAt, recno and payload length. It stops at 16, where the result
    // itself is stored.
    for (int i = 0; i < 16; ++i)
        mix(header[i]);
    for (char c : bytes)
        mix(static_cast<uint8_t>(c));
    return h;
}

constexpr uint64_t kPrefixHashStart = 14695981039346656037ull; // FNV-1a, 64 bits

// Passing an earlier result as h continues that hash: the hash of bytes 0 to 95, continued over 96
// to 4191, equals the hash of 0 to 4191 in one go. noteCutPoint relies on this to hash each byte
// once.
uint64_t prefixHash(std::string_view bytes, uint64_t h = kPrefixHashStart)
{
    for (char c : bytes) {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// The cut list's checksum, bound to its entry by the entry's own checksum.
uint32_t cutListChecksum(uint32_t entryChecksum, const uint8_t *list, size_t length)
{
    uint32_t h = 2166136261u;
    auto mix = [&h](uint8_t b) {
        h ^= b;
        h *= 16777619u;
    };
    // Mixing in the entry's checksum makes a list left in the slot by a different, earlier entry
    // fail, even when it lies at the same position and is whole in itself.
    for (int i = 0; i < 4; ++i)
        mix(static_cast<uint8_t>(entryChecksum >> (8 * i)));
    // The first four bytes hold this checksum, so they stay out of it.
    for (size_t i = 4; i < length; ++i)
        mix(list[i]);
    return h;
}

uint64_t le64(const uint8_t *p)
{
    // Widened before the shift: shifting a 32-bit value by 32 is undefined.
    return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32);
}

void putLe64(uint8_t *p, uint64_t v)
{
    putLe32(p, static_cast<uint32_t>(v));
    putLe32(p + 4, static_cast<uint32_t>(v >> 32));
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 0x7F are where char is signed.
std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "data/orders.dbf" gives "data" and "orders.dbf"; a bare "orders.dbf" gives "." as its directory,
// so that callers can put dir + "/" in front of a name.
void splitPath(const std::string &path, std::string &dir, std::string &base)
{
    const auto slash = path.find_last_of('/');
    dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot, so "a.b.dbf" gives "a.b"; a name without a dot is returned whole.
std::string stemOf(const std::string &base)
{
    const auto dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace

// A journal already on disk is used under whatever casing it has. Openers of one table must end up
// at the same file, or they would not see each other's entries and slot locks.
std::string Journal::pathFor(const std::string &tablePath)
{
    std::string dir, base;
    splitPath(tablePath, dir, base);
    const std::string name = stemOf(base) + ".qjl";
    const std::string found = findFileNoCase(dir, name);
    return found.empty() ? dir + "/" + name : found;
}

// Without create, a missing journal comes back as the NotFound status. On success the journal has
// a usable header and a known slot size, but no slot is claimed yet; begin does that on demand.
Result<std::unique_ptr<Journal>> Journal::open(const std::string &tablePath, uint32_t recordLength, bool create)
{
    const std::string path = pathFor(tablePath);
    std::unique_ptr<Journal> j(new Journal());
    auto file = File::open(path, true);
    if (!file && file.status().code() == Code::NotFound && create) {
        file = File::createNew(path);
        // Reads the errno that createNew left behind, so no other call may come between the two.
        if (!file && errno == EEXIST) // another workstation made it meanwhile
            file = File::open(path, true);
    }
    if (!file)
        return file.status();
    j->m_file = std::move(*file);
    // Made after the file has moved into the Journal, as the locks must belong to the m_file that
    // is used from here on.
    j->m_locker = std::make_unique<Locker>(j->m_file);
    if (dbf::Status failed = j->prepare(recordLength); !failed.isOk())
        return failed;
    return j;
}

// Room for the longest cut list a record of this length can need. L bytes cross at most (L - 1) /
// page boundaries, rounded up. With 4096-byte pages, 10000 bytes cross at most 3, giving 16 + 8 *
// 3 = 40 bytes. Up to a page plus one byte there is at most one boundary, which fits into the
// entry header, so no room is set aside.
uint32_t Journal::cutListRoom(uint32_t recordLength)
{
    if (recordLength <= kFilePageBytes + 1)
        return 0;
    const uint64_t boundaries = (recordLength - 1 + kFilePageBytes - 1) / kFilePageBytes;
    return static_cast<uint32_t>(kCutListHeadBytes + 8 * boundaries);
}

// Settles the slot size: an existing header is adopted if its slots can hold the record, else the
// file is started afresh under the lock of all slots. Slots larger than needed are kept.
Status Journal::prepare(uint32_t recordLength)
{
    // Rounds up to a multiple of kHeaderBytes; if that were 512, 700 would become 1024.
    auto rounded = [](uint64_t bytes) {
        return static_cast<uint32_t>((bytes + kHeaderBytes - 1) / kHeaderBytes * kHeaderBytes);
    };
    const uint32_t needed = rounded(kEntryHeaderBytes + uint64_t(recordLength) + cutListRoom(recordLength));
    // What older builds made for this record length, without room for a cut list: kept, as
    // remaking it would drop the entries it holds (writeEntry copes without the room).
    const uint32_t least = rounded(kEntryHeaderBytes + uint64_t(recordLength));
    uint8_t h[kHeaderBytes] = {};
    auto usable = [&]() -> Result<bool> {
        auto got = m_file.readAt(0, h, sizeof h);
        if (!got)
            return got.status();
        // A short read covers the empty file, both one just created and one whose maker stopped
        // between the truncate and the header write below.
        if (*got < sizeof h || std::memcmp(h, kFileMagic, 4) != 0 || le32(h + 4) < least)
            return false;
        // The stored size is used, not the one computed here: slot positions follow from it, so
        // openers of the file must agree on it.
        m_slotSize = le32(h + 4);
        return true;
    };
    auto ok = usable();
    if (!ok || *ok)
        return ok.status();
    // New, foreign or made for a record length the table no longer has (restructured):
    // written afresh, but only while no writer holds a slot, whose entries it would cut.
    // Another workstation making the same new journal holds that range for a moment.
    auto all = ScopedLock::takeWithin(*m_locker, kSlotLockBase, kMaxSlots, Table::kShortLockPatienceMs);
    if (!all)
        return Status(Code::Locked, m_file.path(), "journal in use with another record length");
    // Asked again under the lock, since another workstation may have written the header while this
    // one waited; rewriting it then would cut that journal.
    ok = usable();
    if (!ok || *ok)
        return ok.status();
    std::memset(h, 0, sizeof h);
    std::memcpy(h, kFileMagic, 4);
    putLe32(h + 4, needed);
    // Old entries go before the new size is written, because they lie at positions that follow
    // from the old size.
    if (dbf::Status failed = m_file.truncate(0); !failed.isOk())
        return failed;
    if (dbf::Status failed = m_file.writeAt(0, std::string_view(reinterpret_cast<const char *>(h), sizeof h));
        !failed.isOk())
        return failed;
    m_slotSize = needed;
    return {};
}

Journal::~Journal()
{
    close();
}

// Gives up the locks but leaves the slots' contents. An unfinished entry thereby becomes an
// abandoned one, which takeAbandoned of a later open finds. The Locker is null in the Journal that
// peek builds.
void Journal::close()
{
    if (m_locker)
        m_locker->unlockAll();
    m_owned.clear();
}

bool Journal::owns(int slot) const
{
    return std::any_of(m_owned.begin(), m_owned.end(), [slot](const Owned &o) { return o.slot == slot; });
}

// Finds a slot that is both unlocked and empty and keeps its lock until close, so later entries
// can go into it without locking again. Fails with Locked when no slot qualifies.
Result<int> Journal::claim()
{
    for (int slot = 0; slot < kMaxSlots; ++slot) {
        // Ours already, or an abandoned entry this Journal holds for its repair.
        if (owns(slot) || m_locker->holds(kSlotLockBase + static_cast<uint64_t>(slot), 1))
            continue;
        if (!m_locker->lock(kSlotLockBase + static_cast<uint64_t>(slot), 1, LockMode::Exclusive))
            continue; // a live writer's
        uint8_t magic[4] = {};
        // Read after the lock is taken, as the content could change before. Fewer than four bytes
        // means the slot lies beyond the end of the file and was never written.
        auto got = m_file.readAt(slotOffset(slot), magic, sizeof magic);
        if (got && (*got < sizeof magic || le32(magic) == 0)) {
            m_owned.push_back({slot, false});
            return slot;
        }
        // Left by a writer that is gone: it waits for the repair of the next open.
        m_locker->unlock(kSlotLockBase + static_cast<uint64_t>(slot), 1);
        if (!got)
            return got.status();
    }
    return Status(Code::Locked, m_file.path(), "no free journal slot");
}

// Writes the entry into a slot and returns its number for finish. An owned reuse slot has its
// entry replaced in place, busy or not; otherwise an idle owned slot is taken, and a new one is
// claimed when none is idle. The caller must not change the table before this has succeeded.
Result<int> Journal::begin(const JournalEntry &entry, int reuse)
{
    int slot = -1;
    if (reuse >= 0 && owns(reuse)) {
        slot = reuse;
    } else {
        for (const Owned &o : m_owned) {
            if (!o.busy) {
                slot = o.slot;
                break;
            }
        }
    }
    if (slot < 0) {
        auto claimed = claim();
        if (!claimed)
            return claimed.status();
        slot = *claimed;
    }
    if (dbf::Status failed = writeEntry(slot, entry); !failed.isOk())
        return failed;
    // Marked busy after the write, so a failed begin leaves a newly chosen slot idle for the next
    // call.
    for (Owned &o : m_owned) {
        if (o.slot == slot)
            o.busy = true;
    }
    return slot;
}

Status Journal::writeEntry(int slot, const JournalEntry &entry)
{
    // A batch's only payload is its size, covered by the checksum like record bytes.
    uint8_t size[4];
    putLe32(size, entry.count);
    const std::string_view payload = entry.kind == IntentKind::AppendBatch
                                         ? std::string_view(reinterpret_cast<const char *>(size), sizeof size)
                                         : std::string_view(entry.bytes);
    // The record itself must fit; the cut list may be left out, in which case the entry still
    // serves for the other repairs.
    const size_t recordEnd = kEntryHeaderBytes + payload.size();
    if (recordEnd > m_slotSize)
        return Status(Code::InvalidArgument, m_file.path(), "record longer than a journal slot");
    const size_t listBytes = entry.cutHashes.empty() ? 0 : kCutListHeadBytes + 8 * entry.cutHashes.size();
    const bool list = listBytes > 0 && recordEnd + listBytes <= m_slotSize;
    uint16_t cutAt = entry.cutAt;
    uint64_t cutHash = entry.cutPrefixHash;
    // cutAt has 16 bits, so a boundary beyond 0xFFFF cannot be moved there and the entry keeps the
    // values it came with.
    if (listBytes > 0 && !list && entry.cutFrom <= 0xFFFF) {
        // A slot of an older build without room for the list: the first boundary alone.
        cutAt = static_cast<uint16_t>(entry.cutFrom);
        cutHash = entry.cutHashes.front();
    }
    // Sized to the bytes in use, not to the slot. What an earlier, longer entry left behind them
    // stays in the file, and readers ignore it because they go by the stored length and the list
    // flag.
    m_buffer.assign(recordEnd + (list ? listBytes : 0), '\0');
    auto *h = reinterpret_cast<uint8_t *>(m_buffer.data());
    putLe32(h, kEntryMagic);
    h[4] = static_cast<uint8_t>(entry.kind);
    h[5] = static_cast<uint8_t>((entry.append ? kFlagAppend : 0) |
                                (entry.afterBlankAppend ? kFlagAfterBlankAppend : 0) | (list ? kFlagCutList : 0));
    h[6] = static_cast<uint8_t>(cutAt);
    h[7] = static_cast<uint8_t>(cutAt >> 8);
    putLe32(h + 8, entry.recno);
    putLe32(h + 12, static_cast<uint32_t>(payload.size()));
    putLe32(h + 16, checksum(h, payload));
    putLe64(h + 20, cutHash); // in the header's sector: written with it
    std::memcpy(m_buffer.data() + kEntryHeaderBytes, payload.data(), payload.size());
    if (list) {
        // After the record bytes, in the same write: complete before the record changes (J1).
        uint8_t *l = h + recordEnd;
        putLe32(l + 4, entry.cutFrom);
        l[8] = static_cast<uint8_t>(entry.cutHashes.size());
        l[9] = static_cast<uint8_t>(entry.cutHashes.size() >> 8);
        for (size_t i = 0; i < entry.cutHashes.size(); ++i)
            putLe64(l + kCutListHeadBytes + 8 * i, entry.cutHashes[i]);
        // Last, as it covers the fields and hashes filled in above, and needs the entry checksum
        // already stored at 16.
        putLe32(l, cutListChecksum(le32(h + 16), l, listBytes));
    }
    return m_file.writeAt(slotOffset(slot), m_buffer); // (J1)
}

// Returns false for a list that is missing, torn or of another entry, and an error for a failed
// read. Needs entry.bytes at its stored payload length, since the list starts right behind it;
// readEntry therefore calls this before it empties the bytes of a batch.
Result<bool> Journal::readCutList(int slot, const uint8_t *header, JournalEntry &entry) const
{
    const uint64_t at = kEntryHeaderBytes + entry.bytes.size();
    uint8_t head[kCutListHeadBytes];
    if (at + sizeof head > m_slotSize)
        return false;
    auto got = m_file.readAt(slotOffset(slot) + at, head, sizeof head);
    if (!got)
        return got.status();
    const size_t count = head[8] | (head[9] << 8);
    const size_t length = kCutListHeadBytes + 8 * count;
    // The count is held against the slot size before it sizes the buffer.
    if (*got < sizeof head || count == 0 || at + length > m_slotSize)
        return false;
    std::string list(length, '\0');
    auto all = m_file.readAt(slotOffset(slot) + at, list.data(), length);
    if (!all)
        return all.status();
    const auto *l = reinterpret_cast<const uint8_t *>(list.data());
    if (*all < length || cutListChecksum(le32(header + 16), l, length) != le32(l))
        return false;
    // cutFrom and the hashes are filled in only once the checksum has matched.
    entry.cutFrom = le32(l + 4);
    entry.cutHashes.resize(count);
    for (size_t i = 0; i < count; ++i)
        entry.cutHashes[i] = le64(l + kCutListHeadBytes + 8 * i);
    return true;
}

// False means there is no valid entry here (cleared, torn or foreign); an error means the file
// could not be read. After false, entry.bytes may already hold unchecked data, so the entry must
// not be used.
Result<bool> Journal::readEntry(int slot, JournalEntry &entry) const
{
    uint8_t h[kEntryHeaderBytes];
    auto got = m_file.readAt(slotOffset(slot), h, sizeof h);
    if (!got)
        return got.status();
    if (*got < sizeof h || le32(h) != kEntryMagic)
        return false;
    const uint32_t length = le32(h + 12);
    // Kinds outside 1 to 5 are refused here because the byte is cast to IntentKind below.
    if (length > m_slotSize - kEntryHeaderBytes || h[4] < 1 || h[4] > 5)
        return false;
    // A batch's payload is its 4-byte count, which is read back from it further down.
    if (h[4] == static_cast<uint8_t>(IntentKind::AppendBatch) && length != 4)
        return false;
    entry.bytes.assign(length, '\0');
    auto data = m_file.readAt(slotOffset(slot) + kEntryHeaderBytes, entry.bytes.data(), length);
    if (!data)
        return data.status();
    if (*data < length || checksum(h, entry.bytes) != le32(h + 16))
        return false;
    entry.kind = static_cast<IntentKind>(h[4]);
    entry.append = (h[5] & kFlagAppend) != 0;
    entry.afterBlankAppend = (h[5] & kFlagAfterBlankAppend) != 0;
    entry.recno = le32(h + 8);
    entry.cutAt = static_cast<uint16_t>(h[6] | (h[7] << 8));
    entry.cutPrefixHash = le64(h + 20);
    entry.cutFrom = 0;
    entry.cutHashes.clear();
    entry.count = 0;
    if ((h[5] & kFlagCutList) != 0) {
        // A list that does not read back whole leaves the entry without a cut check: the
        // rest of its repair (the keys, a blank record) still holds.
        auto list = readCutList(slot, h, entry);
        if (!list)
            return list.status();
        if (!*list) {
            entry.cutFrom = 0;
            entry.cutHashes.clear();
        }
    }
    if (entry.kind == IntentKind::AppendBatch) {
        entry.count = le32(reinterpret_cast<const uint8_t *>(entry.bytes.data()));
        entry.bytes.clear();
    }
    return true;
}

// Zeroing the magic is enough to free a slot; the rest of the old entry stays in the file and is
// not looked at.
Status Journal::clearSlot(int slot)
{
    return m_file.writeAt(slotOffset(slot), std::string_view("\0\0\0\0", 4));
}

// To be called once the change is complete in the table. The slot stays locked and owned, ready
// for the next begin. If the clearing fails it also stays busy, so that begin does not pick it as
// idle.
Status Journal::finish(int slot)
{
    if (dbf::Status failed = clearSlot(slot); !failed.isOk())
        return failed; // (J2)
    for (Owned &o : m_owned) {
        if (o.slot == slot)
            o.busy = false;
    }
    return {};
}

// Replaces the slot's entry by one that names just a blank record. The busy mark is left alone, so
// the slot still has to be finished.
Status Journal::markBlankAppend(int slot, uint32_t recno)
{
    JournalEntry e;
    e.kind = IntentKind::BlankAppend;
    e.recno = recno;
    return writeEntry(slot, e);
}

// Collects valid entries whose writers hold no lock any more. Each one returned keeps its slot
// locked, which stops a second opener from repairing it too, so the caller must end each with
// clearAbandoned or releaseAbandoned.
Result<std::vector<Journal::Abandoned>> Journal::takeAbandoned()
{
    std::vector<Abandoned> out;
    auto size = m_file.size();
    if (!size)
        return size.status();
    if (*size <= kHeaderBytes)
        return out;
    // On a failure the entries taken so far are released for a later open.
    auto fail = [&](Status st) -> Result<std::vector<Abandoned>> {
        for (const Abandoned &a : out)
            releaseAbandoned(a);
        return st;
    };
    // Rounded up because the last slot is written just as far as its entry reaches: with 1024-byte
    // slots, 2500 bytes behind the header are (2500 + 1023) / 1024 = 3 slots.
    const int slots =
        static_cast<int>(std::min<uint64_t>(kMaxSlots, (*size - kHeaderBytes + m_slotSize - 1) / m_slotSize));
    for (int slot = 0; slot < slots; ++slot) {
        // Slots this Journal holds are passed over first: its own lock would not refuse it, and
        // the unlock further down would give the slot away.
        if (owns(slot) || m_locker->holds(kSlotLockBase + static_cast<uint64_t>(slot), 1))
            continue;
        uint8_t magic[4] = {};
        // A first look without the lock, to spare empty slots the locking. It decides nothing
        // else; the entry is read anew once the lock is held.
        auto got = m_file.readAt(slotOffset(slot), magic, sizeof magic);
        if (!got)
            return fail(got.status());
        if (*got < sizeof magic || le32(magic) == 0)
            continue;
        if (!m_locker->lock(kSlotLockBase + static_cast<uint64_t>(slot), 1, LockMode::Exclusive))
            continue; // its writer is alive
        Abandoned a{slot, {}};
        auto valid = readEntry(slot, a.entry); // (J3): read under the lock
        if (!valid) {
            m_locker->unlock(kSlotLockBase + static_cast<uint64_t>(slot), 1);
            return fail(valid.status());
        }
        if (*valid) {
            out.push_back(std::move(a));
            continue;
        }
        // Cleared meanwhile, or torn before its change began: nothing to repair.
        Status st = clearSlot(slot);
        m_locker->unlock(kSlotLockBase + static_cast<uint64_t>(slot), 1);
        if (!st)
            return fail(st);
    }
    return out;
}

// Called after the repair. The lock goes even if the clearing failed; the entry then remains for a
// later open.
Status Journal::clearAbandoned(const Abandoned &entry)
{
    Status st = clearSlot(entry.slot);
    m_locker->unlock(kSlotLockBase + static_cast<uint64_t>(entry.slot), 1);
    return st;
}

// Leaves the entry in place, unrepaired, for a later open to take.
void Journal::releaseAbandoned(const Abandoned &entry)
{
    m_locker->unlock(kSlotLockBase + static_cast<uint64_t>(entry.slot), 1);
}

// Lists the valid entries without taking locks, changing nothing. It may therefore include entries
// of live writers, and one caught half written fails its checksum and is passed over. A missing
// journal or an unusable header gives an empty list.
Result<std::vector<JournalEntry>> Journal::peek(const std::string &tablePath)
{
    std::vector<JournalEntry> out;
    const std::string path = pathFor(tablePath);
    auto file = File::open(path, false);
    if (!file) {
        if (file.status().code() == Code::NotFound)
            return out;
        return file.status();
    }
    Journal j;
    j.m_file = std::move(*file);
    uint8_t h[8] = {};
    auto got = j.m_file.readAt(0, h, sizeof h);
    if (!got)
        return got.status();
    if (*got < sizeof h || std::memcmp(h, kFileMagic, 4) != 0 || le32(h + 4) == 0)
        return out;
    j.m_slotSize = le32(h + 4);
    auto size = j.m_file.size();
    if (!size)
        return size.status();
    for (int slot = 0; slot < kMaxSlots && j.slotOffset(slot) < *size; ++slot) {
        JournalEntry e;
        auto valid = j.readEntry(slot, e);
        if (!valid)
            return valid.status();
        if (*valid)
            out.push_back(std::move(e));
    }
    return out;
}

// ---------------------------------------------------------------- cut writes

size_t firstDifference(std::string_view a, std::string_view b)
{
    // Both views must have the same length, which is also the result when they are equal. Whole
    // words are skipped first, then bytes: for two 10-byte strings that differ at byte 9, the word
    // loop stops at 8 and the byte loop at 9. memcpy allows unaligned positions.
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            break;
    }
    while (i < a.size() && a[i] == b[i])
        ++i;
    return i;
}

size_t endOfDifference(std::string_view a, std::string_view b)
{
    // The mirror image: one past the last differing byte, or 0 when the views are equal. If just
    // byte 3 of 10 differs, the result is 4. The lengths must match here too.
    size_t i = a.size();
    for (; i >= 8; i -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i - 8, 8);
        std::memcpy(&y, b.data() + i - 8, 8);
        if (x != y)
            break;
    }
    while (i > 0 && a[i - 1] == b[i - 1])
        --i;
    return i;
}

// Notes where a torn write of this update could have stopped. entry.bytes must already hold the
// old record; offset is the record's place in the file and after its new content. Earlier cut
// values are reset first, so an entry may be used again.
void noteCutPoint(JournalEntry &entry, uint64_t offset, std::string_view after)
{
    entry.cutAt = 0;
    entry.cutPrefixHash = 0;
    entry.cutFrom = 0;
    entry.cutHashes.clear();
    const std::string_view before = entry.bytes;
    const size_t length = after.size();
    if (length != before.size() || !crossesPage(offset, length))
        return;
    // A cut at a boundary b leaves new bytes before b and old ones from b on: neither record
    // exactly when a byte before b changes and one from b on does too. The compares run on
    // whole words: this is on the path of every update of a record that crosses a page.
    const size_t first = firstDifference(after, before);
    if (first == length)
        return; // nothing changes
    // The first page boundary, counted from the record's start, that has a changed byte before it.
    // With 4096-byte pages and offset 4000, boundaries lie at 96, 4192 and 8288; a first change at
    // 5000 gives 96 + 4096 + 4096 = 8288. A boundary exactly at first is skipped too, as nothing
    // before it changes.
    uint64_t at = kFilePageBytes - offset % kFilePageBytes;
    if (at <= first)
        at += (first - at) / kFilePageBytes * kFilePageBytes + kFilePageBytes;
    const size_t end = endOfDifference(after, before);
    uint64_t hash = kPrefixHashStart;
    size_t hashed = 0;
    // From end on, old and new are the same, so a cut there leaves the complete new record.
    // Boundaries follow one page apart, which is why cutFrom and the hashes suffice to find them
    // again.
    for (; at < end; at += kFilePageBytes) {
        hash = prefixHash(after.substr(hashed, static_cast<size_t>(at) - hashed), hash);
        hashed = static_cast<size_t>(at);
        if (entry.cutHashes.empty())
            entry.cutFrom = static_cast<uint32_t>(at);
        entry.cutHashes.push_back(hash);
    }
    // A single boundary goes into the entry header, which saves the list and its room in the slot.
    if (entry.cutHashes.size() == 1 && entry.cutFrom <= 0xFFFF) {
        entry.cutAt = static_cast<uint16_t>(entry.cutFrom);
        entry.cutPrefixHash = entry.cutHashes.front();
        entry.cutFrom = 0;
        entry.cutHashes.clear();
    }
}

// Tells whether the record as it now stands is a mix of new bytes up to a noted boundary and old
// ones after it. The old record and the complete new one both give false, as do appends and a
// record of another length.
bool isCutUpdate(const JournalEntry &entry, std::string_view now)
{
    const std::string_view before = entry.bytes;
    if (entry.kind != IntentKind::Record || entry.append || now.size() != before.size())
        return false;
    // The hash shows that the front is the new one, the comparison that the rest is the old one.
    // The range test comes first: at 0 means no cut was noted, and substr would throw past the
    // end. The last test demands that the front really differs from the old.
    auto cutAt = [&](size_t at, uint64_t hashBefore) {
        return at > 0 && at < now.size() && hashBefore == prefixHash(now.substr(0, at)) &&
               now.substr(at) == before.substr(at) && now.substr(0, at) != before.substr(0, at);
    };
    if (entry.cutHashes.empty())
        return cutAt(entry.cutAt, entry.cutPrefixHash);
    for (size_t i = 0; i < entry.cutHashes.size(); ++i) {
        if (cutAt(entry.cutFrom + i * kFilePageBytes, entry.cutHashes[i]))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- leftovers

void removeLeftovers(const std::string &tablePath, bool bagBuildsOnly)
{
    std::string dir, base;
    splitPath(tablePath, dir, base);
    const std::string table = lower(base);
    const std::string stem = lower(stemOf(base));
    // The names our packs, creates and bag builds give their temporary files, each
    // followed by the writer's process number or a mkstemp suffix.
    std::vector<std::string> prefixes = {stem + ".cdx.nw"};
    if (!bagBuildsOnly)
        prefixes.insert(prefixes.end(), {table + ".pk", table + ".tmp", stem + ".fpt.tmp"});
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> doomed;
    while (dirent *e = ::readdir(d)) {
        const std::string name = lower(e->d_name);
        for (const std::string &p : prefixes) {
            // At least one character must follow the prefix, and all that follow must be letters
            // or digits, so "orders.dbf.tmp.bak" is kept.
            if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0)
                continue;
            const bool suffixOk = std::all_of(name.begin() + static_cast<ptrdiff_t>(p.size()), name.end(),
                                              [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
            if (suffixOk)
                doomed.push_back(dir + "/" + e->d_name);
        }
    }
    ::closedir(d);
    // One that cannot be removed stays; no open reads it, the next exclusive open tries again.
    for (const std::string &f : doomed)
        std::remove(f.c_str());
}

// ---------------------------------------------------------------- crash points

namespace faults {

namespace {
// Lets crashPoint return without the mutex while no point is set; the other variables are accessed
// under g_mutex.
std::atomic<bool> g_armed{false};
std::mutex g_mutex;
std::string g_point;
int g_remaining = 0;
std::function<void()> g_handler;
} // namespace

// Arms the point to fire at its hit-th pass. An empty name or a hit below 1 disarms it.
void setCrashPoint(std::string_view name, int hit)
{
    std::lock_guard guard(g_mutex);
    g_point = std::string(name);
    g_remaining = hit;
    g_armed = !name.empty() && hit > 0;
}

void setCrashHandler(std::function<void()> handler)
{
    std::lock_guard guard(g_mutex);
    g_handler = std::move(handler);
}

void crashPoint(std::string_view name)
{
    if (!g_armed.load(std::memory_order_relaxed))
        return;
    std::unique_lock guard(g_mutex);
    // Passes of other points do not count, as the name is compared first. With hit 3 the count
    // goes 2, 1, 0 and the third pass fires.
    if (name != g_point || --g_remaining > 0)
        return;
    // A handler runs once in place of the kill, and the caller continues if it returns. It is
    // taken out and the point disarmed before the call, and the mutex is released, so the handler
    // may set a new point or handler without deadlock.
    if (g_handler) {
        const std::function<void()> handler = std::move(g_handler);
        g_handler = nullptr;
        g_armed = false;
        guard.unlock();
        handler();
        return;
    }
    ::kill(::getpid(), SIGKILL);
    ::pause();
}

} // namespace faults

} // namespace dbf
