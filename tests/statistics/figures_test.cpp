// The statistics figures over person rows: a small member and donor fixture in a temporary
// data directory read through the real servers (spouses, empty dates, two clubs), and
// tables of cases for the band bounds, the whole-year rule and the monthly amounts.
#include "statistics/figures.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/membertables.h"
#include "data/referencetables.h"
#include "platform/runtime/settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

using statistics::Band;
using statistics::PersonRow;
using statistics::PersonTable;
using statistics::Side;
using statistics::YearsOf;

rt::Date d(int y, int m, int day)
{
    return rt::Date::fromYmd(y, m, day);
}

rt::Decimal money(const char *text)
{
    return rt::Decimal::parse(text).value();
}

using Fields = std::initializer_list<std::pair<const char *, rt::Value>>;

class StatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        rt::applyGermanDefaults();
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
    }
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString())); }

    template <class Server> void add(Fields fields, bool deleted = false)
    {
        Server t;
        ASSERT_TRUE(t.USED()) << t.STATUS().toString();
        ASSERT_TRUE(t.APPEND());
        for (const auto &[name, value] : fields)
            ASSERT_FALSE(t.FIELDPUT(rt::Value(rt::Symbol(name)), value).isNil()) << name;
        if (deleted) {
            ASSERT_TRUE(t.DELETE());
        }
        ASSERT_TRUE(t.COMMIT());
        EXPECT_TRUE(t.UNLOCK());
        EXPECT_TRUE(t.CLOSE());
    }
    void member(Fields fields, bool deleted = false) { add<MITGLIED>(fields, deleted); }
    void donor(Fields fields) { add<SPENDER>(fields); }

    PersonTable read(Side side, std::optional<QString> club = std::nullopt)
    {
        PersonTable t;
        const dbf::Status s = statistics::readPersons(side, club, t);
        EXPECT_TRUE(s.isOk()) << s.toString();
        return t;
    }

    // Four member records: a married couple in "Nord", a widow in " Nord " (blanks around
    // the club), a firm without dates in "Nordost", and a man without birth date whose
    // wife has one, in "Süd"; plus a deleted member the scans never see.
    void memberFixture()
    {
        member({{"ANREDE", "Herrn"},
                {"ANREDGAT", "Frau"},
                {"GEBDAT", d(1960, 3, 15)},
                {"GEBGAT", d(1962, 7, 1)},
                {"EINTR", d(2000, 3, 15)},
                {"EINTRGAT", d(2010, 1, 1)},
                {"VEREIN", "Nord"},
                {"BEITEURO", rt::Value(money("120.00"))},
                {"BEITFRIS", "J"}});
        member({{"ANREDE", "Frau"},
                {"GEBDAT", d(1940, 2, 29)},
                {"EINTR", d(1990, 6, 1)},
                {"VEREIN", " Nord "},
                {"BEITEURO", rt::Value(money("15.00"))},
                {"BEITFRIS", "M"}});
        member({{"ANREDE", "Firma"}, {"VEREIN", "Nordost"}, {"BEITEURO", rt::Value(money("0.00"))}});
        member({{"ANREDE", "Herrn"},
                {"ANREDGAT", "Frau"},
                {"GEBGAT", d(1970, 1, 10)},
                {"EINTR", d(2025, 1, 1)},
                {"VEREIN", "Süd"},
                {"BEITEURO", rt::Value(money("4.80"))},
                {"BEITFRIS", "j"}});
        member({{"ANREDE", "Herrn"}, {"GEBDAT", d(1950, 1, 1)}, {"EINTR", d(1980, 1, 1)}, {"VEREIN", "Nord"}},
               /*deleted=*/true);
    }

    QTemporaryDir m_dir;
};

TEST(StatisticsRulesTest, SalutationTestsAreCaseCountingAndIndependent)
{
    const struct
    {
        const char *salutation;
        bool man, woman;
    } cases[] = {
        {"Herrn", true, false}, {"Herr", true, false},         {"HERRN", false, false}, // case counts
        {"Frau", false, true},  {"Frl.", false, false},        {"Firma", false, false},
        {"", false, false},     {"Herr und Frau", true, true}, // both tests pass
    };
    for (const auto &c : cases) {
        EXPECT_EQ(statistics::isMan(QString::fromUtf8(c.salutation)), c.man) << c.salutation;
        EXPECT_EQ(statistics::isWoman(QString::fromUtf8(c.salutation)), c.woman) << c.salutation;
    }
}

