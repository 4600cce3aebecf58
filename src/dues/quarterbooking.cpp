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
// is settled at kBatchLocks already: the engine's own lock table is flat, but the system
// walks the locks a file holds on every lock call, so more held locks cost more than the
// ledger's extra appends (at 100,000 members, batches of 512 locks took some 0.15 s longer
// than four times the batches of 128; the bare locks alone 0.35 s against 0.17 s).
constexpr int kBatchRows = 512;
constexpr size_t kBatchLocks = 128;

// One run of the quarter booking: the pass over the members in name order, and the batch
// of members whose rows wait in the ledger's queue and whose marks wait for their rows.
class QuarterRun
{
public:
    QuarterRun(MITGLIED &members, LedgerRows &ledger, const BookingRequest &request,
               const std::function<void(const QString &text)> &advance);
    BookingResult run();

private:
    // What the pass does after a member: go on, stop at m_why (the batch settled first),
    // or end as it is (the batch failed; the result says why).
    enum class Step { Next, Stop, Failed };

    bool start();
    Step visit();
    std::optional<MemberDue> dueOfCurrent();
    Step book(const MemberDue &due, const QString &surname, const QString &firstName);
    bool wantsRow(const MemberDue &due, const QString &surname, const QString &firstName);
    dbf::Status queueRow(const MemberDue &due, const QString &surname, const QString &firstName);
    bool settle(bool resume);
    size_t pendingOfMark(size_t k) const;
    void takeBack(size_t from, const std::vector<long long> &rows);
    BookingResult stop(const dbf::Status &why);
    bool next();

    MITGLIED &m_members;
    LedgerRows &m_ledger;
    const BookingRequest &m_request;
    const std::function<void(const QString &text)> &m_advance;
    const bool m_newMembers;
    const QString m_club;
    const QString m_cashier;
    const QString m_key;
    const bool m_collected;
    const rt::Value m_today;
    const std::vector<data::RecordBatch::Put> m_mark;
    QSet<QString> m_booked; // persons with a row of the quarter, for onlyMissing
    std::vector<PendingMember> m_pending;
    data::RecordBatch m_marks; // of the members pending, in their order
    dbf::Status m_why;
    BookingResult m_result;
};

QuarterRun::QuarterRun(MITGLIED &members, LedgerRows &ledger, const BookingRequest &request,
                       const std::function<void(const QString &text)> &advance)
    : m_members(members), m_ledger(ledger), m_request(request), m_advance(advance),
      m_newMembers(request.kind == BookingKind::NewMembers), m_club(rt::ALLTRIM(request.club)),
      m_cashier(rt::ALLTRIM(request.cashier)), m_key(periodKey(request.quarter)),
      m_collected(m_newMembers || isBankDebit(m_cashier)),
      m_today(request.today), m_mark{{fieldSym("BEZAHLT"), rt::Value(QStringLiteral("CASH"))}}, m_marks(members)
{
    m_pending.reserve(kBatchRows);
}

BookingResult QuarterRun::run()
{
    if (!start())
        return m_result;
    while (!m_members.EOF_()) {
        const Step step = visit();
        if (step == Step::Failed)
            return m_result;
        if (step == Step::Stop)
            return stop(m_why);
        if (!next())
            return stop(m_result.status);
    }
    static_cast<void>(settle(false)); // a failure is in m_result.status
    return m_result;
}

// The persons booked already (onlyMissing), then the members' first record in name order.
bool QuarterRun::start()
{
    if (m_request.onlyMissing) {
        dbf::Result<QSet<QString>> found = bookedPersons(m_ledger, m_request.quarter);
        if (!found) {
            m_result.status = found.status();
            return false;
        }
        m_booked = std::move(*found);
    }
    if (!m_members.SETORDER(rt::Value(QStringLiteral("Miname"))) || (!m_members.GOTOP() && !m_members.EOF_())) {
        m_result.status = m_members.STATUS();
        return false;
    }
    return true;
}

