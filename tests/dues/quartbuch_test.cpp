// The two quarter-booking dialogs, opened from the menu over a temporary data directory:
// preset and lists, the booking, the rerun question, a wrong quarter text, the new-member
// run that closes itself, and leaving with "Zurück".
#include "dues/quartbuch.h"

#include "data/referencetables.h"
#include "data/worktablelock.h"
#include "dues/duestest.h"

using duestest::date;
using duestest::Row;
using duestest::text;
using testsupport::findControl;
using testsupport::pressButton;
using testsupport::ScriptedReplies;

namespace {

// The fixture seeds the same small club data for each test: two clubs, two cashiers and three
// members. The helpers open a dialog through its menu event, fill it in and press the booking
// button, and the tests then read the tables back.
class QuartBuchTest : public duestest::DuesTest
{
protected:
    // The base fixture runs first because the records below are written into the tables it
    // prepares.
    void SetUp() override
    {
        DuesTest::SetUp();
        // The fixed date decides both the preset quarter (May gives 2.2016) and the booking date
        // in the rows, so the expected values do not depend on the day the tests run.
        rt::Date::setToday(rt::Date::fromYmd(2016, 5, 20));
        // Clubs and cashiers are added against alphabetical order, so the list checks can tell
        // sorted entries from entries in record order.
        addRecord<VEREINE>({{"NAME", text("Süd")}});
        addRecord<VEREINE>({{"NAME", text("Nord")}});
        addRecord<KASSIERER>({{"KASSIERER", text("K1")}});
        addRecord<KASSIERER>({{"KASSIERER", text("BLA")}});
        // For 2.2016 Adler owes three months at 5.00, which is 15.00. Bauer joined on 10 May and
        // owes May and June at 4.00, which is 8.00. Only Bauer carries the mark "SOLL".
        m_a = member("Adler", "Axel", "Nord", "K1", "M", "4", "5.00", date(2010, 1, 1), 1);
        m_b = member("Bauer", "Berta", "Nord", "K1", "M", "4", "4.00", date(2016, 5, 10), 2, "", "SOLL");
        // Claus differs from Adler in his club, so a run for "Nord" that counted three members
        // would show that the club filter failed.
        member("Claus", "Carl", "Süd", "K1", "M", "4", "5.00", date(2010, 1, 1), 3);
    }
    // A function that returns a value cannot use a fatal assertion, so a failed open is only
    // recorded here. Callers must check the pointer with ASSERT_NE before using it.
    template <class W> W *openDialog(const char *event)
    {
        W *w = open<W>(event);
        EXPECT_NE(w, nullptr) << event;
        return w;
    }
    // Items are numbered from 1. An entry that is not in the list leaves the selection as it was
    // and reports nothing, so the spelling must match exactly, umlauts included.
    static void choose(WINDOW &w, const char *combo, const char *entry)
    {
        auto *c = findControl<COMBOBOX>(w, QString::fromLatin1(combo));
        for (int i = 1; i <= c->ITEMCOUNT(); ++i)
            if (c->GETITEM(i) == QString::fromUtf8(entry))
                c->CURRENTITEMNO(i);
    }
    // All three inputs must be set before the button is pressed. The press can open message boxes,
    // so the caller needs its ScriptedReplies in place before calling this.
    static void book(WINDOW &w, const char *quarter, const char *club, const char *cashier)
    {
        apptest::setText(w, "BUCHQUARTAL", QString::fromLatin1(quarter));
        choose(w, "MVEREIN", club);
        choose(w, "SKASSIERER", cashier);
        pressButton(w, QStringLiteral("PSHRECHNEN"));
    }
    // Record numbers of Adler and Bauer, kept so that tests can read their stored marks after a
    // run.
    int m_a = 0;
    int m_b = 0;
};

TEST_F(QuartBuchTest, QuarterBookingFromTheMenuAsksBeforeARerun)
{
    auto *w = openDialog<QUARTBUCH>("PSHQUARTBUCH");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Beiträge für ein Quartal buchen"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("BUCHQUARTAL"))->TEXTVALUE(), QStringLiteral("2.2016"));
    EXPECT_EQ(apptest::comboItems(findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN"))),
              (QStringList{QStringLiteral("Nord"), QStringLiteral("Süd")}));
    EXPECT_EQ(apptest::comboItems(findControl<COMBOBOX>(*w, QStringLiteral("SKASSIERER"))),
              (QStringList{QStringLiteral("BLA"), QStringLiteral("K1")}));

    {
        ScriptedReplies replies;
        // The two are Adler and Bauer; Claus belongs to "Süd".
        replies.box(QStringLiteral("Für 2.2016 wurden 2 Beiträge gebucht."), BOXREPLYOK);
        book(*w, "2.2016", "Nord", "K1");
    }
    EXPECT_FALSE(w->isClosed());
    std::vector<Row> rows = duestest::rowsOf<BEITRAG>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("NAME"), QStringLiteral("Adler"));
    EXPECT_EQ(rows[0].at("BEITOFFEN"), QStringLiteral("15.00"));
    EXPECT_EQ(rows[1].at("BEITOFFEN"), QStringLiteral("8.00")); // a new member, pro rata
    // The mark moved from "SOLL" to "CASH". RTRIM removes the padding of the fixed-width field
    // before comparing.
    EXPECT_EQ(rt::RTRIM(stored(m_b, "BEZAHLT").toString()), QStringLiteral("CASH"));
    // The booking button waits for a club to be chosen again.
    EXPECT_FALSE(findControl<CONTROL>(*w, QStringLiteral("PSHRECHNEN"))->ISENABLED());
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("PSHCANCEL"))->ISENABLED());
    // The selection event is built and delivered by hand, since it is what enables the booking
    // button again.
    CONTROLEVENT select(rt::Symbol("LISTBOXSELECT"), findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN")));
    w->LISTBOXSELECT(select);
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("PSHRECHNEN"))->ISENABLED());

    {
        ScriptedReplies replies;
        // The count comes from the rows of the first run. Answering No closes the dialog and
        // leaves the ledger at two rows.
        replies.box(QStringLiteral("Für 2.2016 sind schon 2 Beiträge gebucht, weitere buchen?"), BOXREPLYNO);
        book(*w, "2.2016", "Nord", "K1");
    }
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(duestest::rowsOf<BEITRAG>().size(), 2u);

    // The No answer closed the previous dialog, so the Yes branch needs a new one.
    w = openDialog<QUARTBUCH>("PSHQUARTBUCH");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        // The replies are listed in the order the boxes appear: first the question, then the
        // result. Both members are booked again although Bauer is already marked "CASH", so this
        // kind of run does not skip marked members, and the ledger grows from 2 to 4 rows.
        replies.box(QStringLiteral("Für 2.2016 sind schon 2 Beiträge gebucht, weitere buchen?"), BOXREPLYYES);
        replies.box(QStringLiteral("Für 2.2016 wurden 2 Beiträge gebucht."), BOXREPLYOK);
        book(*w, "2.2016", "Nord", "K1");
    }
    EXPECT_EQ(duestest::rowsOf<BEITRAG>().size(), 4u);
    // Another cashier of the same quarter is no rerun.
    CONTROLEVENT again(rt::Symbol("LISTBOXSELECT"), findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN")));
    w->LISTBOXSELECT(again);
    {
        ScriptedReplies replies;
        // BLA has no rows for this quarter, so no rerun question comes first. No member of "Nord"
        // has this cashier either, hence the message that nothing was booked.
        replies.box(QStringLiteral("Es wurde nichts gebucht: kein Mitglied des Vereins „Nord“ mit dem Kassierer BLA "
                                   "hat für 2.2016 einen Beitrag zu zahlen."),
                    BOXREPLYOK);
        book(*w, "2.2016", "Nord", "BLA");
    }
    EXPECT_EQ(duestest::rowsOf<BEITRAG>().size(), 4u);
}