TEST_F(StatisticsTest, ScanReadsEveryVisibleMemberOrOneClubTrimmed)
{
    memberFixture();
    const PersonTable all = read(Side::Members);
    ASSERT_EQ(all.rows.size(), 4u) << "the deleted member is hidden";
    EXPECT_FALSE(all.oneClub);
    const PersonRow &couple = all.rows[0];
    EXPECT_TRUE(couple.main.man);
    EXPECT_TRUE(couple.spouse.woman);
    EXPECT_EQ(couple.main.born, d(1960, 3, 15));
    EXPECT_EQ(couple.spouse.entered, d(2010, 1, 1));
    EXPECT_EQ(couple.amount, money("120"));
    EXPECT_EQ(couple.interval, statistics::Interval::Yearly);
    EXPECT_TRUE(all.rows[2].main.born.isEmpty());

    const struct
    {
        const char *club;
        size_t rows;
    } clubs[] = {{"Nord", 2}, {"  Nord", 2}, {"Nordost", 1}, {"Nor", 0}, {"nord", 0}, {"", 0}, {"West", 0}};
    for (const auto &c : clubs) {
        const PersonTable one = read(Side::Members, QString::fromUtf8(c.club));
        EXPECT_TRUE(one.oneClub);
        EXPECT_EQ(one.rows.size(), c.rows) << "club '" << c.club << "'";
    }
}

TEST_F(StatisticsTest, MemberCountsBySexForAllRecordsAndOneClub)
{
    memberFixture();
    // All records: the base is the four records; member and spouse count by salutation.
    const statistics::SexCounts all = statistics::countBySex(read(Side::Members));
    EXPECT_EQ(all.base, 4);
    EXPECT_EQ(all.men, 2);
    EXPECT_EQ(all.women, 3);
    EXPECT_EQ(all.sum, 5);
    EXPECT_DOUBLE_EQ(all.menPercent, 50.0);
    EXPECT_DOUBLE_EQ(all.womenPercent, 75.0);
    EXPECT_DOUBLE_EQ(all.sumPercent, 125.0) << "spouses make the shares exceed 100";

    // One club: the base is the persons with an entry date.
    const statistics::SexCounts nord = statistics::countBySex(read(Side::Members, QStringLiteral("Nord")));
    EXPECT_EQ(nord.base, 3);
    EXPECT_EQ(nord.men, 1);
    EXPECT_EQ(nord.women, 2);
    EXPECT_NEAR(nord.womenPercent, 66.666666, 1e-5);

    // A club whose only person has no entry date: base 0, the shares are 0, not a division by zero.
    const statistics::SexCounts firm = statistics::countBySex(read(Side::Members, QStringLiteral("Nordost")));
    EXPECT_EQ(firm.base, 0);
    EXPECT_EQ(firm.sum, 0);
    EXPECT_EQ(firm.menPercent, 0.0);
    EXPECT_EQ(firm.sumPercent, 0.0);
}

TEST_F(StatisticsTest, EmptyTablesGiveZeroFiguresEverywhere)
{
    for (Side side : {Side::Members, Side::Donors}) {
        const PersonTable t = read(side);
        EXPECT_TRUE(t.rows.empty());
        const auto c = statistics::countBySex(t);
        EXPECT_EQ(c.base + c.sum, 0);
        EXPECT_EQ(c.sumPercent, 0.0);
        const auto band = statistics::countInBand(t, YearsOf::Age, Band{.lower = 0, .upper = {}}, d(2025, 1, 1));
        ASSERT_TRUE(band);
        EXPECT_EQ(band->base + band->inBand, 0);
        EXPECT_EQ(band->sumPercent, 0.0);
        const auto avg = statistics::averageYears(t, YearsOf::Age, d(2025, 1, 1));
        ASSERT_TRUE(avg);
        EXPECT_EQ(avg->all.count + avg->all.average + avg->all.lowest + avg->all.highest, 0);
        const auto m = statistics::averageMonthly(t);
        EXPECT_EQ(m.count, 0);
        EXPECT_EQ(m.average, rt::Decimal(0));
        EXPECT_EQ(m.lowest, rt::Decimal(0));
    }
}

