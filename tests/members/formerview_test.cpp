// The former-member view on a real AUST table under the real main window: the form filled
// once from the record, the dues groups, the lock held while the view is open.
#include "members/dtaaustrittedit.h"

#include "memberstest.h"
#include "platform/gui/windowclasses.h"
#include "support/guifind.h"

#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using memberstest::MembersTest;
using memberstest::pressed;
using memberstest::text;
using testsupport::findControl;
using testsupport::ScriptedReplies;

namespace {

// Each test hands the view a server that the test keeps, as the browser would, and then probes the
// record locks from outside to see what the view holds and what it gives back.
class FormerViewTest : public MembersTest
{
protected:
    // The three codes drive the dues groups: beitfris is "M" for monthly or "J" for yearly,
    // zahlweise picks the payment button of the monthly group, and beitquar the quarter of the
    // yearly one. An empty text leaves a code unset.
    int addFormer(const char *beitfris, const char *zahlweise, const char *beitquar, const char *mitnummer = "  77")
    {
        // The blanks around the names and the number are deliberate: the caption must come out as
        // "Karl Brand" and "77", so the view has to trim them.
        return addRecord<AUST>({{"LFD_NR_PER", rt::Value(9)},
                                {"MITNUMMER", text(mitnummer)},
                                {"VORNAME", text("Karl ")},
                                {"NAME", text(" Brand")},
                                {"ORT", text("Quendelbach")},
                                {"SEX", text("M")},
                                {"GEBDAT", rt::Value(rt::Date::fromYmd(1940, 1, 2))},
                                {"BEITEURO", rt::Value(*rt::Decimal::parse("8"))},
                                {"KASSIERER", text("BLA")},
                                {"BEITFRIS", text(beitfris)},
                                {"ZAHLWEISE", text(zahlweise)},
                                {"BEITQUAR", text(beitquar)},
                                {"AUSGRUND", text("Verzogen")}});
    }

    // Opens the view as the former-members browser does, on its own AUST server standing on
    // the record; null when the view closed while setting up.
    DTAAUSTRITTEDIT *openView(const std::shared_ptr<AUST> &server, int recno)
    {
        // The server is positioned before the message is sent. This expects GOTO to return true
        // even for a number beyond the last record, as in the test that asks for record 5.
        EXPECT_TRUE(server->GOTO(recno));
        return openDialogOfClass<DTAAUSTRITTEDIT>("DTAAUSTRITTEDIT", "SETUPEDIT",
                                                  {rt::Value(recno), rt::Value(rt::ObjectRef(server))});
    }
    // This function hides the base class template of the same name, so the call must be qualified;
    // an unqualified one would find only this function.
    bool lockable(int recno) { return MembersTest::lockable<AUST>(recno); }
    static CONTROL *ctl(const WINDOW &w, const char *name)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(name));
    }
};

