// The report runs without their windows: whole years from dates, the checked span input,
// and the fills of GEBLIST, MITHILF and BEITHILF over real tables in a temporary data
// directory, under the work-table run guard as the windows take them.
#include "lists/reportruns.h"

#include "data/duestables.h"
#include "data/geblist.h"
#include "framework/worktablerun.h"
#include "listtest.h"

using apptest::text;
using lists::YearsOf;

namespace {

// Tests the calculations and table fills behind the report windows without opening a window. The
// first two tests need no data: one counts whole years between dates, the other checks the typed
// span and reference date. The fill tests write members or bookings, run a fill on a work table
// under WorkTableRun, close the tables and read the names back from the stored result. Both sides
// of each limit are covered, such as the day before and the day of a birthday.
rt::Date d(int y, int m, int day)
{
    return rt::Date::fromYmd(y, m, day);
}

TEST(ReportRunsTest, WholeYearsCountFromTheAnniversary)
{
    const struct
    {
        rt::Date from;
        rt::Date at;
        // A year counts once its anniversary is reached: from 15.6.1950 to 14.6.2026 it is 75, a
        // day later 76. A birthday on 29 February is reached on 1 March in a common year, so
        // 28.2.2026 gives 77 and 1.3.2026 gives 78.
        int years;
    } cases[] = {
        {d(1950, 6, 15), d(2026, 6, 14), 75}, // the day before
        {d(1950, 6, 15), d(2026, 6, 15), 76}, // on the day
        {d(1950, 6, 15), d(2026, 12, 31), 76},
        {d(2026, 1, 1), d(2026, 1, 1), 0},
        {d(1948, 2, 29), d(2026, 2, 28), 77}, // a leap-day birthday in a common year
        {d(1948, 2, 29), d(2026, 3, 1), 78},
        {d(1948, 2, 29), d(2028, 2, 29), 80},
        // Two-digit years would make 1925 and 2025 the same: dates keep the century.
        {d(1925, 3, 1), d(2026, 3, 1), 101},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lists::wholeYears(c.from, c.at), c.years) << c.from.toText() << " " << c.at.toText();
}

TEST(ReportRunsTest, SpanInputIsRefusedWhenEmptyOrImpossible)
{
    // An absent bound differs from an empty entry: none leaves that side of the span open, while
    // an empty text is refused.
    const std::optional<QString> none;
    const struct
    {
        std::optional<QString> atLeast;
        std::optional<QString> atMost;
        // Day and month may have one digit, as in 1.2.2026, but the year needs four and the day
        // must exist, so 18.12.26 and 31.02.2026 are refused.
        const char *date;
        bool usable;
        const char *message;
    } cases[] = {
        {QStringLiteral("25"), none, "18.12.2026", true, ""},
        {QStringLiteral(" 7"), none, "18.12.2026", true, ""},
        {none, QStringLiteral("60"), "1.2.2026", true, ""},
        {QStringLiteral("25"), QStringLiteral("25"), "18.12.2026", true, ""},
        {QStringLiteral(""), none, "18.12.2026", false, "Bitte geben Sie das Alter in ganzen Jahren ein (0 bis 99)."},
        {QStringLiteral("2a"), none, "18.12.2026", false, "Bitte geben Sie das Alter in ganzen Jahren ein (0 bis 99)."},
        {QStringLiteral("-1"), none, "18.12.2026", false, "Bitte geben Sie das Alter in ganzen Jahren ein (0 bis 99)."},
        {QStringLiteral("50"), QStringLiteral("25"), "18.12.2026", false,
         "Das Mindestalter liegt über dem Höchstalter."},
        {QStringLiteral("25"), none, "", false, "Bitte geben Sie einen gültigen Stichtag ein (TT.MM.JJJJ)."},
        {QStringLiteral("25"), none, "31.02.2026", false, "Bitte geben Sie einen gültigen Stichtag ein (TT.MM.JJJJ)."},
        {QStringLiteral("25"), none, "18.12.26", false, "Bitte geben Sie einen gültigen Stichtag ein (TT.MM.JJJJ)."},
    };
    for (const auto &c : cases) {
        const lists::SpanInput in = lists::checkSpanInput(YearsOf::Age, c.atLeast, c.atMost, QString::fromUtf8(c.date));
        // A refused input has no span and carries a message, a usable one has a span and an empty
        // message. Equal bounds such as 25 and 25 are usable; only a lower bound above the upper
        // one is refused.
        EXPECT_EQ(in.span.has_value(), c.usable) << c.date << " " << c.atLeast.value_or("-").toStdString();
        EXPECT_EQ(in.message, QString::fromUtf8(c.message));
    }
    // The message texts depend on the kind of years asked for, so membership has its own wording
    // for the same two mistakes.
    const lists::SpanInput membership =
        lists::checkSpanInput(YearsOf::Membership, QStringLiteral("x"), std::nullopt, QStringLiteral("18.12.2026"));
    EXPECT_EQ(membership.message,
              QStringLiteral("Bitte geben Sie die Mitgliedsdauer in ganzen Jahren ein (0 bis 99)."));
    EXPECT_EQ(lists::checkSpanInput(YearsOf::Membership, QStringLiteral("9"), QStringLiteral("5"),
                                    QStringLiteral("18.12.2026"))
                  .message,
              QStringLiteral("Die Mindestdauer der Mitgliedschaft liegt über der Höchstdauer."));
}

class ReportFillTest : public liststest::ListTest
{
protected:
    // Runs `fill` on the work table as a window does and answers the trimmed names it holds.
    template <class Work> QStringList run(const std::function<dbf::Status(DBSERVER &, DBSERVER &)> &fill)
    {
        // Declared first, so the guard is destroyed last, after both tables.
        framework::WorkTableRun guard;
        Work work;
        MITGLIED members;
        // The guard hands over only the work table; the lambda adds the open member table as the
        // source, in the order the fills expect.
        const dbf::Status s = guard.run(work, [&](DBSERVER &w) { return fill(members, w); });
        EXPECT_TRUE(s.isOk()) << s.toString();
        // Both tables are closed before liveNames looks at the result, so the names come from what
        // was stored.
        EXPECT_TRUE(members.CLOSE());
        EXPECT_TRUE(work.CLOSE());
        return liveNames<Work>();
    }
};

TEST_F(ReportFillTest, AgeAndMembershipSpansAtTheReferenceDate)
{
    member({QStringLiteral("Alt")}, {{"GEBDAT", rt::Value(d(1950, 12, 19))}, {"EINTR", rt::Value(d(2000, 1, 1))}});
    member({QStringLiteral("Jung")}, {{"GEBDAT", rt::Value(d(2001, 12, 18))}, {"EINTR", rt::Value(d(2020, 5, 1))}});
    // Ohne has no dates and Kuenftig is born after the reference date. Neither appears in the age
    // span 0 to 99, so a missing or future date is not counted as zero years.
    member({QStringLiteral("Ohne")});
    member({QStringLiteral("Kuenftig")}, {{"GEBDAT", rt::Value(d(2027, 1, 1))}});
    const rt::Date at = d(2026, 12, 18);

    const struct
    {
        YearsOf what;
        // Both bounds are inclusive. On 18.12.2026 Alt is 75 with 26 full years of membership, and
        // Jung is 25 with 6, so "at most 25" and "at most 6" both still take Jung.
        lists::YearSpan span;
        QStringList names;
    } cases[] = {
        {YearsOf::Age, {75, std::nullopt}, {QStringLiteral("Alt")}}, // 75 the day before his birthday
        {YearsOf::Age, {76, std::nullopt}, {}},
        {YearsOf::Age, {std::nullopt, 25}, {QStringLiteral("Jung")}}, // 25 on the day
        {YearsOf::Age, {0, 99}, {QStringLiteral("Alt"), QStringLiteral("Jung")}},
        {YearsOf::Membership, {25, 50}, {QStringLiteral("Alt")}},
        {YearsOf::Membership, {std::nullopt, 6}, {QStringLiteral("Jung")}},
    };
    for (const auto &c : cases) {
        // Each case fills the same GEBLIST again and compares the whole list, so rows left from
        // the run before would show: the case from 76 follows one that listed Alt and expects
        // nothing.
        const QStringList names = run<GEBLIST>(
            [&](DBSERVER &members, DBSERVER &work) { return lists::fillByYears(members, work, c.what, c.span, at); });
        EXPECT_EQ(names, c.names) << c.span.atLeast.value_or(-1) << ".." << c.span.atMost.value_or(-1);
    }
    // The row carries the years and the date they count from.
    static_cast<void>(run<GEBLIST>([&](DBSERVER &members, DBSERVER &work) {
        // This span leaves Jung as the only row, which makes the first record read below a known
        // one.
        return lists::fillByYears(members, work, YearsOf::Age, {std::nullopt, 25}, at);
    }));
    GEBLIST work;
    ASSERT_TRUE(work.GOTOP());
    EXPECT_EQ(apptest::field(work, "ALTER1").toNumber(), rt::Decimal(25));
    EXPECT_EQ(apptest::field(work, "DAT").toDate(), d(2001, 12, 18));
    EXPECT_EQ(apptest::trimmed(work, "ORT"), QStringLiteral("Bad Ems"));
    EXPECT_TRUE(work.CLOSE());
}

TEST_F(ReportFillTest, CashierCodesCompareExactlyAfterTrimming)
{
    // The codes differ from BLA by nothing, by case, by being only its beginning, and entirely.
    member({QStringLiteral("Bank")}, {{"KASSIERER", text("BLA")}});
    member({QStringLiteral("Klein")}, {{"KASSIERER", text("bla")}});
    member({QStringLiteral("Blank")}, {{"KASSIERER", text("BL")}});
    member({QStringLiteral("Bar")}, {{"KASSIERER", text("K01")}});
    // The blanks around the code must be ignored, yet neither "bla" nor the shorter "BL" may
    // match.
    const QStringList bank = run<MITHILF>(
        [](DBSERVER &members, DBSERVER &work) { return lists::fillByCashier(members, work, QStringLiteral(" BLA ")); });
    EXPECT_EQ(bank, QStringList{QStringLiteral("Bank")});
    // The fill by street asks for no cashier code, so all four members are taken.
    const QStringList all =
        run<MITHILF>([](DBSERVER &members, DBSERVER &work) { return lists::fillByStreet(members, work); });
    EXPECT_EQ(all.size(), 4);
}

TEST_F(ReportFillTest, ArrearsAreTheBookingsWithAnAmountOpen)
{
    const struct
    {
        const char *name;
        // Only amounts above zero count as open: a paid booking and a credit of -5 stay out, while
        // a single cent is enough to be listed.
        const char *open;
    } bookings[] = {{"Offen", "12.29"}, {"Bezahlt", "0"}, {"Gutschrift", "-5"}, {"Rest", "0.01"}};
    for (const auto &b : bookings)
        addRecord<BEITRAG>({{"NAME", text(b.name)},
                            {"BEITEURO", rt::Value(*rt::Decimal::parse("20"))},
                            {"BEITOFFEN", rt::Value(*rt::Decimal::parse(b.open))}});
    // The helper run() always opens MITGLIED as the source, so this test, which reads from
    // BEITRAG, takes the guard itself.
    framework::WorkTableRun guard;
    BEITHILF work;
    BEITRAG dues;
    ASSERT_TRUE(guard.run(work, [&](DBSERVER &w) { return lists::fillArrears(dues, w); }).isOk());
    EXPECT_TRUE(dues.CLOSE());
    EXPECT_TRUE(work.CLOSE());
    EXPECT_EQ(liveNames<BEITHILF>(), (QStringList{QStringLiteral("Offen"), QStringLiteral("Rest")}));
    BEITHILF reader;
    ASSERT_TRUE(reader.GOTOP());
    // Compared as decimals, so the open amount has to arrive in the work table to the exact cent.
    EXPECT_EQ(apptest::field(reader, "BEITOFFEN").toNumber(), *rt::Decimal::parse("12.29"));
    EXPECT_TRUE(reader.CLOSE());
}

} // namespace
