// Writers killed for real: a child process (this test binary started again with a role in
// the environment) appends (one by one and in batches), changes keyed fields, deletes, packs
// and reindexes a table with five tags until it is killed with SIGKILL, after a random delay
// or at a named point of the engine. After every kill the table is opened again (which
// repairs what the journal names) and checked from outside the engine: the records are read
// from the raw file and held against what the child reported as committed, the header must
// count them all, every tag is walked and compared with keys computed here from those
// records and with a fresh build of the bag, and python3-dbf appends to a copy without
// overwriting a record.
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/journal.h"
#include "platform/runtime/settings.h"
#include "support/pythondbf.h"
#include "tablehelpers.h"

#include <QProcessEnvironment>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

extern char **environ;

using namespace dbftest;

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the table

constexpr size_t kIdAt = 1, kIdLen = 8, kNameAt = 9, kNameLen = 24, kOrtAt = 33, kOrtLen = 10, kRecordLength = 52;

rt::Value structure()
{
    auto row = [](const char *n, const char *t, int l, int d) {
        return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
    };
    return rt::Value::array(
        {row("ID", "N", 8, 0), row("NAME", "C", 24, 0), row("ORT", "C", 10, 0), row("BETRAG", "N", 9, 2)});
}

struct TagPlan
{
    const char *name;
    const char *key;
    const char *condition;
};
const TagPlan kTags[] = {{"NAME", "Upper(Name)", ""},
                         {"ID", "Str(Id,8)", ""},
                         {"ORT", "Ort+Str(Id,8)", ""},
                         {"BETRAG", "Betrag", ""},
                         {"LEBEND", "Upper(Name)", "!Deleted()"}};

const char *const kNames[] = {"Abel",  "Zander", "Meier", "mueller", "Schmidt", "Huber", "van Dyke",
                              "Ernst", "Otto",   "Beck",  "Krause",  "Lange",   "Wolf",  "Ost Maria"};
const char *const kOrte[] = {"Bonn", "Koeln", "Aachen", "Berlin", "Zell", "Ulm"};

std::string nameFor(uint32_t id, uint32_t salt)
{
    return std::string(kNames[(id * 7 + salt) % std::size(kNames)]) + " " + std::to_string(id % 97);
}
std::string ortFor(uint32_t id, uint32_t salt)
{
    return kOrte[(id + salt) % std::size(kOrte)];
}

void createTable(const std::string &table, uint32_t records)
{
    DBFILESPEC spec;
    ASSERT_TRUE(spec.CREATE(QString::fromStdString(table), structure()));
    DBSERVER s(QString::fromStdString(table), false);
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    for (uint32_t id = 1; id <= records; ++id) {
        ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
        ASSERT_FALSE(s.FIELDPUT("ID", rt::Decimal(static_cast<long long>(id))).isNil());
        ASSERT_FALSE(s.FIELDPUT("NAME", QString::fromStdString(nameFor(id, 0))).isNil());
        ASSERT_FALSE(s.FIELDPUT("ORT", QString::fromStdString(ortFor(id, 0))).isNil());
        ASSERT_FALSE(s.FIELDPUT("BETRAG", rt::Decimal::fromMantissa(id * 125, 2)).isNil());
        ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
        if (id % 9 == 0) {
            ASSERT_TRUE(s.DELETE());
        }
    }
    for (const TagPlan &t : kTags) {
        std::vector<rt::Value> cond;
        if (*t.condition)
            cond.push_back(rt::Value(t.condition));
        ASSERT_TRUE(s.SETORDERCONDITION(cond));
        ASSERT_TRUE(s.CREATEORDER(t.name, {}, t.key)) << s.STATUS().toString();
    }
    ASSERT_TRUE(s.SETORDERCONDITION({}));
    ASSERT_TRUE(s.CLOSE());
}

// ---------------------------------------------------------------- the child

enum class Op { Append, Update, Delete, Pack, Reindex, Batch, Writes, Hold, Zap };
const char *const kOpNames[] = {"append", "update", "delete", "pack", "reindex", "batch", "writes", "hold", "zap"};
constexpr int kLoopOps = 7;
// A batch append: records of ids first .. first + count - 1, named as nameFor(id, 0) says.
constexpr uint32_t kBatchRecords = 40;

// A server whose engine table the child drives directly for its batches.
class BatchWriter : public DBSERVER
{
public:
    using DBSERVER::DBSERVER;
    using DBSERVER::table;
};

Op opNamed(const std::string &name)
{
    for (int i = 0; i < 9; ++i) {
        if (name == kOpNames[i])
            return static_cast<Op>(i);
    }
    return Op::Append;
}

class ChildLog
{
public:
    explicit ChildLog(const std::string &path) : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)) {}
    ~ChildLog() { ::close(m_fd); }
    // One line per write(2). A kill can still cut it short where it crosses a page of the
    // file (the kernel stops a write between pages for a fatal signal); the parent reads
    // only whole lines.
    void line(char phase, const std::string &op, long long id = 0, const std::string &name = {},
              const std::string &ort = {})
    {
        const std::string s =
            std::string(1, phase) + "|" + op + "|" + std::to_string(id) + "|" + name + "|" + ort + "\n";
        (void)!::write(m_fd, s.data(), s.size());
    }

private:
    int m_fd;
};

std::string envString(const char *name)
{
    return qEnvironmentVariable(name).toStdString();
}

} // namespace

