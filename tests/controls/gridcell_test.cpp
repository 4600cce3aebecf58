// A date edit as the cell edit of a grid: the calendar's date goes into the cell and the
// cell edit closes.
#include "support/gridtesthelpers.h"

#include "controls/calendar/dlgpecalendar.h"
#include "controls/edits/datesle.h"
#include "support/scriptedreplies.h"

namespace {

using namespace gridtest;

// The chosen date travels from the calendar to the cell edit, from there through the grid into the
// table, and is read back from the server.
TEST(DateEditInAGrid, TheChosenDateGoesIntoTheCell)
{
    // Today differs from the cell's date, so a calendar that ignored the cell would be noticed.
    rt::Date::setToday(rt::Date::fromYmd(2016, 3, 15));
    // Declared first and so destroyed last, after the grid and the server that use the table in
    // it.
    QTemporaryDir dir;
    const std::string path = makeTable(dir.path(), "Orte.dbf", {{"ORT", 'C', 30, 0}, {"SEIT", 'D', 8, 0}},
                                       {{std::string("Bonn"), rt::Date::fromYmd(2001, 2, 3)}});
    auto server = std::make_shared<DBSERVER>(QString::fromStdString(path));
    ASSERT_TRUE(server->USED());
    GridWindow window;
    BBROWSER &grid = *window.browser;
    ASSERT_TRUE(grid.USE(server, {}, {"ORT", "SEIT"}));
    EXPECT_TRUE(server->GOTOP());
    BDATACOLUMN *since = grid.GETCOLUMN("SEIT");
    since->EDITABLE(true);
    // The grid calls this when editing starts and receives the new edit as its owner.
    since->setEditorFactory([](BBROWSER &g, QRect) -> std::unique_ptr<CONTROL> {
        auto e = std::make_unique<DATESLE>(g.OWNER(), -1);
        e->VALUE(rt::Value(rt::Date::fromYmd(2001, 2, 3)));
        return e;
    });
    // Columns count from 1, so 2 is SEIT.
    grid.CURRENTCOLUMN(2);
    ASSERT_TRUE(grid.EDIT());
    auto *edit = dynamic_cast<DATESLE *>(grid.EDITCONTROL());
    ASSERT_NE(edit, nullptr);
    testsupport::ScriptedReplies replies;
    replies.dialog("DLGPECALENDAR", [](DIALOGWINDOW &d) {
        auto &cal = *static_cast<DLGPECALENDAR &>(d).calendar();
        EXPECT_EQ(cal.CURRENTDATE(), rt::Date::fromYmd(2001, 2, 3));
        cal.KEYPRESS(39);
        cal.KEYPRESS(13);
    });
    // Right and Enter turn 03.02.2001 into 04.02.2001. The grid has no cell edit afterwards, so
    // edit is not used again.
    edit->SHOWCALENDAR();
    EXPECT_EQ(grid.EDITCONTROL(), nullptr); // the cell edit closed
    EXPECT_EQ(server->FIELDGET(rt::Value("SEIT")).toDate(), rt::Date::fromYmd(2001, 2, 4));
    processEvents();
    rt::Date::setToday({});
}

} // namespace