QuarterRun::Step QuarterRun::visit()
{
    if (rt::ALLTRIM(text(m_members, "VEREIN")) != m_club)
        return Step::Next;
    ++m_result.clubMembers;
    const QString surname = text(m_members, "NAME");
    const QString firstName = text(m_members, "VORNAME");
    if (m_advance)
        m_advance(bookingProgressText(surname, firstName));
    const std::optional<MemberDue> due = dueOfCurrent();
    return due ? book(*due, surname, firstName) : Step::Next;
}

// The due of the current member of the club when the run selects it: the cashier's
// members, or the cashier's "SOLL" members for a new-member run.
std::optional<MemberDue> QuarterRun::dueOfCurrent()
{
    const bool selected =
        m_newMembers ? isSollMember(m_members, m_cashier) : rt::ALLTRIM(text(m_members, "KASSIERER")) == m_cashier;
    if (!selected)
        return std::nullopt;
    return memberDue(text(m_members, "BEITFRIS"), text(m_members, "BEITQUAR"), number(m_members, "BEITEURO"),
                     m_members.FIELDGET(fieldSym("EINTR")).toDate(), text(m_members, "ZAHLWEISE"), m_request.quarter);
}

// The row of a selected member and its mark, queued in the batch; the batch goes out when
// it is full.
QuarterRun::Step QuarterRun::book(const MemberDue &due, const QString &surname, const QString &firstName)
{
    const long long recno = m_members.RECNO();
    // Only a member whose mark changes is written, so only that one is locked.
    const bool needsMark = rt::ALLTRIM(rt::UPPER(text(m_members, "BEZAHLT"))) != QLatin1String("CASH");
    if (needsMark && !m_members.RLOCK()) {
        m_result.lockedOut << rt::ALLTRIM(surname) + QStringLiteral(", ") + rt::ALLTRIM(firstName);
        return Step::Next;
    }
    PendingMember member{recno, needsMark, false, due.amount};
    if (wantsRow(due, surname, firstName)) {
        if (dbf::Status queued = queueRow(due, surname, firstName); !queued.isOk()) {
            if (needsMark)
                static_cast<void>(m_members.UNLOCK(rt::Value(recno)));
            m_why = queued;
            return Step::Stop;
        }
        member.hasRow = true;
    }
    if (member.hasRow || member.needsMark)
        m_pending.push_back(member);
    if (needsMark)
        m_marks.queue(recno, m_mark);
    if (int(m_pending.size()) >= kBatchRows || m_marks.size() >= kBatchLocks) {
        if (!settle(true))
            return Step::Failed;
    }
    return Step::Next;
}

// An amount above 0 is owed; it gets a row unless the quarter holds one of the person's
// (onlyMissing).
bool QuarterRun::wantsRow(const MemberDue &due, const QString &surname, const QString &firstName)
{
    if (due.amount.sign() <= 0)
        return false;
    ++m_result.owing;
    if (m_request.onlyMissing &&
        m_booked.contains(personKey(number(m_members, "LFD_NR_PER").toLongLong(), surname, firstName))) {
        ++m_result.alreadyBooked;
        return false;
    }
    return true;
}

// The member's ledger row: a new member's as paid without a club, the others as collected
// (bank debit) or open.
dbf::Status QuarterRun::queueRow(const MemberDue &due, const QString &surname, const QString &firstName)
{
    const auto get = [&](const char *name) { return m_members.FIELDGET(fieldSym(name)); };
    const rt::Value amount(due.amount);
    const rt::Value zero(rt::Decimal(0));
    if (m_newMembers)
        return m_ledger.queueRow({{"VORNAME", firstName},
                                  {"NAME", surname},
                                  {"KASSIERER", text(m_members, "KASSIERER")},
                                  {"BEITJAHR", due.label},
                                  {"BEITOFFEN", zero},
                                  {"BEITEURO", get("BEITEURO")},
                                  {"BEITBEZ", amount},
                                  {"LFD_NR_PER", get("LFD_NR_PER")},
                                  {"BLZ", get("BLZ")},
                                  {"KASSE", get("KASSE")},
                                  {"KONTONR", get("KONTONR")},
                                  {"KLIENT2", m_key},
                                  {"BEZDAT", m_today},
                                  {"ZAHLWEISE", get("ZAHLWEISE")},
                                  {"INHABER", get("INHABER")}});
    return m_ledger.queueRow({{"VORNAME", firstName},
                              {"NAME", surname},
                              {"KASSIERER", m_cashier},
                              {"BEITJAHR", due.label},
                              {"BEITOFFEN", m_collected ? zero : amount},
                              {"BEITBEZ", m_collected ? amount : zero},
                              {"BEITEURO", get("BEITEURO")},
                              {"LFD_NR_PER", get("LFD_NR_PER")},
                              {"BLZ", get("BLZ")},
                              {"KASSE", get("KASSE")},
                              {"KONTONR", get("KONTONR")},
                              {"KLIENT2", m_key},
                              {"BEZDAT", m_today},
                              {"ZAHLWEISE", get("ZAHLWEISE")},
                              {"INHABER", get("INHABER")},
                              {"VEREIN", get("VEREIN")}});
}

