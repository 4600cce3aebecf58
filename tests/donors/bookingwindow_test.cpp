// The window "Spenden buchen" on the real main window: its presets, the switch of the
// period edit, the refused period text, the question before a period is booked again and
// the pair of radios that has no run.
#include "donorstest.h"

#include "controls/edits/datesle.h"

#include "core/periodtext.h"
#include "data/referencetables.h"
#include "data/worktablelock.h"
#include "donors/dtaspendbuch.h"

using donorstest::text;
using testsupport::findControl;

// Both donors belong to cashier BLA, but Adler gives quarterly and Berg monthly. A run over all
// clubs therefore books exactly one donation, whether for a quarter or for a month, and the counts
// below build on that.
class BookingWindowTest : public donorstest::DonorsTest
{
protected:
    void SetUp() override
    {
        DonorsTest::SetUp();
        // KAS is stored before BLA, yet the window is expected to propose BLA, so the preset does
        // not simply follow the order of the records.
        addRecord<KASSIERER>({{"KASSIERER", text("KAS")}});
        addRecord<KASSIERER>({{"KASSIERER", text("BLA")}});
        addRecord<VEREINE>({{"NAME", text("Nord")}});
        addDonor({{"LFD_NR_PER", rt::Value(1)},
                  {"NAME", text("Adler")},
                  {"KASSIERER", text("BLA")},
                  {"VEREIN", text("Nord")},
                  {"ZAHLWEISE", text("Q")},
                  {"BEITRAG", donorstest::amount("25.00")}});
        addDonor({{"LFD_NR_PER", rt::Value(2)},
                  {"NAME", text("Berg")},
                  {"KASSIERER", text("BLA")},
                  {"ZAHLWEISE", text("P")},
                  {"BEITRAG", donorstest::amount("5.00")}});
    }
    DTASPENDBUCH *openWindow() { return open<DTASPENDBUCH>("PSHDTASPENDBUCH"); }
    QString periodText(DTASPENDBUCH &w) { return findControl<CONTROL>(w, QStringLiteral("MONAT"))->TEXTVALUE(); }
    void click(DTASPENDBUCH &w, const char *radio) { findControl<RADIOBUTTON>(w, QString::fromLatin1(radio))->CLICK(); }
    bool enabled(DTASPENDBUCH &w, const char *c)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(c))->ISENABLED();
    }
};

TEST_F(BookingWindowTest, OpensWithTheQuarterJustEndedAndSwitchesToTheMonth)
{
    rt::Date::setToday(rt::Date::fromYmd(2026, 2, 3)); // a default must never be quarter 0
    DTASPENDBUCH *w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Spenden buchen"));
    EXPECT_TRUE(w->isModal());
    // February divided by 3 gives 0, which becomes the last quarter of the year before. The month
    // proposed further down is the current one, 02.2026, not the month just ended.
    EXPECT_EQ(periodText(*w), QStringLiteral("4.2025"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*w, QStringLiteral("FESTERTEXT2"))->CAPTION(),
              QStringLiteral("Buchen für Quartal:"));
    EXPECT_TRUE(apptest::pressed(*w, "QUARTALBUTTON"));
    EXPECT_TRUE(apptest::pressed(*w, "ALLEBUTTON"));
    // The club field appears only once the radio for one club is chosen.
    EXPECT_FALSE(findControl<CONTROL>(*w, QStringLiteral("MVEREIN"))->ISVISIBLE());
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("SKASSIERER"))->TEXTVALUE(), QStringLiteral("BLA"));
    EXPECT_EQ(findControl<DATESLE>(*w, QStringLiteral("BUCHTAG"))->VALUE().toDate(), rt::Date::fromYmd(2026, 2, 3));

    click(*w, "MONATBUTTON");
    EXPECT_EQ(periodText(*w), QStringLiteral("02.2026"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*w, QStringLiteral("FESTERTEXT2"))->CAPTION(),
              QStringLiteral("Buchen für Monat:"));
    click(*w, "VEREINBUTTON");
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("MVEREIN"))->ISVISIBLE());
    // A month for one club has no run: nothing is written.
    w->PSHRECHNEN();
    EXPECT_EQ(recordCount<SPENDEN>(), 0);
    w->PSHCANCEL();
    EXPECT_TRUE(w->isClosed());
}

