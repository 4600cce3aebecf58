// The searches behind the birthday and jubilee windows, run as a work-table fill without a
// window: which persons give rows, their ages and years, and the steps taken.
#include "birthdays/birthdaysearch.h"

#include "birthdaystest.h"
#include "data/membertables.h"
#include "framework/worktablerun.h"

using namespace birthdaystest;
using birthdays::BirthdaySearch;
using birthdays::MonthRange;

namespace {

// Runs the birthday and jubilee searches from the member or donor tables into GEBLIST and compares
// the resulting rows. A test writes persons, describes the search with months(), lets search()
// fill the work table and reads it back with rows(), which opens the table anew and goes by record
// order. The expected vectors therefore check the order of the rows as well as their content. The
// rules for ages and month ranges are also tested alone, without tables, because the searches
// build on the same arithmetic.
class BirthdaySearchTest : public BirthdaysTest
{
protected:
    // Runs the search over the members (or donors) under the work-table guard; the steps
    // taken go to `steps`.
    dbf::Status search(const BirthdaySearch &s, int *steps = nullptr, bool donors = false)
    {
        framework::WorkTableRun run;
        GEBLIST work;
        // Both branches spell out the base pointer type, since the conditional operator finds no
        // common type for a SPENDER and a MITGLIED pointer.
        std::unique_ptr<DBSERVER> people =
            donors ? std::unique_ptr<DBSERVER>(new SPENDER) : std::unique_ptr<DBSERVER>(new MITGLIED);
        int taken = 0;
        // The fill runs inside the guard's run(), so a refused or failed run comes back as the
        // status instead of as missing rows. The callback ignores the step's text and only counts.
        const dbf::Status status = run.run(work, [&](DBSERVER &w) {
            return birthdays::findBirthdays(*people, w, s, [&](const QString &) { ++taken; });
        });
        // The count is handed over whatever the status is; callers that don't need it pass
        // nothing.
        if (steps)
            *steps = taken;
        EXPECT_TRUE(people->CLOSE());
        EXPECT_TRUE(work.CLOSE());
        return status;
    }
    static BirthdaySearch months(int year, int first, int last)
    {
        // One month is a range with equal ends. Club and spouses keep their defaults, with which
        // spouses are listed and the club doesn't matter.
        BirthdaySearch s;
        s.year = year;
        s.months = {first, last};
        s.stepWord = QStringLiteral("Mitglied ");
        return s;
    }
};

TEST(BirthdayRulesTest, AgesAreWholeYearsAtTheYearsEnd)
{
    // The age is the difference of the years, whatever the day: 31.12.1976 gives 50 for 2026, and
    // 29.02.1956 gives 71 for 2027 although that year has no such day. A birth after the year
    // gives a negative age, -1 here, which a caller must expect.
    const struct
    {
        int y, m, d, year, age;
    } cases[] = {
        {1950, 3, 17, 2016, 66},  {1956, 2, 29, 2026, 70}, {1956, 2, 29, 2027, 71},
        {1976, 12, 31, 2026, 50}, {2026, 1, 1, 2026, 0},   {2027, 1, 1, 2026, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(birthdays::ageInYear(rt::Date::fromYmd(c.y, c.m, c.d), c.year), c.age) << c.y << "-" << c.m;
}

TEST(BirthdayRulesTest, MonthRangesRunOverTheYearsEnd)
{
    // A first month greater than the last means a range over New Year: 11 to 2 covers November,
    // December, January and February, the last two in the following year. Month 0 lies in no
    // range, and a range that starts at 0 is empty even for month 1.
    const struct
    {
        int first, last, month;
        bool in, following;
    } cases[] = {
        {2, 2, 2, true, false},   {2, 2, 3, false, false}, {1, 3, 3, true, false},  {1, 3, 4, false, false},
        {11, 2, 12, true, false}, {11, 2, 1, true, true},  {11, 2, 3, false, true}, {11, 2, 10, false, false},
        {2, 2, 0, false, false},  {0, 3, 1, false, false},
    };
    for (const auto &c : cases) {
        const MonthRange r{c.first, c.last};
        EXPECT_EQ(r.contains(c.month), c.in) << c.first << "-" << c.last << ": " << c.month;
        // The year is checked only for months inside the range; for the others the last column of
        // the table has no effect.
        if (c.in) {
            EXPECT_EQ(r.inFollowingYear(c.month), c.following) << c.first << "-" << c.last << ": " << c.month;
        }
    }
}

TEST_F(BirthdaySearchTest, OneMonthListsMembersAndSpousesWithTheAgeOfTheYear)
{
    person(QStringLiteral("Berg"), {{"GEBDAT", date(1956, 2, 29)},
                                    {"VORNAMGAT", text("Karl")},
                                    {"GEBGAT", date(1950, 2, 3)},
                                    {"TELEFON", text("02603 1")},
                                    {"SEX", text("W")},
                                    {"ANREDE", text("Frau")}});
    person(QStringLiteral("Cramer"), {{"GEBDAT", date(1960, 3, 15)}, {"GEBGAT", date(1961, 1, 2)}});
    // Dorn has no birthday of her own on record, only a spouse's. The spouse must be listed all
    // the same, so the two dates are looked at separately.
    person(QStringLiteral("Dorn"), {{"VORNAMGAT", text("Paul")}, {"GEBGAT", date(1980, 2, 10)}});
    person(QStringLiteral("Ernst"), {{"GEBDAT", date(2026, 2, 1)}});
    person(QStringLiteral("Fuchs"), {{"GEBDAT", date(2030, 2, 1)}});
    int steps = 0;
    ASSERT_TRUE(search(months(2026, 2, 2), &steps).isOk());
    // The month alone decides, so 29 February is listed in 2026 too. The ages are 2026 - 1956 =
    // 70, 2026 - 1950 = 76 and 2026 - 1980 = 46; a birth in the year itself counts as 0.
    const std::vector<Row> expected = {{"Anna", "Berg", "29.02.1956", 70},
                                       {"Karl", "Berg", "03.02.1950", 76},
                                       {"Paul", "Dorn", "10.02.1980", 46},
                                       {"Anna", "Ernst", "01.02.2026", 0}};
    EXPECT_EQ(rows(), expected) << "born after the year: not listed";
    // A step is taken per member, not per row: Berg gives two rows and Cramer none, yet each
    // counts once.
    EXPECT_EQ(steps, 5);

    GEBLIST work;
    ASSERT_TRUE(work.GOTOP());
    EXPECT_EQ(apptest::trimmed(work, "TELEFON"), QStringLiteral("02603 1"));
    EXPECT_EQ(apptest::trimmed(work, "PLZ"), QStringLiteral("56130"));
    EXPECT_EQ(apptest::trimmed(work, "ORT"), QStringLiteral("Bad Ems"));
    EXPECT_EQ(apptest::trimmed(work, "STRASSE"), QStringLiteral("Hauptstr. 1"));
    // Berg has SEX, ANREDE and a club, but a birthday search leaves these columns of the work
    // table empty.
    for (const char *empty : {"SEX", "ANREDE", "VEREIN"})
        EXPECT_EQ(apptest::trimmed(work, empty), QString()) << empty;
    EXPECT_TRUE(work.CLOSE());
}

TEST_F(BirthdaySearchTest, ARangeOverTheYearsEndCountsItsLaterMonthsInTheNextYear)
{
    person(QStringLiteral("Adam"), {{"GEBDAT", date(1950, 11, 20)}, {"GEBGAT", date(1950, 1, 5)}});
    person(QStringLiteral("Bach"), {{"GEBDAT", date(1950, 3, 10)}});
    person(QStringLiteral("Claus"), {{"GEBDAT", date(1976, 12, 15)}});
    person(QStringLiteral("Dahl"), {{"GEBDAT", date(2027, 2, 1)}});
    ASSERT_TRUE(search(months(2026, 11, 2)).isOk());
    // November and December count in 2026, January and February in 2027: 20.11.1950 gives 76, but
    // 05.01.1950 gives 77. Dahl, born in February 2027, is therefore listed with 0. Adam's spouse
    // has no first name and is listed by the date alone.
    const std::vector<Row> expected = {{"Anna", "Adam", "20.11.1950", 76},
                                       {"", "Adam", "05.01.1950", 77},
                                       {"Anna", "Claus", "15.12.1976", 50},
                                       {"Anna", "Dahl", "01.02.2027", 0}};
    EXPECT_EQ(rows(), expected);

    ASSERT_TRUE(search(months(2026, 3, 5)).isOk());
    EXPECT_EQ(rows(), (std::vector<Row>{{"Anna", "Bach", "10.03.1950", 76}})) << "a second search replaces the first";
}

TEST_F(BirthdaySearchTest, OneClubTakesOnlyItsMembersAndTheirSteps)
{
    person(QStringLiteral("Nordmann"), {{"GEBDAT", date(1966, 5, 1)}}, "  Nord ");
    person(QStringLiteral("Sued"), {{"GEBDAT", date(1966, 5, 2)}}, "Süd");
    person(QStringLiteral("Nordlicht"), {{"GEBDAT", date(1966, 6, 2)}}, "Nord");
    person(QStringLiteral("Klein"), {{"GEBDAT", date(1966, 5, 3)}}, "nord");
    BirthdaySearch s = months(2026, 5, 5);
    // Spaces around the club name don't count on either side, so "Nord   " finds "  Nord ".
    // Capitals do count: Klein in "nord" is left out.
    s.club = QStringLiteral("Nord   ");
    int steps = 0;
    ASSERT_TRUE(search(s, &steps).isOk());
    EXPECT_EQ(rows(), (std::vector<Row>{{"Anna", "Nordmann", "01.05.1966", 60}}));
    // The two steps are Nordmann and Nordlicht; Nordlicht belongs to the club but has a birthday
    // in June and gives no row.
    EXPECT_EQ(steps, 2) << "members of other clubs take no step";
}

TEST_F(BirthdaySearchTest, DonorsAreListedWithoutSpouses)
{
    donor({QStringLiteral("Spender")}, {{"GEBDAT", date(1950, 3, 17)}});
    donor({QStringLiteral("Ohne")}, {});
    BirthdaySearch s = months(2016, 3, 3);
    s.spouses = false;
    int steps = 0;
    ASSERT_TRUE(search(s, &steps, true).isOk());
    EXPECT_EQ(rows(), (std::vector<Row>{{"Anna", "Spender", "17.03.1950", 66}}));
    // The donor without a date of birth gives no row but still takes a step.
    EXPECT_EQ(steps, 2);
}

TEST_F(BirthdaySearchTest, JubileesCountWholeYearsOfMembership)
{
    person(QStringLiteral("Alt"), {{"ANREDE", text("Frau")},
                                   {"EINTR", date(1991, 12, 31)},
                                   {"ANREDGAT", text("Herr")},
                                   {"VORNAMGAT", text("Karl")},
                                   {"EINTRGAT", date(1991, 1, 1)}});
    // Member and spouse are judged by their own entry dates: in 2016 the member has 2016 - 1992 =
    // 24 years and is left out, while Eva has 25 and is listed.
    person(QStringLiteral("Jung"),
           {{"EINTR", date(1992, 1, 1)}, {"VORNAMGAT", text("Eva")}, {"EINTRGAT", date(1991, 6, 1)}});
    person(QStringLiteral("Neu"), {{"EINTR", date(2016, 4, 1)}});
    person(QStringLiteral("Ohne"), {});
    const auto jubilees = [&](int year, int jubilee) {
        framework::WorkTableRun run;
        GEBLIST work;
        MITGLIED members;
        EXPECT_TRUE(run.run(work,
                            [&](DBSERVER &w) {
                                return birthdays::findJubilees(members, w, {year, jubilee, std::nullopt});
                            })
                        .isOk());
        EXPECT_TRUE(members.CLOSE());
        EXPECT_TRUE(work.CLOSE());
        return rows();
    };
    // Only the year of entry matters, so 1 January and 31 December 1991 both make 25 years in
    // 2016.
    EXPECT_EQ(jubilees(2016, 25), (std::vector<Row>{{"Anna", "Alt", "31.12.1991", 25},
                                                    {"Karl", "Alt", "01.01.1991", 25},
                                                    {"Eva", "Jung", "01.06.1991", 25}}));
    // A jubilee of 0 finds those who joined in the year itself. Ohne has no entry date and must
    // not be taken for one of them.
    EXPECT_EQ(jubilees(2016, 0), (std::vector<Row>{{"Anna", "Neu", "01.04.2016", 0}}));

    GEBLIST work;
    ASSERT_TRUE(work.GOTOP());
    EXPECT_EQ(apptest::trimmed(work, "ANREDE"), QString());
    static_cast<void>(jubilees(2016, 25));
    // Record 2 is Karl's row. His form of address comes from ANREDGAT, so it must read "Herr" and
    // not the member's "Frau".
    ASSERT_TRUE(work.GOTO(2));
    EXPECT_EQ(apptest::trimmed(work, "ANREDE"), QStringLiteral("Herr"));
    EXPECT_TRUE(work.CLOSE());
}

} // namespace
