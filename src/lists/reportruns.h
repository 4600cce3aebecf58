// The runs behind the report windows: each fills one work table from the master tables,
// without a window. The windows take the table through framework::WorkTableRun (lock for
// the whole run, empty start, no half-filled table on failure) and call these as its fill.
//   by years: GEBLIST with the members of an age or membership span at a reference date;
//   by cashier: MITHILF with the members of one cashier code;
//   by street: MITHILF with every member (the address list prints them in street order);
//   arrears: BEITHILF with the dues bookings that still have an amount open.
#pragma once

#include "core/years.h"
#include "platform/dbf/status.h"
#include "platform/runtime/date.h"

#include <QString>

#include <optional>

class DBSERVER;

namespace lists {

// The rule of whole years is shared with the statistics (core/years.h).
using core::wholeYears;

// The bounds of a span in whole years; a missing bound is open.
struct YearSpan
{
    std::optional<int> atLeast;
    std::optional<int> atMost;
    bool contains(int years) const;
};

// What a span counts: the years of life (GEBDAT) or of membership (EINTR).
enum class YearsOf { Age, Membership };

// The checked input of a report window: the span and the reference date, or the German
// message why there is none.
struct SpanInput
{
    std::optional<YearSpan> span;
    rt::Date at;
    QString message; // empty when the input is usable
};

// Checks the texts of the bound edits (nullopt: the window has no such edit) and the date
// edit. A present bound must be a whole number of years (0 to 99); an empty one is
// refused, as is a span whose lower bound lies above its upper one, and an empty or
// impossible reference date.
SpanInput checkSpanInput(YearsOf what, const std::optional<QString> &atLeast, const std::optional<QString> &atMost,
                         const QString &date);

// Appends to GEBLIST one row per visible member whose years (of `what`) at `at` lie in
// the span: ALTER1 the years, DAT the date they count from, the name, address, sex,
// salutation, club and telephone. Members without that date, or with one after `at`, are
// left out. `rows` receives the number of rows appended.
[[nodiscard]] dbf::Status fillByYears(DBSERVER &members, DBSERVER &geblist, YearsOf what, const YearSpan &span,
                                      rt::Date at, long long *rows = nullptr);
// Appends to MITHILF every visible member whose trimmed KASSIERER equals the trimmed code
// exactly ("BLA": bank direct debit). REQUIRES: the code is not blank.
[[nodiscard]] dbf::Status fillByCashier(DBSERVER &members, DBSERVER &mithilf, const QString &code,
                                        long long *rows = nullptr);
// Appends every visible member to MITHILF.
[[nodiscard]] dbf::Status fillByStreet(DBSERVER &members, DBSERVER &mithilf, long long *rows = nullptr);
// Appends to BEITHILF every visible booking of BEITRAG whose BEITOFFEN is above zero.
[[nodiscard]] dbf::Status fillArrears(DBSERVER &dues, DBSERVER &beithilf, long long *rows = nullptr);

} // namespace lists