TEST_F(StatisticsTest, MemberAgeAndMembershipBandsCountMembersAndSpouses)
{
    memberFixture();
    const rt::Date key = d(2025, 3, 1);
    // Ages at 01.03.2025: 64 (born 15.03.1960), 62, 85 (29.02.1940 counts from 1 March),
    // 55 (spouse without member's birth date); the firm has no date.
    const auto all = statistics::countInBand(read(Side::Members), YearsOf::Age, Band{.lower = 60, .upper = 85}, key);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->base, 4);
    EXPECT_EQ(all->inBand, 3);
    EXPECT_EQ(all->men, 1);
    EXPECT_EQ(all->women, 2);
    EXPECT_DOUBLE_EQ(all->menPercent, 25.0);
    EXPECT_DOUBLE_EQ(all->sumPercent, 75.0);

    const auto atLeast85 =
        statistics::countInBand(read(Side::Members), YearsOf::Age, Band{.lower = 85}, d(2025, 2, 28));
    EXPECT_EQ(atLeast85->inBand, 0) << "84 on 28 February of a common year";

    // Membership years at 01.03.2025 in "Nord": 24 (entry 15.03.2000), 15, 34.
    const auto nord = statistics::countInBand(read(Side::Members, QStringLiteral("Nord")), YearsOf::Membership,
                                              Band{.lower = {}, .upper = 24}, key);
    EXPECT_EQ(nord->base, 3);
    EXPECT_EQ(nord->inBand, 2);
    EXPECT_EQ(nord->men, 1);
    EXPECT_EQ(nord->women, 1);
}

TEST(StatisticsBandTest, BandBoundsBelongToTheBand)
{
    const rt::Date key = d(2025, 3, 15);
    const struct
    {
        rt::Date since;
        Band band;
        bool counted;
    } cases[] = {
        {d(1960, 3, 15), {.lower = 65}, true}, // 65 on the key date itself
        {d(1960, 3, 15), {.upper = 65}, true},
        {d(1960, 3, 16), {.lower = 65}, false}, // 64 until tomorrow
        {d(1960, 3, 16), {.upper = 65}, true},
        {d(2000, 3, 15), {.lower = 25, .upper = 50}, true}, // exactly the lower bound
        {d(1975, 3, 15), {.lower = 25, .upper = 50}, true}, // exactly the upper bound
        {d(1974, 3, 15), {.lower = 25, .upper = 50}, false},
        {d(2025, 1, 1), {.upper = 0}, true},   // under one year: 0
        {d(2026, 5, 10), {.lower = 0}, false}, // after the key date: -2
        {d(2026, 5, 10), {.upper = 0}, true},
        {d(2026, 5, 10), {.lower = -2, .upper = -2}, true},
        {d(2000, 1, 1), {.lower = 50, .upper = 25}, false}, // lower above upper: nobody
    };
    for (const auto &c : cases) {
        PersonTable t{.side = Side::Members, .oneClub = false, .rows = {}};
        PersonRow row;
        row.main = {.man = true, .woman = false, .born = c.since, .entered = c.since};
        t.rows.push_back(row);
        for (YearsOf what : {YearsOf::Age, YearsOf::Membership}) {
            const auto b = statistics::countInBand(t, what, c.band, key);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->base, 1) << "the base counts every dated person";
            EXPECT_EQ(b->inBand, c.counted ? 1 : 0) << c.since.toText();
            EXPECT_EQ(b->men, c.counted ? 1 : 0) << c.since.toText();
        }
    }
}

