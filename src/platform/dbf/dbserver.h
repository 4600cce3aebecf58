// DBSERVER: the table server every table class of the system derives from (through
// DBABSTRACT, DBDYNAMIC, DBSHELLSERVER). One object is one work area: its own open file
// description, record pointer, buffer, locks and clients, so two servers of one table in
// one program behave like two workstations. Global namespace, like the other classes the
// system names; the engine below it lives in namespace dbf.
//
// The operations a derived table class may refine are virtual (late-bound sends reach
// the refined ones too); derived classes call the base operation first, as the framework's
// convention is.
//
// Results follow the xBase library: operations answer TRUE/FALSE (or the value), and a
// failure leaves its reason in STATUS() for the caller's German message (ERRORMESSAGE()).
// Nothing throws.
//
// Buffer and writes: FIELDPUT changes the record buffer; COMMIT, every move, UNLOCK and
// CLOSE write it. In shared mode a FIELDPUT on a record this server has not locked locks
// it for the write (and COMMIT releases that lock again); when another holder has the
// record the FIELDPUT is refused. COMMIT re-reads the record under its lock and writes only
// the fields this server changed, so two workstations editing different fields of one
// record do not undo each other.
//
// Seams for the index engine (orders plug in without changing this class's users):
//   (1) navigation: every move goes through the Cursor returned by cursor(); natural
//       order is the default. An order (tag with scope and direction) installs its own
//       Cursor with setCursor() and resyncs after GOTO through cursorMoved().
//   (2) record writes: append, the commit of changed fields, delete and recall all pass
//       through dbf::Table::append/writeRecord, which call the dbf::RecordHook objects
//       added with table()->addHook() with the old and new record bytes; key maintenance
//       under the CDX lock hooks in there.
// Orders (dbserver_orders.cpp) are built on these seams: opening a table opens its
// production bag (the .cdx of the same name, found without case) and makes its first tag
// the controlling order; every open bag keeps its tags right on each write of this server
// (a record hook per bag), and other workstations' writes are seen at the next move.
// Building and rebuilding a bag that others might use needs the table to oneself: it
// takes the table's open-mode byte exclusively for the build or refuses (NotExclusive).
// A damaged bag (Corrupt) is reported once, stops being used, and leaves the table in
// record order until REINDEX (or a new bag) repairs it. Meanwhile the table takes no
// writes (the bag's keys would miss them on every workstation): every write answers the
// refusal, as it does when the production bag would not open at all (damaged, locked
// elsewhere past the lock patience, a key the evaluator cannot compute) and when the
// table's header is damaged (for good; see READONLY and readOnlyMessage).
#pragma once

#include "platform/dbf/cursor.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/engine/table.h"
#include "platform/dbf/fieldspec.h"
#include "platform/dbf/status.h"
#include "platform/runtime/value.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dbf {

class OrderList;

// Notification kinds of the database class library, as the servers send them.
namespace notify {
constexpr int kFieldChange = -1; // FIELDPUT; description: the field's symbol
constexpr int kClose = 0;        // the server closes
constexpr int kIntentToMove = 2; // before a move or append; a FALSE reply cancels it
constexpr int kRecordChange = 3; // the current record changed (GOTO, SKIP, REFRESH)
constexpr int kGoBottom = 4;
constexpr int kGoTop = 5;
constexpr int kDelete = 6;
constexpr int kAppend = 7;
constexpr int kFileChange = 10; // the visible record set changed (ZAP, PACK, DELETEALL)
} // namespace notify

// A C++ client (a grid, a window) that is not an rt::Object; same reply rules as #NOTIFY.
class Client
{
public:
    virtual ~Client() = default;
    virtual rt::Value NOTIFY(int kind, const rt::Value &description) = 0;
};

// The German sentence for a failed status, with the file's name (the one place these
// texts are made for the table layer).
QString germanMessage(const Status &status);

} // namespace dbf