TEST_F(QuartBuchTest, WrongQuarterTextIsRefusedBeforeAnythingIsWritten)
{
    auto *w = openDialog<QUARTBUCH>("PSHQUARTBUCH");
    ASSERT_NE(w, nullptr);
    // One case each for a quarter above 4, a two-digit year and text without a point. All three go
    // through the same dialog, because a refusal leaves it open.
    for (const char *bad : {"5.2016", "2.16", "x"}) {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Bitte geben Sie das Quartal in der Form q.jjjj ein (q von 1 bis 4)."), BOXREPLYOK);
        book(*w, bad, "Nord", "K1");
    }
    EXPECT_TRUE(duestest::rowsOf<BEITRAG>().empty());
    EXPECT_EQ(rt::RTRIM(stored(m_b, "BEZAHLT").toString()), QStringLiteral("SOLL"));
    // Unlike a completed booking, a refusal leaves the button enabled, so the text can be
    // corrected and sent again.
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("PSHRECHNEN"))->ISENABLED());
}

TEST_F(QuartBuchTest, NewMemberBookingBooksTheSollMembersAsPaidAndCloses)
{
    auto *w = openDialog<QUARTNEUMITGLIED>("PSHQUARTNEUMITGLIED");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        // Only Bauer is marked "SOLL" in this club and for this cashier. Adler's mark is blank, so
        // he is passed over and stays unmarked.
        replies.box(QStringLiteral("Für 2.2016 wurde 1 Beitrag gebucht."), BOXREPLYOK);
        book(*w, "2.2016", "Nord", "K1");
    }
    EXPECT_TRUE(w->isClosed());
    const std::vector<Row> rows = duestest::rowsOf<BEITRAG>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("NAME"), QStringLiteral("Bauer"));
    // The new-member run enters the 8.00 as paid instead of open, and leaves the club field blank.
    EXPECT_EQ(rows[0].at("BEITOFFEN"), QStringLiteral("0.00"));
    EXPECT_EQ(rows[0].at("BEITBEZ"), QStringLiteral("8.00"));
    EXPECT_EQ(rows[0].at("BEITJAHR"), QStringLiteral("Beitr. Mai-Juni 16"));
    EXPECT_EQ(rows[0].at("VEREIN"), QString());
    EXPECT_EQ(rt::RTRIM(stored(m_b, "BEZAHLT").toString()), QStringLiteral("CASH"));
    EXPECT_EQ(rt::RTRIM(stored(m_a, "BEZAHLT").toString()), QString());
}

