// The in-memory array server: navigation with and without the deleted filter, buffer and
// rows, defaults, notifications.
#include "data/arrayserver.h"

#include "platform/runtime/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using rt::Value;

// Drives ARRAYSERVER over small tables built in memory and compares position, field values and
// notifications after each step. The helpers supply five fields of different types and numbered
// rows, so a row's name tells which record is current. Recorder stands in for a window that
// listens and may refuse a move. Where a test keeps the array it passed in, it can also see when
// the server writes into the caller's rows.
rt::ArrayRef structure()
{
    return Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"BETRAG", "N", 8, 2}),
                         Value::array({"DATUM", "D", 8, 0}), Value::array({"OK", "L", 1, 0}),
                         Value::array({"TEXT", "M", 10, 0})})
        .toArray();
}

// Row i holds "Row" plus i, the amount i and the i-th of January 2024, so n must stay within 31.
// The array is shared by pointer, which lets a test watch the server's writes through its own
// reference.
rt::ArrayRef rows(int n)
{
    rt::Array out;
    for (int i = 1; i <= n; ++i)
        out.push_back(
            Value::array({QString("Row%1").arg(i), rt::Decimal(i), rt::Date::fromYmd(2024, 1, i), true, "memo"}));
    return std::make_shared<rt::Array>(std::move(out));
}

// Kinds and descriptions grow together, so one index finds both parts of a notification. A call is
// recorded before it is answered, hence a refused intent to move shows up in the list as well.
// Other kinds are not refused.
class Recorder final : public dbf::Client
{
public:
    Value NOTIFY(int kind, const Value &description) override
    {
        kinds.push_back(kind);
        descriptions.push_back(description);
        return refuseMoves && kind == dbf::notify::kIntentToMove ? Value(false) : Value();
    }
    std::vector<int> kinds;
    std::vector<Value> descriptions;
    bool refuseMoves = false;
};

QString name(const ARRAYSERVER &s)
{
    return s.FIELDGET("NAME").toString();
}

class ArrayServerTest : public ::testing::Test
{
protected:
    // The settings are shared by all tests in the process, so the flag is set anew before each
    // one.
    void SetUp() override { rt::settings().deletedHidden = true; }
    void TearDown() override { rt::applyGermanDefaults(); }
};

TEST_F(ArrayServerTest, EmptyServer)
{
    ARRAYSERVER s(structure(), rows(0));
    Recorder r;
    s.REGISTERCLIENT(&r);
    // Without rows both ends are true at once, and a field gives the empty value of its type
    // instead of nil.
    EXPECT_TRUE(s.EOF_());
    EXPECT_TRUE(s.BOF());
    EXPECT_EQ(s.FIELDGET("NAME"), Value(QString()));
    EXPECT_EQ(s.FIELDGET("BETRAG"), Value(0));
    EXPECT_TRUE(s.FIELDGET("DATUM").toDate().isEmpty());
    EXPECT_EQ(s.FIELDGET("OK"), Value(false));
    // Moves on an empty server report success although there is nowhere to go. The client is
    // registered beforehand, so it would have seen a notification.
    EXPECT_TRUE(s.GOTOP());
    EXPECT_TRUE(s.GOBOTTOM());
    EXPECT_TRUE(s.GOTO(1));
    EXPECT_TRUE(s.SKIP(1));
    EXPECT_TRUE(r.kinds.empty()) << "navigation on an empty server notifies nothing";
    EXPECT_EQ(s.RECCOUNT(), 0u);
}

// One navigation case: the records in marked are deleted, the filter is set, GOTO goes to start,
// then act runs. The last three fields are the position and end flags expected afterwards.
struct NavCase
{
    const char *name;
    bool filter;
    std::vector<uint32_t> marked;
    uint32_t start; // GOTO first
    std::function<void(ARRAYSERVER &)> act;
    uint32_t recno;
    bool bof;
    bool eof;
};

