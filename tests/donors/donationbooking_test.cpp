// The donation booking run over real Spender.dbf and Spenden.dbf of a temporary data
// directory, the written donations read back by an independent reader (dbfread).
#include "donors/donationbooking.h"

#include "data/donationtables.h"
#include "data/donortables.h"
#include "support/apptest.h"
#include "support/dbfreadrows.h"

#include "donorstest.h"

using apptest::text;

namespace {

rt::Value amount(const char *a)
{
    return rt::Value(*rt::Decimal::parse(a));
}

const QStringList kDonationFields = {
    QStringLiteral("LFD_NR_PER"), QStringLiteral("BETRAG"),  QStringLiteral("SPENDTAG"),
    QStringLiteral("MONAT"),      QStringLiteral("VIERTEL"), QStringLiteral("HALB"),
    QStringLiteral("JAHR"),       QStringLiteral("VEREIN"),  QStringLiteral("KASSIERER")};

} // namespace

class DonationBookingTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Person number, name, cashier, club, code, amount, entry.
        addDonor(1, "Adler", "BLA", "Nord", "Q", "25.00", rt::Date::fromYmd(2020, 5, 1));
        addDonor(2, "Berg", "BLA", "Nord", "R", "60.00", rt::Date::fromYmd(2020, 5, 1));
        addDonor(3, "Cramer", "BLA", "Nordstadt", "S", "120.00", rt::Date());
        addDonor(4, "Dorn", "BLA", "Nord", "P", "12.29", rt::Date::fromYmd(2026, 9, 1));  // entered later
        addDonor(5, "Ernst", "KAS", "Nord", "Q", "30.00", rt::Date::fromYmd(2020, 1, 1)); // other cashier
        addDonor(6, "Fink", "BLA", "Nord", "q", "0.00", rt::Date::fromYmd(2020, 1, 1));   // nothing to give
        addDonor(7, "Gross", "BLA", "Süd", "Q", "10.50", rt::Date::fromYmd(2026, 4, 2));  // entered in Q2
        addDonor(8, "Haas", "BLA ", " Nord", "s", "50.00", rt::Date::fromYmd(2026, 2, 1));
    }

    void addDonor(int number, const char *name, const char *cashier, const char *club, const char *code,
                  const char *beitrag, rt::Date entry)
    {
        addRecord<SPENDER>({{"LFD_NR_PER", rt::Value(number)},
                            {"NAME", text(name)},
                            {"VORNAME", text("Vera")},
                            {"KASSIERER", text(cashier)},
                            {"VEREIN", text(club)},
                            {"ZAHLWEISE", text(code)},
                            {"BEITRAG", amount(beitrag)},
                            {"EINTR", rt::Value(entry)}});
    }

    donors::BookingOutcome book(donors::BookingRun run, const char *period, const char *cashier = "BLA",
                                const char *club = "")
    {
        const donors::BookingRequest request{run, QString::fromLatin1(period), QString::fromUtf8(cashier),
                                             QString::fromUtf8(club), rt::Date::fromYmd(2026, 4, 3)};
        EXPECT_EQ(donors::requestProblem(request), QString());
        const auto p = donors::bookingPeriod(run, request.periodText);
        EXPECT_TRUE(p);
        const dbf::Result<donors::BookingOutcome> out = donors::bookDonations(request, *p);
        EXPECT_TRUE(out.isOk()) << out.status().toString();
        return out.isOk() ? *out : donors::BookingOutcome{};
    }

    long long booked(donors::BookingRun run, const char *period, const char *cashier = "BLA", const char *club = "")
    {
        const donors::BookingRequest request{run, QString::fromLatin1(period), QString::fromUtf8(cashier),
                                             QString::fromUtf8(club), rt::Date::fromYmd(2026, 4, 3)};
        const dbf::Result<long long> n = donors::countBooked(request, *donors::bookingPeriod(run, request.periodText));
        EXPECT_TRUE(n.isOk());
        return n.isOk() ? *n : -1;
    }

    QStringList donations()
    {
        return testsupport::dbfreadRows(dataPath(QStringLiteral("Spenden.dbf")), kDonationFields);
    }
};

TEST_F(DonationBookingTest, EachRunBooksTheDonorsTheRuleSelects)
{
    using donors::BookingRun;
    const struct
    {
        BookingRun run;
        const char *period;
        const char *club;
        QStringList rows;
    } cases[] = {
        // Quarter 2: the quarterly donors, among them one who entered in April.
        {BookingRun::QuarterAll,
         "2.2026",
         "",
         {"1|25.00|20260403||2.2026|||Nord|BLA", "7|10.50|20260403||2.2026|||Süd|BLA"}},
        // Quarter 3: half-yearly donors for the second half-year; the donor who entered in
        // April of the year gives for the quarters after his first as well.
        {BookingRun::QuarterAll,
         "3.2026",
         "",
         {"1|25.00|20260403||3.2026|||Nord|BLA", "2|60.00|20260403|||2.2026||Nord|BLA",
          "7|10.50|20260403||3.2026|||Süd|BLA"}},
        // Quarter 1: the half-year 1 and the yearly donors, one of them entered in February.
        {BookingRun::QuarterAll,
         "1.2026",
         "",
         {"1|25.00|20260403||1.2026|||Nord|BLA", "2|60.00|20260403|||1.2026||Nord|BLA",
          "3|120.00|20260403||||2026|Nordstadt|BLA", "8|50.00|20260403||||2026|Nord|BLA"}},
        // The month: monthly donors only, from the month they entered on; cents exact.
        {BookingRun::MonthAll, "9.2026", "", {"4|12.29|20260403|09.2026||||Nord|BLA"}},
        {BookingRun::MonthAll, "08.2026", "", {}},
        {BookingRun::MonthAll, "12.2025", "", {}},
        // One club, compared trimmed and exactly: "Nordstadt" is not "Nord".
        {BookingRun::QuarterClub,
         "1.2026",
         "Nord",
         {"1|25.00|20260403||1.2026|||Nord|BLA", "2|60.00|20260403|||1.2026||Nord|BLA",
          "8|50.00|20260403||||2026|Nord|BLA"}},
    };
    for (const auto &c : cases) {
        {
            SPENDEN s;
            ASSERT_TRUE(s.DELETEALL());
            ASSERT_TRUE(s.CLOSE());
        }
        const donors::BookingOutcome out = book(c.run, c.period, "BLA", c.club);
        EXPECT_EQ(out.donorsRead, 8) << c.period;
        EXPECT_EQ(out.booked, c.rows.size()) << c.period;
        QStringList rows = donations();
        rows.sort();
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(rows, expected) << c.period << " " << c.club;
    }
}

