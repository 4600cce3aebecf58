/*
 * Lists the ledger rows of one quarter in the work table and books payments against a single
 * booking, which is identified by person number and KLIENT2 together. rowsOf() finds a booking's
 * records for both reading and paying, and changes the order and position of the table it
 * searches. bookPayment() runs in fixed stages: find the rows, lock them, read the amounts again,
 * then write ledger, work and member rows.
 */
#include "dues/duespayment.h"

#include "data/duestables.h"
#include "data/membertables.h"
#include "dues/duesfields.h"
#include "dues/quarterbooking.h"
#include "platform/runtime/amount.h"
#include "platform/runtime/strings.h"

#include <vector>

namespace dues {

namespace {

// KLIENT2 has to be among the copied fields: holdsBooking() later recognises a work row by it and
// LFD_NR_PER.
constexpr const char *kCopied[] = {"NAME",    "VORNAME",   "LFD_NR_PER", "BEITEURO", "BLZ",
                                   "KONTONR", "KASSE",     "KASSIERER",  "BEITJAHR", "BEITBEZ",
                                   "BEZDAT",  "BEITOFFEN", "ZAHLWEISE",  "KLIENT2"};

bool skipFailed(DBSERVER &s)
{
    return !s.SKIP(1) && !s.EOF_();
}

bool holdsBooking(DBSERVER &s, const BookingKey &key)
{
    return !s.EOF_() && number(s, "LFD_NR_PER") == rt::Decimal(key.personNumber) &&
           rt::RTRIM(text(s, "KLIENT2")) == rt::RTRIM(key.klient2);
}

// The records of `s` that hold the booking, by a seek on the person-number order `tag`
// when the table has it, else by reading every record.
dbf::Result<std::vector<long long>> rowsOf(DBSERVER &s, const char *tag, const BookingKey &key, bool anyPeriod)
{
    std::vector<long long> rows;
    const auto take = [&] {
        // With anyPeriod the person number alone decides and KLIENT2 is not read, as the search
        // for member rows needs it.
        if (anyPeriod ? number(s, "LFD_NR_PER") == rt::Decimal(key.personNumber) : holdsBooking(s, key))
            rows.push_back(s.RECNO());
    };
    if (s.SETORDER(rt::Value(QString::fromLatin1(tag)))) {
        if (!s.SEEK(rt::Value(rt::Decimal(key.personNumber))) && !s.EOF_() && !s.STATUS().isOk())
            return s.STATUS();
        // Ends at the first other person number, since the order keeps a person's rows together. A
        // person without rows gives an empty list, not an error.
        while (s.FOUND() && !s.EOF_() && number(s, "LFD_NR_PER") == rt::Decimal(key.personNumber)) {
            take();
            if (skipFailed(s))
                return s.STATUS();
        }
        return rows;
    }
    if (!s.SETORDER(rt::Value(0)) || (!s.GOTOP() && !s.EOF_()))
        return s.STATUS();
    while (!s.EOF_()) {
        take();
        if (skipFailed(s))
            return s.STATUS();
    }
    return rows;
}

// The locks one payment takes, given back on every way out.
class HeldLocks
{
public:
    ~HeldLocks()
    {
        // Unlocks by record number, as the tables may by now stand on other rows than the locked
        // ones.
        for (auto &[server, recno] : m_held)
            static_cast<void>(server->UNLOCK(rt::Value(recno))); // writes were committed or reported
    }
    bool take(DBSERVER &s, long long recno)
    {
        if (!s.RLOCK(rt::Value(recno)))
            return false;
        // Only granted locks are noted, so a refusal halfway releases exactly those taken before.
        // The servers are held by pointer and must outlive this object.
        m_held.emplace_back(&s, recno);
        return true;
    }

private:
    std::vector<std::pair<DBSERVER *, long long>> m_held;
};

// The refused lock's own status (another holder's Locked, a table opened read-only ...).
dbf::Status lockedStatus(DBSERVER &s)
{
    return data::failureOf(s, "record held elsewhere", dbf::Code::Locked);
}

} // namespace

bool matchesSearch(DBSERVER &ledger, const DuesSearch &search)
{
    // No club means all clubs, but the cashier is compared in any case, so an empty one matches
    // only rows with a blank code.
    if (search.club && rt::ALLTRIM(text(ledger, "VEREIN")) != rt::ALLTRIM(*search.club))
        return false;
    if (rt::UPPER(rt::ALLTRIM(text(ledger, "KASSIERER"))) != rt::UPPER(rt::ALLTRIM(search.cashier)))
        return false;
    if (rt::RTRIM(text(ledger, "KLIENT2")) != periodKey(search.quarter))
        return false;
    // The amount must exceed kOpenThreshold; one equal to it does not count as open. Without
    // openOnly, settled rows pass too.
    return !search.openOnly || number(ledger, "BEITOFFEN") > kOpenThreshold;
}

QString searchProgressText(const QString &firstName, const QString &surname)
{
    return QStringLiteral("Mitglied ") + rt::RTRIM(firstName) + QLatin1Char(' ') + rt::RTRIM(surname) +
           QStringLiteral(" wird überprüft");
}

DuesSearchResult collectDues(BEITRAG &ledger, BEITHILF &work, const DuesSearch &search,
                             const std::function<void(const QString &text)> &advance)
{
    DuesSearchResult result;
    if (!ledger.SETORDER(rt::Value(0)) || (!ledger.GOTOP() && !ledger.EOF_())) {
        result.status = ledger.STATUS();
        return result;
    }
    long long n = 0;
    while (!ledger.EOF_()) {
        ++n;
        if (advance)
            advance(searchProgressText(text(ledger, "VORNAME"), text(ledger, "NAME")));
        if (matchesSearch(ledger, search)) {
            result.status = data::appendCopy(work, ledger, kCopied);
            if (result.status.isOk())
                result.status = data::put(work, "SATZNUM", rt::Value(n));
            if (!result.status.isOk())
                return result;
            // Raised only once both the copy and SATZNUM are written, so after a failure found
            // counts the complete rows.
            ++result.found;
        }
        if (skipFailed(ledger)) {
            result.status = ledger.STATUS();
            return result;
        }
    }
    if (!work.COMMIT())
        result.status = work.STATUS();
    return result;
}

dbf::Result<BookingRow> readBooking(BEITRAG &ledger, const BookingKey &key)
{
    auto rows = rowsOf(ledger, "Beitper", key, false);
    if (!rows)
        return rows.status();
    // If several rows hold the booking, the first one found supplies the figures.
    if (rows->empty() || !ledger.GOTO(rows->front()))
        return dbf::Status(dbf::Code::NotFound, data::pathOf(ledger), "booking not in the ledger");
    BookingRow row;
    row.amounts = {number(ledger, "BEITEURO"), number(ledger, "BEITOFFEN"), number(ledger, "BEITBEZ")};
    row.surname = rt::ALLTRIM(text(ledger, "NAME"));
    row.firstName = rt::ALLTRIM(text(ledger, "VORNAME"));
    row.cashier = rt::ALLTRIM(text(ledger, "KASSIERER"));
    row.date = data::date(ledger, "BEZDAT");
    row.zahlweise = rt::ALLTRIM(text(ledger, "ZAHLWEISE"));
    row.beitjahr = rt::RTRIM(text(ledger, "BEITJAHR"));
    return row;
}

NewAmounts applyPayment(const BookingAmounts &now, const rt::Decimal &payment)
{
    // With 30.00 open and 0 paid, a payment of 12.50 gives 17.50 and 12.50. Nothing is capped:
    // 40.00 gives -10.00 open, and a negative payment raises the open amount again.
    return {(now.open - payment).rounded(2), (now.paid + payment).rounded(2)};
}

std::optional<rt::Decimal> parsePayment(const QString &input)
{
    QString t = rt::ALLTRIM(input);
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+')))
        t = rt::ALLTRIM(t.mid(1));
    // A blank input or a lone "+" is a payment of 0; a lone "-" is refused. Blanks after the sign
    // are dropped above, so "- 5" is read as -5.
    if (t.isEmpty())
        return negative ? std::nullopt : std::optional<rt::Decimal>(rt::Decimal(0));
    const std::optional<rt::Decimal> amount = rt::parseAmount(t, 4);
    if (!amount)
        return std::nullopt;
    return negative ? -*amount : *amount;
}

PaymentResult bookPayment(BEITRAG &ledger, BEITHILF &work, MITGLIED &members, const BookingKey &key,
                          long long workRecno, const PaymentEntry &entry)
{
    PaymentResult result;
    auto ledgerRows = rowsOf(ledger, "Beitper", key, false);
    if (!ledgerRows) {
        result.status = ledgerRows.status();
        return result;
    }
    if (ledgerRows->empty()) {
        result.status = dbf::Status(dbf::Code::NotFound, data::pathOf(ledger), "booking not in the ledger");
        return result;
    }
    // The work rows of the booking: the handed-over one while it still holds it, and any
    // other copy of the booking (a confirmed rerun lists two), so the list shows what the
    // ledger now holds.
    std::vector<long long> workRows;
    // The record number comes from the caller and the row may hold something else by now, so its
    // content is checked before use.
    if (workRecno > 0 && work.GOTO(workRecno) && holdsBooking(work, key))
        workRows.push_back(workRecno);
    {
        auto found = rowsOf(work, "", key, false);
        if (!found) {
            result.status = found.status();
            return result;
        }
        // The handed-over row turns up in this search as well and is left out here, or it would be
        // locked and written twice: with workRecno 7 and rows 7 and 9 found, only 9 is added.
        for (long long r : *found)
            if (r != workRecno)
                workRows.push_back(r);
    }
    std::vector<long long> memberRows;
    if (!entry.zahlweise.isEmpty()) {
        auto found = rowsOf(members, "MiPerNum", key, true);
        if (!found) {
            result.status = found.status();
            return result;
        }
        memberRows = *found;
    }

    // Every lock is taken before the first write, so a record held elsewhere refuses the payment
    // with nothing changed. Each return below releases them through the destructor.
    HeldLocks locks;
    for (long long r : *ledgerRows)
        if (!locks.take(ledger, r)) {
            result.status = lockedStatus(ledger);
            return result;
        }
    for (long long r : workRows)
        if (!locks.take(work, r)) {
            result.status = lockedStatus(work);
            return result;
        }
    for (long long r : memberRows)
        if (!locks.take(members, r)) {
            result.status = lockedStatus(members);
            return result;
        }

    // Under the locks: the amounts as they are now.
    if (!ledger.GOTO(ledgerRows->front()) || !holdsBooking(ledger, key)) {
        result.status = data::failureOf(ledger, "booking changed meanwhile", dbf::Code::NotFound);
        return result;
    }
    // The rows were found before they were locked, so figures read earlier may be outdated;
    // starting from the fresh ones keeps a payment booked in between. The same result goes into
    // every ledger and work row of the booking.
    result.amounts = applyPayment({number(ledger, "BEITEURO"), number(ledger, "BEITOFFEN"), number(ledger, "BEITBEZ")},
                                  entry.payment);

    const auto writeRow = [&](DBSERVER &s, long long recno, bool withAmounts) -> dbf::Status {
        if (!s.GOTO(recno))
            return s.STATUS();
        struct Put
        {
            const char *name;
            rt::Value value;
        };
        std::vector<Put> puts;
        if (withAmounts) {
            puts = {{"BEITOFFEN", rt::Value(result.amounts.open)},
                    {"BEITBEZ", rt::Value(result.amounts.paid)},
                    {"BEZDAT", rt::Value(entry.date)},
                    {"BEITJAHR", rt::Value(entry.beitjahr)}};
        }
        // An empty ZAHLWEISE leaves the stored one alone. For member rows, which come without
        // amounts, this is the only field written.
        if (!entry.zahlweise.isEmpty())
            puts.push_back({"ZAHLWEISE", rt::Value(entry.zahlweise)});
        for (const Put &p : puts)
            if (dbf::Status refused = data::put(s, p.name, p.value); !refused.isOk())
                return refused;
        // Committed row by row, so the counters below count only rows whose write was confirmed.
        if (!s.COMMIT())
            return s.STATUS();
        return {};
    };
    // The ledger goes first, the work copies and member rows follow; after a failure the counts in
    // result tell how far the writing came.
    for (long long r : *ledgerRows) {
        result.status = writeRow(ledger, r, true);
        if (!result.status.isOk())
            return result;
        ++result.ledgerRows;
    }
    for (long long r : workRows) {
        result.status = writeRow(work, r, true);
        if (!result.status.isOk())
            return result;
        result.workRow = true;
    }
    for (long long r : memberRows) {
        result.status = writeRow(members, r, false);
        if (!result.status.isOk())
            return result;
        ++result.memberRows;
    }
    return result;
}

} // namespace dues