TEST_F(ArrayServerTest, Navigation)
{
    // There are five rows, so record 6 is the place behind the last one and has eof set. With the
    // filter on, a skip counts visible records: from 1 with 3 marked, SKIP(2) passes 2 and lands
    // on 4. Going back too far stops at the first visible record with bof set: from 3 with 1
    // marked, SKIP(-5) ends on 2.
    const NavCase cases[] = {
        {"goto 0", false, {}, 3, [](ARRAYSERVER &s) { EXPECT_TRUE(s.GOTO(0)); }, 1, true, false},
        {"goto beyond", false, {}, 3, [](ARRAYSERVER &s) { EXPECT_TRUE(s.GOTO(9)); }, 6, false, true},
        {"skip -5 from 2", false, {}, 2, [](ARRAYSERVER &s) { EXPECT_TRUE(s.SKIP(-5)); }, 1, true, false},
        {"skip past end", false, {}, 4, [](ARRAYSERVER &s) { EXPECT_TRUE(s.SKIP(3)); }, 6, false, true},
        {"gotop past marked", true, {1, 2}, 5, [](ARRAYSERVER &s) { EXPECT_TRUE(s.GOTOP()); }, 3, false, false},
        {"gotop all marked", true, {1, 2, 3, 4, 5}, 5, [](ARRAYSERVER &s) { EXPECT_TRUE(s.GOTOP()); }, 6, false, true},
        {"gobottom past marked", true, {4, 5}, 1, [](ARRAYSERVER &s) { EXPECT_TRUE(s.GOBOTTOM()); }, 3, false, false},
        {"gotop, filter off", false, {1, 2}, 5, [](ARRAYSERVER &s) { EXPECT_TRUE(s.GOTOP()); }, 1, false, false},
        {"skip over marked", true, {3, 4}, 2, [](ARRAYSERVER &s) { EXPECT_TRUE(s.SKIP(1)); }, 5, false, false},
        {"skip 2 over marked", true, {3}, 1, [](ARRAYSERVER &s) { EXPECT_TRUE(s.SKIP(2)); }, 4, false, false},
        {"skip over marked to end", true, {4, 5}, 3, [](ARRAYSERVER &s) { EXPECT_TRUE(s.SKIP(1)); }, 6, false, true},
        {"skip back over marked", true, {3, 4}, 5, [](ARRAYSERVER &s) { EXPECT_TRUE(s.SKIP(-1)); }, 2, false, false},
        {"skip back before first visible",
         true,
         {1},
         3,
         [](ARRAYSERVER &s) { EXPECT_TRUE(s.SKIP(-5)); },
         2,
         true,
         false},
        {"skip back from end",
         true,
         {5},
         5,
         [](ARRAYSERVER &s) {
             // Record 5 is marked and current, so the first skip reaches the end at 6. The way
             // back passes over 5 and lands on 4.
             EXPECT_TRUE(s.SKIP(1));
             EXPECT_TRUE(s.SKIP(-1));
         },
         4,
         false,
         false},
        {"goto ignores filter", true, {2}, 1, [](ARRAYSERVER &s) { EXPECT_TRUE(s.GOTO(2)); }, 2, false, false},
        {"recno assignment", false, {}, 1, [](ARRAYSERVER &s) { EXPECT_EQ(s.RECNO(4), 4u); }, 4, false, false},
    };
    for (const NavCase &c : cases) {
        // Marking is done with the filter off; SETDELETED then gives the server the filter of the
        // case, whatever the global setting says.
        rt::settings().deletedHidden = false;
        ARRAYSERVER s(structure(), rows(5));
        for (uint32_t m : c.marked) {
            EXPECT_TRUE(s.GOTO(m));
            EXPECT_TRUE(s.DELETE());
        }
        s.SETDELETED(Value(c.filter));
        // GOTO ignores the filter, so a case may start on a marked record, as "gotop all marked"
        // does on 5.
        EXPECT_TRUE(s.GOTO(c.start));
        c.act(s);
        EXPECT_EQ(s.RECNO(), c.recno) << c.name;
        EXPECT_EQ(s.BOF(), c.bof) << c.name;
        EXPECT_EQ(s.EOF_(), c.eof) << c.name;
        // Behind the last row there is no row whose name could be compared.
        if (!s.EOF_()) {
            EXPECT_EQ(name(s), QString("Row%1").arg(c.recno)) << c.name;
        }
    }
}