TEST_F(DonationBookingTest, TheCountFindsWhatAnotherQuarterOfTheYearBooked)
{
    using donors::BookingRun;
    EXPECT_EQ(booked(BookingRun::QuarterAll, "1.2026"), 0);
    book(BookingRun::QuarterAll, "1.2026");
    book(BookingRun::QuarterAll, "3.2026");
    // A quarter counts its own quarter, its half-year and the year: the yearly records of
    // quarter 1 count in every quarter of the year.
    EXPECT_EQ(booked(BookingRun::QuarterAll, "1.2026"), 1 + 1 + 2);
    EXPECT_EQ(booked(BookingRun::QuarterAll, "2.2026"), 0 + 1 + 2); // HALB 1.2026 and the yearly ones
    EXPECT_EQ(booked(BookingRun::QuarterAll, "4.2026"), 0 + 1 + 2); // HALB 2.2026 of quarter 3
    EXPECT_EQ(booked(BookingRun::QuarterAll, "1.2026", "KAS"), 0);
    EXPECT_EQ(booked(BookingRun::QuarterClub, "1.2026", "BLA", "Nord"), 3);
    EXPECT_EQ(booked(BookingRun::QuarterClub, "1.2026", "BLA", "Nordstadt"), 1);
    EXPECT_EQ(booked(BookingRun::MonthAll, "09.2026"), 0);
    book(BookingRun::MonthAll, "09.2026");
    EXPECT_EQ(booked(BookingRun::MonthAll, "9.2026"), 1);
    EXPECT_EQ(donors::alreadyBookedQuestion(QStringLiteral("3.2026"), 7),
              QStringLiteral("Für 3.2026 sind schon 7 Beiträge gebucht, weitere buchen?"));
}

TEST_F(DonationBookingTest, ABadRequestIsRefusedBeforeAnythingIsRead)
{
    using donors::BookingRun;
    const rt::Date day = rt::Date::fromYmd(2026, 4, 3);
    const struct
    {
        BookingRun run;
        const char *period;
        const char *cashier;
        const char *club;
        rt::Date day;
        bool accepted;
    } cases[] = {
        {BookingRun::QuarterAll, "2.2026", "BLA", "", day, true},
        {BookingRun::QuarterAll, "0.2026", "BLA", "", day, false},
        {BookingRun::QuarterAll, "5.2026", "BLA", "", day, false},
        {BookingRun::QuarterAll, "2.26", "BLA", "", day, false},
        {BookingRun::QuarterAll, "", "BLA", "", day, false},
        {BookingRun::MonthAll, "12.2026", "BLA", "", day, true},
        {BookingRun::MonthAll, "00.2026", "BLA", "", day, false},
        {BookingRun::MonthAll, "13.2026", "BLA", "", day, false},
        {BookingRun::QuarterAll, "2.2026", "   ", "", day, false},
        {BookingRun::QuarterAll, "2.2026", "BLA", "", rt::Date(), false},
        {BookingRun::QuarterClub, "2.2026", "BLA", " ", day, false},
        {BookingRun::QuarterClub, "2.2026", "BLA", "Nord", day, true},
    };
    for (const auto &c : cases) {
        const donors::BookingRequest r{c.run, QString::fromLatin1(c.period), QString::fromLatin1(c.cashier),
                                       QString::fromLatin1(c.club), c.day};
        EXPECT_EQ(donors::requestProblem(r).isEmpty(), c.accepted) << c.period << " '" << c.cashier << "'";
    }
    const donors::BookingRequest quarter0{
        BookingRun::QuarterAll, QStringLiteral("0.2026"), QStringLiteral("BLA"), {}, day};
    EXPECT_EQ(donors::requestProblem(quarter0),
              QString::fromStdString(core::periodInputProblem(core::PeriodKind::Quarter)));
}

// The proposed quarter is the month divided by 3: the quarter just ended from April to May,
// August, November; never a quarter 0.
TEST(DonationBookingDefault, ProposesTheQuarterOfTheMonthDividedByThree)
{
    const struct
    {
        int month;
        int day;
        const char *proposed;
    } cases[] = {
        {4, 10, "1.2026"},  // the quarter just ended
        {2, 3, "4.2025"},   // January and February: the last quarter of the year before
        {1, 1, "4.2025"},   //
        {3, 15, "1.2026"},  // the month divided by 3
        {8, 14, "2.2026"},  //
        {12, 31, "4.2026"}, //
    };
    for (const auto &c : cases)
        EXPECT_EQ(donors::defaultBookingQuarter(rt::Date::fromYmd(2026, c.month, c.day)),
                  QString::fromLatin1(c.proposed))
            << c.month << "/" << c.day;
}