class DBSERVER : public rt::Object
{
public:
    // Opens cFile ("Orte.dbf" with directory; no extension: ".dbf"). share and readOnly
    // NIL take the run-time settings (shared unless the exclusive setting is on). On
    // failure USED() is FALSE and STATUS() tells why.
    explicit DBSERVER(const QString &file, const rt::Value &share = {}, const rt::Value &readOnly = {},
                      const QString &driver = {});
    ~DBSERVER() override;
    DBSERVER(const DBSERVER &) = delete;
    DBSERVER &operator=(const DBSERVER &) = delete;

    QString className() const override { return QStringLiteral("DBSERVER"); }
    bool respondsTo(rt::Symbol method) const override;
    rt::Value send(rt::Symbol method, const std::vector<rt::Value> &args) override;

    // --- state
    bool USED() const;
    const dbf::Status &STATUS() const { return m_status; }
    QString ERRORMESSAGE() const { return dbf::germanMessage(m_status); }
    QString RDDNAME() const { return m_driver; }
    std::shared_ptr<DBFILESPEC> FILESPEC() const { return m_fileSpec; }
    bool SHARED() const;
    // TRUE also while the table refuses writes (damaged header, unusable index bag).
    bool READONLY() const;
    // Why the table takes no writes although it was opened for them, as a German sentence
    // naming the file (a damaged header; a production bag that would not open or was found
    // damaged, until REINDEX rebuilds it); empty when it takes them. Windows show it where
    // they would name a sort order the table no longer keeps.
    QString readOnlyMessage() const;
    // The caption that names the current sort order, or readOnlyMessage() when there is one
    // (the order the caption names may then not be in effect).
    QString orderInfo(const QString &caption) const;
    // A bag of this server exists but would not open (damaged, locked, a key that cannot be
    // computed): CREATEORDER on it under exclusive use replaces it with a new bag.
    bool hasUnopenedBag() const;

    // --- navigation (each sends intent-to-move first and writes a changed buffer)
    [[nodiscard]] virtual bool GOTOP();
    [[nodiscard]] virtual bool GOBOTTOM();
    // A number that names no record goes to the phantom record after the last.
    [[nodiscard]] virtual bool GOTO(long long recno);
    // n records in the current order; SKIP(0) re-reads the current record.
    [[nodiscard]] virtual bool SKIP(long long n = 1);
    // A pass over the whole order (a printed list) keeps a large table's mapping within its
    // budget, so the walk does not hold the whole file resident; a browser's few steps map
    // freely, for speed. Off until asked for.
    void WHOLEPASS(bool on) { m_wholePass = on; }
    bool BOF() const { return m_bof; }
    // EOF is a C macro, hence the underscore (late-bound #EOF reaches it).
    bool EOF_() const { return m_eof; }
    // The current record number; LASTREC()+1 on the phantom record.
    long long RECNO() const { return m_recno; }
    [[nodiscard]] bool RECNO(long long recno) { return GOTO(recno); }
    // Records in the file, deleted ones included (re-read from the file).
    long long LASTREC();
    long long RECCOUNT() { return LASTREC(); }
    // Re-reads the current record; changes not yet written stay in the buffer.
    [[nodiscard]] virtual bool REFRESH();

    // --- fields; uField is a position (1..FCOUNT), a symbol or a name, matched without case
    int FCOUNT() const;
    int FIELDPOS(const rt::Value &field) const;
    QString FIELDNAME(int position) const;
    rt::Symbol FIELDSYM(int position) const;
    // The value: text padded to the width, numbers, dates, logic, memo text. On the
    // phantom record the empty value of the type. NIL (and STATUS NotFound) for no field.
    virtual rt::Value FIELDGET(const rt::Value &field);
    // Stores the value in the buffer (text cut to the width) and returns it; NIL when
    // nothing was stored: no such field, wrong type, a number that does not fit, the
    // phantom record, a read-only table, a record another holder has locked.
    [[nodiscard]] virtual rt::Value FIELDPUT(const rt::Value &field, const rt::Value &value);
    // k: 1 name, 2 type letter, 3 length, 4 decimals. NIL for no field.
    rt::Value FIELDINFO(int kind, const rt::Value &field) const;
    // {name, type, length, decimals} per field.
    rt::Value DBSTRUCT() const;
    FieldSpecRef FIELDSPEC(const rt::Value &field) const;
    DataFieldRef DATAFIELD(int position) const;
    bool SETDATAFIELD(int position, DataFieldRef field);