TEST_F(ArrayServerTest, BufferIsCommittedIntoTheCallersRows)
{
    rt::ArrayRef data = rows(3);
    ARRAYSERVER s(structure(), data);
    EXPECT_TRUE(s.GOTO(2));
    // FIELDPUT changes the server's buffer for record 2, which is index 1 in the caller's array.
    // The next move writes the buffer back.
    EXPECT_EQ(s.FIELDPUT("NAME", "Neu"), Value("Neu"));
    EXPECT_EQ((*(*data)[1].toArray())[0], Value("Row2")) << "a copy until committed";
    EXPECT_TRUE(s.SKIP(1));
    EXPECT_EQ((*(*data)[1].toArray())[0], Value("Neu"));
    // A second move checks that the buffer written for record 2 does not end up in record 1 or 3.
    EXPECT_TRUE(s.GOTOP());
    EXPECT_EQ(name(s), QStringLiteral("Row1")) << "moving must not overwrite another row";
    EXPECT_EQ((*(*data)[2].toArray())[0], Value("Row3"));
}

// After REFRESH the buffer is the caller's row itself, so FIELDPUT shows there at once, without
// the move that the buffered case needs.
TEST_F(ArrayServerTest, RefreshSharesTheRow)
{
    rt::ArrayRef data = rows(2);
    ARRAYSERVER s(structure(), data);
    EXPECT_TRUE(s.GOTO(1));
    EXPECT_TRUE(s.REFRESH());
    s.FIELDPUT("NAME", "Direkt");
    EXPECT_EQ((*(*data)[0].toArray())[0], Value("Direkt"));
}

TEST_F(ArrayServerTest, AppendGivesDefaults)
{
    rt::ArrayRef data = rows(1);
    ARRAYSERVER s(structure(), data);
    // APPEND adds the row to the caller's array right away and makes it current: one row becomes
    // two and the record number is 2.
    ASSERT_TRUE(s.APPEND());
    EXPECT_EQ(s.RECNO(), 2u);
    EXPECT_EQ(s.RECCOUNT(), 2u);
    EXPECT_EQ(data->size(), 2u);
    EXPECT_EQ(s.FIELDGET("NAME"), Value(QString()));
    EXPECT_EQ(s.FIELDGET("TEXT"), Value(QString()));
    EXPECT_EQ(s.FIELDGET("BETRAG"), Value(0));
    // The type is checked apart from the emptiness, since an empty date must still be a date and
    // not nil.
    EXPECT_TRUE(s.FIELDGET("DATUM").isDate());
    EXPECT_TRUE(s.FIELDGET("DATUM").toDate().isEmpty());
    EXPECT_EQ(s.FIELDGET("OK"), Value(false));
    s.FIELDPUT("NAME", "Angehängt");
    EXPECT_EQ((*(*data)[1].toArray())[0], Value("Angehängt")) << "the appended buffer is the row";
}

