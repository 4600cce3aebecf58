/*
 * Scans a table from its first row to the end, tests each row and either appends the fitting ones
 * to a work table or adds them up. The scans share one shape: first() before the loop, next() as
 * the step that moves on, and a return with the status as soon as a read, copy or write fails.
 * Values that are not copied under their own name are set by put() after appendCopy(), on the row
 * just appended.
 */
#include "dues/dueslistruns.h"

#include "data/records.h"
#include "dues/beitberech.h"
#include "dues/duesfields.h"
#include "dues/quarterbooking.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/date.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"

#include <QRegularExpression>

namespace dues {

namespace {

using data::appendCopy;
using data::date;
using data::put;

dbf::Status first(DBSERVER &table)
{
    // A false GOTOP at the end of file means an empty table, not a failure: the status is ok and
    // the caller's loop runs zero times.
    if (!table.GOTOP() && !table.EOF_())
        return data::failureOf(table, "table not read");
    return dbf::Status::ok();
}

// A skip that fails stops the run, or it would end early unnoticed.
dbf::Status next(DBSERVER &table)
{
    if (!table.SKIP(1) && !table.EOF_())
        return data::failureOf(table, "table not read");
    return dbf::Status::ok();
}

QString memberStepText(DBSERVER &members)
{
    return QStringLiteral("Mitglied ") + rt::ALLTRIM(text(members, "NAME")) + QStringLiteral(" wird überprüft");
}

} // namespace

bool sameClub(const QString &stored, const QString &chosen)
{
    return rt::ALLTRIM(stored) == rt::ALLTRIM(chosen);
}

bool sameCashier(const QString &stored, const QString &chosen)
{
    return rt::UPPER(rt::ALLTRIM(stored)) == rt::UPPER(rt::ALLTRIM(chosen));
}

bool paysByBankDebit(const QString &cashier)
{
    return sameCashier(cashier, QStringLiteral("BLA"));
}

dbf::Status collectOpenDues(DBSERVER &ledger, DBSERVER &work, const DunningChoice &choice, const ProgressStep &step,
                            long long *found)
{
    if (dbf::Status s = first(ledger); !s.isOk())
        return s;
    long long running = 0;
    long long collected = 0;
    while (!ledger.EOF_()) {
        // Counts before the test, so SATZNUM holds the row's place in the whole scan: if only rows
        // 2 and 5 are taken, they get 2 and 5, while collected ends at 2.
        ++running;
        if (step)
            step(QStringLiteral("Mitglied ") + rt::RTRIM(text(ledger, "VORNAME")) + QLatin1Char(' ') +
                 rt::RTRIM(text(ledger, "NAME")) + QStringLiteral(" wird überprüft"));
        // Zero and negative open amounts stay out. Without a cashier the last test is skipped; an
        // empty cashier code is still a choice and matches only rows with a blank code.
        const bool taken = sameClub(text(ledger, "VEREIN"), choice.club) && number(ledger, "BEITOFFEN").sign() > 0 &&
                           (!choice.cashier || sameCashier(text(ledger, "KASSIERER"), *choice.cashier));
        if (taken) {
            if (dbf::Status s = appendCopy(work, ledger,
                                           {"NAME", "VORNAME", "LFD_NR_PER", "BEITEURO", "BLZ", "KONTONR", "KASSE",
                                            "KASSIERER", "BEITJAHR", "BEITBEZ", "BEZDAT", "BEITOFFEN", "ZAHLWEISE"});
                !s.isOk())
                return s;
            if (dbf::Status s = put(work, "SATZNUM", rt::Value(running)); !s.isOk())
                return s;
            ++collected;
        }
        if (dbf::Status s = next(ledger); !s.isOk())
            return s;
    }
    // Written only after a complete scan, so a failed run leaves the caller's count as it was;
    // null means that the count is not wanted.
    if (found)
        *found = collected;
    return dbf::Status::ok();
}

// Starts from the top whatever the current row is, and leaves the table at its end. Amounts are
// added with their sign, so a negative one lowers the sum.
dbf::Result<OpenDuesTotal> totalOpenDues(DBSERVER &work)
{
    OpenDuesTotal total;
    if (dbf::Status s = first(work); !s.isOk())
        return s;
    while (!work.EOF_()) {
        ++total.count;
        total.sum += number(work, "BEITOFFEN");
        if (dbf::Status s = next(work); !s.isOk())
            return s;
    }
    return total;
}

rt::Decimal quarterAmount(int year, int quarterDigit, const QString &beitfris, const QString &zahlweise,
                          const QString &beitquar, const rt::Decimal &beiteuro, const rt::Date &entry)
{
    // The same rule as the quarter booking, so a list shows what a booking would book.
    const core::Period quarter{core::PeriodKind::Quarter, quarterDigit, year};
    // No due in the quarter becomes 0, which lets the callers drop such a member with the same
    // sign() test that drops a zero amount.
    const auto due = memberDue(beitfris, beitquar, beiteuro, entry, zahlweise, quarter);
    return due ? due->amount : rt::Decimal(0);
}

dbf::Status computeCashierList(DBSERVER &members, DBSERVER &work, const CashierChoice &choice, const ProgressStep &step,
                               long long *found)
{
    if (dbf::Status s = first(members); !s.isOk())
        return s;
    long long listed = 0;
    while (!members.EOF_()) {
        const bool clubMember = sameClub(text(members, "VEREIN"), choice.club);
        // The new-members list steps for every member, so its bar reaches the end.
        if (step && (clubMember || choice.newMembersOnly))
            step(memberStepText(members));
        bool taken = clubMember && sameCashier(text(members, "KASSIERER"), choice.cashier);
        if (taken && choice.newMembersOnly)
            taken = rt::UPPER(rt::ALLTRIM(text(members, "BEZAHLT"))) == QLatin1String("SOLL");
        if (taken) {
            const rt::Decimal amount =
                quarterAmount(choice.year, choice.quarter, text(members, "BEITFRIS"), text(members, "ZAHLWEISE"),
                              text(members, "BEITQUAR"), number(members, "BEITEURO"), date(members, "EINTR"));
            if (amount.sign() > 0) {
                if (dbf::Status s = appendCopy(
                        work, members, {"VORNAME", "NAME", "ORT", "BEITEURO", "STRASSE", "EINTR", "PLZ", "ZAHLWEISE"});
                    !s.isOk())
                    return s;
                // BEITEURO in the same row keeps the member's stored figure; BEITRAG is the amount
                // worked out for this quarter.
                if (dbf::Status s = put(work, "BEITRAG", rt::Value(amount)); !s.isOk())
                    return s;
                ++listed;
            }
        }
        if (dbf::Status s = next(members); !s.isOk())
            return s;
    }
    if (found)
        *found = listed;
    return dbf::Status::ok();
}

bool bookedInYear(const QString &klient2, const QString &beitjahr, int year)
{
    static const QRegularExpression quarterKey(QStringLiteral("^\\s*Beitrag\\s+\\d\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = quarterKey.match(klient2);
    // A key that fits the pattern decides alone: for 2025 the key "Beitrag 1.2026" gives false
    // even if the period text ends in 25.
    if (m.hasMatch())
        return m.captured(1).toInt() == year;
    const QString period = rt::RTRIM(beitjahr);
    if (period.size() < 2)
        return false;
    bool ok = false;
    // "Beitr. Januar-Maerz 26" gives 26, which equals 2026 % 100. If the last two characters are
    // no number, ok is false and the row does not count for the year.
    const int twoDigits = period.right(2).toInt(&ok);
    return ok && twoDigits == year % 100;
}

dbf::Status findNotCollected(DBSERVER &members, DBSERVER &ledger, DBSERVER &work, int year,
                             const std::optional<QString> &club, const ProgressStep &step, long long *found)
{
    // The search below relies on this order: it seeks by person number and expects the rows of one
    // person to follow each other.
    if (!ledger.SETORDER(rt::Value(QStringLiteral("Beitper"))))
        return data::failureOf(ledger, "order Beitper not selected");
    if (dbf::Status s = first(members); !s.isOk())
        return s;
    long long listed = 0;
    while (!members.EOF_()) {
        if (club && !sameClub(text(members, "VEREIN"), *club)) {
            // The continue skips the next() at the loop's end, so this branch must move on itself
            // or the scan would stay on this member forever.
            if (dbf::Status s = next(members); !s.isOk())
                return s;
            continue;
        }
        if (step)
            step(QStringLiteral("Mitglied ") + rt::ALLTRIM(text(members, "NAME")) + QLatin1Char(' ') +
                 rt::ALLTRIM(text(members, "VORNAME")));
        const rt::Decimal person = number(members, "LFD_NR_PER");
        bool collected = false;
        // The result is discarded because a miss is normal here: the ledger then stands on a
        // higher person number or at the end, the loop below does not run and the member counts as
        // not collected. Only STATUS shows a real failure.
        static_cast<void>(ledger.SEEK(rt::Value(person), rt::Value(true))); // soft: the first row at or after
        if (!ledger.STATUS().isOk())
            return ledger.STATUS();
        while (!ledger.EOF_() && number(ledger, "LFD_NR_PER") == person) {
            // One row of the year settles it, whatever its amounts, so the rest of the person's
            // rows need not be read.
            if (bookedInYear(text(ledger, "KLIENT2"), text(ledger, "BEITJAHR"), year)) {
                collected = true;
                break;
            }
            if (dbf::Status s = next(ledger); !s.isOk())
                return s;
        }
        if (!collected) {
            if (dbf::Status s =
                    appendCopy(work, members,
                               {"NAME", "VORNAME", "GEBDAT", "STRASSE", "PLZ", "ORT", "FUNKTION", "KASSIERER", "BLZ"});
                !s.isOk())
                return s;
            ++listed;
        }
        if (dbf::Status s = next(members); !s.isOk())
            return s;
    }
    if (found)
        *found = listed;
    return dbf::Status::ok();
}

dbf::Status findQuarterDebitMembers(DBSERVER &members, DBSERVER &work, const QString &club, int year, int quarter,
                                    const ProgressStep &step, long long *found)
{
    if (dbf::Status s = first(members); !s.isOk())
        return s;
    long long listed = 0;
    while (!members.EOF_()) {
        if (sameClub(text(members, "VEREIN"), club)) {
            if (step)
                step(memberStepText(members));
            // Members with another cashier code get 0 without a calculation, so the one test below
            // drops both them and those who owe nothing.
            const rt::Decimal amount =
                paysByBankDebit(text(members, "KASSIERER"))
                    ? quarterAmount(year, quarter, text(members, "BEITFRIS"), text(members, "ZAHLWEISE"),
                                    text(members, "BEITQUAR"), number(members, "BEITEURO"), date(members, "EINTR"))
                    : rt::Decimal(0);
            if (amount.sign() > 0) {
                if (dbf::Status s =
                        appendCopy(work, members, {"SEX", "NAME", "VORNAME", "PLZ", "ORT", "STRASSE", "TELEFON"});
                    !s.isOk())
                    return s;
                // GEBDAT lands in a field of another name, DAT, which the list of equal names
                // above cannot express.
                if (dbf::Status s = put(work, "DAT", members.FIELDGET(data::field("GEBDAT"))); !s.isOk())
                    return s;
                ++listed;
            }
        }
        if (dbf::Status s = next(members); !s.isOk())
            return s;
    }
    if (found)
        *found = listed;
    return dbf::Status::ok();
}

} // namespace dues