// Both dialogs driven as the office uses them, and the ledger file read back by python3-dbfread.
TEST_F(QuartBuchTest, RowsOfBothBookingsReadByAnIndependentReader)
{
    if (!duestest::havePythonDbfread())
        GTEST_SKIP() << "python3-dbfread not installed; skipped";
    auto *w = openDialog<QUARTBUCH>("PSHQUARTBUCH");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für 2.2016 wurden 2 Beiträge gebucht."), BOXREPLYOK);
        book(*w, "2.2016", "Nord", "K1");
    }
    // A successful quarter booking leaves its dialog open, so it is closed here before the second
    // one is opened.
    pressButton(*w, QStringLiteral("PSHCANCEL"));
    // Dahl pays by the year with quarter 2 as his due quarter, so the full 40.00 is booked, not a
    // share. His cashier BLA keeps him apart from the K1 members booked above.
    member("Dahl", "Dirk", "Nord", "BLA", "J", "1", "40.00", date(2016, 4, 4), 4, "2", "SOLL");
    auto *n = openDialog<QUARTNEUMITGLIED>("PSHQUARTNEUMITGLIED");
    ASSERT_NE(n, nullptr);
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für 2.2016 wurde 1 Beitrag gebucht."), BOXREPLYOK);
        book(*n, "2.2016", "Nord", "BLA");
    }
    EXPECT_TRUE(n->isClosed());

    const QStringList lines = duestest::readWithDbfread(dataPath(QStringLiteral("Beitrag.dbf")));
    ASSERT_EQ(lines.size(), 3);
    // Rows stand in the order they were written: two from the quarter run, then Dahl. BEITRAG and
    // SATZNUM read as blank because no booking fills them, whereas amounts that were written as
    // zero read as 0.0.
    const char *const expected[] = {
        "NAME=Adler|VORNAME=Axel|LFD_NR_PER=1|BEITRAG=|KONTONR=12345|KASSIERER=K1|BEITOFFEN=15.0|BEITBEZ=0.0|"
        "BEZDAT=2016-05-20|BEITJAHR=Beitr. April-Juni 16|VEREIN=Nord|SATZNUM=|KOMPA=|KLIENT2=Beitrag 2.2016|"
        "BEITEURO=5.0|ZAHLWEISE=4|INHABER=J|KASSE=Sparkasse|BLZ=37050198|STRASSE=|PLZ=|ORT=",
        "NAME=Bauer|VORNAME=Berta|LFD_NR_PER=2|BEITRAG=|KONTONR=12345|KASSIERER=K1|BEITOFFEN=8.0|BEITBEZ=0.0|"
        "BEZDAT=2016-05-20|BEITJAHR=Beitr. Mai-Juni 16|VEREIN=Nord|SATZNUM=|KOMPA=|KLIENT2=Beitrag 2.2016|"
        "BEITEURO=4.0|ZAHLWEISE=4|INHABER=J|KASSE=Sparkasse|BLZ=37050198|STRASSE=|PLZ=|ORT=",
        "NAME=Dahl|VORNAME=Dirk|LFD_NR_PER=4|BEITRAG=|KONTONR=12345|KASSIERER=BLA|BEITOFFEN=0.0|BEITBEZ=40.0|"
        "BEZDAT=2016-05-20|BEITJAHR=Beitr. April-Dezember 16|VEREIN=|SATZNUM=|KOMPA=|KLIENT2=Beitrag 2.2016|"
        "BEITEURO=40.0|ZAHLWEISE=1|INHABER=J|KASSE=Sparkasse|BLZ=37050198|STRASSE=|PLZ=|ORT=",
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].toStdString(), expected[i]);
    EXPECT_EQ(rt::RTRIM(stored(m_b, "BEZAHLT").toString()), QStringLiteral("CASH"));
}

