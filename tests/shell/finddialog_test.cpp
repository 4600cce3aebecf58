// The find dialog over a member table in name order.
#include "shelltest.h"

#include "data/membertables.h"
#include "platform/gui/textbox.h"
#include "shell/finddialog.h"
#include "shell/sparemenus.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

using testsupport::findControl;

namespace {

// Presses the find button of a dialog that sits on a member server and checks which record the
// server stands on afterwards. The fixture stores four names and builds the index bag; a test then
// selects the order MiName and hands the dialog the server and a function that reads the text to
// compare. Dialog and test share that one server, so the dialog's moves are visible in its current
// record. Messages go to scripted replies, which are set up before the press that raises them. A
// last test needs no table and checks three menus against fixed numbers.
const rt::Value kName(rt::Symbol("NAME"));

class FindTest : public shelltest::DataDirTest
{
protected:
    void SetUp() override
    {
        shelltest::DataDirTest::SetUp();
        // Appended out of order on purpose for the tests: by name Albers comes first and Mertens
        // last, and both Meier and Meinhard begin with "mei".
        for (const char *name : {"Meier", "Meinhard", "Mertens", "Albers"}) {
            MITGLIED m;
            ASSERT_TRUE(m.APPEND());
            EXPECT_FALSE(m.FIELDPUT(kName, rt::Value(QString::fromUtf8(name))).isNil());
            ASSERT_TRUE(m.COMMIT());
            EXPECT_TRUE(m.CLOSE());
        }
        buildBag("MITGLIED");
    }
    // The dialog compares this text, so Meier is offered as MEIER while the tests type "mei".
    static QString keyOf(DBSERVER &s) { return s.FIELDGET(kName).toString().toUpper(); }
    // Trimmed because a dbf character field comes filled up with blanks.
    static QString current(DBSERVER &s) { return s.FIELDGET(kName).toString().trimmed(); }
};

TEST_F(FindTest, SeekThenFollowTheMatchesThenStay)
{
    MITGLIED members;
    ASSERT_TRUE(members.SETORDER(rt::Value(QStringLiteral("MiName"))));
    EXPECT_TRUE(members.GOTOP());
    FINDDIALOG d(nullptr, &members, &FindTest::keyOf);
    EXPECT_TRUE(d.buildProblems().isEmpty()) << d.buildProblems().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Suchen"));
    testsupport::typeText(findControl<SINGLELINEEDIT>(d, "SEARCHSLE")->widget(), QStringLiteral("mei"));
    d.FINDNEXTBUTTON();
    EXPECT_EQ(current(members), QStringLiteral("Meier"));
    // The text is unchanged, so this press steps on from Meier instead of seeking again.
    d.FINDNEXTBUTTON();
    EXPECT_EQ(current(members), QStringLiteral("Meinhard"));
    {
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Keine weiteren Datensätze vorhanden"), BOXREPLYOK)
            .box(QStringLiteral("Keine weiteren Datensätze vorhanden"), BOXREPLYOK);
        // The next name in order is Mertens, which does not begin with "mei", so the dialog has to
        // report the end and step back.
        d.FINDNEXTBUTTON();
        EXPECT_EQ(current(members), QStringLiteral("Meinhard")) << "back at the last match";
        d.FINDNEXTBUTTON();
        EXPECT_EQ(current(members), QStringLiteral("Meinhard")) << "and again";
        EXPECT_EQ(replies.boxesShown().front().caption, QStringLiteral("Suchen"));
    }
    EXPECT_EQ(members.notificationSuspension(), 0);
    // A changed text starts with a fresh seek.
    findControl<SINGLELINEEDIT>(d, "SEARCHSLE")->TEXTVALUE(QStringLiteral("alb"));
    // Albers lies before Meinhard in the order, so a walk forward could not reach it.
    EXPECT_TRUE(d.firstSearch());
    d.FINDNEXTBUTTON();
    EXPECT_EQ(current(members), QStringLiteral("Albers"));
}

// The member table whose steps forward fail, as a read error of the next record would.
class StepForwardFails final : public MITGLIED
{
public:
    // Only steps forward are refused, and they leave the record where it is; SKIP(0) and steps
    // back still go to the real table.
    bool SKIP(long long n = 1) override
    {
        if (n > 0) {
            setStatus(dbf::Status(dbf::Code::Io, "Mitglied.dbf", "read refused"));
            return false;
        }
        return MITGLIED::SKIP(n);
    }
};

TEST_F(FindTest, AFailedStepIsReportedNotTakenForTheNextMatch)
{
    StepForwardFails members;
    ASSERT_TRUE(members.SETORDER(rt::Value(QStringLiteral("MiName"))));
    FINDDIALOG d(nullptr, &members, &FindTest::keyOf);
    testsupport::typeText(findControl<SINGLELINEEDIT>(d, "SEARCHSLE")->widget(), QStringLiteral("mei"));
    d.FINDNEXTBUTTON();
    ASSERT_EQ(current(members), QStringLiteral("Meier"));
    testsupport::ScriptedReplies replies;
    // The expected text is made from an equal status, so a change of the German wording does not
    // break the test.
    replies.box(dbf::germanMessage(dbf::Status(dbf::Code::Io, "Mitglied.dbf", "read refused")), BOXREPLYOK);
    d.FINDNEXTBUTTON();
    ASSERT_EQ(replies.boxesShown().size(), 1u);
    // The caption tells the two outcomes apart: running out of matches is shown under "Suchen", a
    // read error under "Fehler".
    EXPECT_EQ(replies.boxesShown().front().caption, QStringLiteral("Fehler"));
    EXPECT_EQ(current(members), QStringLiteral("Meier"));
    EXPECT_EQ(members.notificationSuspension(), 0);
}

TEST_F(FindTest, EmptyTextNeverMatchesPastTheLastRecord)
{
    MITGLIED members;
    ASSERT_TRUE(members.SETORDER(rt::Value(QStringLiteral("MiName"))));
    FINDDIALOG d(nullptr, &members, &FindTest::keyOf, QStringLiteral("Name:"));
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "SEARCHTEXT")->CAPTION(), QStringLiteral("Name:"));
    EXPECT_EQ(findControl<SINGLELINEEDIT>(d, "SEARCHSLE")->TEXTVALUE(), QString());
    EXPECT_TRUE(members.GOBOTTOM());
    d.FINDNEXTBUTTON(); // an empty seek finds the first record
    // The empty text has not changed, so the next press steps from Mertens past the end. Every key
    // begins with an empty text, so only the end of the table can stop the search.
    EXPECT_TRUE(members.GOBOTTOM());
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Keine weiteren Datensätze vorhanden"), BOXREPLYOK);
    d.FINDNEXTBUTTON();
    EXPECT_EQ(current(members), QStringLiteral("Mertens"));
    EXPECT_FALSE(members.EOF_());
    testsupport::pressButton(d, QStringLiteral("CANCELBUTTON"));
    EXPECT_TRUE(d.hasEnded());
}

