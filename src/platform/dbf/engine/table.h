// One open dBASE table (.dbf) with its FoxPro memo file (.fpt): header, field descriptors,
// records as raw Windows-1252 bytes, field codecs, memo blocks, record and file locks,
// append, zap and pack. Plain C++; the server face (dbserver.h) builds on it.
//
// Write-order invariants of the table writer:
//   (1) append: under the header lock the record count is taken from the file size, the
//       new record is locked, its bytes (with the 0x1A end mark behind them) are written,
//       the record hooks run, and only then the header count is written; when a hook's keys
//       or the count cannot be written, the append is taken back under that lock (the file
//       cut to its former length, every hook's keys out), so a failure reported to the
//       caller leaves no record behind; its journal entry (10) stays after failed keys (a
//       tag may be out of shape) and wherever the take-back failed, so the next open
//       repairs what is left; a batch (13) is taken back the same way;
//   (2) after a crash between the record and the header write the file opens with every
//       complete record: the count is (file size - header length) / record length; a
//       partly written record is ignored and overwritten by the next append;
//   (3) a failed record write (full disk) cuts the file back to its former length, so the
//       table stays as it was;
//   (4) a memo is written to fresh blocks before the record points at it, and the memo
//       file's next-free pointer moves only after the blocks are written; an old memo is
//       never overwritten, so a crash leaves the old or the new text, never a mix;
//   (5) pack writes a complete new file beside the table, syncs it and renames it over
//       the table; a failure before the rename removes the copy and leaves the table; zap
//       writes the count 0 before it cuts the file, so a kill leaves every record or none;
//   (6) in shared mode a record is written only while this Table holds its lock (or the
//       file lock); the caller merges its changed fields into the bytes read under it;
//   (7) DBSERVER's RLOCK of its current record reads it again under the new lock (its own
//       unwritten fields kept), so a read-modify-write starts from the committed bytes;
//   (8) a table whose header contradicts itself or the file (header length, record length,
//       record count, field descriptors) is never written: it opens read-only and every
//       write answers the refusal that names the damage; so is a table whose code page mark
//       is not Windows-1252 (or none), the one code page we write (codepages.h);
//   (9) while a refusal is set (a damaged header for good; an index bag that cannot be
//       opened or kept right until it opens or is rebuilt) no record, memo or header byte is
//       written, so no other workstation meets records its index does not know;
//   (10) a record write that index hooks follow (and every append of a blank record, and
//       every update a kill could cut at a file page boundary into a record neither old nor
//       new) is guarded by an entry of the table's journal (journal.h), written before the
//       record and cleared once the record, its keys and (for an append) the header count
//       are written, or once a failure undid them; a failure that leaves keys behind keeps it,
//       and so does a write a hook let stand without all its keys (it refused writes, 9); an
//       update without index work whose changes lie within 8 bytes is one store through a
//       writable mapping where that shows every write at once, which no kill can cut;
//   (11) a blank record we appended stays marked in the journal until its first write or
//       a clean close, so the repair of a killed writer marks it deleted;
//   (12) an exclusive open removes the temporary files of ours that a killed pack or index
//       build of this table left, a shared one those of a bag build, which none runs while
//       it holds the table (journal.h, removeLeftovers);
//   (13) a batch append holds the header lock from the count to the count's write: it takes
//       the lock bytes of all its records as one range (none under the file lock), writes one
//       journal entry naming the batch, all record bytes (end mark behind) in one write, the
//       keys of every tag, and then the header count once. Until that count other readers
//       that trust the header see none of the batch; readers that count by the file size
//       (2) see whole records only. A kill leaves a prefix of the batch, every record of it
//       whole, and the next open puts each one's keys in (the journal's AppendBatch entry):
//       so the batch is kept as far as its records reached the file, like a single append;
//   (14) after a killed writer's repair the header counts what the file holds whole
//       (countKeptRecords, under the header lock): a reader that trusts the header sees every
//       kept record, and another program's append goes behind them, never over one; a
//       record cut short at the end is cut off.
//   (15) a batch of record writes (writeRecords) checks every record's lock before it writes
//       any; each record is read under its lock and written as by itself (3, 10), so a kill
//       leaves every record old or new (or a cut its own entry mends) and each one's keys as
//       a single write leaves them; the hooks' work of all of them is done in one hold of
//       theirs (one bag lock and one change counter write for the batch). A record whose keys
//       stay asks nothing of the bag: no lock, no counter write, so other workstations keep
//       their cached pages. A write that a hook let stand without all its keys answers the
//       refusal (10): the record is written, the caller told, the rest of a batch not written;
//   (16) a blank record appended whose first write is refused is taken back
//       (takeBackAppended): marked deleted with its keys as for any deletion, or, where the
//       table refuses writes since (its bag found damaged by that write), by its flag byte
//       alone, whose keys the repair of the failed write's entry puts right; so a refused
//       commit leaves no new live record behind.
#pragma once