    // --- records
    // Appends a blank record and makes it current; lReleaseLocks TRUE first releases the
    // locks held. In shared mode the new record stays locked.
    [[nodiscard]] virtual bool APPEND(bool releaseLocks = true);
    [[nodiscard]] virtual bool COMMIT();
    // For runs that mark many records at once: each record, which this server holds locked,
    // gets its values (field, value) over its bytes as they are on disk now, all in one
    // engine batch (Table::writeRecords: one bag hold; a record whose keys stay asks nothing
    // of the bag). Refused before anything is written for a record not locked, a field that is
    // unknown or a memo, or a value its field does not take. `written` (when given) tells how
    // many rows from the front are written; on a failure the rest are as they were, but the
    // one after them may be as a failed COMMIT leaves its record.
    struct BatchRow
    {
        long long recno = 0;
        std::vector<std::pair<rt::Value, rt::Value>> values; // field (name, symbol or position), value
    };
    [[nodiscard]] virtual bool WRITEBATCH(const std::vector<BatchRow> &rows, size_t *written = nullptr);
    [[nodiscard]] virtual bool DELETE();
    [[nodiscard]] virtual bool RECALL();
    bool DELETED() const;
    // Marks every record of the current order deleted, under the file lock.
    [[nodiscard]] bool DELETEALL();
    // The sums of the listed fields (an array of names or symbols) over the records of the
    // current order for which the condition block answers TRUE (NIL: every record); an
    // array of numbers in the order of the list. The position is the same afterwards.
    rt::Value SUM(const rt::Value &fields, const rt::Value &condition = {});
    // Copies the records of the current order that are visible (deleted ones hidden while
    // the setting says so) into a new table `target` of the same structure, memos
    // included; `block`, when a code block, is evaluated after each record and a FALSE
    // answer stops the copy. TRUE when the whole copy is written; otherwise the target is
    // removed again. An empty file at `target` (a reserved temporary name) is replaced;
    // any other existing file is refused. `fields` and `scope` must be NIL.
    [[nodiscard]] bool COPYDB(const QString &target, const rt::Value &fields = {}, const rt::Value &scope = {},
                              const rt::Value &block = {});
    // Exclusive only.
    [[nodiscard]] bool ZAP();
    [[nodiscard]] bool PACK();
    // Writes the buffer, tells the clients and closes; a second CLOSE does nothing.
    [[nodiscard]] virtual bool CLOSE();

    // --- locks (never wait)
    // NIL: the current record. Other locks of this server stay.
    [[nodiscard]] virtual bool RLOCK(const rt::Value &recno = {});
    // RLOCK of the records first..first+count-1 (a run's neighbouring records) in as few
    // system calls as the lock scheme allows; answers which of them are locked. One another
    // user holds is left out alone, as RLOCK one by one would; ERRORMESSAGE tells the last
    // refusal. The current record among them is read again under its lock, as by RLOCK.
    std::vector<bool> RLOCKRECORDS(long long first, long long count);
    // NIL: every record lock and the file lock.
    [[nodiscard]] virtual bool UNLOCK(const rt::Value &recno = {});
    // UNLOCK of each record listed (a run's batch), released together: the ones not held are
    // passed over, the other locks of this server stay.
    [[nodiscard]] bool UNLOCKRECORDS(const std::vector<long long> &recnos);
    [[nodiscard]] bool FLOCK();
    // Locks every record of the current order; those taken stay held on failure.
    [[nodiscard]] bool LOCKSELECTION();
    std::vector<long long> DBRLOCKLIST() const;

