// Speed of the grid on a 100,000-record member table in a sorted order: attaching and
// painting the first screen, scrolling to the end and back, one incremental search step.
// The figures are printed, never asserted (machines differ); what is asserted is that the
// grid holds only the rows on display, whatever the table's size.
#include "support/gridtesthelpers.h"

#include "../../../tools/datagen/membertable.h"

#include "platform/runtime/cp1252.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace gridtest;

// Measures a grid over a large generated member table, once through a server sorted by the test
// helper and once through an index order made on a second table, then compares what two grids of
// very different table sizes keep. Each server is put in order and sent to its top before the
// browser gets it with USE. The timed sections grab or repaint the widget where drawing should
// count, because Qt would otherwise leave it to the event loop. The search loops leave a scope on
// the server, so later steps run within it until it is cleared.
const QStringList kColumns{"NAME", "VORNAME", "STRASSE", "PLZ", "ORT", "STDTTEIL", "VEREIN", "MITNUMMER"};

class GridSpeed : public ::testing::Test
{
protected:
    // The large table is generated once for the suite, so its cost falls neither on each test nor
    // into a timed section.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->path().toStdString() + "/Mitglied.dbf";
        ASSERT_TRUE(datagen::generateMemberTable(s_path, kRecords).isOk());
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the tables that single tests add to the
        // directory; their servers are locals of the tests and are gone by then.
        delete s_dir;
        s_dir = nullptr;
    }
    // Gives each caller a server of its own on the shared file, so a scope or position left by one
    // test does not reach another. The check is EXPECT because a gtest ASSERT cannot be used in a
    // function that returns a value.
    static std::shared_ptr<SortedServer> openSorted()
    {
        auto s = std::make_shared<SortedServer>(s_path);
        s->SETORDER({"NAME", "VORNAME"});
        EXPECT_TRUE(s->GOTOP());
        return s;
    }
    // Nanoseconds keep the fraction that elapsed() would drop: 2,500,000 ns gives 2.5 ms.
    static double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

    static constexpr uint32_t kRecords = 100000;
    static inline QTemporaryDir *s_dir = nullptr;
    static inline std::string s_path;
};

TEST_F(GridSpeed, AttachPaintScrollAndSearch)
{
    auto server = openSorted();
    GridWindow window;
    // A fixed size keeps the painted area comparable between runs; showing the window before the
    // timer starts keeps its creation out of the attach figure.
    window.browser->widget()->resize(860, 440);
    window.SHOW();

    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(window.browser->USE(server, {}, kColumns));
    // grab() renders at once, so the first paint is inside the measured time.
    const QImage first = window.browser->widget()->grab().toImage();
    const double attach = ms(t);
    ASSERT_FALSE(first.isNull());
    const int rows = window.browser->visibleRowCount();
    ASSERT_GT(rows, 10);

    t.restart();
    window.browser->goBottom();
    window.browser->widget()->grab();
    // Read before goTop moves the server, for the comparison below that proves the two ends are
    // different records.
    const long long last = server->RECNO();
    window.browser->goTop();
    window.browser->widget()->grab();
    const double endAndBack = ms(t);
    EXPECT_EQ(window.browser->rows().currentRow(), 0);
    EXPECT_NE(last, server->RECNO());

    // Incremental search: suspended soft seek, scope, NOTIFY(3), the grid re-read and painted.
    const char *const keys[] = {"S", "SC", "SCH", "SCHM", "SCHMI", "W", "WE", "WEB", "M", "MÜ"};
    t.restart();
    int steps = 0;
    for (const char *k : keys) {
        // The literals are UTF-8, the keys ANSI: "MÜ" is three bytes before the conversion and two
        // after it.
        const std::string key = rt::toAnsi(QString::fromUtf8(k));
        server->SUSPENDNOTIFICATION();
        const bool found = server->SEEK(key, true);
        server->RESETNOTIFICATION();
        // Without a hit the scope stays as it was and no notification is sent, but the refresh and
        // repaint still count as a step.
        if (found) {
            server->ORDERSCOPE(key, key);
            server->NOTIFY(dbf::notify::kRecordChange);
        }
        window.browser->REFRESH();
        window.browser->widget()->repaint();
        ++steps;
    }
    const double search = ms(t) / steps;
    EXPECT_GT(window.browser->visibleRowCount(), 0);

    t.restart();
    // These steps force no paint, so the figure covers the moves themselves, averaged over 200.
    for (int i = 0; i < 200; ++i)
        window.browser->moveBy(1);
    const double lineSteps = ms(t) / 200;

    std::printf("[ grid speed ] %u records, %d rows on screen: attach + first paint %.2f ms; "
                "end and back %.2f ms; search step %.3f ms; line step %.3f ms\n",
                kRecords, rows, attach, endAndBack, search, lineSteps);
    RecordProperty("attach_ms", QString::number(attach, 'f', 2).toStdString());
    RecordProperty("end_and_back_ms", QString::number(endAndBack, 'f', 2).toStdString());
    RecordProperty("search_step_ms", QString::number(search, 'f', 3).toStdString());
}

