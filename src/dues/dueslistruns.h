// The runs behind the dues lists: the dunning search over the ledger into BEITHILF, the
// cashier list of a quarter and the members not collected into MITHILF, and the members
// for the quarter debit labels into GEBLIST. Each run appends to a work table that the
// caller has claimed and emptied (framework::WorkTableRun), so a failed run leaves no half
// list; the windows only choose, call and show.
#pragma once

#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>

#include <functional>
#include <optional>

class DBSERVER;

namespace dues {

// A progress step with its text ("Mitglied Meier wird überprüft").
using ProgressStep = std::function<void(const QString &text)>;

// Club names match when equal after trimming both sides (letter case counts); cashier
// codes when equal after trimming and upper-casing both sides.
bool sameClub(const QString &stored, const QString &chosen);
bool sameCashier(const QString &stored, const QString &chosen);
// The cashier code of members who pay by bank direct debit.
bool paysByBankDebit(const QString &cashier);

// The dunning search: appends to `work` (BEITHILF) a copy of every ledger row with an open
// amount above 0 of the club `club` and, when given, of the cashier `cashier`, with its
// running number within the scan in SATZNUM. Reads the ledger in record order.
struct DunningChoice
{
    QString club;
    std::optional<QString> cashier; // none: all members of the club
};
dbf::Status collectOpenDues(DBSERVER &ledger, DBSERVER &work, const DunningChoice &choice,
                            const ProgressStep &step = {}, long long *found = nullptr);

// Count and sum of the open amounts of every row of `work` (BEITHILF).
struct OpenDuesTotal
{
    long long count = 0;
    rt::Decimal sum;
};
dbf::Result<OpenDuesTotal> totalOpenDues(DBSERVER &work);

// The amount a member owes in a quarter, from his dues fields: a monthly amount (BEITFRIS
// "M") times the months the pro-rata rule gives, or a yearly amount ("J") in the quarter
// BEITQUAR names. `entry` is his entry date, `quarterDigit` the quarter as typed.
rt::Decimal quarterAmount(int year, int quarterDigit, const QString &beitfris, const QString &zahlweise,
                          const QString &beitquar, const rt::Decimal &beiteuro, const rt::Date &entry);

// The cashier list of a quarter: appends to `work` (MITHILF) one row for each member of
// `members` (MITGLIED, read in its current order) of the club and cashier who owes more
// than 0 in the quarter, with the amount in BEITRAG. With `newMembersOnly` only members
// whose BEZAHLT is "SOLL" are taken.
struct CashierChoice
{
    QString club;
    QString cashier;
    int year = 0;
    int quarter = 0;
    bool newMembersOnly = false;
};
dbf::Status computeCashierList(DBSERVER &members, DBSERVER &work, const CashierChoice &choice,
                               const ProgressStep &step = {}, long long *found = nullptr);

// TRUE when a ledger row of the period key `klient2` ("Beitrag 1.2026") and the period text
// `beitjahr` ("Beitr. Januar-Maerz 26") belongs to `year`: by the four-digit year of the
// period key where it has one, else by the two digits at the end of the period text.
bool bookedInYear(const QString &klient2, const QString &beitjahr, int year);

// The members not collected in `year`: appends to `work` (MITHILF) every member of
// `members` (of the club, when given) without a ledger row of that year in `ledger`
// (BEITRAG, searched by person number in its order Beitper).
dbf::Status findNotCollected(DBSERVER &members, DBSERVER &ledger, DBSERVER &work, int year,
                             const std::optional<QString> &club, const ProgressStep &step = {},
                             long long *found = nullptr);

// The members of a club who pay by bank debit and owe something in the quarter: appends
// them to `work` (GEBLIST) for the quarter debit labels.
dbf::Status findQuarterDebitMembers(DBSERVER &members, DBSERVER &work, const QString &club, int year, int quarter,
                                    const ProgressStep &step = {}, long long *found = nullptr);

} // namespace dues