TEST_F(FormerViewTest, ShowsTheRecordUnderItsLockAndWritesNothing)
{
    // This becomes record 1 and is never opened; it serves below to show that the lock covers just
    // the record on view.
    addFormer("J", "", "1");
    const int recno = addFormer("M", "2", "");
    auto server = std::make_shared<AUST>();
    DTAAUSTRITTEDIT *v = openView(server, recno);
    ASSERT_NE(v, nullptr);

    EXPECT_EQ(v->CAPTION(), QStringLiteral("Daten von Karl Brand bearbeiten. Austnummer: 77"));
    EXPECT_EQ(ctl(*v, "MNAME")->TEXTVALUE().trimmed(), QStringLiteral("Brand"));
    EXPECT_EQ(ctl(*v, "MORT")->TEXTVALUE(), QStringLiteral("Quendelbach"));
    EXPECT_EQ(ctl(*v, "MKASSIERER")->TEXTVALUE(), QStringLiteral("BLA"));
    // Monthly amount paid half-yearly.
    EXPECT_TRUE(pressed(*v, "MONAT"));
    // The monthly group is in use: "M" presses MONAT, and "2" presses the half-yearly button.
    EXPECT_TRUE(ctl(*v, "MZAHLWEISE")->ISVISIBLE());
    EXPECT_TRUE(pressed(*v, "HALBOPTIONSFELD"));
    EXPECT_FALSE(ctl(*v, "MBEITQUAR")->ISVISIBLE());
    // The quarter buttons are controls of their own, so hiding their group does not prove them
    // disabled.
    for (const char *q : {"QUARTAL1", "QUARTAL2", "QUARTAL3", "QUARTAL4"})
        EXPECT_FALSE(ctl(*v, q)->ISENABLED()) << q;
    // What the former-members table does not hold, and what the view leaves out.
    for (const char *b : {"MANNBUTTON", "FRAUBUTTON", "NEUTRALBUTTON"})
        EXPECT_FALSE(pressed(*v, b)) << b;
    for (const char *c : {"MNAMEGAT", "MVORNAMGAT", "MANREDGAT", "MBEMERKUNG", "MIBAN", "MBIC", "MMANDATSID",
                          "ALTERTEXT", "ALTERTEXT1"})
        EXPECT_EQ(ctl(*v, c)->TEXTVALUE().trimmed(), QString()) << c;
    for (const char *c : {"PSHSAVE", "PSHUMSETZ", "PSHUMSETZ1"})
        EXPECT_FALSE(ctl(*v, c)->ISVISIBLE()) << c;
    EXPECT_TRUE(ctl(*v, "PSHCANCEL")->ISVISIBLE());
    ASSERT_NE(v->subWindow(), nullptr);
    // The frame offers no close button, which is why PSHCANCEL has to be visible.
    EXPECT_FALSE(v->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);

    EXPECT_FALSE(lockable(recno));
    // Another record can still be locked, so the view holds a record lock and not one on the whole
    // file.
    EXPECT_TRUE(lockable(1));

    // Typing and switching the groups change only what is shown.
    ctl(*v, "MNAME")->TEXTVALUE(QStringLiteral("Anders"));
    // CLICK acts as the user would, so the groups must swap at once: the yearly one is shown and
    // enabled, the monthly one hidden and disabled.
    findControl<RADIOBUTTON>(*v, QStringLiteral("JAHR"))->CLICK();
    EXPECT_FALSE(ctl(*v, "MZAHLWEISE")->ISVISIBLE());
    EXPECT_TRUE(ctl(*v, "MBEITQUAR")->ISVISIBLE());
    EXPECT_TRUE(ctl(*v, "QUARTAL2")->ISENABLED());
    EXPECT_FALSE(ctl(*v, "HALBOPTIONSFELD")->ISENABLED());
    testsupport::pressButton(*v, QStringLiteral("PSHCANCEL"));
    // The lock is probed only after the pending events have run, so that the closing is complete.
    memberstest::processEvents();

    EXPECT_TRUE(lockable(recno));
    // The browser's server stays open on its record; the file holds the stored values.
    ASSERT_TRUE(server->USED());
    // Closing the view must neither close nor move the server, because the browser goes on using
    // it for its list.
    EXPECT_EQ(server->RECNO(), recno);
    // A new server reads the stored record, so a change left in the first server's buffer could
    // not pass for a stored one, or hide one.
    AUST fresh;
    ASSERT_TRUE(fresh.GOTO(recno));
    EXPECT_EQ(fresh.FIELDGET(rt::Value(rt::Symbol("NAME"))).toString().trimmed(), QStringLiteral("Brand"));
    EXPECT_EQ(fresh.FIELDGET(rt::Value(rt::Symbol("BEITFRIS"))).toString(), QStringLiteral("M"));
}