TEST_F(StatisticsTest, DonorFiguresCountTheDonorAloneExceptInAgeAverages)
{
    donor({{"ANREDE", "Herrn"},
           {"ANREDGAT", "Frau"},
           {"GEBDAT", d(1950, 1, 10)},
           {"GEBGAT", d(1955, 1, 10)},
           {"EINTR", d(2015, 6, 1)},
           {"EINTRGAT", d(2016, 6, 1)},
           {"VEREIN", "Nord"}});
    donor({{"ANREDE", "Frau"}, {"GEBGAT", d(1980, 5, 5)}, {"VEREIN", "Süd"}});
    const PersonTable all = read(Side::Donors);

    // By sex: the base is every entry date (second persons too), the counts the donor's own.
    const auto bySex = statistics::countBySex(all);
    EXPECT_EQ(bySex.base, 2);
    EXPECT_EQ(bySex.men, 1);
    EXPECT_EQ(bySex.women, 1);
    EXPECT_EQ(statistics::countBySex(read(Side::Donors, QStringLiteral("Süd"))).base, 0);

    // Bands: the second person takes no part, neither in the base nor in the band.
    const rt::Date key = d(2025, 2, 1);
    const auto age = statistics::countInBand(all, YearsOf::Age, Band{.lower = 0}, key);
    EXPECT_EQ(age->base, 1);
    EXPECT_EQ(age->inBand, 1);
    EXPECT_EQ(age->women, 0);

    // Age averages take the second person in both scopes, years as a donor never.
    for (const PersonTable &t : {all, read(Side::Donors, QStringLiteral("Nord"))}) {
        const auto a = statistics::averageYears(t, YearsOf::Age, key);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->men.average, 75);
        EXPECT_EQ(a->men.count, 1);
        EXPECT_EQ(a->women.average, 70);
        EXPECT_EQ(a->all.count, t.oneClub ? 2 : 3) << "the second person of a donor without birth date too";
    }
    const auto years = statistics::averageYears(all, YearsOf::Membership, key);
    EXPECT_EQ(years->all.count, 1);
    EXPECT_EQ(years->all.average, 9);
}

TEST_F(StatisticsTest, MemberAveragesTakeSpousesInOneClubOnly)
{
    memberFixture();
    const rt::Date key = d(2025, 3, 15);
    // All records: members alone; ages 65 (born 15.03.1960, on the day) and 85.
    const auto all = statistics::averageYears(read(Side::Members), YearsOf::Age, key);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->all.count, 2);
    EXPECT_EQ(all->all.average, 75);
    EXPECT_EQ(all->all.highest, 85);
    EXPECT_EQ(all->all.lowest, 65);
    EXPECT_EQ(all->men.count, 1);
    EXPECT_EQ(all->women.count, 1);
    EXPECT_EQ(all->women.lowest, 85) << "the lowest starts from the first value";

    // "Süd": the member has no birth date, the spouse (55) alone counts.
    const auto sued = statistics::averageYears(read(Side::Members, QStringLiteral("Süd")), YearsOf::Age, key);
    EXPECT_EQ(sued->all.count, 1);
    EXPECT_EQ(sued->women.average, 55);
    EXPECT_EQ(sued->men.count, 0);
    EXPECT_EQ(sued->men.lowest, 0) << "a group without persons is 0, not a start constant";

    // Membership in "Nord": 25, 15 (spouse), 34; the entry under one year in "Süd" counts 0.
    const auto nord = statistics::averageYears(read(Side::Members, QStringLiteral("Nord")), YearsOf::Membership, key);
    EXPECT_EQ(nord->all.count, 3);
    EXPECT_EQ(nord->all.sum, 74);
    EXPECT_EQ(nord->all.average, 24) << "cut off";
    const auto fresh = statistics::averageYears(read(Side::Members, QStringLiteral("Süd")), YearsOf::Membership, key);
    EXPECT_EQ(fresh->all.count, 1);
    EXPECT_EQ(fresh->all.highest, 0);
}

TEST(StatisticsAverageTest, DatesAfterTheKeyDateAndAnEmptyKeyDate)
{
    PersonTable t{.side = Side::Members, .oneClub = false, .rows = {}};
    for (rt::Date born : {d(2030, 5, 10), d(1965, 1, 1), d(1964, 1, 2)}) {
        PersonRow row;
        row.main.born = born;
        t.rows.push_back(row);
    }
    const auto a = statistics::averageYears(t, YearsOf::Age, d(2026, 1, 1));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->all.count, 2) << "nobody is counted before the date";
    EXPECT_EQ(a->all.lowest, 61);
    EXPECT_EQ(a->all.highest, 61);

    EXPECT_FALSE(statistics::averageYears(t, YearsOf::Age, rt::Date()));
    EXPECT_FALSE(statistics::countInBand(t, YearsOf::Age, Band{}, rt::Date()));
    EXPECT_FALSE(statistics::missingKeyDateMessage().isEmpty());
}