#include "platform/dbf/engine/file.h"
#include "platform/dbf/engine/format.h"
#include "platform/dbf/engine/journal.h"
#include "platform/dbf/engine/locks.h"
#include "platform/dbf/engine/mappedview.h"
#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace dbf {

// A field of the table header (the key evaluator has its own, smaller dbf::FieldDef).
struct TableField
{
    std::string name; // as stored (create: up to 10 letters, digits, '_')
    char type = 'C';  // C N D L M (read also F I Y B T G W V Q 0)
    uint16_t length = 0;
    uint8_t decimals = 0;
    uint32_t offset = 0; // byte offset in the record; the deleted flag is byte 0
};

// A VFP datetime (T field): the day and the milliseconds since its midnight. The empty
// date is the empty datetime.
struct DateTime
{
    rt::Date date;
    int32_t msec = 0; // 0 .. 86399999
    friend bool operator==(const DateTime &, const DateTime &) = default;
};

// A decoded field: text bytes (C, M), a number (N F I Y B), a date (D), a datetime (T), a
// logic (L); monostate for a logic that is neither true nor false ('?', blank) and unknown
// types.
using FieldValue = std::variant<std::monostate, std::string, rt::Decimal, rt::Date, bool, DateTime>;

enum class LockScheme { Fox, Clipper };

struct OpenOptions
{
    bool shared = true;
    bool readOnly = false;
    // Fox: the offsets DBFCDX uses with a production CDX (every table of the system);
    // Clipper: those it uses without one.
    LockScheme scheme = LockScheme::Fox;
};

struct CreateOptions
{
    bool productionIndex = false;
    uint32_t memoBlockSize = format::kFptDefaultBlockSize;
    // Runs once the new table has its name, while this process still holds it exclusively
    // (no other open comes in before it returns): where its index bags are written, so no
    // record is ever appended to it without them. Told the table's path; a failure leaves
    // a complete table whose missing bag is built at its next open.
    std::function<Status(const std::string &path)> whileHeld;
    // The caller looked for the name in every spelling just before and found none: the
    // create spares that look (a table of exactly this name made since is still refused).
    bool checkedMissing = false;
};

enum class ChangeKind { Append, Update, Delete, Recall, AppendBatch };

struct RecordChange
{
    uint32_t recno; // a batch: its first record
    ChangeKind kind;
    std::string_view oldBytes; // empty for an append
    std::string_view newBytes; // a batch: `count` records one after the other
    uint32_t count = 1;
};