    // --- clients and notifications
    virtual bool REGISTERCLIENT(const rt::ObjectRef &client);
    // Closes the server when the last client leaves and allowClose is TRUE.
    virtual bool UNREGISTERCLIENT(const rt::ObjectRef &client, bool allowClose = false);
    std::vector<rt::ObjectRef> CLIENTS() const;
    // The same for C++ clients; the client must unregister before it dies.
    bool REGISTERCLIENT(dbf::Client *client);
    virtual bool UNREGISTERCLIENT(dbf::Client *client, bool allowClose = false);
    // Sends #NOTIFY(kind, description) to every client unless suspended. For
    // intent-to-move the answer is FALSE when a client refused; otherwise NIL.
    virtual rt::Value NOTIFY(int kind, const rt::Value &description = {});
    void SUSPENDNOTIFICATION() { ++m_suspended; }
    // Never below zero.
    void RESETNOTIFICATION()
    {
        if (m_suspended > 0)
            --m_suspended;
    }
    int notificationSuspension() const { return m_suspended; }

    // --- orders (dbserver_orders.cpp). An order is named by its tag name (without case)
    // or its number: bags in the order they were added, tags in creation order; 0 is
    // record order. Unknown names and numbers change nothing and answer FALSE.
    // Adds the orders of a bag file (no directory: the table's; no extension: ".cdx");
    // a bag already open changes nothing. The first order becomes controlling when none is.
    [[nodiscard]] bool SETINDEX(const QString &bag);
    // Selects the controlling order; the current record stays.
    [[nodiscard]] bool SETORDER(const rt::Value &order);
    // The controlling order's number (0: record order) and name ("" then).
    int INDEXORD() const;
    QString ORDERNAME() const;
    // kind (xBase numbers): 1 FOR text, 2 key text, 3 key number of the current record,
    // 4 record number, 5 tag name, 6 order number, 7 bag file name, 8 bag extension
    // (".cdx"), 9 number of orders, 12 descending, 13 unique, 26 key count. order NIL: the
    // controlling order. NIL for an unknown order or kind.
    rt::Value ORDERINFO(int kind, const rt::Value &order = {});
    // Keys of the controlling order inside its scopes (LASTREC in record order), and the
    // current record's place among them (1-based; 0 past the end or outside the order).
    long long ORDERKEYCOUNT();
    long long ORDERKEYNO();
    // TRUE when ORDERKEYCOUNT answers without counting (known since the bag last changed, or
    // record order).
    bool orderKeyCountKnown();
    // Counts the current order's keys for at most budgetMs and returns: TRUE once
    // ORDERKEYCOUNT and ORDERKEYNO answer without counting (or nothing can be counted), FALSE
    // while there is more. A grid calls it again from its event loop until TRUE, so the
    // count of a large order never holds up input.
    bool orderKeyCountStep(int budgetMs = 20);
    // The record's place in the controlling order's scope, 0 (first) to 1 (last), estimated
    // from the tree in a few page reads whatever the table's size; nullopt in record order
    // or when the record is not in the order.
    std::optional<double> orderPlaceEstimate();
    // Answers whether the order is read descending; a logical newValue sets it.
    bool ORDERDESCEND(const rt::Value &order = {}, const rt::Value &bag = {}, const rt::Value &newValue = {});
    // which 0 top, 1 bottom (bounds of the first and last key in reading order): a text is a
    // key prefix, numbers and dates whole keys; NIL clears. Answers the previous bound.
    rt::Value ORDERSCOPE(int which, const rt::Value &value = {});
    // Looks the key up in the controlling order (a text as prefix) inside the scopes and
    // answers FOUND(). Not found: with soft seek (NIL: the run-time setting) on the next
    // greater key or past the end; without it past the end.
    [[nodiscard]] bool SEEK(const rt::Value &key, const rt::Value &softSeek = {});
    bool FOUND() const { return m_found; }
    // After every move of this server the child's controlling order is scoped to the keys
    // equal to this server's value of `field` and the child goes to its first record (past
    // the end when this server is). The child must be a DBSERVER; it is held weakly.
    [[nodiscard]] bool SETSELECTIVERELATION(const rt::ObjectRef &child, const rt::Value &field);
    bool CLEARRELATION();
    // The FOR text and the per-record block (FALSE cancels) for the following CREATEORDER,
    // CREATEINDEX and REINDEX calls, until set again; argument positions as in xBase
    // (cFor, bFor, lAll, bWhile, bEval, nInterval, nStart, nNext, nRecord, lRest, lDescend).
    bool SETORDERCONDITION(const std::vector<rt::Value> &args);
    void setOrderProgress(std::function<bool()> progress);
    // For a progress bar: told how many records times tags the following builds did since
    // its last call (a few times per build, not per record); FALSE cancels. `tagWriting`
    // hears which of the tags of one build (0-based) is being written.
    void setOrderSteps(std::function<bool(uint64_t steps)> steps, std::function<void(size_t tag)> tagWriting = {});
    // One order of createOrders.
    struct NewOrder
    {
        QString tag;
        QString keyText;
        bool unique = false;
    };
    // Builds the orders as CREATEORDER one after the other would (the last one controlling),
    // but a bag that does not exist yet is made with all of them from one pass over the
    // records. FALSE as CREATEORDER.
    [[nodiscard]] bool createOrders(const QString &bag, const std::vector<NewOrder> &orders);
    // Builds (adds or replaces) tag `tag` in the bag (NIL/empty: the production bag),
    // creating the bag file when missing; the new order becomes controlling. FALSE when
    // cancelled (nothing changed), refused (another user has the table open) or failed.
    [[nodiscard]] bool CREATEORDER(const QString &tag, const QString &bag, const QString &keyText,
                                   const rt::Value &keyBlock = {}, const rt::Value &unique = {});
    // A bag holding only this tag in place of the file (tag empty: the file's bare name).
    [[nodiscard]] bool CREATEINDEX(const QString &file, const QString &tag, const QString &keyText);
    // Rebuilds every open bag from the records (temporary file renamed into place).
    [[nodiscard]] bool REINDEX();
    // Closes every order: record order, no maintenance by this server any more.
    [[nodiscard]] bool CLEARINDEX();