// The same figures over the server's own CDX order "Upper(Name)+Upper(Vorname)".
TEST_F(GridSpeed, OverTheServersIndexOrder)
{
    // A separate table, so the order created below is not made on the file the other tests share.
    // Generating and indexing both happen before the timer starts.
    const std::string path = s_dir->path().toStdString() + "/MitCdx.dbf";
    ASSERT_TRUE(datagen::generateMemberTable(path, kRecords).isOk());
    auto server = std::make_shared<DBSERVER>(QString::fromStdString(path));
    ASSERT_TRUE(server->CREATEORDER(QStringLiteral("Miname"), {}, QStringLiteral("Upper(Name)+Upper(Vorname)")));
    EXPECT_TRUE(server->GOTOP());
    GridWindow window;
    window.browser->widget()->resize(860, 440);
    window.SHOW();

    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(window.browser->USE(server, {}, kColumns));
    window.browser->widget()->grab();
    const double attach = ms(t);

    t.restart();
    window.browser->goBottom();
    window.browser->widget()->grab();
    window.browser->goTop();
    window.browser->widget()->grab();
    const double endAndBack = ms(t);

    const char *const keys[] = {"S", "SC", "SCH", "SCHM", "SCHMI", "W", "WE", "WEB", "M", "MU"};
    t.restart();
    for (const char *k : keys) {
        server->SUSPENDNOTIFICATION();
        const bool found = server->SEEK(rt::Value(k), rt::Value(true));
        server->RESETNOTIFICATION();
        if (found) {
            // This server takes the two bounds in separate calls, 0 and 1; the same key goes into
            // both.
            server->ORDERSCOPE(0, rt::Value(k));
            server->ORDERSCOPE(1, rt::Value(k));
            server->NOTIFY(dbf::notify::kRecordChange);
        }
        window.browser->REFRESH();
        window.browser->widget()->repaint();
    }
    const double search = ms(t) / std::size(keys);
    EXPECT_GT(window.browser->visibleRowCount(), 0);

    // Both bounds are cleared before the thumb test, otherwise half way would mean the middle of
    // the last scope instead of the middle of the table.
    server->ORDERSCOPE(0);
    server->ORDERSCOPE(1);
    EXPECT_TRUE(server->GOTOP());
    window.browser->REFRESH();
    t.restart();
    window.browser->scrollToFraction(0.5);
    const double thumb = ms(t);
    // One percent of the records is allowed either way: a position between 49,000 and 51,000
    // passes.
    EXPECT_NEAR(double(server->ORDERKEYNO()), kRecords / 2.0, kRecords / 100.0);

    std::printf("[ grid speed, CDX order ] attach + first paint %.2f ms; end and back %.2f ms; "
                "search step %.3f ms; thumb to the middle %.1f ms\n",
                attach, endAndBack, search, thumb);
}

// What the grid keeps is the window of visible rows: the same for 100 and 100,000 records.
TEST_F(GridSpeed, HoldsOnlyTheVisibleRows)
{
    const std::string small = s_dir->path().toStdString() + "/Klein.dbf";
    ASSERT_TRUE(datagen::generateMemberTable(small, 100).isOk());
    auto big = openSorted();
    auto few = std::make_shared<SortedServer>(small);
    few->SETORDER({"NAME", "VORNAME"});
    EXPECT_TRUE(few->GOTOP());
    GridWindow a, b;
    ASSERT_TRUE(a.browser->USE(big, {}, kColumns));
    ASSERT_TRUE(b.browser->USE(few, {}, kColumns));
    a.browser->goBottom();
    b.browser->goBottom();
    // Equal capacities show that it follows from the window and not from the table. The visible
    // counts can only agree because 100 records are still enough to fill the window.
    EXPECT_EQ(a.browser->rows().capacity(), b.browser->rows().capacity());
    EXPECT_EQ(a.browser->visibleRowCount(), b.browser->visibleRowCount());
    EXPECT_EQ(a.browser->rows().capacity(), a.browser->capacity());
}

} // namespace