// Seam for index maintenance. Every record write of a Table (append, update, delete,
// recall) passes through Table::writeRecord/append/appendBatch, which calls each hook with the
// record's old and new bytes: beforeWrite may refuse the write (nothing is written);
// afterWrite runs after the record bytes are on disk and, for an append, before the
// header count is written (so keys are in place when other workstations see the record).
// The index engine takes its CDX lock in beforeWrite and releases it in afterWrite (or
// in writeAborted when the record write failed). An append whose keys (any hook's
// afterWrite) or header count cannot be written is taken back: writeAborted follows
// afterWrite and takes the added keys back, and says whether it could (a failure keeps the
// journal entry for the repair). A hook that lets a write stand although keys of it may be
// missing (a bag found damaged) calls refuseWrites in afterWrite: the entry then stays, so
// the next open mends them. A batch append is one AppendBatch change: recno its first
// record, newBytes its `count` records, taken back the same way. tableRewritten
// follows zap and pack, after which every record number may have changed.
class RecordHook
{
public:
    virtual ~RecordHook() = default;
    virtual Status beforeWrite(const RecordChange &) { return {}; }
    virtual Status afterWrite(const RecordChange &) { return {}; }
    // Ok when nothing of the change is left in what the hook keeps.
    virtual Status writeAborted(const RecordChange &) { return {}; }
    virtual Status tableRewritten() { return {}; }
    // Has the hook anything to do for this update (delete, recall)? A write no hook has work
    // for is made as on a table without hooks (10): no hook is called and no journal entry is
    // written unless a kill could cut the record into a mix. Asked with the record's lock held.
    virtual bool hasWork(const RecordChange &) { return true; }
    // Around a batch of record writes (writeRecords): a hook may keep what it takes for each
    // write (the bag lock) from its first write of the batch until endBatch.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

class Table
{
public:
    // Opens a table; the path's file name is looked up without regard to letter case.
    static Result<std::unique_ptr<Table>> open(const std::string &path, const OpenOptions &options = {});
    // Creates an empty table (and its .fpt when a field is "M") with the given spelling.
    // Fails with InvalidArgument for a bad field list and when the file already exists.
    static Status create(const std::string &path, std::vector<TableField> fields, const CreateOptions &options = {});
    // Validates a field list as create() would and fills in the offsets.
    static Status checkFields(std::vector<TableField> &fields, const std::string &path);

    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;
    // Releases all locks and closes the files; further calls fail with Closed.
    void close();
    bool isOpen() const { return m_dbf.isOpen(); }

    const std::string &path() const { return m_dbf.path(); }
    const std::string &memoPath() const { return m_memo.path(); }
    const std::vector<TableField> &fields() const { return m_fields; }
    // Position of the first field of that name (compared without ASCII case), or -1.
    int fieldIndex(std::string_view name) const;
    uint32_t headerLength() const { return m_headerLength; }
    uint16_t recordLength() const { return m_recordLength; }
    uint8_t version() const { return m_version; }
    uint8_t codePage() const { return m_codePage; }
    bool productionIndexFlag() const { return (m_flags & format::kFlagProductionIndex) != 0; }
    bool hasMemoFile() const { return m_memo.isOpen(); }
    bool isShared() const { return m_options.shared; }
    bool isReadOnly() const { return m_options.readOnly; }
    // True when something was not as the header said (cut-off append, short file).
    bool repairedOnOpen() const { return m_repaired; }
    // Ok when writes are taken; otherwise why not (a ReadOnly status naming the table and
    // the cause): a read-only open, a damaged header, an index bag that cannot be kept.
    Status writable() const { return checkWritable(); }
    // The refusal alone (Ok when none), without the plain read-only open.
    const Status &writeRefusal() const { return m_refusal; }
    bool headerDamaged() const { return m_headerDamaged; }
    // An index bag of this table cannot be opened or kept right: writes are refused with
    // `why` (the first reason stays) until acceptWrites(). A damaged header stays refused.
    void refuseWrites(Status why);
    void acceptWrites();