TEST_F(BookingWindowTest, ARefusedPeriodWritesNothingAndARerunAsksFirst)
{
    DTASPENDBUCH *w = openWindow();
    // A quarter runs from 1 to 4, so 5 is refused with the same text that periodInputProblem
    // gives.
    apptest::setText(*w, "MONAT", QStringLiteral("5.2026"));
    {
        // The boxes open while PSHRECHNEN runs, so their texts and answers must be in place before
        // the call.
        testsupport::ScriptedReplies r;
        r.box(QString::fromStdString(core::periodInputProblem(core::PeriodKind::Quarter)), BOXREPLYOK);
        w->PSHRECHNEN();
    }
    EXPECT_EQ(recordCount<SPENDEN>(), 0);
    // After a refusal the button stays usable, so the period can be corrected in the same window.
    EXPECT_TRUE(enabled(*w, "PSHRECHNEN"));

    apptest::setText(*w, "MONAT", QStringLiteral("3.2026"));
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Für 3.2026 wurde 1 Spende gebucht."), BOXREPLYOK);
        w->PSHRECHNEN();
    }
    EXPECT_EQ(recordCount<SPENDEN>(), 1);
    // After a finished run the button is locked against booking twice by accident. Clicking a
    // radio frees it, even the one for all clubs.
    EXPECT_FALSE(enabled(*w, "PSHRECHNEN"));
    EXPECT_TRUE(enabled(*w, "PSHCANCEL"));
    click(*w, "ALLEBUTTON");
    EXPECT_TRUE(enabled(*w, "PSHRECHNEN"));
    EXPECT_EQ(periodText(*w), QStringLiteral("3.2026")); // the club radios keep the text

    const QString question = QStringLiteral("Für 3.2026 ist schon 1 Beitrag gebucht, weitere buchen?");
    {
        testsupport::ScriptedReplies r;
        // The question comes first, and only a yes leads on to the run and its result box. The
        // result counts the new donation alone, not the two now stored.
        r.box(question, BOXREPLYYES);
        r.box(QStringLiteral("Für 3.2026 wurde 1 Spende gebucht."), BOXREPLYOK);
        w->PSHRECHNEN();
    }
    EXPECT_EQ(recordCount<SPENDEN>(), 2);
    click(*w, "QUARTALBUTTON");
    // Set again after the click on the quarter radio, so that the run asks about 3.2026 whatever
    // the click leaves in the field.
    apptest::setText(*w, "MONAT", QStringLiteral("3.2026"));
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Für 3.2026 sind schon 2 Beiträge gebucht, weitere buchen?"), BOXREPLYNO);
        w->PSHRECHNEN();
    }
    // A no books nothing and also closes the window, unlike a refused period.
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(recordCount<SPENDEN>(), 2);
}

TEST_F(BookingWindowTest, TheMonthRunBooksTheMonthlyDonorsAndTheRuleAnswersOverTheHandOverVariables)
{
    DTASPENDBUCH *w = openWindow();
    click(*w, "MONATBUTTON");
    {
        testsupport::ScriptedReplies r;
        // The text of the period is not touched here: 08.2026 is what the click on the month radio
        // proposes. Only Berg pays monthly, hence one donation of 5.00.
        r.box(QStringLiteral("Für 08.2026 wurde 1 Spende gebucht."), BOXREPLYOK);
        w->PSHRECHNEN();
    }
    ASSERT_EQ(recordCount<SPENDEN>(), 1);
    EXPECT_EQ(stored<SPENDEN>(1, "MONAT").toString(), QStringLiteral("08.2026"));
    EXPECT_EQ(stored<SPENDEN>(1, "BETRAG").toNumber(), *rt::Decimal::parse("5.00"));
    EXPECT_EQ(stored<SPENDEN>(1, "SPENDTAG").toDate(), rt::Date::fromYmd(2026, 8, 14));

    // BEITBERECH takes no arguments and returns nothing here. Year, quarter and record number go
    // in through globals, and the answer comes back in BERECHMONATE and BERECHZEITRAUM. The year
    // is a number, the quarter a string.
    SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(2026));
    SETGLOBAL(rt::Symbol("BERECHQUARTAL"), rt::Value(QStringLiteral("2")));
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(1));
    w->BEITBERECH();
    EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHMONATE")).toNumber(), rt::Decimal(1));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHZEITRAUM")).toString(), QStringLiteral("April-Juni"));
    // Berg gives monthly and owes nothing in a quarter run. The 0 and the empty text also show
    // that the answer for Adler does not linger in the globals.
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(2));
    w->BEITBERECH();
    EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHMONATE")).toNumber(), rt::Decimal(0));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHZEITRAUM")).toString(), QString());
    w->PSHCANCEL();
}

TEST_F(BookingWindowTest, ASecondBookingRunWaitsForTheFirst)
{
    // Another window or workstation is booking donations right now.
    auto other = data::WorkTableLock::acquire(dataPath(QStringLiteral("Spenden.dbf")).toStdString());
    // The test holds the lock on Spenden.dbf itself, so the run in the window meets it as taken.
    ASSERT_TRUE(other);
    DTASPENDBUCH *w = openWindow();
    ASSERT_NE(w, nullptr);
    apptest::setText(*w, "MONAT", QStringLiteral("3.2026"));
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Die Spenden werden gerade in einem anderen Fenster oder an einem anderen Arbeitsplatz "
                             "gebucht.\nBitte versuchen Sie es später noch einmal."),
              BOXREPLYOK);
        w->PSHRECHNEN();
    }
    EXPECT_EQ(recordCount<SPENDEN>(), 0);
    // The refusal leaves the window ready, and the same period can be tried again without a click
    // on a radio.
    EXPECT_TRUE(enabled(*w, "PSHRECHNEN"));
    // Released by hand, since other lives until the end of the test and would block the second try
    // too.
    other.value().release();
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Für 3.2026 wurde 1 Spende gebucht."), BOXREPLYOK);
        w->PSHRECHNEN();
    }
    // One donation in all: the blocked try left nothing behind, and the second did not ask about
    // an earlier booking.
    EXPECT_EQ(recordCount<SPENDEN>(), 1);
}
