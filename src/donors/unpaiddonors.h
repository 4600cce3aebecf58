// The search for donors without payment: every donor whose payment interval matches the
// kind of period (monthly "P" for a month, "Q" quarter, "R" half-year, "S" year) and who
// has no donation record for that period, copied into the work table SPENDERHILF. A plain
// function over the table classes; the window holds the work-table lock around it.
#pragma once

#include "core/periodtext.h"
#include "platform/dbf/status.h"

#include <QString>

#include <functional>
#include <optional>

class DBSERVER;

namespace donors {

// The payment code of the donors a search of `kind` looks at.
QChar paymentCodeOf(core::PeriodKind kind);
// The donation field that carries a period of `kind` (MONAT, VIERTEL, HALB, JAHR).
const char *periodFieldOf(core::PeriodKind kind);

struct UnpaidSearch
{
    core::Period period;         // checked; its text() is compared with the stored field
    std::optional<QString> club; // one club's donors only (trimmed comparison)
};

// Checks the period text the user typed; answers the search or the German message.
std::optional<core::Period> checkSearchPeriod(core::PeriodKind kind, const QString &text, QString *problem);

// True when `donations` (a SPENDEN server) holds a record of `person` whose field for the
// period's kind equals its text; only that donor's records are read.
dbf::Result<bool> donorHasPaid(DBSERVER &donations, long long person, const core::Period &period);

// Appends one work record per unpaid donor to `work` (a SPENDERHILF server) and commits.
// `progress` gets "Spender " + surname + " wird überprüft" per candidate. Answers the
// number of donors written; on failure the status says why (the caller empties the table).
dbf::Result<long long> findUnpaidDonors(const UnpaidSearch &search, DBSERVER &work,
                                        const std::function<void(const QString &)> &progress = {});

} // namespace donors