TEST_F(ArrayServerTest, FieldAccess)
{
    ARRAYSERVER s(structure(), rows(2));
    // Positions count from 1, and 0 means no such field. Names match in any case but only in full,
    // and a value that is neither number nor name, such as a logical, gives 0.
    EXPECT_EQ(s.FIELDPOS(Value(2)), 2);
    EXPECT_EQ(s.FIELDPOS(Value(6)), 0);
    EXPECT_EQ(s.FIELDPOS(Value(rt::Symbol("betrag"))), 2);
    EXPECT_EQ(s.FIELDPOS("Datum"), 3);
    EXPECT_EQ(s.FIELDPOS("NA"), 0) << "a prefix names no field";
    EXPECT_EQ(s.FIELDPOS(""), 0);
    EXPECT_EQ(s.FIELDPOS(Value(true)), 0);
    EXPECT_TRUE(s.FIELDGET("NOSUCH").isNil());
    EXPECT_TRUE(s.FIELDPUT("NOSUCH", 1).isNil());
    // Padded to the field's width of 8 with its 2 decimals: four blanks and "1,00".
    EXPECT_EQ(s.FIELDGETFORMATTED("BETRAG"), Value("    1,00"));
    EXPECT_EQ(s.FIELDGETFORMATTED("DATUM"), Value("01.01.2024"));
    // Values the field cannot hold are refused and nothing is stored.
    EXPECT_EQ(s.FIELDPUT("NAME", "elf Zeichen"), Value(QString()));
    // A refused value is answered with the field type's empty value, here 0, not with the value
    // still stored. Text is not converted to a number, even when it consists of digits.
    EXPECT_EQ(s.FIELDPUT("BETRAG", "12"), Value(0));
    // With two decimals 123456 needs nine characters, "123456.00", and the field has eight; 12345
    // needs exactly eight and is taken.
    EXPECT_EQ(s.FIELDPUT("BETRAG", rt::Decimal(123456)), Value(0)) << "does not fit N 8,2";
    EXPECT_EQ(name(s), QStringLiteral("Row1"));
    EXPECT_EQ(s.FIELDPUT("BETRAG", rt::Decimal(12345)), Value(rt::Decimal(12345)));
    EXPECT_TRUE(s.GOTO(9));
    EXPECT_EQ(s.FIELDPUT("NAME", "x"), Value(QString())) << "nothing stored at end of file";
    EXPECT_EQ(s.FIELDGETFORMATTED("BETRAG"), Value(0)) << "default, unformatted, at end of file";
}

TEST_F(ArrayServerTest, Notifications)
{
    ARRAYSERVER s(structure(), rows(3));
    Recorder r;
    s.REGISTERCLIENT(&r);
    EXPECT_TRUE(s.GOTOP());
    EXPECT_TRUE(s.SKIP(1));
    EXPECT_TRUE(s.GOBOTTOM());
    EXPECT_TRUE(s.GOTO(1));
    s.FIELDPUT("NAME", "x");
    EXPECT_TRUE(s.DELETE());
    EXPECT_TRUE(s.APPEND());
    s.SETDELETED(Value(false));
    EXPECT_TRUE(s.CLOSE());
    // In call order: GOTOP gives 2, 5; SKIP 2, 3; GOBOTTOM 2, 4; GOTO 2, 3; FIELDPUT -1; DELETE 6;
    // APPEND 2, 7; the last four come from SETDELETED and CLOSE. A move thus asks first and
    // reports afterwards, while a field change or a deletion only reports.
    const std::vector<int> expected = {2, 5, 2, 3, 2, 4, 2, 3, -1, 6, 2, 7, 2, 5, 10, 0};
    EXPECT_EQ(r.kinds, expected);
    // Index 8 is the -1 of FIELDPUT, and its description names the changed field.
    EXPECT_EQ(r.descriptions[8].toSymbol(), rt::Symbol("NAME"));
}

TEST_F(ArrayServerTest, ObjectClientsGetNotifyByName)
{
    // An object that is no dbf::Client is reached through send, with the kind as first argument.
    // When refuse is set it answers FALSE to whatever kind arrives, unlike Recorder.
    struct Window final : rt::Object
    {
        QString className() const override { return QStringLiteral("WINDOW"); }
        bool respondsTo(rt::Symbol m) const override { return m == rt::Symbol("NOTIFY"); }
        Value send(rt::Symbol, const std::vector<Value> &args) override
        {
            kinds.push_back(static_cast<int>(args.at(0).toNumber().toLongLong()));
            return refuse ? Value(false) : Value();
        }
        std::vector<int> kinds;
        bool refuse = false;
    };
    ARRAYSERVER s(structure(), rows(2));
    auto window = std::make_shared<Window>();
    s.REGISTERCLIENT(window);
    EXPECT_TRUE(s.SKIP(1));
    EXPECT_EQ(window->kinds, (std::vector<int>{2, 3}));
    window->refuse = true;
    EXPECT_FALSE(s.SKIP(-1));
    EXPECT_EQ(s.RECNO(), 2u);
    // The window still refuses, so the move that succeeds next shows that it is no longer asked.
    s.UNREGISTERCLIENT(window);
    window->kinds.clear();
    EXPECT_TRUE(s.SKIP(-1));
    EXPECT_TRUE(window->kinds.empty());
}

