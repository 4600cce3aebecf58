// Donation bookings and receipt runs that were cut off and are finished: a real kill part
// way through, the note told at the next start of the window, "Nur fehlende buchen" giving
// every donor exactly one donation or receipt; receipt numbers that go on from the highest
// stored; and the booking window saying why it booked nothing.
#include "donors/dtaspendbuch.h"
#include "donors/dtaspendquit.h"
#include "framework/runstep.h"
#include "receipttesting.h"
#include "support/killedrun.h"

#include <map>
#include <set>

using receipttest::text;
using testsupport::ScriptedReplies;

namespace {

// Large enough that a run can be stopped with some donors done and some not, which both cut-off
// tests assert before they go on. The highest receipt number expected below is derived from it
// too.
constexpr long long kDonors = 1500;

// Fills the tables the runs read and counts afterwards what each person got. The helpers open a
// table object of their own and close it again, so they read the stored records and not the state
// of a window.
class FinishDonorRunTest : public receipttest::ReceiptTest
{
protected:
    // The cashier record has to exist before a booking window opens, as the tests pick the cashier
    // from its list and addDonors gives each donor the cashier BLA.
    void SetUp() override
    {
        ReceiptTest::SetUp();
        addRecord<KASSIERER>({{"KASSIERER", text("BLA")}});
    }
    // Quarterly donors 1..n of cashier BLA, each with a donation of 60.00 for 2025.
    void addDonors(long long n)
    {
        SPENDER donorTable;
        SPENDEN donations;
        // A nil result of FIELDPUT counts as a failed write, and the field name in the message
        // tells which one it was.
        const auto put = [](DBSERVER &s, const char *field, const rt::Value &v) {
            EXPECT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol(field)), v).isNil()) << field;
        };
        for (long long person = 1; person <= n; ++person) {
            ASSERT_TRUE(donorTable.APPEND());
            put(donorTable, "LFD_NR_PER", rt::Value(person));
            // Multiplying by 7919 modulo the prime 10007 gives each person below 10007 a different
            // name, in an order unlike the record order: person 1 becomes Spender07919, person 2
            // Spender05831 (15838 - 10007).
            put(donorTable, "NAME",
                rt::Value(QStringLiteral("Spender%1").arg(person * 7919 % 10007, 5, 10, QLatin1Char('0'))));
            put(donorTable, "KASSIERER", text("BLA"));
            put(donorTable, "ZAHLWEISE", text("Q"));
            put(donorTable, "BEITRAG", rt::Value(rt::Decimal(25)));
            put(donorTable, "EINTR", rt::Value(rt::Date::fromYmd(2010, 1, 1)));
            ASSERT_TRUE(donorTable.COMMIT());
            ASSERT_TRUE(donations.APPEND());
            put(donations, "LFD_NR_PER", rt::Value(person));
            put(donations, "BETRAG", rt::Value(rt::Decimal(60)));
            // VIERTEL is left unset here, so these donations feed the receipts for 2025 but are
            // not counted as bookings of 2.2026.
            put(donations, "JAHR", text("2025"));
            ASSERT_TRUE(donations.COMMIT());
        }
        // Both tables are closed before a test starts the separate run or opens a window on the
        // same data.
        ASSERT_TRUE(donorTable.CLOSE());
        ASSERT_TRUE(donations.CLOSE());
    }
    // Live records of `Server` per person whose `field` holds `value`.
    template <class Server> static std::map<long long, int> perPerson(const char *field, const char *value)
    {
        Server s;
        // A person without a matching record gets no entry at all, so the size of the map is the
        // number of people who have at least one.
        std::map<long long, int> n;
        // An empty table or a failed GOTOP ends the loop before the first read. Deleted records
        // are passed over and the field is trimmed, since stored text can carry padding.
        for (bool more = s.GOTOP(); more && !s.EOF_(); more = s.SKIP(1))
            if (!s.DELETED() &&
                rt::ALLTRIM(s.FIELDGET(rt::Value(rt::Symbol(field))).toString()) == QString::fromLatin1(value))
                ++n[s.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong()];
        EXPECT_TRUE(s.CLOSE());
        return n;
    }
    static QStringList receiptNumbers()
    {
        SPENDENQUITTUNG s;
        // The numbers come in the order the table is walked, which the test of the second run
        // relies on when it compares the whole list.
        QStringList numbers;
        for (bool more = s.GOTOP(); more && !s.EOF_(); more = s.SKIP(1))
            if (!s.DELETED())
                numbers << rt::ALLTRIM(s.FIELDGET(rt::Value(rt::Symbol("SPENUM"))).toString());
        EXPECT_TRUE(s.CLOSE());
        return numbers;
    }
    // Both checks are needed: the size shows people who were left out, the counts show people who
    // were served twice. Two donors with 2 and 0 records would fail on both.
    static void expectEachOnce(const std::map<long long, int> &n, long long people)
    {
        EXPECT_EQ(static_cast<long long>(n.size()), people);
        for (const auto &[person, count] : n)
            EXPECT_EQ(count, 1) << "person " << person;
    }
};

