// The member records end to end with the real windows only: from the main menu a member is
// found, sorted, created, edited under a lock, moved to the former members and viewed there,
// and every open browser follows the saves.
#include "browserfixture.h"

#include "data/referencetables.h"
#include "members/dtaaustrittbrowser.h"
#include "members/dtaaustrittedit.h"
#include "members/dtamitgliededit.h"
#include "members/dtamitgliedneu.h"
#include "platform/runtime/strings.h"

using browsertest::BrowserTest;
using memberstest::setText;
using memberstest::text;
using testsupport::findControl;
using testsupport::pressButton;
using testsupport::ScriptedReplies;

namespace {

QString field(DBSERVER &s, const char *name)
{
    return rt::ALLTRIM(s.FIELDGET(rt::Value(rt::Symbol(name))).toString());
}

class MemberRecordsTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
        addMember({{"NAME", text("Albers")},
                   {"VORNAME", text("Anna")},
                   {"ORT", text("Bonn")},
                   {"LFD_NR_PER", rt::Value(3)},
                   {"MITNUMMER", text("          101")}});
        addMember({{"NAME", text("Albrecht")},
                   {"VORNAME", text("Bernd")},
                   {"ORT", text("Aachen")},
                   {"LFD_NR_PER", rt::Value(4)},
                   {"MITNUMMER", text("          102")}});
        addMember({{"NAME", text("Zander")},
                   {"VORNAME", text("Carl")},
                   {"ORT", text("Celle")},
                   {"LFD_NR_PER", rt::Value(5)},
                   {"MITNUMMER", text("          103")}});
        // A former member holds the highest person number so far.
        addRecord<AUST>({{"NAME", text("Ehemann")}, {"VORNAME", text("Emil")}, {"LFD_NR_PER", rt::Value(9)}});
        setCounter(QStringLiteral("          104"));
    }
    BBROWSER &grid(WINDOW &w) { return *findControl<BBROWSER>(w, QStringLiteral("MITGLIEDBBROWSER")); }
};