TEST(StatisticsMonthlyTest, MonthlyAmountByIntervalToTheCent)
{
    const struct
    {
        Side side;
        const char *amount;
        const char *code;
        const char *monthly;
    } cases[] = {
        {Side::Members, "120.00", "J", "10.00"}, {Side::Members, "10.00", "M", "10.00"},
        {Side::Members, "120.00", "j", "10.00"}, // either case
        {Side::Members, "10.00", "", "10.00"},   // no code: monthly
        {Side::Members, "4.80", "J", "0.40"},    {Side::Members, "100.00", "J", "8.33"},
        {Side::Members, "2.00", "J", "0.17"}, // rounded half away from zero
        {Side::Donors, "10.00", "P", "10.00"},   {Side::Donors, "30.00", "Q", "10.00"},
        {Side::Donors, "60.00", "R", "10.00"},   {Side::Donors, "120.00", "S", "10.00"},
        {Side::Donors, "30.00", "q", "10.00"},   {Side::Donors, "2.00", "S", "0.17"},
        {Side::Donors, "50.00", "", "0.00"},     {Side::Donors, "50.00", "X", "0.00"}, // unknown code
    };
    for (const auto &c : cases) {
        PersonRow row;
        row.amount = money(c.amount);
        row.interval = statistics::intervalOf(c.side, QString::fromUtf8(c.code));
        EXPECT_EQ(statistics::monthlyAmount(row), money(c.monthly)) << c.amount << " " << c.code;
    }
}

TEST_F(StatisticsTest, AverageMonthlyDuesAndDonations)
{
    memberFixture();
    // Paying members: 10.00 (120 yearly), 15.00, 0.40 (4.80 yearly); the firm pays nothing.
    const auto dues = statistics::averageMonthly(read(Side::Members));
    EXPECT_EQ(dues.count, 3);
    EXPECT_EQ(dues.sum, money("25.40"));
    EXPECT_EQ(dues.average, money("8.47"));
    EXPECT_EQ(dues.highest, money("15.00"));
    EXPECT_EQ(dues.lowest, money("0.40"));
    EXPECT_EQ(statistics::averageMonthly(read(Side::Members, QStringLiteral("Nordost"))).count, 0);

    donor({{"BEITRAG", rt::Value(money("150.00"))}, {"ZAHLWEISE", "Q"}, {"VEREIN", "Nord"}});
    donor({{"BEITRAG", rt::Value(money("200.00"))}, {"ZAHLWEISE", "P"}, {"VEREIN", "Nord"}});
    donor({{"BEITRAG", rt::Value(money("0.00"))}, {"ZAHLWEISE", "P"}, {"VEREIN", "Nord"}});
    donor({{"BEITRAG", rt::Value(money("-5.00"))}, {"ZAHLWEISE", "P"}, {"VEREIN", "Nord"}});
    const auto gifts = statistics::averageMonthly(read(Side::Donors, QStringLiteral("Nord")));
    EXPECT_EQ(gifts.count, 2) << "no amount above 0, not counted";
    EXPECT_EQ(gifts.average, money("125.00"));
    EXPECT_EQ(gifts.lowest, money("50.00")) << "above 100 a month the lowest is still the smallest";
    EXPECT_EQ(gifts.highest, money("200.00"));
}

TEST_F(StatisticsTest, ATableWithoutTheFieldsIsRefusedAndReadsNothing)
{
    add<VEREINE>({{"NAME", "Nord"}});
    VEREINE clubs;
    ASSERT_TRUE(clubs.USED());
    PersonTable t;
    t.rows.resize(3);
    const dbf::Status s = statistics::readPersons(clubs, Side::Members, std::nullopt, t);
    EXPECT_FALSE(s.isOk());
    EXPECT_TRUE(t.rows.empty());
    EXPECT_EQ(dbf::germanMessage(s), QStringLiteral("Das Feld ANREDE gibt es in der Tabelle Vereine.dbf nicht."));
}

} // namespace