TEST_F(FinishDonorRunTest, AKilledDonationBookingIsToldAndFinishedWithOnlyTheMissing)
{
    rt::Date::setToday(rt::Date::fromYmd(2026, 8, 14));
    // An ASSERT inside addDonors only leaves addDonors, so the wrapper is what stops the test when
    // the data could not be written.
    ASSERT_NO_FATAL_FAILURE(addDonors(kDonors));
    // The same text is handed to the run and expected in the message at the next start, so the two
    // must match to the letter.
    const QString note = QStringLiteral("2.2026 (Kassierung BLA)");
    ASSERT_TRUE(
        testsupport::runCutOff(QStringLiteral(QUENDEL_KILLRUN), m_dir.path(), 1100,
                               {QStringLiteral("donations"), QStringLiteral("2.2026"), QStringLiteral("BLA"), note}));
    // How far the run came is read from the table and not assumed. The bounds make sure that it
    // was really cut off: 0 would mean nothing was booked, kDonors that nothing is left to finish.
    const long long before = static_cast<long long>(perPerson<SPENDEN>("VIERTEL", "2.2026").size());
    EXPECT_GT(before, 0);
    EXPECT_LT(before, kDonors);

    DTASPENDBUCH *w = nullptr;
    {
        ScriptedReplies replies;
        // The message comes while the window opens, so the reply has to be in place before open is
        // called.
        replies.box(framework::unfinishedRunText(note), BOXREPLYOK);
        w = open<DTASPENDBUCH>("PSHDTASPENDBUCH");
    }
    ASSERT_NE(w, nullptr);
    // The window shows the period of the cut-off run, and the test starts the booking without
    // entering one.
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("MONAT"))->TEXTVALUE(), QStringLiteral("2.2026"));
    {
        ScriptedReplies replies;
        // Two boxes are expected from one PSHRECHNEN: the question whether to book more, then the
        // result. Had the run stopped after 700 donors, they would speak of 700 bookings present,
        // 800 made and 700 donors passed over.
        replies.box(QStringLiteral("Für 2.2026 sind schon %1 Beiträge gebucht, weitere buchen?").arg(before),
                    framework::kReplyOnlyMissing);
        replies.box(QStringLiteral("Für 2.2026 wurden %1 Spenden gebucht. %2 Spender waren schon gebucht.")
                        .arg(kDonors - before)
                        .arg(before),
                    BOXREPLYOK);
        w->PSHRECHNEN();
    }
    // Counts the bookings of both runs together, so a donor booked before the kill and again
    // afterwards would show up with 2.
    expectEachOnce(perPerson<SPENDEN>("VIERTEL", "2.2026"), kDonors);
    w->PSHCANCEL();
    ASSERT_NE(open<DTASPENDBUCH>("PSHDTASPENDBUCH"), nullptr); // no note left to tell
}

TEST_F(FinishDonorRunTest, AKilledReceiptRunIsFinishedWithUniqueNumbers)
{
    ASSERT_NO_FATAL_FAILURE(addDonors(kDonors));
    const QString note = QStringLiteral("die Spendenquittungen 2025");
    // The run gets the year, the first number to use and the note; the window opened later must go
    // on from whatever number was reached.
    ASSERT_TRUE(
        testsupport::runCutOff(QStringLiteral(QUENDEL_KILLRUN), m_dir.path(), 1100,
                               {QStringLiteral("receipts"), QStringLiteral("2025"), QStringLiteral("20250001"), note}));
    // The table holds no receipts before the run, so every one counted here was written by it.
    const long long before = static_cast<long long>(receiptNumbers().size());
    EXPECT_GT(before, 0);
    EXPECT_LT(before, kDonors);

    DTASPENDQUIT *w = nullptr;
    {
        ScriptedReplies replies;
        replies.box(framework::unfinishedRunText(note), BOXREPLYOK);
        w = open<DTASPENDQUIT>("PSHDTASPENDQUIT");
    }
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        // Only part of the question is compared here; its full wording is checked in the test of
        // the second receipt run.
        replies.boxContaining(
            QStringLiteral("Für das Jahr 2025 sind schon %1 Spendenquittungen gespeichert.").arg(before),
            framework::kReplyOnlyMissing);
        replies.boxContaining(
            QStringLiteral(
                "\n%1 Spender haben für das Jahr 2025 schon eine Spendenquittung und erhielten keine weitere.")
                .arg(before),
            BOXREPLYOK);
        w->PSHSUCHEN();
    }
    expectEachOnce(perPerson<SPENDENQUITTUNG>("SPEJAHR", "2025"), kDonors);
    const QStringList numbers = receiptNumbers();
    // The set drops duplicates and sorts as text, which for numbers of equal length is also their
    // numeric order, so its last element is the highest number.
    const std::set<QString> unique(numbers.begin(), numbers.end());
    EXPECT_EQ(static_cast<long long>(unique.size()), kDonors);
    // With 1500 donors the highest number must be 20251500. Together with 1500 different numbers
    // counted from 20250001 this means that the finished run left no gap and used none twice.
    EXPECT_EQ(*unique.rbegin(), QString::number(20250000 + kDonors));
}

