// The searches of the birthday and jubilee windows: one pass over the members (or donors)
// that appends a GEBLIST row for every person, and every spouse, whose birthday falls in the
// chosen months or whose membership reaches the jubilee in the chosen year. They run as the
// fill of a framework::WorkTableRun (lock, empty start, no half list) and know no window.
#pragma once

#include "platform/dbf/status.h"
#include "platform/runtime/date.h"

#include <QString>

#include <functional>
#include <optional>

class DBSERVER;

namespace birthdays {

// The twelve month names of the month lists, "Januar" to "Dezember".
const QStringList &monthNames();

// A month range within the lists' 1 to 12. A range whose last month lies before its first
// runs over the end of the year (November to Februar: 11, 12, 1, 2).
struct MonthRange
{
    int first = 0;
    int last = 0;
    bool contains(int month) const;
    // TRUE for a month of the range that falls in the year after the first month's.
    bool inFollowingYear(int month) const { return first > last && month < first; }
};

// The age a person born on `born` reaches in `year`: whole years at the year's end, by the
// rule of the lists and the statistics (core::wholeYears). Negative for a birth after it.
int ageInYear(rt::Date born, int year);

// A progress step with its text ("Mitglied Anna Berg wird überprüft"); may be empty. A
// search gives the text on its first step and every kStepTextEvery-th: the dialog shows
// one at most every 50 ms, and a text per person costs about as much as the search.
using Step = std::function<void(const QString &text)>;
inline constexpr long long kStepTextEvery = 64;

struct BirthdaySearch
{
    int year = 0; // the ages are those reached in this year (the following one past the year's end)
    MonthRange months;
    std::optional<QString> club; // one club: the trimmed VEREIN equals the trimmed name
    bool spouses = true;         // members: the spouse's birthday (GEBGAT) too
    QString stepWord;            // "Mitglied " or "Spender "
};

// Appends to `geblist` a row for every visible person of `people` (in the order it opened
// with) whose date of birth lies in the months: DAT the date of birth, ALTER1 the age, the
// surname, first name, postcode, town, street and telephone; a spouse row carries VORNAMGAT
// and GEBGAT with the member's surname and address. Persons born after the year they would
// be counted in are left out. One step per person taken (the club's only). `rows` receives
// the rows appended. Stops at the first failure and answers it.
[[nodiscard]] dbf::Status findBirthdays(DBSERVER &people, DBSERVER &geblist, const BirthdaySearch &search,
                                        const Step &step = {}, long long *rows = nullptr);

struct JubileeSearch
{
    int year = 0;
    int jubilee = 0; // whole years of membership at the year's end
    std::optional<QString> club;
};

// Appends to `geblist` a row for every member, and every spouse, whose date of entry (EINTR,
// EINTRGAT) gives exactly the jubilee's whole years in the year: DAT the date of entry,
// ALTER1 the years, salutation, names, address and telephone. Persons without a date of
// entry are left out. One step per member taken.
[[nodiscard]] dbf::Status findJubilees(DBSERVER &members, DBSERVER &geblist, const JubileeSearch &search,
                                       const Step &step = {}, long long *rows = nullptr);

} // namespace birthdays
