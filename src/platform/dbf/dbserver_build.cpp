// DBSERVER order builds: CREATEORDER, CREATEINDEX and REINDEX with the table to oneself
// (new bags through a temporary file renamed into place), SETORDERCONDITION, CLEARINDEX.
#include "platform/dbf/dbserver.h"
#include "platform/dbf/dbserver_orders.h"

#include "platform/dbf/engine/format.h"
#include "platform/runtime/cp1252.h"

#include <filesystem>

using dbf::Code;
using dbf::Status;
using namespace dbf::orders;

namespace {

// Scope guard for one build: take() asks for the table alone, and the destructor gives back only
// what take() gained. The builders declare it before they count records or touch a bag, so the
// exclusive lock covers everything up to their return, GOTOP included.
class ExclusiveUse
{
public:
    explicit ExclusiveUse(dbf::Table &table) : m_table(table) {}
    ~ExclusiveUse()
    {
        if (m_upgraded) // back to shared: a downgrade of a lock we hold is never refused
            (void)m_table.locker().lock(dbf::format::kOpenModeLock, 1, dbf::LockMode::Shared);
    }
    ExclusiveUse(const ExclusiveUse &) = delete;
    ExclusiveUse &operator=(const ExclusiveUse &) = delete;

    Status take()
    {
        // Read-only is tested first, so it is refused even for a table that isn't shared. A table
        // not opened shared needs no lock: m_upgraded stays false and the destructor leaves the
        // locker alone.
        if (m_table.isReadOnly())
            return Status(Code::ReadOnly, m_table.path(), "table opened read-only");
        if (!m_table.isShared())
            return {};
        Status st = m_table.locker().lock(dbf::format::kOpenModeLock, 1, dbf::LockMode::Exclusive);
        if (!st) {
            // Still held shared from the open; this only makes sure of it.
            (void)m_table.locker().lock(dbf::format::kOpenModeLock, 1, dbf::LockMode::Shared);
            return Status(Code::NotExclusive, m_table.path(), "index build: the table is open elsewhere");
        }
        m_upgraded = true;
        return {};
    }

private:
    dbf::Table &m_table;
    bool m_upgraded = false;
};

// Copies the definitions out as values, so they outlive the bag; rebuildOpenBags needs them after
// it has dropped every bag.
std::vector<dbf::cdx::TagDefinition> definitionsOf(const dbf::cdx::Bag &bag)
{
    std::vector<dbf::cdx::TagDefinition> defs;
    for (size_t i = 0; i < bag.tagCount(); ++i) {
        const dbf::cdx::Tag &t = bag.tag(i);
        defs.push_back({t.name, t.keyExpr, t.forExpr, t.unique, t.descending});
    }
    return defs;
}

// A bag named like its table is the production bag, which the header flag announces.
bool isProductionBag(const dbf::Table &table, const std::string &bagPath)
{
    // Only the file name stems are compared, without case: customer.cdx belongs to CUSTOMER.DBF,
    // whatever the extension or directory.
    return sameNoCase(stemOf(fileNameOf(bagPath)), stemOf(fileNameOf(table.path())));
}

} // namespace

// ---------------------------------------------------------------- building