// The child side: not a test of its own (skips when run without a role). It works until it
// is killed; an operation that fails is logged and ends the child with exit code 3.
TEST(CrashLoopChild, Run)
{
    const std::string role = envString("QJ_CHILD_ROLE");
    if (role.empty())
        GTEST_SKIP() << "helper process of CrashLoopTest; runs only when started by it";
    rt::applyGermanDefaults();
    const std::string crash = envString("QJ_CRASH");
    if (const auto colon = crash.find(':'); colon != std::string::npos)
        dbf::faults::setCrashPoint(crash.substr(0, colon), std::stoi(crash.substr(colon + 1)));
    ChildLog log(envString("QJ_LOG"));
    const Op focus = opNamed(role);
    const bool pure = !envString("QJ_PURE").empty(); // the focus operation alone
    std::mt19937 rng(static_cast<unsigned>(std::stoul(envString("QJ_SEED"))));
    uint32_t nextId = static_cast<uint32_t>(std::stoul(envString("QJ_NEXT_ID")));
    // Shared for the hold role (another workstation opens the table meanwhile) and when
    // asked; exclusive otherwise, as pack and reindex need.
    const bool shared = focus == Op::Hold || !envString("QJ_SHARED").empty();
    BatchWriter s(QString::fromStdString(envString("QJ_TABLE")), shared);
    if (!s.USED()) {
        log.line('E', "open", 0, s.STATUS().toString());
        std::_Exit(3);
    }
    auto fail = [&](const char *op) {
        log.line('E', op, 0, s.STATUS().toString());
        std::_Exit(3);
    };
    if (focus == Op::Hold) { // a live writer: an appended blank record and an entry it holds
        if (!s.APPEND())
            fail("append");
        log.line('R', "hold", s.RECNO());
        for (;;)
            ::pause();
    }
    log.line('R', "ready");
    for (uint32_t salt = 1;; ++salt) {
        Op op = focus;
        const uint32_t dice = rng() % 10;
        // Appends, updates and deletes mixed in, so every focus works on a table that
        // changes; a pack or reindex now and then only where they are the focus (they take
        // longer and would take most of the kills).
        const bool heavyFocus = focus == Op::Pack || focus == Op::Reindex;
        if (!pure && dice >= 6)
            op = static_cast<Op>(heavyFocus && dice == 9 ? rng() % 5 : rng() % 3);
        const long long last = s.LASTREC();
        switch (op) {
        case Op::Append: {
            const uint32_t id = nextId++;
            const std::string name = nameFor(id, salt), ort = ortFor(id, salt);
            log.line('B', "append", id, name, ort);
            if (!s.APPEND() || s.FIELDPUT("ID", rt::Decimal(static_cast<long long>(id))).isNil() ||
                s.FIELDPUT("NAME", QString::fromStdString(name)).isNil() ||
                s.FIELDPUT("ORT", QString::fromStdString(ort)).isNil() ||
                s.FIELDPUT("BETRAG", rt::Decimal::fromMantissa(rng() % 100000, 2)).isNil() || !s.COMMIT())
                fail("append");
            log.line('C', "append", id, name, ort);
            break;
        }
        case Op::Update:
        case Op::Delete: {
            if (last == 0 || !s.GOTO(1 + static_cast<long long>(rng() % last)))
                break;
            const long long id = s.FIELDGET("ID").toNumber().toLongLong();
            if (id == 0)
                break; // a blank record left by an earlier kill
            if (op == Op::Delete) {
                const bool recall = s.DELETED();
                const char *what = recall ? "recall" : "delete";
                log.line('B', what, id);
                if (!(recall ? s.RECALL() : s.DELETE()))
                    fail(what);
                log.line('C', what, id);
                break;
            }
            const std::string name = nameFor(static_cast<uint32_t>(id), salt),
                              ort = ortFor(static_cast<uint32_t>(id), salt);
            log.line('B', "update", id, name, ort);
            if (s.FIELDPUT("NAME", QString::fromStdString(name)).isNil() ||
                s.FIELDPUT("ORT", QString::fromStdString(ort)).isNil() || !s.COMMIT())
                fail("update");
            log.line('C', "update", id, name, ort);
            break;
        }
        case Op::Writes: {
            // Keyed fields of a few records in one batch write (the runs' marks): each
            // record's new values are logged before the batch begins, and committed after it.
            if (last == 0)
                break;
            std::set<long long> picked;
            const size_t want = 2 + rng() % 40;
            for (size_t k = 0; k < want * 2 && picked.size() < want; ++k)
                picked.insert(1 + static_cast<long long>(rng() % last));
            std::vector<DBSERVER::BatchRow> rows;
            std::vector<std::tuple<long long, std::string, std::string>> planned;
            for (long long recno : picked) {
                if (!s.GOTO(recno))
                    fail("writes");
                const long long id = s.FIELDGET("ID").toNumber().toLongLong();
                if (id == 0 || !s.RLOCK())
                    continue; // a blank record an earlier kill left
                const std::string name = nameFor(static_cast<uint32_t>(id), salt),
                                  ort = ortFor(static_cast<uint32_t>(id), salt);
                rows.push_back({recno,
                                {{rt::Value("NAME"), rt::Value(QString::fromStdString(name))},
                                 {rt::Value("ORT"), rt::Value(QString::fromStdString(ort))}}});
                planned.emplace_back(id, name, ort);
            }
            for (const auto &[id, name, ort] : planned)
                log.line('P', "writes", id, name, ort);
            log.line('B', "writes");
            if (!s.WRITEBATCH(rows) || !s.UNLOCK())
                fail("writes");
            for (const auto &[id, name, ort] : planned)
                log.line('C', "update", id, name, ort);
            log.line('C', "writes");
            break;
        }
        case Op::Pack:
            log.line('B', "pack");
            if (!s.PACK())
                fail("pack");
            log.line('C', "pack");
            break;
        case Op::Reindex:
            log.line('B', "reindex");
            if (!s.REINDEX())
                fail("reindex");
            log.line('C', "reindex");
            break;
        case Op::Batch: {
            dbf::Table &t = *s.table();
            const uint32_t first = nextId;
            nextId += kBatchRecords;
            std::string batch;
            for (uint32_t id = first; id < first + kBatchRecords; ++id) {
                std::string r = t.blankRecord();
                if (!t.encode(t.fieldIndex("ID"), rt::Decimal(static_cast<long long>(id)), r).isOk() ||
                    !t.encode(t.fieldIndex("NAME"), nameFor(id, 0), r).isOk() ||
                    !t.encode(t.fieldIndex("ORT"), ortFor(id, 0), r).isOk())
                    fail("batch");
                batch += r;
            }
            log.line('B', "batch", first);
            if (!t.appendBatch(batch))
                fail("batch");
            log.line('C', "batch", first);
            break;
        }
        case Op::Zap:
            log.line('B', "zap");
            if (!s.ZAP())
                fail("zap");
            log.line('C', "zap");
            break;
        case Op::Hold:
            break;
        }
    }
}