TEST_F(MemberRecordsTest, FoundSortedCreatedEditedMovedAndViewedFromTheMenu)
{
    auto *first = open<DTAMITGLIEDBROWSER>("PSHDTAMITGLIEDBROWSER");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(column(grid(*first), 1), (QStringList{"Albers", "Albrecht", "Zander"}));

    // Found by typing: a prefix narrows the list; a miss keeps it and says so.
    type(*first, QStringLiteral("alb"));
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    EXPECT_EQ(column(grid(*first), 1), (QStringList{"Albers", "Albrecht"}));
    type(*first, QStringLiteral("x"));
    EXPECT_EQ(status(), QStringLiteral("Mitglied nicht gefunden!"));
    EXPECT_EQ(column(grid(*first), 1), (QStringList{"Albers", "Albrecht"}));

    // A further browser: modal over the first, sorted by a caption click.
    auto *browser = open<DTAMITGLIEDBROWSER>("PSHDTAMITGLIEDBROWSER");
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser, first) << "every choice opens a further browser";
    EXPECT_FALSE(first->ISENABLED());
    clickCaption(grid(*browser), QStringLiteral("Wohnort"));
    EXPECT_EQ(column(grid(*browser), 1), (QStringList{"Albrecht", "Albers", "Zander"}));
    EXPECT_EQ(findControl<FIXEDTEXT>(*browser, QStringLiteral("TXTINFO"))->CAPTION(),
              QStringLiteral("Sortiert nach Ort!"));
    EXPECT_EQ(highlighted(grid(*browser)), (std::vector<int>{4, 5}));

    // Created: a namesake is asked about; the person number passes the former member's,
    // the counter and the place follow.
    pressButton(*browser, QStringLiteral("PSHNEU"));
    auto *neu = lastChild<DTAMITGLIEDNEU>();
    ASSERT_NE(neu, nullptr);
    setText(*neu, "MNAME", QStringLiteral("Albers"));
    setText(*neu, "MVORNAME", QStringLiteral("Anna"));
    setText(*neu, "MPLZ", QStringLiteral("53111"));
    setText(*neu, "MORT", QStringLiteral("Bonn"));
    {
        ScriptedReplies r;
        r.box(QStringLiteral("Mitglied Anna Albers schon eingegeben, trotzdem speichern?"), BOXREPLYYES);
        pressButton(*neu, QStringLiteral("PSHSAVE"));
        ASSERT_EQ(r.boxesShown().size(), 1u);
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Achtung! Doppeleintrag!"));
    }
    memberstest::processEvents();
    {
        MITGLIED m;
        ASSERT_TRUE(m.GOTO(4));
        EXPECT_EQ(field(m, "NAME"), QStringLiteral("Albers"));
        EXPECT_EQ(m.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber(), 10);
        EXPECT_EQ(field(m, "MITNUMMER"), QStringLiteral("104"));
        EXPECT_EQ(field(m, "BEZAHLT"), QStringLiteral("SOLL"));
        EXPECT_TRUE(m.CLOSE());
        EXPECT_EQ(counter(), QStringLiteral("          105"));
        ORTE places;
        EXPECT_EQ(places.RECCOUNT(), 1);
        EXPECT_TRUE(places.CLOSE());
    }
    // Both browsers re-read: this one in the town order, the first within its scope.
    EXPECT_EQ(column(grid(*browser), 1), (QStringList{"Albrecht", "Albers", "Albers", "Zander"}));
    EXPECT_EQ(column(grid(*first), 1), (QStringList{"Albers", "Albers", "Albrecht"}));

    // Edited under a lock: while another workstation holds the member, the edit is refused.
    clickCaption(grid(*browser), QStringLiteral("Nachname"));
    EXPECT_TRUE(grid(*browser).SERVER()->GOBOTTOM()); // Zander
    {
        MITGLIED elsewhere;
        ASSERT_TRUE(elsewhere.GOTO(3));
        ASSERT_TRUE(elsewhere.RLOCK());
        ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        pressButton(*browser, QStringLiteral("PSHEDIT"));
        ASSERT_EQ(r.boxesShown().size(), 1u);
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Achtung"));
        EXPECT_EQ(lastChild<DTAMITGLIEDEDIT>(), nullptr) << "the refused dialog is not registered";
        EXPECT_TRUE(elsewhere.CLOSE());
    }
    pressButton(*browser, QStringLiteral("PSHEDIT"));
    auto *edit = lastChild<DTAMITGLIEDEDIT>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(findControl<CONTROL>(*edit, QStringLiteral("MNAME"))->TEXTVALUE().trimmed(), QStringLiteral("Zander"));
    {
        // The dialog holds the member: another workstation can neither lock nor move it.
        MITGLIED elsewhere;
        ASSERT_TRUE(elsewhere.GOTO(3));
        EXPECT_FALSE(elsewhere.RLOCK());
        EXPECT_TRUE(elsewhere.CLOSE());
    }
    setText(*edit, "MSTRASSE", QStringLiteral("Neue Str. 1"));
    pressButton(*edit, QStringLiteral("PSHSAVE"));
    memberstest::processEvents();
    {
        MITGLIED m;
        ASSERT_TRUE(m.GOTO(3));
        EXPECT_EQ(field(m, "STRASSE"), QStringLiteral("Neue Str. 1"));
        EXPECT_TRUE(m.RLOCK()) << "the saved dialog let go of its lock";
        EXPECT_TRUE(m.CLOSE());
    }
    EXPECT_EQ(column(grid(*browser), 3).last(), QStringLiteral("Neue Str. 1")) << "re-read on #SAVEADRESSEN";

    // Moved to the former members, then listed and viewed there.
    EXPECT_TRUE(grid(*browser).SERVER()->GOBOTTOM());
    {
        ScriptedReplies r;
        r.box(QStringLiteral("Mitglied Carl Zander wirklich löschen?"), BOXREPLYYES);
        pressButton(*browser, QStringLiteral("PSHDELETE"));
    }
    EXPECT_EQ(column(grid(*browser), 1), (QStringList{"Albers", "Albers", "Albrecht"}));
    browser->PSHCANCEL();
    memberstest::processEvents();
    EXPECT_TRUE(first->ISENABLED()) << "closing the modal browser enables the first again";
    first->PSHCANCEL();
    memberstest::processEvents();

    auto *former = open<DTAAUSTRITTBROWSER>("PSHDTAAUSTRITTBROWSER");
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(column(grid(*former), 1), (QStringList{"Ehemann", "Zander"}));
    EXPECT_TRUE(grid(*former).SERVER()->GOBOTTOM());
    EXPECT_EQ(grid(*former).SERVER()->FIELDGET(rt::Value(rt::Symbol("AUSTR"))).toDate(),
              rt::Date::fromYmd(2026, 12, 18));
    EXPECT_EQ(field(*grid(*former).SERVER(), "STRASSE"), QStringLiteral("Neue Str. 1"));
    pressButton(*former, QStringLiteral("PSHEDIT"));
    auto *view = lastChild<DTAAUSTRITTEDIT>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(findControl<CONTROL>(*view, QStringLiteral("MNAME"))->TEXTVALUE().trimmed(), QStringLiteral("Zander"));
    EXPECT_FALSE(findControl<PUSHBUTTON>(*view, QStringLiteral("PSHSAVE"))->ISVISIBLE());
    view->PSHCANCEL();
    former->PSHCANCEL();
}

} // namespace
