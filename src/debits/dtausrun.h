// The four DTAUS runs as services: who is collected (members of a club per quarter, new
// members, monthly donors, quarterly/half-yearly/yearly donors), the work rows they become in
// BEITHILF and BEITKASS, the merge of the member runs per surname and account, the
// originator, and the file written from a work table with its totals left for the cover
// slip. The windows (dtausmemberwindow.h, dtausdonorwindow.h) call these on the run step.
#pragma once

#include "core/periodtext.h"
#include "debits/dtaus.h"
#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DBSERVER;

namespace debits {

// DtausAuftraggeber: the originator with the bank name the cover slip prints.
struct DtausParty
{
    QString name;
    QString bankCode;
    QString account;
    QString bankName;

    DtausOriginator originator() const { return {name, bankCode, account}; }
    friend bool operator==(const DtausParty &, const DtausParty &) = default;
};

// The hand-over variables of the cover slip: DtausAuftraggeber (four texts) and the totals
// STATWERT9 (count), STATWERT10 (euro), STATWERT3 (account sum), STATWERT4 (bank code sum).
void setHandOverParty(const DtausParty &party);
DtausParty handOverParty();
void setHandOverTotals(const DtausTotals &totals);
DtausTotals handOverTotals();

// The default originator: MITGLIED.INI [Dtaus] Name, BLZ, Konto, Bank (blank when unset,
// which the file then refuses).
DtausParty defaultParty();
// The first club of VEREINE whose trimmed NAME equals the trimmed `club`; nothing when none.
std::optional<DtausParty> clubParty(const QString &club);
// The organisation record: LIZ1, LIZ9, LIZ7, LIZ8 as stored (blank for an empty table).
DtausParty organisationParty();

// One work row: a row of BEITHILF, and (cut to its fields) of BEITKASS.
struct DtausWorkRow
{
    QString name;      // transliterated (dtausSurname)
    QString firstName; // transliterated (dtausFirstName)
    QString cashier;
    QString label; // BEITJAHR
    rt::Decimal amount;
    rt::Decimal euro;                // BEITEURO (members)
    std::optional<rt::Decimal> rate; // BEITRAG (donors)
    long long personNumber = 0;
    QString bankCode;
    QString bank; // KASSE
    QString account;
    QString clientText; // KLIENT2
    QString paymentCode;
    QString holder; // INHABER
    QString street;
    QString zip;
    QString town;
    std::optional<long long> stamps; // MARKEN
};

// The account as the runs store it: every blank, then every hyphen removed.
QString dtausAccount(const QString &stored);

using Advance = std::function<void(const QString &text)>;

enum class MemberRunKind {
    Quarter,   // QUARTKASS: every bank-debit member of the club due in the quarter
    NewMembers // QUARTNEU: the same among the members marked BEZAHLT "SOLL"
};

struct MemberRunRequest
{
    MemberRunKind kind = MemberRunKind::Quarter;
    core::Period quarter;
    QString club;
};

// The member rows of a run, read from `members` in order "Miname"; `advance` hears every
// member of the club. Fails on a read the table refuses.
dbf::Result<QList<DtausWorkRow>> selectMembers(DBSERVER &members, const MemberRunRequest &request,
                                               const Advance &advance = {});

// The BEITKASS rows: the rows grouped by surname and account (in order of upper-case surname,
// then account), one row per group with the group's sum and its last row's values; the
// quarter run names the group's last account holder (INHABER "J"), the new-member run nobody.
QList<DtausWorkRow> mergeByAccount(QList<DtausWorkRow> rows, MemberRunKind kind, const Advance &advance = {});

enum class DonorRunKind {
    Monthly, // MONATSPENDKASS: ZAHLWEISE "P", period "mm.yyyy"
    Periodic // QUARTSPENDKASSWINDOW: ZAHLWEISE "Q", "R", "S" by their due rule, period "q.yyyy"
};

struct DonorRunRequest
{
    DonorRunKind kind = DonorRunKind::Monthly;
    core::Period period;
    std::optional<QString> club; // nothing: all donors
};

// The donor rows of a run (one per donor, nothing merged), read in order "Spname".
dbf::Result<QList<DtausWorkRow>> selectDonors(DBSERVER &donors, const DonorRunRequest &request,
                                              const Advance &advance = {});
// The client text of the monthly run's BEITKASS rows is the period label.
DtausWorkRow monthlyKassRow(DtausWorkRow row);

enum class WorkTable { Beithilf, Beitkass };
// Appends the rows whole to an emptied work table (one batch).
dbf::Status appendWorkRows(DBSERVER &table, WorkTable which, const QList<DtausWorkRow> &rows);

// The debits of a work table in its first order (upper-case surname, then first name);
// `advance` hears "Daten von … werden übertragen!" for each.
dbf::Result<QList<DtausDebit>> readWorkDebits(DBSERVER &table, const Advance &advance = {});

// Writes "dtaus1.txt" into the output directory from `debits` and, on success, leaves the
// totals in the hand-over variables; the totals of an earlier run stay on failure. A file of
// an earlier run is replaced only when `confirmReplace` says yes.
DtausResult writeRunFile(const DtausParty &party, const QList<DtausDebit> &debits, const rt::Date &today,
                         const DtausConfirmReplace &confirmReplace = {});

// What the window tells after a run: the file and its count, or why none.
QString runFileReport(const DtausResult &result);
// A refused row as the warning lists it: "Name, Vorname: reason".
QStringList refusedRows(const DtausResult &result);

} // namespace debits
