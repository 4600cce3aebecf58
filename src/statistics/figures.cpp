/*
 * Works out counts by sex, year bands, year averages and monthly amounts in one pass each over the
 * rows of a PersonTable, which stays unchanged. Small helpers hold the rules that differ by side
 * and extract, such as which date counts and whether the spouse takes part. The fieldsFor
 * functions mirror what the calculations read, so a figure that starts to use another column needs
 * it there too.
 */
#include "statistics/figures.h"

#include "core/years.h"

namespace statistics {

namespace {

double percentOf(int64_t count, int64_t base)
{
    // The casts keep the fraction that an integer division would drop: 3 of 8 gives 37.5.
    return base > 0 ? static_cast<double>(count) / static_cast<double>(base) * 100.0 : 0.0;
}

// Must pair with dateOf: this names the column to read, dateOf picks the value from the person.
Fields dateField(YearsOf what)
{
    return what == YearsOf::Age ? Fields::Births : Fields::Entries;
}

// Which second persons the year averages take.
bool averagesTakeSpouses(Side side, bool oneClub, YearsOf what)
{
    // Differs from countInBand, where a member's spouse takes part in each extract, not just in
    // that of one club.
    return side == Side::Members ? oneClub : what == YearsOf::Age;
}

rt::Date dateOf(const Person &p, YearsOf what)
{
    return what == YearsOf::Age ? p.born : p.entered;
}

int monthsOf(Interval interval)
{
    switch (interval) {
    case Interval::Monthly:
        return 1;
    case Interval::Quarterly:
        return 3;
    case Interval::HalfYearly:
        return 6;
    case Interval::Yearly:
        return 12;
    // The resulting 0 tells monthlyAmount not to divide.
    case Interval::Unknown:
        break;
    }
    return 0;
}

} // namespace

SexCounts countBySex(const PersonTable &table)
{
    SexCounts c;
    const bool donors = table.side == Side::Donors;
    for (const PersonRow &row : table.rows) {
        // Here a couple adds 1 to the base but can add 2 to the sum, so sumPercent can exceed 100:
        // one such row gives 200.
        if (!donors && !table.oneClub)
            ++c.base;
        else
            c.base += int64_t(!row.main.entered.isEmpty()) + int64_t(!row.spouse.entered.isEmpty());
        c.men += int64_t(row.main.man) + int64_t(!donors && row.spouse.man);
        c.women += int64_t(row.main.woman) + int64_t(!donors && row.spouse.woman);
    }
    c.sum = c.men + c.women;
    c.menPercent = percentOf(c.men, c.base);
    c.womenPercent = percentOf(c.women, c.base);
    c.sumPercent = percentOf(c.sum, c.base);
    return c;
}

bool Band::contains(int years) const
{
    // A lower bound of 18 alone takes 18 and above; with no bounds even negative years pass.
    return (!lower || years >= *lower) && (!upper || years <= *upper);
}

std::optional<BandCounts> countInBand(const PersonTable &table, YearsOf what, const Band &band, rt::Date keyDate)
{
    if (keyDate.isEmpty())
        return std::nullopt;
    BandCounts c;
    const auto take = [&](const Person &p) {
        const rt::Date since = dateOf(p, what);
        if (since.isEmpty())
            return;
        // Counted before the band test, so the shares refer to all persons with a date: with 10
        // dated and 3 men in the band, menPercent is 30.
        ++c.base;
        if (!band.contains(core::wholeYears(since, keyDate)))
            return;
        ++c.inBand;
        // A person with neither flag counts in inBand only, so men and women can add up to less.
        c.men += int64_t(p.man);
        c.women += int64_t(p.woman);
    };
    for (const PersonRow &row : table.rows) {
        take(row.main);
        if (table.side == Side::Members)
            take(row.spouse);
    }
    c.menPercent = percentOf(c.men, c.base);
    c.womenPercent = percentOf(c.women, c.base);
    c.sumPercent = c.menPercent + c.womenPercent;
    return c;
}

void YearGroup::add(int64_t value)
{
    // The first value must set both limits, since the starting 0 would otherwise stay the lowest.
    // Both tests therefore come before the count goes up.
    if (count == 0 || value < lowest)
        lowest = value;
    if (count == 0 || value > highest)
        highest = value;
    ++count;
    sum += value;
    // Integer division: 10 and 15 years give 25 / 2 = 12.
    average = sum / count;
}

std::optional<YearAverages> averageYears(const PersonTable &table, YearsOf what, rt::Date keyDate)
{
    if (keyDate.isEmpty())
        return std::nullopt;
    const bool spouses = averagesTakeSpouses(table.side, table.oneClub, what);
    YearAverages a;
    const auto take = [&](const Person &p) {
        const rt::Date since = dateOf(p, what);
        // Nobody has years before the date they count from.
        if (since.isEmpty() || since > keyDate)
            return;
        const int64_t years = core::wholeYears(since, keyDate);
        a.all.add(years);
        if (p.man)
            a.men.add(years);
        if (p.woman)
            a.women.add(years);
    };
    for (const PersonRow &row : table.rows) {
        take(row.main);
        if (spouses)
            take(row.spouse);
    }
    return a;
}

rt::Decimal monthlyAmount(const PersonRow &row)
{
    const int months = monthsOf(row.interval);
    if (months == 0)
        return rt::Decimal(0);
    // Amounts of the tables have two decimals: whole cents divide without the general
    // decimal division, which would cost more than reading the record.
    const rt::Decimal cents = row.amount.rounded(2);
    if (cents.scale() >= 0 && cents.scale() <= 2) {
        __int128 c = cents.mantissa();
        // Brings the mantissa to cents: 12.5 has mantissa 125 at scale 1 and becomes 1250.
        for (int s = cents.scale(); s < 2; ++s)
            c *= 10;
        const __int128 half = months / 2;
        // Adding half the divisor rounds to the nearest cent: 20.00 a year is (2000 + 6) / 12 =
        // 167, so 1.67. Division cuts towards zero, so negative amounts are turned positive first
        // and round the same way.
        const __int128 q = c >= 0 ? (c + half) / months : -((-c + half) / months);
        return rt::Decimal::fromMantissa(q, 2);
    }
    return (row.amount / rt::Decimal(months)).rounded(2);
}

MonthlyAmounts averageMonthly(const PersonTable &table)
{
    MonthlyAmounts m;
    m.sum = rt::Decimal(0);
    m.average = rt::Decimal(0);
    m.highest = rt::Decimal(0);
    m.lowest = rt::Decimal(0);
    for (const PersonRow &row : table.rows) {
        if (row.amount <= rt::Decimal(0))
            continue;
        // An amount with an unknown interval still counts, as 0: beside 20.00 a month it makes the
        // average 10.00 and the lowest 0.
        const rt::Decimal monthly = monthlyAmount(row);
        if (m.count == 0 || monthly < m.lowest)
            m.lowest = monthly;
        if (m.count == 0 || monthly > m.highest)
            m.highest = monthly;
        ++m.count;
        m.sum += monthly;
    }
    // Averages the amounts already rounded to the cent; the test avoids a division by 0.
    if (m.count > 0)
        m.average = (m.sum / rt::Decimal(static_cast<long long>(m.count))).rounded(2);
    return m;
}

// Spouses are read for donors too, because their entry dates go into the base. Entry dates are
// left out only where the base is the number of records.
Fields fieldsForCountBySex(Side side, bool oneClub)
{
    const Fields f = Fields::Salutations | Fields::Spouses;
    return side == Side::Donors || oneClub ? f | Fields::Entries : f;
}

Fields fieldsForBand(Side side, YearsOf what)
{
    const Fields f = Fields::Salutations | dateField(what);
    return side == Side::Members ? f | Fields::Spouses : f;
}

// Asks the same helper as averageYears, so the spouses are read exactly when they are used.
Fields fieldsForAverages(Side side, bool oneClub, YearsOf what)
{
    const Fields f = Fields::Salutations | dateField(what);
    return averagesTakeSpouses(side, oneClub, what) ? f | Fields::Spouses : f;
}

// This set has to bring the interval along with the amount, as monthlyAmount needs both.
Fields fieldsForMonthly()
{
    return Fields::Amounts;
}

QString missingKeyDateMessage()
{
    return QStringLiteral("Bitte geben Sie einen gültigen Stichtag ein (TT.MM.JJJJ).");
}

} // namespace statistics