// A second workstation booking at the same moment waits its turn; nothing is booked twice.
TEST_F(QuartBuchTest, OneBookingRunAtATime)
{
    auto *w = openDialog<QUARTBUCH>("PSHQUARTBUCH");
    ASSERT_NE(w, nullptr);
    // Holding the lock on the ledger file from the test plays the part of the second workstation.
    // The path must name the same file the dialog books into.
    auto held = data::WorkTableLock::acquire(dataPath(QStringLiteral("Beitrag.dbf")).toStdString());
    ASSERT_TRUE(held.isOk());
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("werden gerade in einem anderen Fenster"), BOXREPLYOK);
        book(*w, "2.2016", "Nord", "K1");
    }
    EXPECT_TRUE(duestest::rowsOf<BEITRAG>().empty());
    // The refused attempt wrote nothing and left the button enabled, so the same dialog can try
    // again once the lock is released.
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("PSHRECHNEN"))->ISENABLED());
    held->release();
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für 2.2016 wurden 2 Beiträge gebucht."), BOXREPLYOK);
        book(*w, "2.2016", "Nord", "K1");
    }
    // Two rows, not four, show that only the second attempt was booked.
    EXPECT_EQ(duestest::rowsOf<BEITRAG>().size(), 2u);
}

TEST_F(QuartBuchTest, ZurueckEmptiesAFreeMemberWorkTable)
{
    // A leftover record gives the cancel button something to clear; with an empty table the final
    // count would prove nothing.
    addRecord<MITHILF>({{"NAME", text("Rest")}});
    auto *w = openDialog<QUARTBUCH>("PSHQUARTBUCH");
    ASSERT_NE(w, nullptr);
    pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(liveCount<MITHILF>(), 0);
}

} // namespace