    // --- whole rows (dbserver_rows.cpp): a run's rows appended complete, keys included, in
    // one engine append per batch, where APPEND and FIELDPUT would write each record and its
    // keys twice. The values follow FIELDPUT's type rules.
    struct RowValue
    {
        rt::Value field; // a name or symbol, as FIELDPUT takes it
        rt::Value value;
    };
    // Puts a record of blanks with these values (texts cut to the width) into `record`.
    // On failure `record` is unusable and the status says why: no such field, a value of
    // the wrong type, a character without a code-page byte, a number that does not fit, a
    // memo field (written through FIELDPUT only), a closed server. Changes nothing else.
    [[nodiscard]] dbf::Status encodeRow(const std::vector<RowValue> &values, std::string &record) const;
    // The same over `record`, a row encodeRow made: the fields named get these values, the
    // others keep theirs. On failure `record` is unusable.
    [[nodiscard]] dbf::Status encodeFields(const std::vector<RowValue> &values, std::string &record) const;
    // Appends `count` records that encodeRow made (concatenated) as new records in one
    // batch, at most rowBatchLimit() a call; answers the first one's number (the others
    // follow it). None of them stays locked, the position does not change, and clients hear
    // no notification (they see the rows at their next move). On failure nothing of the
    // batch is appended; STATUS() and the answer say why (a table that takes no writes, a
    // refused lock, a full disk).
    dbf::Result<long long> appendRows(std::string_view records, size_t count);
    static size_t rowBatchLimit();

protected:
    // For derived classes that open in their own INIT.
    DBSERVER();
    // Opens (when not yet open). Returns USED().
    [[nodiscard]] bool INIT(const QString &file, const rt::Value &share = {}, const rt::Value &readOnly = {},
                            const QString &driver = {});
    void setStatus(dbf::Status status) { m_status = std::move(status); }

    // Seam (1): the engine table and the cursor.
    dbf::Table *table() { return m_table.get(); }
    dbf::Cursor &cursor() { return *m_cursor; }
    // Installs an order's cursor (null: natural order again). The position stays.
    void setCursor(std::unique_ptr<dbf::Cursor> cursor);
    // After a move that did not come from the cursor (GOTO, APPEND) the cursor may want
    // to find its key again; the default does nothing.
    virtual void cursorMoved() {}
    // The current record's bytes (the buffer).
    const std::string &recordBuffer() const { return m_buffer; }