namespace {

// ---------------------------------------------------------------- the parent

struct Line
{
    char phase;
    std::string op;
    long long id;
    std::string name, ort;
};

// The child's lines. A last line without its newline was cut by the kill: a 'B' cut short
// was written before its operation began and a 'C' after it ended, so dropping either
// leaves that operation in flight, where both outcomes are accepted. A cut error line is
// kept: the child failed all the same.
std::vector<Line> readLog(const std::string &path)
{
    std::vector<Line> out;
    const std::string all = readFile(path);
    std::istringstream in(all);
    std::string text;
    while (std::getline(in, text)) {
        if (in.eof() && !all.ends_with('\n') && !text.starts_with('E'))
            break;
        std::vector<std::string> part;
        std::string cell;
        std::istringstream ls(text);
        while (std::getline(ls, cell, '|'))
            part.push_back(cell);
        while (part.size() < 5)
            part.emplace_back();
        out.push_back({part[0].empty() ? '?' : part[0][0], part[1], std::atoll(part[2].c_str()), part[3], part[4]});
    }
    return out;
}

struct Child
{
    pid_t pid = -1;
    std::string log;
    std::optional<int> status; // the wait status, once reaped: the pid is no longer ours
};

// Reaps the child if it has ended (or, with WNOHANG unset, once it ends); true when it is.
bool reaped(Child &c, int options = WNOHANG)
{
    int status = 0;
    if (!c.status && ::waitpid(c.pid, &status, options) == c.pid)
        c.status = status;
    return c.status.has_value();
}

Child spawnChild(const std::string &role, const std::string &table, const std::string &log, unsigned seed,
                 uint32_t nextId, const std::string &crash, bool pure = false, bool shared = false)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        if (std::strncmp(*e, "QJ_", 3) != 0)
            env.emplace_back(*e);
    }
    env.push_back("QJ_CHILD_ROLE=" + role);
    env.push_back("QJ_TABLE=" + table);
    env.push_back("QJ_LOG=" + log);
    env.push_back("QJ_SEED=" + std::to_string(seed));
    env.push_back("QJ_NEXT_ID=" + std::to_string(nextId));
    env.push_back("QJ_CRASH=" + crash);
    if (pure)
        env.push_back("QJ_PURE=1");
    if (shared)
        env.push_back("QJ_SHARED=1");
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=CrashLoopChild.Run";
    std::string quiet = "--gtest_brief=1";
    char *argv[] = {self.data(), filter.data(), quiet.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    Child c;
    c.log = log;
    if (posix_spawn(&c.pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

// Waits until the child's log has a line of that phase; false when the child ended without
// writing one. A child that dies at a crash point right after the line may be reaped here,
// so the log is read once more after the reap.
bool waitForLine(Child &c, char phase, int ms)
{
    const auto hasLine = [&] {
        const std::vector<Line> lines = readLog(c.log);
        return std::any_of(lines.begin(), lines.end(), [phase](const Line &l) { return l.phase == phase; });
    };
    for (int waited = 0; waited < ms; waited += 2) {
        if (hasLine())
            return true;
        if (reaped(c))
            return hasLine();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Ends the child (SIGKILL unless it is already gone); true when a kill ended it, as the
// crash point does, false when it exited (an operation failed). A child reaped before is
// judged by its recorded status and never signalled: its pid may belong to another process.
bool killChild(Child &c, bool alreadyDying = false, int patienceMs = 20000)
{
    if (alreadyDying) {
        for (int waited = 0; waited < patienceMs && !reaped(c); waited += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!c.status) {
        ::kill(c.pid, SIGKILL);
        reaped(c, 0);
    }
    return c.status && WIFSIGNALED(*c.status) && WTERMSIG(*c.status) == SIGKILL;
}

struct RawRecord
{
    uint32_t recno;
    bool deleted;
    bool blank;
    long long id;
    std::string name, ort; // trimmed
    std::string rawName, rawOrt, rawId;
};

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The records as the file holds them, read without the engine.
std::vector<RawRecord> rawRecords(const std::string &table, std::string &error)
{
    const std::string all = readFile(table);
    std::vector<RawRecord> out;
    if (all.size() < 32) {
        error = "table file too short";
        return out;
    }
    const auto u8 = [&](size_t i) { return static_cast<uint8_t>(all[i]); };
    const size_t header = u8(8) | (u8(9) << 8);
    const size_t length = u8(10) | (u8(11) << 8);
    if (length != kRecordLength || header > all.size()) {
        error = "unexpected header";
        return out;
    }
    const size_t count = (all.size() - header) / length;
    const uint32_t headerCount = u8(4) | (u8(5) << 8) | (u8(6) << 16) | (static_cast<uint32_t>(u8(7)) << 24);
    // After the repair the header counts every record kept, for readers that trust it.
    if (headerCount != count)
        error = "header counts " + std::to_string(headerCount) + " records, the file holds " + std::to_string(count);
    for (size_t r = 0; r < count; ++r) {
        const std::string rec = all.substr(header + r * length, length);
        RawRecord x;
        x.recno = static_cast<uint32_t>(r + 1);
        x.deleted = rec[0] == '*';
        x.blank = rec.find_first_not_of(' ', 1) == std::string::npos;
        x.rawId = rec.substr(kIdAt, kIdLen);
        x.rawName = rec.substr(kNameAt, kNameLen);
        x.rawOrt = rec.substr(kOrtAt, kOrtLen);
        x.id = std::atoll(x.rawId.c_str());
        x.name = trimRight(x.rawName);
        x.ort = trimRight(x.rawOrt);
        out.push_back(std::move(x));
    }
    return out;
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string str8(long long v)
{
    std::string s = std::to_string(v);
    return std::string(s.size() < 8 ? 8 - s.size() : 0, ' ') + s;
}

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// The character tags' entries computed here from the records (every record; the FOR
// clause of LEBEND leaves out the deleted ones), in key order.
std::optional<Entries> expectedEntries(const std::string &tag, const std::vector<RawRecord> &records)
{
    Entries out;
    for (const RawRecord &r : records) {
        if (tag == "NAME")
            out.emplace_back(upper(r.rawName), r.recno);
        else if (tag == "ID")
            out.emplace_back(str8(r.id), r.recno);
        else if (tag == "ORT")
            out.emplace_back(r.rawOrt + str8(r.id), r.recno);
        else if (tag == "LEBEND" && !r.deleted)
            out.emplace_back(upper(r.rawName), r.recno);
        else if (tag != "LEBEND")
            return std::nullopt; // a numeric key: compared with the fresh build only
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Walks a tag with the engine's cursor (bounded, so a looping index ends the walk).
Entries walk(dbf::cdx::Bag &bag, size_t tag, size_t bound, std::string &error)
{
    Entries out;
    dbf::cdx::Cursor c(bag, tag);
    dbf::Status st = c.first();
    while (st && !c.eof() && out.size() <= bound) {
        out.emplace_back(c.keyString(), c.recno());
        st = c.next();
    }
    if (!st)
        error = "walk of tag " + bag.tag(tag).name + ": " + st.toString();
    else if (out.size() > bound)
        error = "walk of tag " + bag.tag(tag).name + " does not end";
    return out;
}

struct TagReport
{
    int outOfShape = 0; // tags whose tree fails its check
    int wrongKeys = 0;  // character tags whose entries differ from the records' keys
};

// Walks every tag of the table's bag and holds it against the keys of the records (and
// with fresh set, against a fresh build of the same tags).
TagReport compareTags(const std::string &table, const std::vector<RawRecord> &records, bool fresh,
                      std::vector<std::string> *problems)
{
    TagReport report;
    auto problem = [problems](std::string p) {
        if (problems)
            problems->push_back(std::move(p));
    };
    auto opened = dbf::Table::open(table, {.shared = true, .readOnly = true});
    if (!opened) {
        problem("table does not open: " + opened.status().toString());
        return report;
    }
    const std::string dir = fs::path(table).parent_path().string();
    dbf::cdx::Bag::Options o;
    o.fields = dbf::cdx::keyFields((*opened)->fields());
    o.readOnly = true;
    const std::string bagPath = dir + "/" + fs::path(table).stem().string() + ".cdx";
    auto bag = dbf::cdx::Bag::open(bagPath, o);
    if (!bag) {
        problem("bag does not open: " + bag.status().toString());
        ++report.outOfShape;
        return report;
    }
    if ((*bag)->tagCount() != std::size(kTags))
        problem("bag has " + std::to_string((*bag)->tagCount()) + " tags");
    std::unique_ptr<dbf::cdx::Bag> built;
    const std::string freshPath = dir + "-fresh.cdx";
    if (fresh) {
        std::vector<dbf::cdx::TagDefinition> defs;
        for (size_t t = 0; t < (*bag)->tagCount(); ++t) {
            const dbf::cdx::Tag &tag = (*bag)->tag(t);
            defs.push_back({tag.name, tag.keyExpr, tag.forExpr, tag.unique, tag.descending});
        }
        fs::remove(freshPath);
        const std::string all = readFile(table);
        const size_t header = static_cast<uint8_t>(all[8]) | (static_cast<uint8_t>(all[9]) << 8);
        dbf::cdx::RecordReader read = [&](uint32_t recno, const uint8_t *&rec) {
            rec = reinterpret_cast<const uint8_t *>(all.data() + header + (recno - 1) * kRecordLength);
            return dbf::Status();
        };
        auto made = dbf::cdx::writeBagFile(freshPath, defs, o.fields, static_cast<uint32_t>(records.size()), read);
        if (!made || !*made) {
            problem("fresh build failed");
            return report;
        }
        auto reopened = dbf::cdx::Bag::open(freshPath, o);
        if (!reopened) {
            problem("fresh bag does not open");
            return report;
        }
        built = std::move(*reopened);
    }
    const size_t bound = records.size() * 2 + 10;
    for (size_t t = 0; t < (*bag)->tagCount(); ++t) {
        const std::string name = (*bag)->tag(t).name;
        if (auto v = (*bag)->verify(t); !v) {
            ++report.outOfShape;
            problem("tag " + name + " fails its check: " + v.status().toString());
        }
        std::string walkError;
        const Entries got = walk(**bag, t, bound, walkError);
        if (built) {
            const Entries want = walk(*built, t, bound, walkError);
            if (got != want)
                problem("tag " + name + " differs from a fresh build (" + std::to_string(got.size()) + " entries, " +
                        std::to_string(want.size()) + " built)");
        }
        if (!walkError.empty())
            problem(walkError);
        if (auto computed = expectedEntries(name, records); computed && *computed != got) {
            ++report.wrongKeys;
            problem("tag " + name + " differs from the keys of the records");
        }
    }
    built.reset();
    fs::remove(freshPath);
    return report;
}

struct Model
{
    struct Rec
    {
        std::string name, ort;
        bool deleted = false;
    };
    std::map<long long, Rec> records;
    uint32_t nextId = 1;
};

struct Figures
{
    std::mutex mutex;
    int rounds = 0;
    int sharedRounds = 0;
    std::map<std::string, int> kills;   // by the operation the child was in
    std::map<std::string, int> damaged; // of those, rounds that left a tag wrong before the repair
    int entriesRepaired = 0;
    int blanksDeleted = 0;
    int leftoversRemoved = 0;
    int tagsOutOfShape = 0; // as the kill left them, before the repair
    int tagsWithWrongKeys = 0;
    std::vector<std::string> failures;
};

Model modelOf(const std::vector<RawRecord> &records)
{
    Model m;
    for (const RawRecord &r : records) {
        if (r.blank)
            continue;
        m.records[r.id] = {r.name, r.ort, r.deleted};
        m.nextId = std::max<uint32_t>(m.nextId, static_cast<uint32_t>(r.id) + 1);
    }
    return m;
}

// What one round found; empty problems: the round passed.
struct RoundResult
{
    std::vector<std::string> problems;
    std::string killedIn = "between";
    int entries = 0;
    int blanksDeleted = 0;
    int leftovers = 0;
    TagReport before; // what the kill left, seen before the repairing open
};

bool leftoverOf(const fs::path &p)
{
    const std::string n = p.filename().string();
    return n.find(".pk") != std::string::npos || n.find(".nw") != std::string::npos ||
           n.find(".tmp") != std::string::npos;
}

// Another program appends to a copy of the repaired table (python3-dbf trusts the header
// count): what it overwrote of the records, or why it could not; empty when nothing.
std::string foreignAppendProblem(const std::string &table, size_t records)
{
    static const bool havePython = testsupport::havePythonDbf();
    if (!havePython)
        return {};
    const std::string copy = fs::path(table).parent_path() / "Fremd.dbf";
    std::error_code ec;
    fs::copy_file(table, copy, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return "copy for the foreign append: " + ec.message();
    const std::string before = readFile(copy);
    if (before.size() < 32)
        return {}; // the record check reports it
    const QString failed = testsupport::pythonDbfAppend(QString::fromStdString(copy), 1,
                                                        {QStringLiteral("ID=99999"), QStringLiteral("NAME=Fremd")});
    const std::string after = readFile(copy);
    fs::remove(copy);
    if (!failed.isEmpty())
        return "python3-dbf append failed: " + failed.toStdString();
    const size_t header = static_cast<uint8_t>(before[8]) | (static_cast<uint8_t>(before[9]) << 8);
    const size_t kept = records * kRecordLength;
    if (after.size() < header + kept + kRecordLength || after.compare(header, kept, before, header, kept) != 0)
        return "python3-dbf's append overwrote a kept record";
    return {};
}

// Opens the table after a kill (the repair), then checks records and tags from outside.
RoundResult checkAfterKill(const std::string &table, const std::vector<Line> &log, Model &model,
                           bool sharedRepair = false)
{
    RoundResult rr;
    auto problem = [&rr](std::string p) { rr.problems.push_back(std::move(p)); };
    // What the child was doing when it died: the last operation begun and not committed.
    std::optional<Line> inflight;
    // A batch write in flight: each of its records may read old or new.
    std::map<long long, std::pair<std::string, std::string>> batchPlanned;
    for (const Line &l : log) {
        if (l.phase == 'P')
            batchPlanned[l.id] = {l.name, l.ort};
        else if (l.phase == 'C' && l.op == "writes")
            batchPlanned.clear();
        if (l.phase == 'B')
            inflight = l;
        else if (l.phase == 'C')
            inflight.reset();
        else if (l.phase == 'E')
            problem("child failed in " + l.op + ": " + l.name);
    }
    if (inflight)
        rr.killedIn = inflight->op;
    else if (!batchPlanned.empty())
        rr.killedIn = "writes";
    // The committed state the child reported.
    for (const Line &l : log) {
        if (l.phase != 'C')
            continue;
        if (l.op == "append" || l.op == "update") {
            auto &r = model.records[l.id];
            r.name = l.name;
            r.ort = l.ort;
        } else if (l.op == "delete" || l.op == "recall") {
            model.records[l.id].deleted = l.op == "delete";
        } else if (l.op == "pack") {
            std::erase_if(model.records, [](const auto &kv) { return kv.second.deleted; });
        } else if (l.op == "zap") {
            model.records.clear();
        } else if (l.op == "batch") {
            for (long long id = l.id; id < l.id + kBatchRecords; ++id) {
                auto &r = model.records[id];
                r.name = nameFor(static_cast<uint32_t>(id), 0);
                r.ort = ortFor(static_cast<uint32_t>(id), 0);
            }
        }
    }
    const std::string dir = fs::path(table).parent_path().string();
    for (const auto &e : fs::directory_iterator(dir))
        rr.leftovers += leftoverOf(e.path()) ? 1 : 0;
    auto pending = dbf::Journal::peek(table);
    if (!pending)
        problem("journal unreadable: " + pending.status().toString());
    else
        rr.entries = static_cast<int>(pending->size());
    std::string error;
    const auto recordsBefore = rawRecords(table, error);
    const auto blanksBefore = std::count_if(recordsBefore.begin(), recordsBefore.end(),
                                            [](const RawRecord &r) { return r.blank && r.deleted; });
    rr.before = compareTags(table, recordsBefore, false, nullptr);
    {
        // The repair; an exclusive open also removes the leftovers, so a shared repair is
        // followed by one.
        DBSERVER s(QString::fromStdString(table), sharedRepair);
        if (!s.USED() || !s.STATUS().isOk())
            problem("open after the kill: " + s.STATUS().toString());
        if (!s.CLOSE())
            problem("close after the repair: " + s.STATUS().toString());
        if (sharedRepair) {
            DBSERVER x(QString::fromStdString(table), false);
            if (!x.USED() || !x.STATUS().isOk())
                problem("exclusive open after the repair: " + x.STATUS().toString());
        }
    }
    if (auto after = dbf::Journal::peek(table); !after || !after->empty())
        problem("journal entries left after the repair");
    for (const auto &e : fs::directory_iterator(dir)) {
        if (leftoverOf(e.path()))
            problem("temporary file left: " + e.path().filename().string());
    }
    error.clear();
    const std::vector<RawRecord> records = rawRecords(table, error);
    if (!error.empty())
        problem(error);
    rr.blanksDeleted = static_cast<int>(
        std::count_if(records.begin(), records.end(), [](const RawRecord &r) { return r.blank && r.deleted; }) -
        blanksBefore);

    // Records against the committed state (the operation in flight may or may not be in).
    std::map<long long, const RawRecord *> byId;
    for (const RawRecord &r : records) {
        if (r.blank) {
            if (!r.deleted)
                problem("blank record " + std::to_string(r.recno) + " not marked deleted");
            continue;
        }
        if (!byId.emplace(r.id, &r).second)
            problem("id " + std::to_string(r.id) + " twice");
    }
    const bool packInFlight = inflight && inflight->op == "pack";
    // A zap in flight removed every record or none.
    const bool zapped = inflight && inflight->op == "zap" && byId.empty();
    int deletedGone = 0, deletedKept = 0;
    for (const auto &[id, want] : model.records) {
        auto it = byId.find(id);
        if (it == byId.end()) {
            if (zapped)
                continue;
            if (packInFlight && want.deleted)
                ++deletedGone;
            else
                problem("committed record " + std::to_string(id) + " missing");
            continue;
        }
        const RawRecord &got = *it->second;
        if (packInFlight && want.deleted)
            ++deletedKept;
        const bool changing = inflight && inflight->id == id;
        const auto batched = batchPlanned.find(id);
        if ((got.name != want.name || got.ort != want.ort) &&
            !(changing && inflight->op == "update" && got.name == inflight->name && got.ort == inflight->ort) &&
            !(batched != batchPlanned.end() && got.name == batched->second.first && got.ort == batched->second.second))
            problem("record " + std::to_string(id) + " reads '" + got.name + "|" + got.ort + "', committed '" +
                    want.name + "|" + want.ort + "'");
        if (got.deleted != want.deleted && !(changing && (inflight->op == "delete" || inflight->op == "recall")))
            problem("record " + std::to_string(id) + " has the wrong deleted flag");
    }
    if (deletedGone > 0 && deletedKept > 0)
        problem("half a pack: " + std::to_string(deletedGone) + " deleted records gone, " +
                std::to_string(deletedKept) + " kept");
    for (const auto &[id, got] : byId) {
        if (model.records.count(id))
            continue;
        // A batch in flight may have left any prefix of its records.
        const bool ofBatch = inflight && inflight->op == "batch" && id >= inflight->id &&
                             id < inflight->id + kBatchRecords && got->name == nameFor(static_cast<uint32_t>(id), 0);
        if (!ofBatch && !(inflight && inflight->op == "append" && inflight->id == id && got->name == inflight->name))
            problem("record " + std::to_string(id) + " was never committed");
    }

    // Every tag: the engine's walk against the keys computed here and a fresh build.
    compareTags(table, records, true, &rr.problems);
    if (std::string p = foreignAppendProblem(table, records.size()); !p.empty())
        problem(p);
    model = modelOf(records);
    return rr;
}

class CrashLoopTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }
    std::string laneTable(int lane) const
    {
        const std::string d = dir() + "/lane" + std::to_string(lane);
        fs::create_directories(d);
        return d + "/Kette.dbf";
    }
};

std::string joined(const std::vector<std::string> &problems)
{
    std::string s;
    for (const std::string &p : problems)
        s += "\n  " + p;
    return s;
}

// ---------------------------------------------------------------- targeted kills

struct TargetedCase
{
    const char *what;
    const char *role;
    const char *crash; // point:hit; empty: killed by the test after its work began
    bool expectEntry;  // the journal holds an entry at the kill
};

const TargetedCase kTargeted[] = {
    {"append killed between its record and its keys", "append", "append.record:3", true},
    {"append killed between its keys and the header count", "append", "append.keys:2", true},
    {"keyed update killed between its record and its keys", "update", "write.record:4", true},
    {"batch write killed amid its records", "writes", "writes.record:3", false},
    {"batch write killed between a record and its keys", "writes", "write.record:5", true},
    {"delete killed between its record and its keys", "delete", "write.record:3", true},
    {"pack killed after the rename of the packed table", "pack", "pack.renamed:1", true},
    {"pack killed before its bags were built again", "pack", "pack.packed:1", true},
    {"pack killed during the bag build", "pack", "build.written:1", true},
    {"reindex killed before the new bag took the old one's name", "reindex", "build.written:1", false},
    {"zap killed before its bags were built again", "zap", "zap.done:1", true},
    {"zap killed between its count and its cut", "zap", "zap.counted:1", true},
};

TEST_F(CrashLoopTest, KillsAtNamedPointsAreRepairedOnTheNextOpen)
{
    for (size_t i = 0; i < std::size(kTargeted); ++i) {
        const TargetedCase &c = kTargeted[i];
        SCOPED_TRACE(c.what);
        const std::string table = laneTable(100 + static_cast<int>(i));
        createTable(table, 120);
        Model model = modelOf([&] {
            std::string e;
            return rawRecords(table, e);
        }());
        const std::string log = table + ".log";
        Child child = spawnChild(c.role, table, log, 17 + static_cast<unsigned>(i), model.nextId, c.crash, true);
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(killChild(child, true)) << "the child ended otherwise: " << readFile(log);
        const auto pending = dbf::Journal::peek(table);
        ASSERT_TRUE(pending);
        EXPECT_EQ(!pending->empty(), c.expectEntry);
        const RoundResult rr = checkAfterKill(table, readLog(log), model);
        EXPECT_TRUE(rr.problems.empty()) << joined(rr.problems);
        fs::remove(log);
    }
}

// A tag found out of shape during the repair (here a key lost elsewhere in the tag, as a
// split written half loses them) makes the repair build the bag again.
TEST_F(CrashLoopTest, ARepairThatFindsATagOutOfShapeBuildsTheBagAgain)
{
    const std::string table = laneTable(0);
    createTable(table, 60);
    {
        auto t = dbf::Table::open(table, {.shared = true});
        ASSERT_TRUE(t);
        dbf::cdx::Bag::Options o;
        o.fields = dbf::cdx::keyFields((*t)->fields());
        auto bag = dbf::cdx::Bag::open(fs::path(table).replace_extension(".cdx").string(), o);
        ASSERT_TRUE(bag);
        std::string record;
        ASSERT_TRUE((*t)->readRecord(5, record));
        std::vector<uint8_t> key(static_cast<size_t>((*bag)->tag(0).keyLength));
        ASSERT_TRUE((*bag)->tag(0).keyOf(reinterpret_cast<const uint8_t *>(record.data()), key.data()));
        ASSERT_TRUE((*bag)->deleteKey(0, key.data(), 5));
        // A writer killed while it changed the name of record 1 (the tag it was changing):
        // its entry stays when its journal closes.
        ASSERT_TRUE((*t)->readRecord(1, record));
        record.replace(kNameAt, 6, "Vorher");
        auto journal = dbf::Journal::open(table, (*t)->recordLength(), true);
        ASSERT_TRUE(journal);
        dbf::JournalEntry e;
        e.recno = 1;
        e.bytes = record;
        ASSERT_TRUE((*journal)->begin(e));
    }
    std::string error;
    EXPECT_EQ(compareTags(table, rawRecords(table, error), false, nullptr).wrongKeys, 1);
    {
        DBSERVER s(QString::fromStdString(table), false);
        ASSERT_TRUE(s.USED());
        EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
    }
    EXPECT_TRUE(dbf::Journal::peek(table)->empty());
    std::vector<std::string> problems;
    compareTags(table, rawRecords(table, error), true, &problems);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// A blank record the killed program had appended and not filled in is marked deleted on
// the next open, but only once its writer is gone: while it lives, its entry is its own.
TEST_F(CrashLoopTest, ABlankAppendIsMarkedDeletedOnlyWhenItsWriterIsGone)
{
    const std::string table = laneTable(0);
    createTable(table, 30);
    const std::string log = table + ".log";
    Child child = spawnChild("hold", table, log, 1, 1000, "");
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(waitForLine(child, 'R', 20000)) << readFile(log);
    const auto held = dbf::Journal::peek(table);
    ASSERT_TRUE(held);
    ASSERT_EQ(held->size(), 1u);
    EXPECT_EQ(held->front().kind, dbf::IntentKind::BlankAppend);
    EXPECT_EQ(held->front().recno, 31u);
    {
        DBSERVER s(QString::fromStdString(table)); // shared, beside the live writer
        ASSERT_TRUE(s.USED()) << s.STATUS().toString();
        EXPECT_EQ(s.LASTREC(), 31);
        ASSERT_TRUE(s.GOTO(31));
        EXPECT_FALSE(s.DELETED()) << "a live writer's record was touched";
    }
    ASSERT_EQ(dbf::Journal::peek(table)->size(), 1u);
    ASSERT_TRUE(killChild(child));
    {
        DBSERVER s(QString::fromStdString(table));
        ASSERT_TRUE(s.USED()) << s.STATUS().toString();
        ASSERT_TRUE(s.GOTO(31));
        EXPECT_TRUE(s.DELETED());
        // A blank record appended and kept by a clean close stays as it is.
        ASSERT_TRUE(s.APPEND());
        ASSERT_TRUE(s.CLOSE());
    }
    EXPECT_TRUE(dbf::Journal::peek(table)->empty());
    DBSERVER s(QString::fromStdString(table));
    ASSERT_TRUE(s.GOTO(32));
    EXPECT_FALSE(s.DELETED());
}

// A record write the kernel cut at a 4 KiB page boundary when its writer was killed
// (written here by hand: the record bytes and the writer's journal entry). The cut update
// gets its old bytes back; the first write of a blank record cut so leaves the blank,
// which is marked deleted; a record written whole since, by the killed writer or another,
// is kept; a cut append was never counted. The tags agree with the records afterwards.
TEST_F(CrashLoopTest, ARecordWriteCutAtAPageBoundaryIsPutRightOnTheNextOpen)
{
    enum class Disk { Cut, RewrittenSince, WrittenWhole, AppendCut };
    struct Case
    {
        const char *what;
        uint32_t recno;  // 76 crosses the page boundary at 4096, 155 the one at 8192
        bool blankFirst; // record 155 was appended blank and this is its first write
        Disk disk;
        const char *expect; // "old", "new", "since", "deleted blank", "not counted"
    };
    const Case cases[] = {
        {"update cut at the boundary", 76, false, Disk::Cut, "old"},
        {"update cut, then written again by another writer", 76, false, Disk::RewrittenSince, "since"},
        {"update written whole, killed before its keys", 76, false, Disk::WrittenWhole, "new"},
        {"first write of an appended blank cut", 155, true, Disk::Cut, "deleted blank"},
        {"append cut at the boundary", 155, false, Disk::AppendCut, "not counted"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string table = laneTable(200 + static_cast<int>(i));
        createTable(table, 154);
        if (c.blankFirst) {
            DBSERVER s(QString::fromStdString(table), false);
            ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
            ASSERT_TRUE(s.CLOSE()); // a clean close keeps the blank record unmarked
        }
        std::string all = readFile(table);
        const size_t header = static_cast<uint8_t>(all[8]) | (static_cast<uint8_t>(all[9]) << 8);
        const size_t at = header + (c.recno - 1) * kRecordLength;
        const size_t cut = (at / dbf::kFilePageBytes + 1) * dbf::kFilePageBytes - at;
        ASSERT_LT(cut, kRecordLength) << "the record must cross a page boundary";

        const bool append = c.disk == Disk::AppendCut;
        std::string old = append ? std::string() : all.substr(at, kRecordLength);
        std::string fresh = append ? std::string(kRecordLength, ' ') : old;
        fresh.replace(kIdAt, kIdLen, str8(9000 + static_cast<long long>(i)));
        fresh.replace(kNameAt, kNameLen, std::string("Neu Name").append(kNameLen - 8, ' '));
        fresh.replace(kOrtAt, kOrtLen, std::string("Ulm").append(kOrtLen - 3, ' '));
        ASSERT_NE(fresh.substr(cut), append ? std::string(kRecordLength - cut, ' ') : old.substr(cut));

        dbf::JournalEntry e;
        e.recno = c.recno;
        e.append = append;
        e.afterBlankAppend = c.blankFirst;
        e.bytes = append ? fresh : old;
        if (!append) {
            dbf::noteCutPoint(e, at, fresh);
            ASSERT_EQ(e.cutAt, cut);
        }
        std::string since = old;
        if (!append)
            since.replace(kNameAt, kNameLen, std::string("Anders").append(kNameLen - 6, ' '));
        switch (c.disk) {
        case Disk::Cut:
            all.replace(at, cut, fresh.substr(0, cut));
            break;
        case Disk::RewrittenSince: // differs from old before the boundary only, like a cut
            all.replace(at, kRecordLength, since);
            break;
        case Disk::WrittenWhole:
            all.replace(at, kRecordLength, fresh);
            break;
        case Disk::AppendCut:
            ASSERT_EQ(all.size(), at + 1) << "the end mark follows the last record";
            all.resize(at);
            all += fresh.substr(0, cut);
            break;
        }
        writeFile(table, all);
        {
            auto journal = dbf::Journal::open(table, kRecordLength, true);
            ASSERT_TRUE(journal) << journal.status().toString();
            ASSERT_TRUE((*journal)->begin(e));
        } // the writer is gone: its entry stays
        {
            DBSERVER s(QString::fromStdString(table));
            ASSERT_TRUE(s.USED()) << s.STATUS().toString();
            EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
        }
        EXPECT_TRUE(dbf::Journal::peek(table)->empty());
        const std::string now = readFile(table);
        const std::string expect = c.expect;
        if (expect == "not counted") {
            std::string error;
            EXPECT_EQ(rawRecords(table, error).size(), 154u);
            DBSERVER s(QString::fromStdString(table));
            EXPECT_EQ(s.LASTREC(), 154);
            // The next append takes the place and is whole.
            ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
            ASSERT_FALSE(s.FIELDPUT("ID", rt::Decimal(77777LL)).isNil());
            ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
            EXPECT_EQ(s.RECNO(), 155);
            ASSERT_TRUE(s.CLOSE());
            const std::string later = readFile(table);
            EXPECT_EQ(later.substr(at + kIdAt, kIdLen), str8(77777));
            EXPECT_EQ(later.substr(at + kNameAt, kNameLen), std::string(kNameLen, ' '));
        } else {
            ASSERT_GE(now.size(), at + kRecordLength);
            const std::string record = now.substr(at, kRecordLength);
            if (expect == "old")
                EXPECT_EQ(record, old);
            else if (expect == "new")
                EXPECT_EQ(record, fresh);
            else if (expect == "since")
                EXPECT_EQ(record, since);
            else
                EXPECT_EQ(record, "*" + std::string(kRecordLength - 1, ' '));
        }
        std::string error;
        std::vector<std::string> problems;
        compareTags(table, rawRecords(table, error), true, &problems);
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

// Temporary files of ours that a killed pack or build left are removed by the next
// exclusive open of their table, and only those.
TEST_F(CrashLoopTest, AnExclusiveOpenRemovesOnlyItsOwnLeftovers)
{
    const std::string table = laneTable(0);
    createTable(table, 5);
    const std::string d = fs::path(table).parent_path().string();
    const char *ours[] = {"Kette.dbf.pk4711", "kette.DBF.tmp12", "Kette.cdx.nwAb12Cd", "Kette.fpt.tmp99"};
    const char *theirs[] = {"Andere.dbf.pk4711", "Kette.dbf.bak", "Kette.cdx.nw", "Kette.dbf.pk4711.txt",
                            "KetteX.cdx.nwAb12Cd"};
    for (const char *n : ours)
        writeFile(d + "/" + n, "x");
    for (const char *n : theirs)
        writeFile(d + "/" + n, "x");
    {
        // A shared open removes only what killed bag builds left (a build holds the table
        // exclusively, so none runs beside a shared open).
        DBSERVER shared(QString::fromStdString(table));
        ASSERT_TRUE(shared.USED());
        for (const char *n : ours) {
            if (std::string(n).find(".cdx.nw") != std::string::npos)
                EXPECT_FALSE(fs::exists(d + "/" + n)) << n << ": a shared open removes a killed build's bag";
            else
                EXPECT_TRUE(fs::exists(d + "/" + n)) << n << ": a shared open must not remove it";
        }
        for (const char *n : theirs)
            EXPECT_TRUE(fs::exists(d + "/" + n)) << n;
    }
    DBSERVER s(QString::fromStdString(table), false);
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    for (const char *n : ours)
        EXPECT_FALSE(fs::exists(d + "/" + n)) << n;
    for (const char *n : theirs)
        EXPECT_TRUE(fs::exists(d + "/" + n)) << n;
}

// ---------------------------------------------------------------- the loop

TEST_F(CrashLoopTest, TwoHundredRandomKillsLeaveTablesThatOpenAndAgreeWithTheirTags)
{
    const int rounds = qEnvironmentVariableIsSet("QJ_ROUNDS") ? qEnvironmentVariableIntValue("QJ_ROUNDS") : 200;
    constexpr int kLanes = 4;
    const char *const crashPoints[kLoopOps][2] = {{"append.record", "append.keys"},   {"write.record", "write.record"},
                                                  {"write.record", "write.record"},   {"pack.renamed", "pack.packed"},
                                                  {"build.written", "build.written"}, {"batch.records", "batch.keys"},
                                                  {"write.record", "writes.record"}};
    Figures figures;
    std::mutex checking; // one check at a time; the children run in parallel
    std::atomic<int> nextRound{0};
    std::vector<std::thread> lanes;
    std::vector<std::string> tables;
    for (int lane = 0; lane < kLanes; ++lane) {
        tables.push_back(laneTable(lane));
        createTable(tables.back(), 250);
    }
    for (int lane = 0; lane < kLanes; ++lane) {
        lanes.emplace_back([&, lane] {
            const std::string table = tables[lane];
            std::mt19937 rng(1234u + static_cast<unsigned>(lane));
            Model model;
            {
                std::string e;
                model = modelOf(rawRecords(table, e));
            }
            for (int round = nextRound++; round < rounds; round = nextRound++) {
                const int focus = round % kLoopOps;
                const bool injected = round % 4 == 3;
                // Every other round of appends, updates and deletes: the child and the
                // repairing open share the table.
                const bool shared = (focus <= static_cast<int>(Op::Delete) || focus == static_cast<int>(Op::Writes)) &&
                                    (round / kLoopOps) % 2 == 1;
                const std::string crash =
                    injected ? std::string(crashPoints[focus][rng() % 2]) + ":" + std::to_string(1 + rng() % 4) : "";
                const std::string log = table + ".log";
                fs::remove(log);
                Child child = spawnChild(kOpNames[focus], table, log, rng(), model.nextId, crash, false, shared);
                bool killed = false;
                if (child.pid > 0 && waitForLine(child, 'R', 20000)) {
                    if (!injected)
                        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
                    killed = killChild(child, injected);
                } else if (child.pid > 0) {
                    killed = killChild(child);
                }
                std::lock_guard guard(checking);
                RoundResult rr = checkAfterKill(table, readLog(log), model, shared);
                if (!killed)
                    rr.problems.push_back("the child was not killed: " + readFile(log));
                std::lock_guard figuresGuard(figures.mutex);
                ++figures.rounds;
                figures.sharedRounds += shared ? 1 : 0;
                ++figures.kills[rr.killedIn];
                if (rr.before.wrongKeys > 0 || rr.before.outOfShape > 0)
                    ++figures.damaged[rr.killedIn];
                figures.entriesRepaired += rr.entries;
                figures.blanksDeleted += rr.blanksDeleted;
                figures.leftoversRemoved += rr.leftovers;
                figures.tagsOutOfShape += rr.before.outOfShape;
                figures.tagsWithWrongKeys += rr.before.wrongKeys;
                for (const std::string &p : rr.problems)
                    figures.failures.push_back("round " + std::to_string(round) + " (" + kOpNames[focus] +
                                               (crash.empty() ? "" : ", " + crash) + ", killed in " + rr.killedIn +
                                               "): " + p);
            }
        });
    }
    for (auto &t : lanes)
        t.join();
    std::string kills;
    for (const auto &[op, n] : figures.kills)
        kills += " " + op + "=" + std::to_string(n) + " (" + std::to_string(figures.damaged[op]) + " left tags wrong)";
    std::printf(
        "crash loop: %d rounds (%d shared); kills in:%s; journal entries repaired %d; blank appends deleted %d; "
        "temporary files removed %d; before the repair: %d tags out of shape, %d character tags with "
        "wrong keys; failures %zu\n",
        figures.rounds, figures.sharedRounds, kills.c_str(), figures.entriesRepaired, figures.blanksDeleted,
        figures.leftoversRemoved, figures.tagsOutOfShape, figures.tagsWithWrongKeys, figures.failures.size());
    EXPECT_EQ(figures.rounds, rounds);
    EXPECT_TRUE(figures.failures.empty()) << joined(figures.failures);
}

} // namespace
