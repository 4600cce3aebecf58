// The figures of the member and donor statistics, each a pure function over the rows of
// one scan (persons.h). The windows read the rows, call one of these and show or print
// the result. Counts and sums are 64-bit, amounts exact decimals; a percentage or average
// over nobody is 0.
#pragma once

#include "statistics/persons.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace statistics {

// --- counts by sex

struct SexCounts
{
    int64_t men = 0;
    int64_t women = 0;
    int64_t sum = 0;  // men + women: a salutation that passes both tests counts twice
    int64_t base = 0; // the control total the percentages refer to
    double menPercent = 0;
    double womenPercent = 0;
    double sumPercent = 0; // sum ÷ base × 100 (the window shows its fixed "100,00")
};

// Men and women by salutation, with their share of the base total.
//   members, all records: the base is the number of records; member and spouse counted;
//   members, one club: the base is the members and spouses with an entry date;
//   donors: the base is the donors and second persons with an entry date; only the
//     donor's own salutation is counted.
SexCounts countBySex(const PersonTable &table);

// --- bands of whole years at a key date

// What the years are counted from: the birth date or the entry date.
enum class YearsOf { Age, Membership };

// Whole years from `lower` to `upper`, both included; a missing bound is open.
struct Band
{
    std::optional<int> lower = std::nullopt;
    std::optional<int> upper = std::nullopt;
    bool contains(int years) const;
};

struct BandCounts
{
    int64_t base = 0; // persons with the date, whatever their years
    int64_t inBand = 0;
    int64_t men = 0;
    int64_t women = 0;
    double menPercent = 0;   // men ÷ base × 100
    double womenPercent = 0; // women ÷ base × 100
    double sumPercent = 0;   // menPercent + womenPercent
};

// The persons whose whole years (core::wholeYears) at `keyDate` lie in the band. Persons
// with an empty date take no part; one whose date lies after the key date has negative
// years and counts in the base (and in a band that reaches below 0). Members count member
// and spouse, donors the donor alone. nullopt when the key date is empty.
std::optional<BandCounts> countInBand(const PersonTable &table, YearsOf what, const Band &band, rt::Date keyDate);

// --- averages of whole years

// One group of values: how many, their sum, average (whole years, cut off), highest and
// lowest. The lowest starts from the first value; a group without values is all 0.
struct YearGroup
{
    int64_t count = 0;
    int64_t sum = 0;
    int64_t average = 0;
    int64_t highest = 0;
    int64_t lowest = 0;
    void add(int64_t value);
};

struct YearAverages
{
    YearGroup men;
    YearGroup women;
    YearGroup all;
};

// Average, highest and lowest whole years at `keyDate` of men, women and all. Persons:
//   members: the member; in a one-club extract also the spouse;
//   donors, age: donor and second person; donors, years as donor: the donor alone.
// A person with an empty date, or one after the key date, takes no part. nullopt when the
// key date is empty.
std::optional<YearAverages> averageYears(const PersonTable &table, YearsOf what, rt::Date keyDate);

// --- average monthly amount

struct MonthlyAmounts
{
    int64_t count = 0;
    rt::Decimal sum; // of the monthly amounts
    rt::Decimal average;
    rt::Decimal highest;
    rt::Decimal lowest; // from the first amount counted
};

// The monthly amount of a row: the amount divided by the months of its interval, to the
// cent (rounded half away from zero); 0 for a donor's unknown payment code.
rt::Decimal monthlyAmount(const PersonRow &row);

// Over the rows whose amount (dues or donation) is above 0: how many, and the average
// (to the cent), highest and lowest monthly amount.
MonthlyAmounts averageMonthly(const PersonTable &table);

// --- the fields each figure reads, for readPersons: the figure over rows read with these
// equals the figure over rows read whole.
Fields fieldsForCountBySex(Side side, bool oneClub);
Fields fieldsForBand(Side side, YearsOf what);
Fields fieldsForAverages(Side side, bool oneClub, YearsOf what);
Fields fieldsForMonthly();

// The German sentence for a run without a key date.
QString missingKeyDateMessage();

} // namespace statistics