// Appends the queued rows, then writes the marks of their members, each after its row is
// on disk. On a failure the members from the failing one on are left as the run found them
// (their rows deleted again), as if the run had stopped there; false then.
bool QuarterRun::settle(bool resume)
{
    if (m_pending.empty())
        return true;
    dbf::Result<long long> first = m_ledger.appendQueued();
    if (!first) {
        m_marks.release();
        m_pending.clear();
        m_result.status = first.status();
        return false;
    }
    if (m_request.rowsWritten)
        m_request.rowsWritten();
    std::vector<long long> rows(m_pending.size(), 0); // each member's row, 0 for none
    long long next = *first;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].hasRow) {
            rows[i] = next++;
            ++m_result.rows;
            m_result.total += m_pending[i].amount;
        }
    }
    const long long here = m_members.RECNO();
    const size_t marks = m_marks.size();
    // The marks of the batch in one engine write, each after its row is on disk.
    const data::RecordBatch::Written written = m_marks.write("field not written: BEZAHLT", dbf::Code::InvalidArgument);
    m_result.marked += static_cast<int>(written.count);
    if (!written.status.isOk()) {
        m_result.status = written.status;
        // The member of the mark that failed, and every one after it, goes back whole.
        takeBack(pendingOfMark(std::min(written.count, marks - 1)), rows);
        m_marks.release();
        m_pending.clear();
        return false;
    }
    m_pending.clear();
    if (resume && !m_members.GOTO(here)) { // back where the pass stands, in its order
        m_result.status = m_members.STATUS();
        return false;
    }
    return true;
}

// The place in m_pending of the k-th member (from 0) whose mark is queued.
size_t QuarterRun::pendingOfMark(size_t k) const
{
    size_t i = 0;
    for (size_t seen = 0;; ++i)
        if (m_pending[i].needsMark && seen++ == k)
            return i;
}

// The rows of the pending members from `from` on go again, so a rerun books them whole.
void QuarterRun::takeBack(size_t from, const std::vector<long long> &rows)
{
    for (size_t j = from; j < m_pending.size(); ++j) {
        if (!m_pending[j].hasRow)
            continue;
        if (m_ledger.GOTO(rows[j]) && m_ledger.DELETE())
            static_cast<void>(m_ledger.COMMIT()); // the run's stop is reported either way
        --m_result.rows;
        m_result.total -= m_pending[j].amount;
    }
}

// The pass stops at `why`: the members before it are settled first, and `why` is what the
// run reports.
BookingResult QuarterRun::stop(const dbf::Status &why)
{
    const dbf::Status stopped = why;
    static_cast<void>(settle(false)); // its own failure would come second
    m_result.status = stopped;
    return m_result;
}

bool QuarterRun::next()
{
    if (skipFailed(m_members)) {
        m_result.status = m_members.STATUS();
        return false;
    }
    return true;
}

} // namespace

BookingResult bookQuarter(MITGLIED &members, LedgerRows &ledger, const BookingRequest &request,
                          const std::function<void(const QString &text)> &advance)
{
    return QuarterRun(members, ledger, request, advance).run();
}

} // namespace dues