    // Late-bound sends: derived classes add their methods here (the index integration
    // adds SETORDER, SEEK ...); names compare without case.
    using Method = std::function<rt::Value(DBSERVER &, const std::vector<rt::Value> &)>;
    void registerMethod(rt::Symbol name, Method method);

private:
    bool ensureOpen();
    // False (with STATUS the refusal) when the table takes no writes now.
    bool writable();
    bool goToEnd(bool top);
    bool intentToMove();
    bool settle(uint32_t recno, bool forward);
    bool positionOn(uint32_t recno);
    void positionPhantom();
    bool stepFiltered(uint32_t &recno, bool forward);
    bool writePending();
    // A refused first write of the record this server appended leaves no new record behind.
    void dropFreshAppend(uint32_t recno, const std::string &written);
    dbf::Status convertPut(int field, const rt::Value &value, dbf::FieldValue &converted) const;
    bool lockForWrite(uint32_t recno, bool &autoLocked);
    // What RLOCK does once record `rec` is locked (`heldBefore`: it was held already): the
    // current record is read again under the lock; false (the lock given back where it was
    // new, STATUS the failure) when that read fails.
    bool settleRecordLock(long long rec, bool heldBefore);
    bool writeFlag(char flag, dbf::ChangeKind kind);
    rt::Value emptyValue(int field) const;
    // `value` as field `f` stores it by FIELDPUT's type rules; the refusal names the field.
    static dbf::Status fieldValueOf(const dbf::TableField &f, const std::string &path, const rt::Value &value,
                                    dbf::FieldValue &out);
    void buildFieldSpecs();

    std::unique_ptr<dbf::Table> m_table;
    std::unique_ptr<dbf::Cursor> m_cursor;
    std::shared_ptr<DBFILESPEC> m_fileSpec;
    QString m_driver = QStringLiteral("DBFCDX");
    dbf::Status m_status;

    uint32_t m_recno = 0;
    bool m_bof = true;
    bool m_eof = true;
    bool m_wholePass = false;
    std::string m_buffer;
    std::string m_reread; // the record read again under a lock, swapped with m_buffer (no allocation a lock)
    std::vector<bool> m_dirty;
    bool m_anyDirty = false; // some field or memo changed and not yet written
    std::map<int, std::string> m_pendingMemos;
    uint32_t m_autoLocked = 0;  // record locked by FIELDPUT for its write
    uint32_t m_freshAppend = 0; // the blank record APPEND added, until its first write succeeds

    std::vector<std::weak_ptr<rt::Object>> m_clients;
    std::vector<dbf::Client *> m_nativeClients;
    int m_suspended = 0;
    std::vector<FieldSpecRef> m_fieldSpecs;
    std::vector<DataFieldRef> m_dataFields;
    std::map<rt::Symbol, Method> m_methods;
    mutable std::vector<int> m_fieldBySymbol; // by symbol id: the position, 0 none, -1 not looked up
    std::string m_scratch;

    // orders (dbserver_orders.cpp)
    friend class dbf::OrderList;
    void openProductionBag();
    // After the journal's repair: a production bag that lacks the last record's key in a
    // tag is stale (another program appended) and is treated as one that would not open.
    void checkProductionBagFresh();
    // The last bag opened, when a tag lacks the last record's key, is set aside like one that
    // would not open (no orders of it, no writes, built anew at the program's start) with the
    // reason in m_status: false then.
    bool setStaleBagAside();
    bool installOrder(int number);
    bool rebuildOpenBags();
    void updateRelations();
    void applyRelation(const rt::Value &value, bool parentAtEnd);
    void reportIndexDamage();
    void liftBagRefusal(const std::string &openedBag);
    bool unopenedBag(const std::string &path) const;
    std::unique_ptr<dbf::OrderList> m_orders;
    bool m_found = false;

    // intent journal (dbserver_journal.cpp)
    void repairFromJournal();
    // A journal entry for a rewrite (pack, zap) and the bag builds after it; -1: no bag.
    dbf::Result<int> beginRewrite();
    void endRewrite(int slot);
};