TEST_F(FormerViewTest, DuesGroupsFollowThePaymentKind)
{
    struct Case
    {
        const char *beitfris;
        const char *zahlweise;
        const char *beitquar;
        bool monthlyShown;
        bool yearlyShown;
        // The payment buttons pressed: each group shows its stored code, shown or not.
        std::vector<const char *> pressedButtons;
    };
    // Lower case "j" and "m" count like the capitals. "3" matches no payment button, so none is
    // pressed. With an empty beitfris both groups are shown and enabled. In the first case "J"
    // hides the monthly group, yet its stored "1" still presses JAHROPTIONSFELD.
    const Case cases[] = {
        {"J", "1", "3", false, true, {"JAHROPTIONSFELD", "QUARTAL3"}},    {"j", "", "4", false, true, {"QUARTAL4"}},
        {"m", "4", "2", true, false, {"VIERTELOPTIONSFELD", "QUARTAL2"}}, {"M", "3", "", true, false, {}},
        {"", "1", "1", true, true, {"JAHROPTIONSFELD", "QUARTAL1"}},
    };
    auto server = std::make_shared<AUST>();
    for (const Case &c : cases) {
        // Each case appends a record of its own, while the one server is moved along from record
        // to record.
        const int recno = addFormer(c.beitfris, c.zahlweise, c.beitquar);
        DTAAUSTRITTEDIT *v = openView(server, recno);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(ctl(*v, "MZAHLWEISE")->ISVISIBLE(), c.monthlyShown) << c.beitfris;
        EXPECT_EQ(ctl(*v, "MBEITQUAR")->ISVISIBLE(), c.yearlyShown) << c.beitfris;
        EXPECT_EQ(ctl(*v, "JAHROPTIONSFELD")->ISENABLED(), c.monthlyShown) << c.beitfris;
        EXPECT_EQ(ctl(*v, "QUARTAL1")->ISENABLED(), c.yearlyShown) << c.beitfris;
        // All seven buttons are checked, not just the expected ones, so a button pressed by
        // mistake or left from another group is noticed.
        for (const char *b : {"JAHROPTIONSFELD", "HALBOPTIONSFELD", "VIERTELOPTIONSFELD", "QUARTAL1", "QUARTAL2",
                              "QUARTAL3", "QUARTAL4"})
            EXPECT_EQ(pressed(*v, b), std::find_if(c.pressedButtons.begin(), c.pressedButtons.end(),
                                                   [b](const char *p) {
                                                       // Compared as text, because equal literals need not
                                                       // share one address.
                                                       return QLatin1String(p) == QLatin1String(b);
                                                   }) != c.pressedButtons.end())
                << c.beitfris << " " << b;
        // Without a payment kind, neither of the two choices may be preset.
        if (!*c.beitfris) {
            EXPECT_FALSE(pressed(*v, "MONAT"));
            EXPECT_FALSE(pressed(*v, "JAHR"));
        }
        v->PSHCANCEL();
        // Lets the closing finish before the next case opens a view on the same server.
        memberstest::processEvents();
    }
}

TEST_F(FormerViewTest, ALockedRecordIsReportedAndTheViewNeverOpens)
{
    // The two records keep the locks apart: the server itself locks this one, and the other
    // workstation locks the one to be viewed.
    const int held = addFormer("J", "", "2");
    const int recno = addFormer("M", "1", "", "");
    auto server = std::make_shared<AUST>();
    {
        AUST other; // another workstation deleting this former member
        ASSERT_TRUE(other.GOTO(recno));
        ASSERT_TRUE(other.RLOCK());
        // The browser's server holds a lock of its own, which the refused view leaves alone.
        ASSERT_TRUE(server->RLOCK(rt::Value(held)));
        ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        EXPECT_EQ(openView(server, recno), nullptr);
        EXPECT_EQ(r.boxesShown().back().caption, QStringLiteral("Achtung"));
        EXPECT_EQ(r.boxesShown().back().style, BOXOK);
        // Still locked, so the refused view did not simply release every lock of the server it was
        // given.
        EXPECT_FALSE(lockable(held));
        // Clears the server's own lock, so that from here on the view's lock is the only one under
        // test.
        EXPECT_TRUE(server->UNLOCK());
    }
    // While one view is open a second one on another server is refused.
    DTAAUSTRITTEDIT *v = openView(server, recno);
    ASSERT_NE(v, nullptr);
    // With an empty member number the caption ends after the colon and its blank.
    EXPECT_EQ(v->CAPTION(), QStringLiteral("Daten von Karl Brand bearbeiten. Austnummer: "));
    {
        // The second view needs its own server, since the lock must keep out a different server,
        // not the one that holds it.
        auto second = std::make_shared<AUST>();
        ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        EXPECT_EQ(openView(second, recno), nullptr);
    }
    memberstest::processEvents();
    // The refused second view must not have taken the first one's lock away.
    EXPECT_FALSE(lockable(recno));
    // However the view closes, the lock goes with it.
    v->ENDWINDOW();
    memberstest::processEvents();
    EXPECT_TRUE(lockable(recno));
}