TEST_F(ArrayServerTest, RefusedMoveStays)
{
    ARRAYSERVER s(structure(), rows(3));
    Recorder r;
    r.refuseMoves = true;
    s.REGISTERCLIENT(&r);
    // A refused move answers FALSE, so a loop over the rows cannot take it for a step.
    const std::vector<std::pair<const char *, std::function<bool()>>> moves = {
        {"SKIP", [&] { return s.SKIP(1); }},  {"SKIP back", [&] { return s.SKIP(-1); }},
        {"GOTOP", [&] { return s.GOTOP(); }}, {"GOBOTTOM", [&] { return s.GOBOTTOM(); }},
        {"GOTO", [&] { return s.GOTO(3); }},
    };
    // The server starts on record 1. GOTOP would end there anyway, so for that move only the FALSE
    // shows the refusal.
    for (const auto &[name, move] : moves) {
        EXPECT_FALSE(move()) << name;
        EXPECT_EQ(s.RECNO(), 1u) << name;
    }
    // Appending asks for the move too, and a refusal leaves the row count unchanged.
    EXPECT_FALSE(s.APPEND());
    EXPECT_EQ(s.RECCOUNT(), 3u);
}

TEST_F(ArrayServerTest, Suspension)
{
    ARRAYSERVER s(structure(), rows(3));
    Recorder r;
    r.refuseMoves = true;
    s.REGISTERCLIENT(&r);
    // Suspensions are counted: two of them less one reset leave one, so the client hears nothing
    // and cannot refuse.
    s.SUSPENDNOTIFICATION().SUSPENDNOTIFICATION().RESETNOTIFICATION();
    EXPECT_TRUE(s.SKIP(1));
    EXPECT_TRUE(r.kinds.empty());
    EXPECT_EQ(s.RECNO(), 2u) << "a suspended intent counts as agreed";
    // This reset brings the count to zero, so the client is asked again and its refusal holds.
    s.RESETNOTIFICATION();
    EXPECT_FALSE(s.SKIP(1));
    EXPECT_FALSE(r.kinds.empty());

    ARRAYSERVER t(structure(), rows(3));
    Recorder q;
    t.REGISTERCLIENT(&q);
    // The count drops below zero, which silences the clients just as a suspension does. One
    // SUSPENDNOTIFICATION brings it back to zero and the next move is reported.
    t.RESETNOTIFICATION();
    EXPECT_TRUE(t.SKIP(1));
    EXPECT_TRUE(q.kinds.empty()) << "a reset without suspension also stops them";
    t.SUSPENDNOTIFICATION();
    EXPECT_TRUE(t.SKIP(1));
    EXPECT_FALSE(q.kinds.empty());
}

TEST_F(ArrayServerTest, DeleteAndRecall)
{
    rt::settings().deletedHidden = false;
    ARRAYSERVER s(structure(), rows(3));
    // Called without an argument, SETDELETED only answers the current filter.
    EXPECT_FALSE(s.SETDELETED());
    EXPECT_TRUE(s.GOTO(2));
    EXPECT_TRUE(s.DELETE());
    EXPECT_TRUE(s.DELETED());
    EXPECT_TRUE(s.RECALL());
    EXPECT_FALSE(s.DELETED());
    EXPECT_TRUE(s.DELETE());
    EXPECT_TRUE(s.GOTO(3));
    EXPECT_TRUE(s.DELETE());
    // Called on record 3, it must also clear the mark on record 2.
    EXPECT_TRUE(s.RECALLALL());
    EXPECT_TRUE(s.GOTO(2));
    EXPECT_FALSE(s.DELETED());
    EXPECT_TRUE(s.GOTO(9));
    EXPECT_FALSE(s.DELETED());
    s.SETDELETED(Value("ja"));
    EXPECT_FALSE(s.SETDELETED()) << "only a logical value is taken";
}

} // namespace
