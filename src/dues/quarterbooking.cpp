#include "dues/quarterbooking.h"

#include "core/messagetext.h"
#include "data/duestables.h"
#include "data/membertables.h"
#include "dues/beitberech.h"
#include "dues/duesfields.h"
#include "dues/ledgerrows.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <vector>

namespace dues {

namespace {

bool isBankDebit(const QString &cashier)
{
    return rt::ALLTRIM(cashier) == QLatin1String("BLA");
}

bool skipFailed(DBSERVER &s)
{
    return !s.SKIP(1) && !s.EOF_();
}

} // namespace

std::optional<core::Period> parseQuarter(const QString &text)
{
    return core::parsePeriod(core::PeriodKind::Quarter, text.toStdString());
}

QString quarterInputProblem()
{
    return QString::fromStdString(core::periodInputProblem(core::PeriodKind::Quarter));
}

QString currentQuarterText(rt::Date today)
{
    return QString::fromStdString(core::periodContaining(core::PeriodKind::Quarter, today).text());
}

QString periodKey(const core::Period &quarter)
{
    return QStringLiteral("Beitrag ") + QString::fromStdString(quarter.text());
}

QString bookingProgressText(const QString &surname, const QString &firstName)
{
    return QStringLiteral("Beitrag berechnen für Mitglied ") + rt::ALLTRIM(surname) + QStringLiteral(", ") +
           rt::ALLTRIM(firstName);
}

dbf::Result<int> countBookedRows(BEITRAG &ledger, const core::Period &quarter, const QString &club,
                                 const QString &cashier)
{
    const QString key = periodKey(quarter);
    const QString wantedClub = rt::ALLTRIM(club);
    const QString wantedCashier = rt::ALLTRIM(cashier);
    // Record order: the count needs every row once, not a sort.
    if (!ledger.SETORDER(rt::Value(0)))
        return ledger.STATUS();
    if (!ledger.GOTOP() && !ledger.EOF_())
        return ledger.STATUS();
    int count = 0;
    while (!ledger.EOF_()) {
        if (rt::RTRIM(text(ledger, "KLIENT2")) == key && rt::ALLTRIM(text(ledger, "VEREIN")) == wantedClub &&
            rt::ALLTRIM(text(ledger, "KASSIERER")) == wantedCashier)
            ++count;
        if (skipFailed(ledger))
            return ledger.STATUS();
    }
    return count;
}

QString personKey(long long personNumber, const QString &surname, const QString &firstName)
{
    if (personNumber > 0)
        return QString::number(personNumber);
    return QStringLiteral("name:") + rt::ALLTRIM(surname) + QLatin1Char('|') + rt::ALLTRIM(firstName);
}

dbf::Result<QSet<QString>> bookedPersons(BEITRAG &ledger, const core::Period &quarter)
{
    const QString key = periodKey(quarter);
    if (!ledger.SETORDER(rt::Value(0)))
        return ledger.STATUS();
    if (!ledger.GOTOP() && !ledger.EOF_())
        return ledger.STATUS();
    QSet<QString> persons;
    while (!ledger.EOF_()) {
        if (rt::RTRIM(text(ledger, "KLIENT2")) == key)
            persons.insert(
                personKey(number(ledger, "LFD_NR_PER").toLongLong(), text(ledger, "NAME"), text(ledger, "VORNAME")));
        if (skipFailed(ledger))
            return ledger.STATUS();
    }
    return persons;
}

namespace {

bool isSollMember(MITGLIED &members, const QString &cashier)
{
    return rt::UPPER(rt::ALLTRIM(text(members, "KASSIERER"))) == rt::UPPER(cashier) &&
           rt::ALLTRIM(rt::UPPER(text(members, "BEZAHLT"))) == QLatin1String("SOLL");
}

} // namespace

dbf::Result<int> countBookedNewMembers(MITGLIED &members, BEITRAG &ledger, const BookingRequest &request)
{
    dbf::Result<QSet<QString>> booked = bookedPersons(ledger, request.quarter);
    if (!booked)
        return booked.status();
    const QString club = rt::ALLTRIM(request.club);
    const QString cashier = rt::ALLTRIM(request.cashier);
    if (!members.SETORDER(rt::Value(0)) || (!members.GOTOP() && !members.EOF_()))
        return members.STATUS();
    int count = 0;
    while (!members.EOF_()) {
        if (rt::ALLTRIM(text(members, "VEREIN")) == club && isSollMember(members, cashier) &&
            booked->contains(
                personKey(number(members, "LFD_NR_PER").toLongLong(), text(members, "NAME"), text(members, "VORNAME"))))
            ++count;
        if (skipFailed(members))
            return members.STATUS();
    }
    return count;
}

QString bookingReport(const BookingRequest &request, const BookingResult &result)
{
    const QString quarter = QString::fromStdString(request.quarter.text());
    if (result.rows > 0) {
        QString text =
            (result.rows == 1 ? QStringLiteral("Für %1 wurde %2 gebucht.")
                              : QStringLiteral("Für %1 wurden %2 gebucht."))
                .arg(quarter, core::countOf(result.rows, QStringLiteral("Beitrag"), QStringLiteral("Beiträge")));
        if (result.alreadyBooked > 0)
            text +=
                (result.alreadyBooked == 1 ? QStringLiteral(" %1 war schon gebucht.")
                                           : QStringLiteral(" %1 waren schon gebucht."))
                    .arg(core::countOf(result.alreadyBooked, QStringLiteral("Mitglied"), QStringLiteral("Mitglieder")));
        return text;
    }
    if (result.clubMembers == 0)
        return QStringLiteral("Es wurde nichts gebucht: kein Mitglied gehört zum Verein „%1“.")
            .arg(rt::ALLTRIM(request.club));
    if (result.owing == 0)
        return QStringLiteral("Es wurde nichts gebucht: kein Mitglied des Vereins „%1“ mit dem Kassierer %2 "
                              "hat für %3 einen Beitrag zu zahlen.")
            .arg(rt::ALLTRIM(request.club), rt::ALLTRIM(request.cashier), quarter);
    if (result.alreadyBooked == 1)
        return QStringLiteral("Es wurde nichts gebucht: das eine Mitglied mit einem Beitrag für %1 ist schon gebucht.")
            .arg(quarter);
    return QStringLiteral("Es wurde nichts gebucht: alle %1 mit einem Beitrag für %2 sind schon gebucht.")
        .arg(core::countOf(result.alreadyBooked, QStringLiteral("Mitglied"), QStringLiteral("Mitglieder")), quarter);
}

namespace {

// Members of the batch not written out yet: their rows wait in the ledger's queue, their
// marks for the rows to be appended.
struct PendingMember
{
    long long recno = 0;
    bool needsMark = false; // locked by the run, the mark still to be written
    bool hasRow = false;    // a row of it is queued
    rt::Decimal amount;
};

// Rows per batch: one engine append for this many. A batch whose members need their mark
// is settled at kBatchLocks already: every lock call walks the locks the file holds, so
// more held locks cost more than the ledger's extra appends (at 100,000 members, batches
// of 512 locks took some 0.5 s longer than four times the batches of 128).
constexpr int kBatchRows = 512;
constexpr int kBatchLocks = 128;
} // namespace

BookingResult bookQuarter(MITGLIED &members, LedgerRows &ledger, const BookingRequest &request,
                          const std::function<void(const QString &text)> &advance)
{
    BookingResult result;
    const bool newMembers = request.kind == BookingKind::NewMembers;
    const QString club = rt::ALLTRIM(request.club);
    const QString cashier = rt::ALLTRIM(request.cashier);
    const QString key = periodKey(request.quarter);
    const bool collected = newMembers || isBankDebit(cashier);
    const rt::Value today(request.today);

    QSet<QString> booked;
    if (request.onlyMissing) {
        dbf::Result<QSet<QString>> found = bookedPersons(ledger, request.quarter);
        if (!found) {
            result.status = found.status();
            return result;
        }
        booked = std::move(*found);
    }
    if (!members.SETORDER(rt::Value(QStringLiteral("Miname"))) || (!members.GOTOP() && !members.EOF_())) {
        result.status = members.STATUS();
        return result;
    }
    std::vector<PendingMember> pending;
    pending.reserve(kBatchRows);
    int locks = 0; // of the members pending
    const auto unlockFrom = [&](size_t from) {
        std::vector<long long> locked;
        for (size_t i = from; i < pending.size(); ++i)
            if (pending[i].needsMark)
                locked.push_back(pending[i].recno);
        static_cast<void>(members.UNLOCKRECORDS(locked));
    };
    // Appends the queued rows, then writes the marks of their members, each after its row
    // is on disk. On a failure the members from the failing one on are left as the run found
    // them (their rows deleted again), as if the run had stopped there; false then.
    const auto settle = [&](bool resume) -> bool {
        if (pending.empty())
            return true;
        dbf::Result<long long> first = ledger.appendQueued();
        if (!first) {
            unlockFrom(0);
            pending.clear();
            result.status = first.status();
            return false;
        }
        if (request.rowsWritten)
            request.rowsWritten();
        std::vector<long long> rows(pending.size(), 0);
        long long next = *first;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].hasRow) {
                rows[i] = next++;
                ++result.rows;
                result.total += pending[i].amount;
            }
        }
        const long long here = members.RECNO();
        // The marks of the batch in one engine write, each after its row is on disk.
        std::vector<DBSERVER::BatchRow> marks;
        std::vector<size_t> markOf; // position in pending of each mark
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].needsMark) {
                marks.push_back({pending[i].recno, {{fieldSym("BEZAHLT"), rt::Value(QStringLiteral("CASH"))}}});
                markOf.push_back(i);
            }
        }
        size_t written = 0;
        if (!marks.empty() && !members.WRITEBATCH(marks, &written)) {
            const size_t i = markOf[std::min(written, markOf.size() - 1)];
            result.status = data::failureOf(members, "field not written: BEZAHLT", dbf::Code::InvalidArgument);
            result.marked += static_cast<int>(written);
            std::vector<long long> done;
            for (size_t m = 0; m < written; ++m)
                done.push_back(pending[markOf[m]].recno);
            static_cast<void>(members.UNLOCKRECORDS(done));
            // The rows of this member and the ones after it go again, so a rerun books
            // them whole.
            for (size_t j = i; j < pending.size(); ++j) {
                if (!pending[j].hasRow)
                    continue;
                if (ledger.GOTO(rows[j]) && ledger.DELETE())
                    static_cast<void>(ledger.COMMIT()); // the run's stop is reported either way
                --result.rows;
                result.total -= pending[j].amount;
            }
            unlockFrom(i);
            pending.clear();
            return false;
        }
        result.marked += static_cast<int>(marks.size());
        std::vector<long long> done;
        done.reserve(marks.size());
        for (const DBSERVER::BatchRow &mark : marks)
            done.push_back(mark.recno);
        static_cast<void>(members.UNLOCKRECORDS(done)); // the batch wrote the marks
        pending.clear();
        if (resume && !members.GOTO(here)) { // back where the pass stands, in its order
            result.status = members.STATUS();
            return false;
        }
        return true;
    };
    // The pass stops at `why`: the members before it are settled first, and `why` is what
    // the run reports.
    const auto stop = [&](const dbf::Status &why) {
        const dbf::Status stopped = why;
        static_cast<void>(settle(false)); // its own failure would come second
        result.status = stopped;
        return result;
    };
    const auto next = [&] {
        if (skipFailed(members)) {
            result.status = members.STATUS();
            return false;
        }
        return true;
    };
    while (!members.EOF_()) {
        if (rt::ALLTRIM(text(members, "VEREIN")) != club) {
            if (!next())
                return stop(result.status);
            continue;
        }
        ++result.clubMembers;
        const QString surname = text(members, "NAME");
        const QString firstName = text(members, "VORNAME");
        if (advance)
            advance(bookingProgressText(surname, firstName));
        const QString memberCashier = rt::ALLTRIM(text(members, "KASSIERER"));
        const bool selected = newMembers ? isSollMember(members, cashier) : memberCashier == cashier;
        const std::optional<MemberDue> due =
            selected
                ? memberDue(text(members, "BEITFRIS"), text(members, "BEITQUAR"), number(members, "BEITEURO"),
                            members.FIELDGET(fieldSym("EINTR")).toDate(), text(members, "ZAHLWEISE"), request.quarter)
                : std::nullopt;
        if (!due) {
            if (!next())
                return stop(result.status);
            continue;
        }
        const long long recno = members.RECNO();
        // Only a member whose mark changes is written, so only that one is locked.
        const bool needsMark = rt::ALLTRIM(rt::UPPER(text(members, "BEZAHLT"))) != QLatin1String("CASH");
        if (needsMark && !members.RLOCK()) {
            result.lockedOut << rt::ALLTRIM(surname) + QStringLiteral(", ") + rt::ALLTRIM(firstName);
            if (!next())
                return stop(result.status);
            continue;
        }
        PendingMember member{recno, needsMark, false, due->amount};
        bool bookRow = due->amount.sign() > 0;
        if (bookRow) {
            ++result.owing;
            if (request.onlyMissing &&
                booked.contains(personKey(number(members, "LFD_NR_PER").toLongLong(), surname, firstName))) {
                ++result.alreadyBooked;
                bookRow = false;
            }
        }
        if (bookRow) {
            const rt::Value amount(due->amount);
            const rt::Value zero(rt::Decimal(0));
            const dbf::Status queued = newMembers
                                           ? ledger.queueRow({{"VORNAME", firstName},
                                                              {"NAME", surname},
                                                              {"KASSIERER", text(members, "KASSIERER")},
                                                              {"BEITJAHR", due->label},
                                                              {"BEITOFFEN", zero},
                                                              {"BEITEURO", members.FIELDGET(fieldSym("BEITEURO"))},
                                                              {"BEITBEZ", amount},
                                                              {"LFD_NR_PER", members.FIELDGET(fieldSym("LFD_NR_PER"))},
                                                              {"BLZ", members.FIELDGET(fieldSym("BLZ"))},
                                                              {"KASSE", members.FIELDGET(fieldSym("KASSE"))},
                                                              {"KONTONR", members.FIELDGET(fieldSym("KONTONR"))},
                                                              {"KLIENT2", key},
                                                              {"BEZDAT", today},
                                                              {"ZAHLWEISE", members.FIELDGET(fieldSym("ZAHLWEISE"))},
                                                              {"INHABER", members.FIELDGET(fieldSym("INHABER"))}})
                                           : ledger.queueRow({{"VORNAME", firstName},
                                                              {"NAME", surname},
                                                              {"KASSIERER", cashier},
                                                              {"BEITJAHR", due->label},
                                                              {"BEITOFFEN", collected ? zero : amount},
                                                              {"BEITBEZ", collected ? amount : zero},
                                                              {"BEITEURO", members.FIELDGET(fieldSym("BEITEURO"))},
                                                              {"LFD_NR_PER", members.FIELDGET(fieldSym("LFD_NR_PER"))},
                                                              {"BLZ", members.FIELDGET(fieldSym("BLZ"))},
                                                              {"KASSE", members.FIELDGET(fieldSym("KASSE"))},
                                                              {"KONTONR", members.FIELDGET(fieldSym("KONTONR"))},
                                                              {"KLIENT2", key},
                                                              {"BEZDAT", today},
                                                              {"ZAHLWEISE", members.FIELDGET(fieldSym("ZAHLWEISE"))},
                                                              {"INHABER", members.FIELDGET(fieldSym("INHABER"))},
                                                              {"VEREIN", members.FIELDGET(fieldSym("VEREIN"))}});
            if (!queued.isOk()) {
                if (needsMark)
                    static_cast<void>(members.UNLOCK(rt::Value(recno)));
                return stop(queued);
            }
            member.hasRow = true;
        }
        if (member.hasRow || member.needsMark)
            pending.push_back(member);
        locks += member.needsMark ? 1 : 0;
        if (int(pending.size()) >= kBatchRows || locks >= kBatchLocks) {
            locks = 0;
            if (!settle(true))
                return result;
        }
        if (!next())
            return stop(result.status);
    }
    static_cast<void>(settle(false)); // a failure is in result.status
    return result;
}

} // namespace dues