// "Ja" to the question gives a second set numbered after the highest stored, never again
// from the dialog's first number.
TEST_F(FinishDonorRunTest, AConfirmedSecondReceiptRunGoesOnFromTheHighestNumber)
{
    ASSERT_NO_FATAL_FAILURE(addDonors(2));
    auto *w = open<DTASPENDQUIT>("PSHDTASPENDQUIT");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        // The first run finds no receipts for the year, so it asks nothing and only reports its
        // two numbers.
        replies.box(QStringLiteral("2 Spendenquittungen gespeichert, Nummern 20250001 bis 20250002."), BOXREPLYOK);
        w->PSHSUCHEN();
    }
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für das Jahr 2025 sind schon 2 Spendenquittungen gespeichert.\nSollen trotzdem "
                                   "weitere Spendenquittungen erstellt werden? Spender mit einer Quittung für das "
                                   "Jahr erhalten dann eine zweite."),
                    BOXREPLYYES);
        // The dialog still proposes 20250001, but 20250002 is the highest stored, so the second
        // set takes 20250003 and 20250004 and the message explains the change.
        replies.box(
            QStringLiteral("2 Spendenquittungen gespeichert, Nummern 20250003 bis 20250004.\nDie vorgeschlagene "
                           "erste Nummer 20250001 konnte nicht verwendet werden, weil für das Jahr 2025 schon "
                           "die Nummer 20250002 vergeben ist; die Nummerierung beginnt bei 20250003."),
            BOXREPLYOK);
        w->PSHSUCHEN();
    }
    EXPECT_EQ(receiptNumbers(), (QStringList{QStringLiteral("20250001"), QStringLiteral("20250002"),
                                             QStringLiteral("20250003"), QStringLiteral("20250004")}));
}

// A donation booking that books nothing says why.
TEST_F(FinishDonorRunTest, ADonationBookingThatBooksNothingSaysWhy)
{
    rt::Date::setToday(rt::Date::fromYmd(2026, 8, 14));
    addRecord<KASSIERER>({{"KASSIERER", text("KAS")}});
    // The only donor belongs to BLA, which leaves the cashier KAS without any donor for the first
    // case.
    ASSERT_NO_FATAL_FAILURE(addDonors(1));
    // The order of the cases matters: the second books the donation that the third then finds
    // already booked.
    const struct
    {
        const char *period;
        const char *cashier;
        int reply; // to the rerun question; 0: none asked
        const char *told;
    } cases[] = {
        {"2.2026", "KAS", 0, "Es wurde nichts gebucht: kein Spender hat die Kassierung KAS."},
        {"2.2026", "BLA", 0, "Für 2.2026 wurde 1 Spende gebucht."},
        {"2.2026", "BLA", framework::kReplyOnlyMissing,
         "Es wurde nichts gebucht: der eine fällige Spender ist für 2.2026 schon gebucht."},
    };
    for (const auto &c : cases) {
        auto *w = open<DTASPENDBUCH>("PSHDTASPENDBUCH");
        ASSERT_NE(w, nullptr);
        apptest::setText(*w, "MONAT", QString::fromLatin1(c.period));
        // The entries count from 1, and the cashier is looked up by its text so that the test does
        // not depend on its place in the list.
        auto *cashier = testsupport::findControl<COMBOBOX>(*w, QStringLiteral("SKASSIERER"));
        for (int i = 1; i <= cashier->ITEMCOUNT(); ++i)
            if (cashier->GETITEM(i) == QString::fromLatin1(c.cashier))
                cashier->CURRENTITEMNO(i);
        ScriptedReplies replies;
        // The question comes only when the period already has bookings, so a reply is scripted for
        // the third case alone.
        if (c.reply)
            replies.boxContaining(QStringLiteral("ist schon 1 Beitrag gebucht"), c.reply);
        replies.box(QString::fromUtf8(c.told), BOXREPLYOK);
        w->PSHRECHNEN();
        // Checks in each round that the scripted boxes were used up, so a failure belongs to its
        // own case.
        replies.verify();
        w->PSHCANCEL();
    }
    // Three attempts must leave exactly one booking for the one donor.
    expectEachOnce(perPerson<SPENDEN>("VIERTEL", "2.2026"), 1);
}

} // namespace