    // The record count as last seen (open, append, refresh).
    uint32_t recordCount() const { return m_count; }
    // Re-reads the count from the file size (what another workstation appended).
    Result<uint32_t> refreshRecordCount();
    // (14): writes the count of the whole records into the header where it differs and cuts
    // a record cut short at the end, under the header lock; nothing while another writer
    // holds that lock (its own count follows). A table that refuses writes is left as it is.
    Status countKeptRecords();
    // Raw bytes of record recno (1-based), deleted flag first, read from the file now.
    // NotFound beyond the end.
    Status readRecord(uint32_t recno, std::string &out);
    // readRecord for a record whose lock this Table holds: the bytes are kept until the lock
    // goes, so a batch write under it (writeRecords) starts from them without a second read
    // (nobody else writes a record while we hold its lock; our own writes keep them current).
    // On a file system whose mapping shows every write at once (File::mappingShowsWrites)
    // the record comes from the mapping within its budget (readRecordMapped, as a walk in key
    // order), elsewhere from the file.
    Status readLockedRecord(uint32_t recno, std::string &out);
    // The same for forward scans (the index builds' record reader): serves the record from
    // a read-ahead window of the following records. Invariant: a window is used only while no Table of this process
    // has written the file since it was read and for at most kReadAheadMaxAge, so a
    // scan never shows an own write late and another workstation's commit at most that
    // much late. Reads that decide a write (after a lock, in COMMIT) use readRecord.
    Status readRecordAhead(uint32_t recno, std::string &out);
    static constexpr int kReadAheadMaxAgeMs = 10;
    // The same as readRecord (the file as it is now), from a read-only mapping of the
    // records counted, without a system call: for the server's walks, in index order (one
    // record from anywhere per step) and in record order (inRecordOrder: the records ahead
    // are fetched into the processor's cache meanwhile, and the view's pages further ahead
    // are mapped in by its helper thread). A walk in key order (inKeyOrder) over a large
    // table reads the file outside the mapping's budget (MappedView::mayReadAnywhere), so it
    // does not keep the whole table resident. A single read (SEEK, GOTO) uses readRecord.
    // Reads that decide a write use readRecord (readLockedRecord: this, where the mapping
    // shows every write at once).
    // Only where the mapping shows every write at once (File::mappingShowsWrites): on a
    // network share it reads the file, as readRecord does. readsOnce: the walk reads each
    // record once (a pass over the whole order), so the view keeps little of it resident
    // (MappedView::scanReached, mayReadAnywhere).
    Status readRecordMapped(uint32_t recno, std::string &out, bool inRecordOrder = false, bool inKeyOrder = false,
                            bool readsOnce = false);
    // The bytes of the file the read mapping holds now (0 while no read came through it).
    uint64_t mappedReadBytes() const { return m_view.length(); }
    static constexpr uint64_t kScanPrefetchBytes = 3 * 1024;
    // Records first .. first + count - 1 into out (count * recordLength() bytes), read from the
    // file now. Touches no state, so several threads may read at once (tag builds). NotFound
    // when the range passes the records counted or the end of the file.
    Status readRecords(uint32_t first, uint32_t count, uint8_t *out) const;
    static constexpr size_t kReadAheadBytes = 64 * 1024;
    // A record of blanks (what APPEND writes).
    std::string blankRecord() const;
    static bool isDeleted(std::string_view record) { return !record.empty() && record[0] == format::kRecordDeleted; }

    // Field codecs on a record buffer. decode never fails: unreadable numbers read 0.
    FieldValue decode(int field, std::string_view record) const;
    // The value of an N or F field's bytes, as decode gives it (for callers that know the type).
    static rt::Decimal numberOf(std::string_view raw);
    // Stores a value (text cut to the width; numbers rounded to the decimals and refused
    // with DoesNotFit when the digits do not fit). Memo fields go through putMemo.
    Status encode(int field, const FieldValue &value, std::string &record) const;
    // The memo text of field (a memo field) in record; "" when none. Corrupt when the
    // block pointer or length lies outside the memo file.
    Result<std::string> readMemo(int field, std::string_view record) const;
    // Writes the text to new memo blocks and points the record's field at them.
    Status putMemo(int field, std::string_view text, std::string &record);

    // Appends the bytes as a new record and returns its number; in shared mode the new
    // record stays locked (the caller's APPEND semantics).
    Result<uint32_t> append(std::string_view record);
    // Appends whole records (a multiple of recordLength() bytes, at most kMaxBatchRecords) as
    // new records in one batch (invariant 13) and returns the first one's number; none of
    // them stays locked. The hooks see one AppendBatch change. On failure nothing of the
    // batch is counted and the status says why.
    Result<uint32_t> appendBatch(std::string_view records);
    // A batch holds the header lock, the bag lock and every index page it reads until it is
    // done: 4,096 records keep that to a few MB and far below other workstations' lock waits.
    static constexpr uint32_t kMaxBatchRecords = 4096;
    // Replaces record recno (the record hooks see the bytes on disk before and after).
    Status writeRecord(uint32_t recno, std::string_view bytes, ChangeKind kind = ChangeKind::Update);
    // (16): marks the locked record `recno`, appended blank and refused its first write,
    // deleted. Ok when it is deleted now.
    Status takeBackAppended(uint32_t recno);
    // Changes records in one batch (invariant 14), in the order given: each record, which this
    // Table must be allowed to write (6), is read once, `edit` changes its bytes, and one whose
    // bytes changed is written as writeRecord writes it. Nothing is written when a record may
    // not be written or is no record. `settled` (when given) tells how many records from the
    // front are done: after a failure those are written, the one after them is as a failed
    // writeRecord leaves it, and the rest are untouched.
    using RecordEdit = std::function<Status(uint32_t recno, std::string &record)>;
    Status writeRecords(const std::vector<uint32_t> &recnos, const RecordEdit &edit, size_t *settled = nullptr);
    // Exclusive only: removes every record (and empties the memo file).
    Status zap();
    // Exclusive only: removes the records marked deleted through a new file.
    Status pack();
    Status setProductionIndexFlag(bool on);
    // Writes a byte copy of this table's FPT memo file to `path` (replacing it), so records
    // copied with their memo pointers unchanged read the same memos. Unsupported for DBT.
    Status copyMemoFileTo(const std::string &path) const;
    bool hasFptMemo() const { return m_memo.isOpen() && !m_dbtMemo; }

