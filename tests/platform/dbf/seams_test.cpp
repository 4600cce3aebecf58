// The two seams the index engine plugs into: a Cursor that gives the order of the moves,
// and a RecordHook that sees every record write with its old and new bytes. A reverse
// record order and a key log stand in for an index tag here.
#include "platform/dbf/dbserver.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

using namespace dbftest;

namespace {

// Record numbers from the last to the first: an order other than the natural one.
class ReverseCursor : public dbf::Cursor
{
public:
    explicit ReverseCursor(dbf::Table &t) : m_t(t) {}
    dbf::Result<uint32_t> first() override { return m_t.refreshRecordCount(); }
    dbf::Result<uint32_t> last() override { return m_t.recordCount() ? 1u : 0u; }
    dbf::Result<uint32_t> next(uint32_t r, std::string_view) override { return r > 1 ? r - 1 : 0u; }
    dbf::Result<uint32_t> prev(uint32_t r, std::string_view) override { return r < m_t.recordCount() ? r + 1 : 0u; }
    bool contains(uint32_t, std::string_view) override { return true; }

private:
    dbf::Table &m_t;
};

struct Logged
{
    uint32_t recno;
    dbf::ChangeKind kind;
    std::string oldName;
    std::string newName;
};

// Logs the NAME bytes of every write; refuses a write whose new NAME is "VETO".
class KeyLog : public dbf::RecordHook
{
public:
    explicit KeyLog(const dbf::Table &t) : m_t(t) {}
    dbf::Status beforeWrite(const dbf::RecordChange &c) override
    {
        if (name(c.newBytes) == "VETO")
            return dbf::Status(dbf::Code::Locked, m_t.path(), "index lock refused");
        return {};
    }
    dbf::Status afterWrite(const dbf::RecordChange &c) override
    {
        log.push_back({c.recno, c.kind, c.oldBytes.empty() ? std::string() : name(c.oldBytes), name(c.newBytes)});
        return {};
    }
    dbf::Status tableRewritten() override
    {
        ++rewrites;
        return {};
    }
    std::vector<Logged> log;
    int rewrites = 0;

private:
    std::string name(std::string_view rec) const
    {
        const auto &f = m_t.fields()[0];
        std::string s(rec.substr(f.offset, f.length));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    const dbf::Table &m_t;
};

// What an order integration does: a derived server installing a cursor and a hook.
class OrderedServer : public DBSERVER
{
public:
    explicit OrderedServer(const QString &file) : DBSERVER(file)
    {
        hook = std::make_shared<KeyLog>(*table());
        table()->addHook(hook);
        registerMethod("SETREVERSE", [](DBSERVER &s, const std::vector<rt::Value> &) -> rt::Value {
            auto &self = static_cast<OrderedServer &>(s);
            self.setCursor(std::make_unique<ReverseCursor>(*self.table()));
            return self.GOTOP();
        });
    }
    std::shared_ptr<KeyLog> hook;
};

class SeamsTest : public DataDir
{
protected:
    void SetUp() override
    {
        rt::applyGermanDefaults();
        ASSERT_TRUE(dbf::Table::create(path("Orte.dbf"), {{"ORT", 'C', 10, 0}, {"PLZ", 'C', 5, 0}}).isOk());
    }
    QString table() const { return QString::fromStdString(path("Orte.dbf")); }
};

TEST_F(SeamsTest, NavigationFollowsTheInstalledCursor)
{
    auto s = std::make_shared<OrderedServer>(table());
    for (const char *ort : {"A", "B", "C", "D"}) {
        ASSERT_TRUE(s->APPEND());
        ASSERT_FALSE(s->FIELDPUT("ORT", ort).isNil());
    }
    ASSERT_TRUE(s->GOTO(2) && s->DELETE());
    EXPECT_TRUE(s->send("SETREVERSE", {}).toLogic()) << "late-bound send of a method a derived class added";
    std::string seen;
    for (bool moved = true; moved && !s->EOF_(); moved = s->SKIP())
        seen += s->FIELDGET("ORT").toString().trimmed().toStdString();
    EXPECT_EQ(seen, "DCA") << "reverse order, the deleted record passed over";
    ASSERT_TRUE(s->GOBOTTOM());
    EXPECT_EQ(s->RECNO(), 1);
    ASSERT_TRUE(s->SKIP(-1));
    EXPECT_EQ(s->RECNO(), 3);
    ASSERT_TRUE(s->SKIP(-5));
    EXPECT_TRUE(s->BOF());
    EXPECT_EQ(s->RECNO(), 4);
}

TEST_F(SeamsTest, EveryRecordWritePassesTheHook)
{
    auto s = std::make_shared<OrderedServer>(table());
    ASSERT_TRUE(s->APPEND());
    ASSERT_FALSE(s->FIELDPUT("ORT", "Bonn").isNil());
    ASSERT_TRUE(s->COMMIT());
    ASSERT_FALSE(s->FIELDPUT("ORT", "Köln").isNil());
    ASSERT_TRUE(s->SKIP(0)); // a move writes the buffer
    ASSERT_TRUE(s->DELETE());
    ASSERT_TRUE(s->RECALL());
    using K = dbf::ChangeKind;
    ASSERT_EQ(s->hook->log.size(), 5u);
    EXPECT_EQ(s->hook->log[0].kind, K::Append);
    EXPECT_EQ(s->hook->log[0].newName, "");
    EXPECT_EQ(s->hook->log[1].kind, K::Update);
    EXPECT_EQ(s->hook->log[1].newName, "Bonn");
    EXPECT_EQ(s->hook->log[2].oldName, "Bonn");
    EXPECT_EQ(s->hook->log[2].newName, "K\xf6ln");
    EXPECT_EQ(s->hook->log[3].kind, K::Delete);
    EXPECT_EQ(s->hook->log[4].kind, K::Recall);

    // A hook that refuses leaves the record as it was and the caller sees why.
    ASSERT_FALSE(s->FIELDPUT("ORT", "VETO").isNil());
    EXPECT_FALSE(s->COMMIT());
    EXPECT_EQ(s->STATUS().code(), dbf::Code::Locked);
    DBSERVER other(table());
    EXPECT_EQ(other.FIELDGET("ORT").toString().trimmed(), QStringLiteral("Köln"));
    ASSERT_FALSE(s->FIELDPUT("ORT", "Bonn").isNil());
    EXPECT_TRUE(s->COMMIT()) << "the changed buffer was kept for another try";
}

// Stands for an index that locks in beforeWrite and lets go in afterWrite or writeAborted;
// `failAfter` makes its key update fail.
class LockingHook : public dbf::RecordHook
{
public:
    dbf::Status beforeWrite(const dbf::RecordChange &) override
    {
        held = true;
        return {};
    }
    dbf::Status afterWrite(const dbf::RecordChange &) override
    {
        held = false;
        return failAfter ? dbf::Status(dbf::Code::Io, "Orte.cdx", "key update failed") : dbf::Status();
    }
    dbf::Status writeAborted(const dbf::RecordChange &) override // also after afterWrite: keys taken back
    {
        held = false;
        return {};
    }
    bool held = false;
    bool failAfter = false;
};

// A write whose first index fails its keys still lets every other index finish and let go
// of its lock: the write is reported failed, and the next write is not blocked.
TEST_F(SeamsTest, AHookThatFailsItsKeysLeavesNoOtherHookHoldingItsLock)
{
    auto opened = dbf::Table::open(path("Orte.dbf"));
    ASSERT_TRUE(opened.isOk());
    dbf::Table &t = **opened;
    auto failing = std::make_shared<LockingHook>(), other = std::make_shared<LockingHook>();
    t.addHook(failing);
    t.addHook(other);
    auto first = t.append(t.blankRecord());
    ASSERT_TRUE(first.isOk());
    ASSERT_TRUE(t.lockRecord(*first).isOk());
    failing->failAfter = true;
    struct Case
    {
        const char *what;
        std::function<bool()> write;
    };
    const std::vector<Case> cases = {
        {"update", [&] { return t.writeRecord(*first, t.blankRecord(), dbf::ChangeKind::Update).isOk(); }},
        {"append", [&] { return t.append(t.blankRecord()).isOk(); }},
        {"batch", [&] { return t.appendBatch(t.blankRecord() + t.blankRecord()).isOk(); }},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(c.write()) << c.what;
        EXPECT_FALSE(failing->held) << c.what;
        EXPECT_FALSE(other->held) << c.what;
    }
}

} // namespace