namespace {

// Rows read with only a figure's fields give that figure exactly as rows read whole.
TEST_F(StatisticsTest, EachFigureNeedsOnlyItsFields)
{
    memberFixture();
    donor({{"ANREDE", "Herrn"},
           {"ANREDGAT", "Frau"},
           {"GEBDAT", d(1950, 1, 10)},
           {"GEBGAT", d(1955, 1, 10)},
           {"EINTR", d(2015, 6, 1)},
           {"EINTRGAT", d(2016, 6, 1)},
           {"VEREIN", "Nord"},
           {"BEITRAG", rt::Value(money("30.00"))},
           {"ZAHLWEISE", "Q"}});
    donor({{"ANREDE", "Frau"}, {"GEBGAT", d(1980, 5, 5)}, {"EINTRGAT", d(2001, 1, 1)}, {"VEREIN", "Nord"}});
    const rt::Date key = d(2025, 3, 1);
    const auto readWith = [&](Side side, const std::optional<QString> &club, statistics::Fields f) {
        PersonTable t;
        EXPECT_TRUE(statistics::readPersons(side, club, t, f).isOk());
        return t;
    };
    for (Side side : {Side::Members, Side::Donors}) {
        for (const std::optional<QString> &club : {std::optional<QString>(), std::optional(QStringLiteral("Nord"))}) {
            const PersonTable whole = read(side, club);
            const bool one = club.has_value();
            const auto sex = [](const PersonTable &t) {
                const auto c = statistics::countBySex(t);
                return std::tuple(c.men, c.women, c.base);
            };
            EXPECT_EQ(sex(readWith(side, club, statistics::fieldsForCountBySex(side, one))), sex(whole));
            for (YearsOf what : {YearsOf::Age, YearsOf::Membership}) {
                const auto band = [&](const PersonTable &t) {
                    const auto c = *statistics::countInBand(t, what, Band{.lower = 10, .upper = 70}, key);
                    return std::tuple(c.base, c.inBand, c.men, c.women);
                };
                EXPECT_EQ(band(readWith(side, club, statistics::fieldsForBand(side, what))), band(whole));
                const auto avg = [&](const PersonTable &t) {
                    const auto a = *statistics::averageYears(t, what, key);
                    return std::tuple(a.all.count, a.all.sum, a.men.count, a.men.sum, a.women.count, a.women.sum);
                };
                EXPECT_EQ(avg(readWith(side, club, statistics::fieldsForAverages(side, one, what))), avg(whole));
            }
            const auto monthly = [](const PersonTable &t) {
                const auto m = statistics::averageMonthly(t);
                return std::tuple(m.count, m.sum, m.lowest, m.highest);
            };
            EXPECT_EQ(monthly(readWith(side, club, statistics::fieldsForMonthly())), monthly(whole));
        }
    }
}

} // namespace

namespace {

// A scan looks up only the fields its figure reads (and VEREIN for a club): a table that
// lacks the others still gives the figure, and a missing field it needs is named.
TEST_F(StatisticsTest, AScanNeedsOnlyTheFieldsOfItsFigure)
{
    // The former members' table: the member's own fields, no spouse's.
    add<AUST>({{"ANREDE", "Herrn"},
               {"GEBDAT", d(1950, 1, 10)},
               {"EINTR", d(2000, 1, 1)},
               {"VEREIN", "Nord"},
               {"BEITEURO", rt::Value(money("12.00"))},
               {"BEITFRIS", "J"}});
    const char *noSpouse = "Das Feld ANREDGAT gibt es in der Tabelle Aust.dbf nicht.";
    const struct
    {
        statistics::Fields fields;
        bool club;
        const char *message; // null: read
    } cases[] = {
        {statistics::fieldsForAverages(Side::Members, false, YearsOf::Age), false, nullptr},
        {statistics::fieldsForAverages(Side::Members, false, YearsOf::Membership), true, nullptr},
        {statistics::fieldsForMonthly(), true, nullptr},
        {statistics::fieldsForCountBySex(Side::Members, false), false, noSpouse},
        {statistics::fieldsForAverages(Side::Members, true, YearsOf::Age), true, noSpouse},
    };
    for (const auto &c : cases) {
        AUST former;
        ASSERT_TRUE(former.USED());
        PersonTable t;
        const std::optional<QString> club = c.club ? std::optional(QStringLiteral("Nord")) : std::nullopt;
        const dbf::Status s = statistics::readPersons(former, Side::Members, club, t, c.fields);
        if (c.message) {
            EXPECT_EQ(dbf::germanMessage(s), QString::fromUtf8(c.message));
            EXPECT_TRUE(t.rows.empty());
            continue;
        }
        ASSERT_TRUE(s.isOk()) << s.toString();
        ASSERT_EQ(t.rows.size(), 1U);
        const statistics::PersonRow &row = t.rows[0];
        EXPECT_EQ(row.main.man, has(c.fields, statistics::Fields::Salutations));
        EXPECT_EQ(row.amount, has(c.fields, statistics::Fields::Amounts) ? money("12.00") : rt::Decimal());
    }
}

} // namespace