TEST(SpareMenus, ItemsAcceleratorsAndToolBars)
{
    struct Case
    {
        std::shared_ptr<MENU> menu;
        int item;
        const char *event;
        size_t accelerators;
        size_t toolBar;
    } cases[] = {
        {std::make_shared<BEITRAGMENU>(), 18026, "VIEWTOGGLE", 4, 7},
        {std::make_shared<EMPTYSHELLMENU>(), 6012, "FILEEXIT", 1, 2},
        {std::make_shared<STANDARDSHELLMENU>(), 6927, "HELPABOUT", 9, 13},
    };
    for (const Case &c : cases) {
        // Checked first, since a menu that failed to load would make the numbers below
        // meaningless.
        EXPECT_TRUE(c.menu->loadError().isEmpty()) << c.menu->loadError().toStdString();
        EXPECT_EQ(c.menu->NAMESYM(c.item), rt::Symbol(c.event)) << c.menu->className().toStdString();
        EXPECT_EQ(c.menu->accelerators().size(), c.accelerators);
        EXPECT_EQ(c.menu->toolBarEntries().size(), c.toolBar);
    }
    STANDARDSHELLMENU standard;
    EXPECT_EQ(standard.ITEMS().size(), 5u);
    EXPECT_EQ(standard.item(6902)->caption, QStringLiteral("&Beenden\tAlt+F4"));
    EXPECT_EQ(standard.HYPERLABEL(6898)->DESCRIPTION(), QStringLiteral("Kind-Fenster schließen"));
}

} // namespace