    // Locks (no-ops in exclusive mode, where the open took the whole file).
    Status lockRecord(uint32_t recno);
    // Locks the records first..first+count-1 (a run's neighbours): with one system call where
    // their lock bytes lie side by side and none is held yet, else, or when another holder has
    // one of them, one by one. `locked` tells which are held afterwards; the status is the
    // last refusal (Ok when all are held).
    Status lockRecords(uint32_t first, uint32_t count, std::vector<bool> &locked);
    void unlockRecord(uint32_t recno);
    // Releases the record locks of a batch at once (see Locker::unlockBytes).
    void unlockRecords(const std::vector<uint32_t> &recnos);
    void unlockAllRecords();
    bool holdsRecordLock(uint32_t recno) const;
    // Ascending.
    std::vector<uint32_t> lockedRecords() const;
    Status lockFile();
    void unlockFile();
    bool holdsFileLock() const { return m_fileLocked; }
    // May this Table write record recno now (exclusive, file lock or record lock)?
    bool mayWrite(uint32_t recno) const;
    // The header (append) lock for a scope; waits up to kShortLockPatienceMs for another
    // holder's append to finish.
    Result<ScopedLock> lockHeader();
    static constexpr int kShortLockPatienceMs = 2000;
    Locker &locker() { return *m_locker; }

    void addHook(std::shared_ptr<RecordHook> hook);
    void removeHook(const std::shared_ptr<RecordHook> &hook);

    // The table's intent journal, opened on first use; create false: NotFound when the
    // table has none yet. ReadOnly for a table opened read-only.
    Result<Journal *> journal(bool create = true);

private:
    Table() = default;
    Status load();
    Status openMemo();
    Status checkOpen() const;
    Status checkWritable() const;
    Status writeHeaderCount(uint32_t count);
    // Takes an append of the records from `first` on (at file offset `at`) back, under the
    // header lock still held; false when something of it may be left (invariant 1).
    bool takeBackAppend(uint64_t at, uint32_t first, const RecordChange &change);
    // Every hook's beforeWrite; on a refusal the hooks before it let go, and it is answered.
    Status hooksBeforeWrite(const RecordChange &change);
    // Every hook's afterWrite; the first failure is answered.
    Status hooksAfterWrite(const RecordChange &change);
    bool hooksHaveWork(const RecordChange &change);
    // writeRecord once the record is known to be writable and its old bytes are read.
    Status writeOne(uint32_t recno, const std::string &old, std::string_view bytes, ChangeKind kind);
    uint64_t recordOffset(uint32_t recno) const
    {
        return m_headerLength + static_cast<uint64_t>(recno - 1) * m_recordLength;
    }
    uint64_t recordLockOffset(uint32_t recno) const;
    uint64_t headerLockOffset() const;
    Result<uint32_t> memoPointer(int field, std::string_view record) const;
    Status encodeBinary(const TableField &f, const FieldValue &value, uint8_t *out) const;

