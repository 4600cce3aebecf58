// The search for donors without payment and the clubs built from the members run on the
// one run presenter: the window takes no input while the run works, and every box after it,
// an end note or a failure, stands over a window that is free again.
#include "admin/optionsverein.h"
#include "data/donortables.h"
#include "data/referencetables.h"
#include "donors/dtazahlspender.h"
#include "support/apptest.h"
#include "support/boxwatch.h"

#include <QFile>
#include <QTimer>

#include <string>

using apptest::text;

namespace {

enum class Window { Donors, Clubs };

struct RunCase
{
    const char *name;
    Window window;
    const char *broken; // a table that no longer opens, or null
    int members;        // members of two clubs, or none
    QString boxStart;   // how the one box after the run begins; empty: the run shows no box
    int listed;         // donors the search leaves in the work table
    bool visits;        // the run steps through records, so its progress lets the test look in
};

class RunPresenterTest : public apptest::AppTest, public ::testing::WithParamInterface<RunCase>
{
protected:
    void arrange(const RunCase &c)
    {
        addRecord<SPENDER>({{"LFD_NR_PER", rt::Value(1)},
                            {"NAME", text("Monat")},
                            {"VORNAME", text("Paul")},
                            {"ZAHLWEISE", text("P")},
                            {"BEITRAG", rt::Value(*rt::Decimal::parse("12.50"))}});
        if (c.members) {
            addMember({{"NAME", text("Becker")}, {"VEREIN", text("Ortsverein Süd")}});
            addMember({{"NAME", text("Adler")}, {"VEREIN", text("Ortsverein Nord")}});
        }
        if (c.broken) {
            QFile f(dataPath(QString::fromLatin1(c.broken)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("kein dBASE");
        }
    }
    WINDOW *openWindow(Window window)
    {
        if (window == Window::Donors)
            return open<DTAZAHLSPENDER>("PSHDTAZAHLSPENDER");
        return openDialogOfClass<OPTIONSVEREIN>("OPTIONSVEREIN", "SETUP");
    }
};

TEST_P(RunPresenterTest, InputBlockedWhileRunningAndEveryBoxOverAFreeWindow)
{
    const RunCase &c = GetParam();
    arrange(c);
    WINDOW *w = openWindow(c.window);
    ASSERT_NE(w, nullptr);
    bool blocked = false;
    QTimer::singleShot(0, [&blocked, w] { blocked = gui::isLiveWindow(w) && framework::isBusy(w); });
    {
        testsupport::ScriptedReplies replies;
        if (!c.boxStart.isEmpty())
            replies.boxContaining(c.boxStart, BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        testsupport::pressButton(*w, QStringLiteral("PSHSUCHEN"));
        EXPECT_TRUE(watch.overBusyWindow.isEmpty()) << watch.overBusyWindow.join(u'|').toStdString();
        if (c.boxStart.isEmpty()) {
            EXPECT_TRUE(watch.shown.isEmpty()) << watch.shown.join(u'|').toStdString();
        } else {
            ASSERT_EQ(watch.shown.size(), 1) << watch.shown.join(u'|').toStdString();
            EXPECT_TRUE(watch.shown.front().startsWith(c.boxStart)) << watch.shown.front().toStdString();
        }
    }
    if (c.visits) {
        EXPECT_TRUE(blocked) << "the window takes no input while the run works";
    }
    ASSERT_TRUE(gui::isLiveWindow(w));
    EXPECT_FALSE(framework::isBusy(w));
    EXPECT_EQ(liveCount<SPENDERHILF>(), c.listed);
    if (c.window == Window::Clubs && !c.broken) {
        EXPECT_EQ(liveCount<VEREINE>(), c.members ? 2 : 0);
    }
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    apptest::processEvents();
}

const RunCase kCases[] = {
    {"DonorsFound", Window::Donors, nullptr, 0, {}, 1, true},
    {"DonationsUnreadable", Window::Donors, "Spenden.dbf", 0, QStringLiteral("Die Datei Spenden.dbf"), 0, false},
    {"ClubsCreated", Window::Clubs, nullptr, 2, {}, 0, true},
    {"NoNewClub", Window::Clubs, nullptr, 0, {}, 0, false},
    {"ClubsUnwritable", Window::Clubs, "Vereine.dbf", 2,
     QStringLiteral("Die Vereine wurden nicht vollständig angelegt.\nDie Datei Vereine.dbf"), 0, false},
};

INSTANTIATE_TEST_SUITE_P(Runs, RunPresenterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

} // namespace