TEST_F(FormerViewTest, NoRecordToShowIsReported)
{
    // The table holds one record, so number 5 does not exist.
    addFormer("M", "1", "");
    auto server = std::make_shared<AUST>();
    ScriptedReplies r;
    r.box(QStringLiteral("Mitglied nicht gefunden!"), BOXREPLYOK);
    EXPECT_EQ(openView(server, 5), nullptr);
}

TEST_F(FormerViewTest, TheViewShowsTheRecordAsItIsWhenLocked)
{
    const int recno = addFormer("M", "1", "");
    auto server = std::make_shared<AUST>();
    // Reads the record with the old name "Brand", which the view must not show later.
    EXPECT_TRUE(server->GOTO(recno));
    // Another workstation changes the record after the browser read it ...
    {
        AUST other;
        ASSERT_TRUE(other.GOTO(recno));
        ASSERT_FALSE(other.FIELDPUT(rt::Value(rt::Symbol("NAME")), text("Brandt")).isNil());
        ASSERT_TRUE(other.COMMIT());
    }
    // The window is made here by hand because openView would call GOTO again first. The server
    // must come to the view as it stood before the change, so that the new name can only come from
    // the view's own reading.
    WINDOW *w = gui::makeWindowOfClass(rt::Symbol("DTAAUSTRITTEDIT"), m_shell);
    ASSERT_NE(w, nullptr);
    w->sendIfAnswered(rt::Symbol("SETUPEDIT"), {rt::Value(recno), rt::Value(rt::ObjectRef(server))});
    auto *v = dynamic_cast<DTAAUSTRITTEDIT *>(w);
    ASSERT_TRUE(v && !v->isClosed());
    // "Brandt" is the value the other workstation stored; "Brand" would mean the view filled the
    // form from what the server had read earlier.
    EXPECT_EQ(ctl(*v, "MNAME")->TEXTVALUE(), QStringLiteral("Brandt"));
    v->PSHCANCEL();
    memberstest::processEvents();

    // ... or deletes it: there is nobody to show, and no lock is left behind.
    EXPECT_TRUE(server->GOTO(recno));
    {
        AUST other;
        ASSERT_TRUE(other.GOTO(recno));
        ASSERT_TRUE(other.DELETE());
        ASSERT_TRUE(other.COMMIT());
    }
    // Again without openView, so the server still stands on a record it read before the deletion.
    w = gui::makeWindowOfClass(rt::Symbol("DTAAUSTRITTEDIT"), m_shell);
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies r;
        r.box(QStringLiteral("Mitglied nicht gefunden!"), BOXREPLYOK);
        w->sendIfAnswered(rt::Symbol("SETUPEDIT"), {rt::Value(recno), rt::Value(rt::ObjectRef(server))});
    }
    memberstest::processEvents();
    // isLiveWindow is asked first, so isClosed is not called on a window that the events have
    // already destroyed.
    EXPECT_FALSE(gui::isLiveWindow(w) && !w->isClosed());
    // Asks the server for its own list of locks, which would show a lock on any record, not just
    // on this one.
    EXPECT_TRUE(server->DBRLOCKLIST().empty());
}

} // namespace