    OpenOptions m_options;
    // File::mappingShowsWrites: reads (readRecordMapped, readLockedRecord) and small stores use
    // the mappings; elsewhere the file is read and written by calls.
    bool m_mappingShowsWrites = false;
    File m_dbf;
    File m_memo;
    std::unique_ptr<Locker> m_locker;
    std::unique_ptr<Locker> m_memoLocker;
    std::vector<TableField> m_fields;
    uint8_t m_version = 0;
    uint8_t m_flags = 0;
    uint8_t m_codePage = 0;
    uint32_t m_headerLength = 0;
    uint16_t m_recordLength = 0;
    uint32_t m_count = 0;
    bool m_dbtMemo = false;
    uint32_t m_memoBlockSize = format::kFptDefaultBlockSize;
    bool m_repaired = false;
    bool m_headerDamaged = false;
    bool m_foreignCodePage = false; // a code page we do not write: read-only for good
    Status m_refusal;
    bool m_fileLocked = false;
    bool m_modified = false;
    // A record lock we hold, with the bytes read under it (readLockedRecord) once they are.
    struct HeldRecord
    {
        std::string bytes;
        bool read = false;
    };
    // Many held at once by a run: found and released in O(1) through a flat index into a
    // pool of entries. Released entries (up to kSpareHeldRecords) stay in the pool with
    // their buffers for the next locks, so a run's marks allocate nothing.
    class HeldRecords
    {
    public:
        using Entry = std::pair<uint32_t, HeldRecord>;
        // nullptr (end()) when the record is not held; valid until the next add.
        Entry *find(uint32_t recno);
        static Entry *end() { return nullptr; }
        bool contains(uint32_t recno) const { return m_index.contains(recno); }
        size_t size() const { return m_index.size(); }
        void add(uint32_t recno);
        bool release(uint32_t recno);
        void releaseAll();
        // f(recno) for every held record, in no order.
        template <class F> void forEach(F &&f) const
        {
            m_index.forEach([&](uint64_t recno, uint32_t) { f(static_cast<uint32_t>(recno)); });
        }

    private:
        void trim();
        OffsetMap<uint32_t> m_index; // recno -> position in m_pool
        std::vector<Entry> m_pool;
        std::vector<uint32_t> m_free; // positions in m_pool not in use
    };
    static constexpr size_t kSpareHeldRecords = 1024;
    HeldRecords m_lockedRecords;
    std::vector<std::shared_ptr<RecordHook>> m_hooks;
    // Journal entry of one record write (invariant 10); slot -1: none written. An update
    // gives the bytes before it and those it writes (`after`).
    // hooked: a hook follows the write (else it is one step, guarded only against a cut).
    // uncut: the write cannot be cut (one store), so no cut check is needed for it.
    Result<int> journalRecord(uint32_t recno, bool append, bool hooked, std::string_view bytes,
                              std::string_view after = {}, bool uncut = false);
    void journalDone(int slot, uint32_t recno, bool blankAppend);
    std::unique_ptr<Journal> m_journal;
    int m_blankSlot = -1;
    uint32_t m_blankRecno = 0;
    // Read-ahead window (see readRecordAhead) and the file's in-process write counter.
    void bumpGeneration();
    std::shared_ptr<std::atomic<uint64_t>> m_generation;
    std::string m_window;
    uint32_t m_windowFirst = 0;
    uint32_t m_windowCount = 0;
    uint64_t m_windowGeneration = 0;
    int64_t m_windowTime = 0; // when the window was read (coarseClockNs)
    // readRecordMapped and the record writes of one store (storeWindow, storeRecordWord);
    // dropped whenever the file is replaced or cut.
    MappedView m_view;
    // Where in the record the 8 bytes lie that hold every byte changed from old to bytes, or
    // -1 when one store cannot make the write (or the mapping would not show it at once).
    int storeWindow(std::string_view old, std::string_view bytes) const;
    bool storeRecordWord(uint32_t recno, int at, std::string_view bytes);
    static constexpr uint64_t kStoreRemapBytes = 1 << 20;
    void dropViews() { m_view.reset(); }
    // Maps m_view over the records counted; writable where this Table may write the file.
    bool mapView();
    uint64_t m_scanPrefetchAhead = 0; // kScanPrefetchBytes in whole records, set as the view is made
};

// Finds `name` in `dir` without regard to letter case; an exact match wins. Returns the
// full path, or empty when there is none.
std::string findFileNoCase(const std::string &dir, const std::string &name);
// Resolves a full path by its file name without case (the directory is taken as given).
std::string resolvePathNoCase(const std::string &path);

} // namespace dbf