bool DBSERVER::SETORDERCONDITION(const std::vector<rt::Value> &args)
{
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    // Positions count from 0, and one past the end reads as an empty value. A short argument list
    // therefore resets the settings it leaves out instead of keeping the earlier ones.
    auto at = [&](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
    // These settings stay in m_orders and apply to every later build until the next call; no build
    // clears them.
    m_orders->forExpr = at(0).isString() ? rt::toAnsi(at(0).toString().trimmed()) : std::string();
    m_orders->evalBlock = at(4).isBlock() ? at(4) : rt::Value();
    m_orders->descendNew = at(10).isLogic() && at(10).toLogic();
    // An installed progress callback would win over evalBlock in progressOf, so it is dropped
    // here. setOrderProgress and setOrderSteps must therefore be called after SETORDERCONDITION.
    m_orders->progress = {};
    return true;
}

void DBSERVER::setOrderProgress(std::function<bool()> progress)
{
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    m_orders->progress = dbf::cdx::Progress(std::move(progress));
}

void DBSERVER::setOrderSteps(std::function<bool(uint64_t)> steps, std::function<void(size_t)> tagWriting)
{
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    m_orders->progress = steps ? dbf::cdx::Progress::steps(std::move(steps)) : dbf::cdx::Progress();
    // The tag callback is attached after the assignment above, which replaces the whole Progress
    // object and would discard it.
    if (tagWriting)
        m_orders->progress.onTag(std::move(tagWriting));
}

// Picks what a build reports to: a callback set from C++ first, then the code block of
// SETORDERCONDITION, else nothing.
static dbf::cdx::Progress progressOf(const dbf::OrderList &list)
{
    if (list.progress)
        return list.progress;
    if (list.evalBlock.isBlock()) {
        // The lambda holds its own copy of the block, so it doesn't depend on the list staying
        // unchanged during the build.
        const rt::Value block = list.evalBlock;
        return [block] {
            const rt::Value more = block.eval();
            // Only a logical false stops the build. A block that returns nothing or a number gives
            // !(false), which is true, and the build goes on.
            return !(more.isLogic() && !more.toLogic());
        };
    }
    return {};
}

// Takes a bag out of the list (its hook off the table) so its file can be replaced.
static void dropBag(dbf::Table &table, dbf::OrderList &list, size_t index)
{
    // The hook goes first, while index still points at this bag. Erasing moves later bags down by
    // one but leaves list.orders alone, so the bag numbers held there are stale until the orders
    // are renumbered.
    table.removeHook(list.bags[index].hook);
    list.bags.erase(list.bags.begin() + static_cast<ptrdiff_t>(index));
}

// Saved identity of the orders across a change of the bag list.
struct OrderMemo
{
    // An order refers to its bag by position, which changes when bags are dropped and added. The
    // path and tag name at the same index in the two vectors below identify it across that change.
    std::vector<dbf::Order> orders;
    std::vector<std::string> bagPaths, tagNames;
    std::string currentBag, currentTag;

    explicit OrderMemo(const dbf::OrderList &list)
    {
        orders = list.orders;
        for (const auto &o : list.orders) {
            bagPaths.push_back(list.bags[o.bag].path);
            tagNames.push_back(list.tagOf(o).name);
        }
        // current counts from 1, and 0 means no controlling order: current 2 reads index 1. With 0
        // both strings stay empty.
        if (list.current > 0) {
            currentBag = bagPaths[list.current - 1];
            currentTag = tagNames[list.current - 1];
        }
    }
    // Returns the order number counted from 1, or 0 when there is no match. The bag path must
    // match exactly, the tag name without regard to case.
    int find(const dbf::OrderList &list, const std::string &bag, const std::string &tag) const
    {
        for (size_t i = 0; i < list.orders.size(); ++i) {
            if (list.bags[list.orders[i].bag].path == bag && sameNoCase(list.tagOf(list.orders[i]).name, tag))
                return static_cast<int>(i + 1);
        }
        return 0;
    }
    // After a build: the orders keep their numbers, and the order to select is the new tag
    // when the build succeeded, else the one that controlled before.
    int restore(dbf::OrderList &list, bool succeeded, const std::string &bag, const std::string &tag) const
    {
        // Renumbering comes before the search, because find returns a position in the list as it
        // then stands.
        renumber(list, orders, bagPaths, tagNames);
        return succeeded ? find(list, bag, tag) : find(list, currentBag, currentTag);
    }
};

// Builds one tag and makes it the controlling order. An open bag, or an existing one opened here
// first, gets the tag in place and keeps its others; a missing or unopenable bag is written as a
// new file. The fourth argument is ignored.
bool DBSERVER::CREATEORDER(const QString &tag, const QString &bag, const QString &keyText, const rt::Value &,
                           const rt::Value &unique)
{
    if (!ensureOpen() || !writePending())
        return false;
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    const std::string path = bagPath(*m_table, bag);
    const dbf::cdx::TagDefinition def{upperAscii(trimmed(rt::toAnsi(tag))), rt::toAnsi(keyText.trimmed()),
                                      m_orders->forExpr, unique.isLogic() && unique.toLogic(), m_orders->descendNew};
    ExclusiveUse exclusive(*m_table);
    Status st = exclusive.take();
    if (!st) {
        m_status = st;
        return false;
    }
    // Counted only once the table is held alone, so no other station can append between the count
    // and the build.
    auto count = m_table->refreshRecordCount();
    if (!count) {
        m_status = count.status();
        return false;
    }
    const auto fields = dbf::cdx::keyFields(m_table->fields());
    const auto progress = progressOf(*m_orders);
    OrderMemo memo(*m_orders);
    int bi = m_orders->findBag(path);
    // A bag that exists but would not open is replaced by a new one holding this tag (we
    // have the table to ourselves); the tags to follow go into the new one.
    const bool replacing = bi < 0 && unopenedBag(path);
    if (replacing) {
        // Never one that another program holds locked (it may not know our open-mode byte).
        dbf::cdx::Bag::Options probe;
        // No waiting: the probe only asks whether the bag is locked now. Other open errors are
        // expected of such a bag and don't stop the replacement. The probe's handle closes at the
        // end of this block, before the file is replaced.
        probe.lockTimeoutMs = 0;
        auto held = dbf::cdx::Bag::open(path, probe);
        if (!held && held.status().code() == Code::Locked) {
            m_status = held.status();
            return false;
        }
    }
    if (bi < 0 && !replacing && std::filesystem::exists(path)) {
        st = addBag(*m_table, *m_orders, path);
        if (!st) {
            m_status = st;
            return false;
        }
        bi = static_cast<int>(m_orders->bags.size()) - 1;
    }
    // Three outcomes: an error status means failure, false means the progress callback cancelled,
    // true means built. Hence the double test "built && *built" further down.
    dbf::Result<bool> built = false;
    if (bi >= 0) {
        // A bag already marked damaged gets no new tag; its stored damage becomes the status and
        // the current order stays selected.
        if (m_orders->bags[bi].hook->damaged()) {
            m_status = m_orders->bags[bi].hook->damage();
            return false;
        }
        installOrder(0); // no cursor over the tag while it is replaced
        built = dbf::cdx::buildTag(*m_orders->bags[bi].bag, def, fields, *count, dbf::cdx::tableBlockReader(*m_table),
                                   m_table->recordLength(), progress);
    } else {
        installOrder(0);
        built = dbf::cdx::writeBagFile(path, {def}, fields, *count, dbf::cdx::tableBlockReader(*m_table),
                                       m_table->recordLength(), progress);
        // The new file is opened only after a complete build. Each following step runs only if the
        // one before succeeded, and a failure among them turns the result into an error.
        if (built && *built) {
            st = addBag(*m_table, *m_orders, path);
            if (st && replacing)
                liftBagRefusal(path);
            if (st && isProductionBag(*m_table, path))
                st = m_table->setProductionIndexFlag(true);
            if (!st)
                built = st;
        }
    }
    // A cancelled build is no error: the method returns false but m_status is left as it was.
    if (!built)
        m_status = built.status();
    const bool succeeded = built && *built;
    // Runs after failure too, since installOrder(0) above left no order selected; the earlier one
    // is then found again by path and tag.
    installOrder(memo.restore(*m_orders, succeeded, path, def.name));
    return succeeded && GOTOP();
}

// Creates several tags in one bag. For a new file all definitions go to a single writeBagFile
// call; otherwise each tag passes through CREATEORDER.
bool DBSERVER::createOrders(const QString &bag, const std::vector<NewOrder> &orders)
{
    if (orders.empty())
        return true;
    if (!ensureOpen() || !writePending())
        return false;
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    const std::string path = bagPath(*m_table, bag);
    // An open or existing bag gets its tags one by one (added or replaced in place).
    if (orders.size() == 1 || m_orders->findBag(path) >= 0 || std::filesystem::exists(path) || unopenedBag(path)) {
        // Stops at the first failure, and tags built before it remain. For an unopened bag the
        // first call writes the new file and the later ones add to it.
        for (const NewOrder &o : orders)
            if (!CREATEORDER(o.tag, bag, o.keyText, {}, rt::Value(o.unique)))
                return false;
        return true;
    }
    // All tags of the call share the one condition and direction set through SETORDERCONDITION.
    std::vector<dbf::cdx::TagDefinition> defs;
    for (const NewOrder &o : orders)
        defs.push_back({upperAscii(trimmed(rt::toAnsi(o.tag))), rt::toAnsi(o.keyText.trimmed()), m_orders->forExpr,
                        o.unique, m_orders->descendNew});
    ExclusiveUse exclusive(*m_table);
    Status st = exclusive.take();
    if (!st) {
        m_status = st;
        return false;
    }
    auto count = m_table->refreshRecordCount();
    if (!count) {
        m_status = count.status();
        return false;
    }
    OrderMemo memo(*m_orders);
    installOrder(0);
    dbf::Result<bool> built =
        dbf::cdx::writeBagFile(path, defs, dbf::cdx::keyFields(m_table->fields()), *count,
                               dbf::cdx::tableBlockReader(*m_table), m_table->recordLength(), progressOf(*m_orders));
    if (built && *built) {
        st = addBag(*m_table, *m_orders, path);
        if (st && isProductionBag(*m_table, path))
            st = m_table->setProductionIndexFlag(true);
        if (!st)
            built = st;
    }
    if (!built)
        m_status = built.status();
    const bool succeeded = built && *built;
    // The last tag takes control, as it would after building them one by one. back() is valid
    // because an empty list returned at the top.
    installOrder(memo.restore(*m_orders, succeeded, path, defs.back().name));
    return succeeded && GOTOP();
}

// Writes a bag holding just this one tag. Unlike CREATEORDER it keeps none of the tags that a bag
// at the same path had.
bool DBSERVER::CREATEINDEX(const QString &file, const QString &tag, const QString &keyText)
{
    if (!ensureOpen() || !writePending())
        return false;
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    const std::string path = bagPath(*m_table, file);
    std::string name = upperAscii(trimmed(rt::toAnsi(tag)));
    // Without a tag name the file's stem serves, cut to ten characters: customers_by_city becomes
    // CUSTOMERS_.
    if (name.empty())
        name = upperAscii(stemOf(fileNameOf(path))).substr(0, 10);
    const dbf::cdx::TagDefinition def{name, rt::toAnsi(keyText.trimmed()), m_orders->forExpr, false,
                                      m_orders->descendNew};
    ExclusiveUse exclusive(*m_table);
    Status st = exclusive.take();
    if (!st) {
        m_status = st;
        return false;
    }
    auto count = m_table->refreshRecordCount();
    if (!count) {
        m_status = count.status();
        return false;
    }
    OrderMemo memo(*m_orders);
    installOrder(0);
    // The bag must leave the list before its file is replaced. The memo was taken earlier, so its
    // orders can still be matched by name.
    if (const int bi = m_orders->findBag(path); bi >= 0)
        dropBag(*m_table, *m_orders, static_cast<size_t>(bi));
    auto built =
        dbf::cdx::writeBagFile(path, {def}, dbf::cdx::keyFields(m_table->fields()), *count,
                               dbf::cdx::tableBlockReader(*m_table), m_table->recordLength(), progressOf(*m_orders));
    // The old bag (when there was one) stays on disk unless replaced: open it again then.
    if (std::filesystem::exists(path)) {
        st = addBag(*m_table, *m_orders, path);
        // A build error takes precedence over a failure to reopen, so m_status tells the first
        // cause.
        if (!st && built)
            built = st;
    }
    if (built && *built && isProductionBag(*m_table, path)) {
        st = m_table->setProductionIndexFlag(true);
        if (!st)
            built = st;
    }
    if (!built)
        m_status = built.status();
    const bool succeeded = built && *built;
    installOrder(memo.restore(*m_orders, succeeded, path, def.name));
    return succeeded && GOTOP();
}

// Rewrites every bag from the records. The caller must hold exclusive use and have m_orders set.
// The order is fixed: remember the orders, collect definitions, drop the bags, write and reopen
// each one, then renumber.
bool DBSERVER::rebuildOpenBags()
{
    OrderMemo memo(*m_orders);
    installOrder(0);
    auto count = m_table->refreshRecordCount();
    if (!count) {
        m_status = count.status();
        return false;
    }
    const auto fields = dbf::cdx::keyFields(m_table->fields());
    const auto progress = progressOf(*m_orders);
    std::vector<std::pair<std::string, std::vector<dbf::cdx::TagDefinition>>> plan;
    for (const auto &b : m_orders->bags)
        plan.emplace_back(b.path, definitionsOf(*b.bag));
    bool ok = true;
    // True only when no bag was open at all, so there can be no earlier controlling order to
    // return to.
    const bool repairing = !m_orders->unopened.empty() && m_orders->bags.empty();
    std::vector<std::string> unsalvaged;
    for (const std::string &path : m_orders->unopened) {
        auto defs = dbf::salvageTagDefinitions(path);
        if (defs && !defs->empty()) {
            plan.emplace_back(path, std::move(*defs));
        } else {
            // Nothing left to learn the tags from: the table class's list must build it anew
            // (it stays unopened, and the table refuses writes until then).
            unsalvaged.push_back(path);
            // ok also guards m_status: once it is false, later errors don't overwrite the first.
            if (ok) {
                m_status = defs ? Status(Code::Corrupt, path, "tag directory empty") : defs.status();
                ok = false;
            }
        }
    }
    // Bags with salvaged tags leave the unopened list here; one that still won't open after its
    // rebuild is put back in the loop below.
    m_orders->unopened = unsalvaged;
    // Shared pointers keep the hooks alive past dropBag, so their damage can be cleared once the
    // rebuild has succeeded.
    std::vector<std::shared_ptr<dbf::BagHook>> oldHooks;
    for (const auto &b : m_orders->bags)
        oldHooks.push_back(b.hook);
    while (!m_orders->bags.empty())
        dropBag(*m_table, *m_orders, m_orders->bags.size() - 1);
    bool allOpen = true;
    // One bag's failure doesn't end the loop. Each bag is opened again whatever its build gave,
    // because a failed or cancelled one still has its old file.
    for (const auto &[path, defs] : plan) {
        const dbf::Result<bool> built = dbf::cdx::writeBagFile(
            path, defs, fields, *count, dbf::cdx::tableBlockReader(*m_table), m_table->recordLength(), progress);
        if (!built && ok) {
            m_status = built.status();
            ok = false;
        } else if (built && !*built) {
            ok = false; // cancelled: the old bag stays
        }
        Status st = addBag(*m_table, *m_orders, path);
        if (!st) {
            allOpen = false;
            m_orders->unopened.push_back(path); // for the next attempt
            if (ok) {
                m_status = st;
                ok = false;
            }
        }
    }
    // Every bag open and built from the records: the table keeps its index again, and the
    // journal forgets the damage it remembered.
    if (ok && allOpen) {
        m_table->acceptWrites();
        for (const auto &hook : oldHooks)
            hook->forgetDamage();
    }
    renumber(*m_orders, memo.orders, memo.bagPaths, memo.tagNames);
    const int current = memo.find(*m_orders, memo.currentBag, memo.currentTag);
    // A bag repaired from its headers gives the table its first order again.
    installOrder(current == 0 && repairing && !m_orders->orders.empty() ? 1 : current);
    return ok;
}

// Rebuilds the open bags and those that would not open. With neither there is nothing to do, and
// it succeeds without moving the record position.
bool DBSERVER::REINDEX()
{
    if (!ensureOpen() || !writePending())
        return false;
    if (!m_orders || (m_orders->bags.empty() && m_orders->unopened.empty()))
        return true;
    ExclusiveUse exclusive(*m_table);
    Status st = exclusive.take();
    if (!st) {
        m_status = st;
        return false;
    }
    const bool ok = rebuildOpenBags();
    // GOTOP runs even after a failed rebuild, as the bags were reopened, and it may set m_status
    // itself. The saved copy keeps the rebuild's error.
    const dbf::Status why = m_status;
    const bool moved = GOTOP();
    if (!ok)
        m_status = why;
    return ok && moved;
}

// Closes all orders without touching the bag files. The settings of SETORDERCONDITION survive,
// since m_orders itself is kept.
bool DBSERVER::CLEARINDEX()
{
    if (!ensureOpen() || !writePending())
        return false;
    if (!m_orders)
        return true;
    // Deselects the order first, so no cursor is left over a bag that the loop removes.
    installOrder(0);
    while (!m_orders->bags.empty())
        dropBag(*m_table, *m_orders, m_orders->bags.size() - 1);
    m_orders->orders.clear();
    m_orders->unopened.clear();
    return true;
}
