/*
 * Supplies the DTAUS runs with their data: it picks the due members or donors, stores them in the
 * work tables and reads these back as debits for the file. selectMembers() and selectDonors()
 * produce DtausWorkRow lists, mergeByAccount() or monthlyKassRow() adapts them for BEITKASS, and
 * appendWorkRows() writes them. readWorkDebits() and writeRunFile() then take the stored rows to
 * the file. Originator and totals pass through global variables, so they can be read apart from
 * the run that set them. Table reads share walk(), whose status the selections return in place of
 * rows.
 */
#include "debits/dtausrun.h"

#include "core/globalstore.h"
#include "core/inifile.h"
#include "core/messagetext.h"
#include "core/settingsfiles.h"
#include "data/beitberech.h"
#include "data/donordue.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "data/wir.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <QDir>

#include <algorithm>

namespace debits {

namespace {

using data::date;
using data::number;
using data::text;

// Names the global that holds the originator as an array of four texts: name, bank code, account,
// bank name. setHandOverParty() and handOverParty() must keep the same order.
const rt::Symbol kParty("DtausAuftraggeber");

// Makes code fields comparable whatever their case and padding, so a stored "bla " equals "BLA".
QString upperTrim(DBSERVER &s, const char *field)
{
    return rt::ALLTRIM(rt::UPPER(text(s, field)));
}

rt::Decimal global(const char *name)
{
    return GETGLOBAL(rt::Symbol(name)).toNumber();
}

// A walk that ends at the first refused move, so a damaged table cannot keep it going.
template <class Visit> dbf::Status walk(DBSERVER &table, const QString &order, Visit visit)
{
    // Calls visit once per record. A return inside visit only skips that record; it cannot end the
    // walk. An empty order leaves the table's current order in place, and an empty table is a
    // success without a visit.
    if (!table.USED())
        return data::failureOf(table, "open");
    if (!order.isEmpty() && !table.SETORDER(rt::Value(order)))
        return data::failureOf(table, "order", dbf::Code::NotFound);
    bool moved = table.GOTOP();
    while (moved && !table.EOF_()) {
        visit();
        moved = table.SKIP(1);
    }
    // Reaching the end leaves moved true, so false here means that GOTOP or SKIP failed. Records
    // visited before that were already handled, and callers must discard what they gathered.
    if (!moved)
        return data::failureOf(table, "read");
    return {};
}

QString twoDigitYear(int year)
{
    // Padded to two places: 2005 gives "05" and 2024 gives "24".
    return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

// The fields every row copies from its person.
DtausWorkRow personRow(DBSERVER &person)
{
    // Works for members and donors alike, as both tables have these fields. Names are
    // transliterated and the account loses its blanks and hyphens here, so sorting, merging and
    // the file all see the same form.
    DtausWorkRow row;
    row.name = dtausSurname(text(person, "NAME"));
    row.firstName = dtausFirstName(text(person, "VORNAME"));
    row.cashier = text(person, "KASSIERER");
    row.personNumber = number(person, "LFD_NR_PER").toLongLong();
    row.bankCode = text(person, "BLZ");
    row.bank = text(person, "KASSE");
    row.account = dtausAccount(text(person, "KONTONR"));
    row.paymentCode = text(person, "ZAHLWEISE");
    return row;
}

} // namespace

void setHandOverParty(const DtausParty &p)
{
    SETGLOBAL(kParty, rt::Value::array(
                          {rt::Value(p.name), rt::Value(p.bankCode), rt::Value(p.account), rt::Value(p.bankName)}));
}

DtausParty handOverParty()
{
    DtausParty p;
    const rt::Value v = GETGLOBAL(kParty);
    // A global that was never set, or holds something else, gives an empty party. A shorter array
    // fills only the leading parts.
    if (!v.isArray())
        return p;
    const rt::ArrayRef a = v.toArray();
    QString *parts[] = {&p.name, &p.bankCode, &p.account, &p.bankName};
    for (size_t i = 0; i < 4 && i < a->size(); ++i)
        *parts[i] = (*a)[i].toString();
    return p;
}

void setHandOverTotals(const DtausTotals &t)
{
    SETGLOBAL(rt::Symbol("STATWERT9"), rt::Value(rt::Decimal(static_cast<long long>(t.count))));
    // The cents become a decimal with two places, so 12345 is stored as 123.45; handOverTotals()
    // reverses this.
    SETGLOBAL(rt::Symbol("STATWERT10"), rt::Value(rt::Decimal::fromMantissa(static_cast<__int128>(t.cents), 2)));
    SETGLOBAL(rt::Symbol("STATWERT3"), rt::Value(rt::Decimal(static_cast<long long>(t.accountSum))));
    SETGLOBAL(rt::Symbol("STATWERT4"), rt::Value(rt::Decimal(static_cast<long long>(t.bankCodeSum))));
}

DtausTotals handOverTotals()
{
    DtausTotals t;
    t.count = global("STATWERT9").toLongLong();
    // Rounding comes before the multiplication so that a stored value with more places is not cut:
    // 123.456 becomes 123.46 and then 12346 cents.
    t.cents = (global("STATWERT10").rounded(2) * rt::Decimal(100)).toLongLong();
    t.accountSum = global("STATWERT3").toLongLong();
    t.bankCodeSum = global("STATWERT4").toLongLong();
    return t;
}

DtausParty defaultParty()
{
    const QString section = QStringLiteral("Dtaus");
    const INIFILESPEC &ini = MITGLIEDINI();
    return {ini.GETSTRING(section, QStringLiteral("Name")), ini.GETSTRING(section, QStringLiteral("BLZ")),
            ini.GETSTRING(section, QStringLiteral("Konto")), ini.GETSTRING(section, QStringLiteral("Bank"))};
}

// Looks the club up by its trimmed name, with upper and lower case distinguished. The first match
// wins, though the walk still runs to the end. The walk's status is dropped, so an unreadable
// table looks like an unknown club unless the match came before the failure; callers then use
// defaultParty().
std::optional<DtausParty> clubParty(const QString &club)
{
    const QString wanted = rt::ALLTRIM(club);
    VEREINE clubs;
    std::optional<DtausParty> found;
    static_cast<void>(walk(clubs, QString(), [&] {
        if (!found && rt::ALLTRIM(text(clubs, "NAME")) == wanted)
            found = DtausParty{text(clubs, "NAME"), text(clubs, "BLZ"), text(clubs, "KONTONR"), text(clubs, "KASSE")};
    }));
    data::closeRead(clubs);
    return found;
}

DtausParty organisationParty()
{
    DtausParty p;
    WIR wir;
    // Takes the record the table stands on after opening. If the table does not open or is empty,
    // the party stays empty.
    if (wir.USED() && !wir.EOF_())
        p = {text(wir, "LIZ1"), text(wir, "LIZ9"), text(wir, "LIZ7"), text(wir, "LIZ8")};
    data::closeRead(wir);
    return p;
}

// Turns "12-345 678" into "12345678". Other characters are kept, so that dtausDebitProblem() can
// still refuse an account that is not made of digits.
QString dtausAccount(const QString &stored)
{
    QString out = stored;
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('-'));
    return out;
}

// Filters in steps: club, cashier code "BLA", for new members also the payment mark "SOLL", and
// last an amount due in the quarter. Progress is told after the club test, so it names members of
// this club who are then left out as well. Rows come in the order "Miname".
dbf::Result<QList<DtausWorkRow>> selectMembers(DBSERVER &members, const MemberRunRequest &request,
                                               const Advance &advance)
{
    QList<DtausWorkRow> rows;
    const bool newMembers = request.kind == MemberRunKind::NewMembers;
    const QString club = rt::ALLTRIM(request.club);
    const core::Period &q = request.quarter;
    const QString quarterText = QString::fromStdString(q.text());
    const dbf::Status read = walk(members, QStringLiteral("Miname"), [&] {
        if (rt::ALLTRIM(text(members, "VEREIN")) != club)
            return;
        const QString surname = rt::RTRIM(text(members, "NAME"));
        if (advance)
            advance(newMembers ? QStringLiteral("Mitglied %1 wird überprüft").arg(surname)
                               : QStringLiteral("Mitglied %1, %2 wird überprüft")
                                     .arg(surname, rt::RTRIM(text(members, "VORNAME"))));
        if (upperTrim(members, "KASSIERER") != QLatin1String("BLA"))
            return;
        if (newMembers && upperTrim(members, "BEZAHLT") != QLatin1String("SOLL"))
            return;
        const QString kind = upperTrim(members, "BEITFRIS");
        const rt::Decimal rate = number(members, "BEITEURO");
        const std::optional<data::MemberDue> due =
            data::memberDue(text(members, "BEITFRIS"), text(members, "BEITQUAR"), rate, date(members, "EINTR"),
                            text(members, "ZAHLWEISE"), q);
        // Nothing due and a due of zero or less are treated alike: no row, no message.
        if (!due || due->amount <= rt::Decimal(0))
            return;
        DtausWorkRow row = personRow(members);
        row.amount = due->amount;
        row.euro = rate;
        row.holder = text(members, "INHABER");
        row.street = text(members, "STRASSE");
        row.town = text(members, "ORT");
        row.clientText = QStringLiteral("Beitrag ") + quarterText;
        // A yearly payer's label names the year instead of the text from memberDue(), with two
        // blanks before it in the quarter run and one for new members.
        if (kind == QLatin1String("J")) {
            row.label = (newMembers ? QStringLiteral("Jahresbeitrag ") : QStringLiteral("Jahresbeitrag  ")) +
                        QString::number(q.year);
            if (newMembers)
                row.stamps = 1;
        } else {
            row.label = due->label;
            // Stamps are set for new members only: the months BEITBERECH counts from the entry
            // date, or a single one for a yearly payer. In the quarter run they stay unset and
            // MARKEN is not written.
            if (newMembers)
                row.stamps = data::BEITBERECH(q.year, q.number, date(members, "EINTR"),
                                              data::codeNumber(text(members, "ZAHLWEISE").toStdString()))
                                 .months;
        }
        if (newMembers)
            row.zip = text(members, "PLZ");
        rows << row;
    });
    // A walk that broke off gives its error and no rows, so a run never goes on with part of the
    // members.
    if (!read.isOk())
        return read;
    return rows;
}

// Joins the rows of one surname and account into one debit. The rows are sorted so that a group
// lies together, and a group is closed when name or account changes. Two rows of 10 and 15 EUR for
// the same name and account give one of 25 EUR. The list is taken by value, so sorting leaves the
// caller's order alone.
QList<DtausWorkRow> mergeByAccount(QList<DtausWorkRow> rows, MemberRunKind kind, const Advance &advance)
{
    // Order "Beitkto": upper-case surname, then the account as stored.
    std::stable_sort(rows.begin(), rows.end(), [](const DtausWorkRow &a, const DtausWorkRow &b) {
        return rt::UPPER(a.name) + a.account < rt::UPPER(b.name) + b.account;
    });
    QList<DtausWorkRow> merged;
    std::optional<DtausWorkRow> group;
    QString holderName;
    rt::Decimal sum;
    // Finishes the current group; before the first row there is none. A sum of zero or less yields
    // no row. Only the quarter run carries the account holder's first name, which stays empty when
    // no row of the group was marked.
    const auto close = [&] {
        if (!group || sum <= rt::Decimal(0))
            return;
        DtausWorkRow out = *group;
        out.amount = sum;
        out.firstName = kind == MemberRunKind::Quarter ? holderName : QString();
        merged << out;
    };
    for (const DtausWorkRow &row : rows) {
        if (advance)
            advance(QStringLiteral("Mitglied %1 wird überprüft").arg(rt::RTRIM(row.name)));
        if (!group || group->name != row.name || group->account != row.account) {
            close();
            sum = rt::Decimal(0);
            holderName.clear();
        }
        // The latest row stands for the group, so its fields apart from amount and first name are
        // the ones kept. The stable sort makes that the last one in the order received.
        group = row;
        if (rt::ALLTRIM(rt::UPPER(row.holder)) == QLatin1String("J"))
            holderName = row.firstName;
        sum += row.amount;
    }
    // No change of account follows the last row, so its group has to be closed here.
    close();
    return merged;
}

// Picks donors with cashier code "BLA". The monthly run wants payment code "P" and takes the rate
// as the amount; the periodic run wants "Q", "R" or "S" and asks dueInQuarter() whether the
// quarter is due. Without a club in the request the VEREIN field is ignored.
dbf::Result<QList<DtausWorkRow>> selectDonors(DBSERVER &donors, const DonorRunRequest &request, const Advance &advance)
{
    QList<DtausWorkRow> rows;
    const bool monthly = request.kind == DonorRunKind::Monthly;
    const core::Period &p = request.period;
    const QString periodText = QString::fromStdString(p.text());
    const QString club = request.club ? rt::ALLTRIM(*request.club) : QString();
    // Built once, ahead of the walk, and used only by the monthly branch, where p.number is a
    // month.
    const QString monthlyLabel = QStringLiteral("Spende ") + QString::fromStdString(core::monthName(p.number)) +
                                 QLatin1Char(' ') + QString::number(p.year);
    const dbf::Status read = walk(donors, QStringLiteral("Spname"), [&] {
        const auto tell = [&] {
            if (advance)
                advance(QStringLiteral("Spender %1, %2 wird überprüft")
                            .arg(rt::RTRIM(text(donors, "NAME")), rt::RTRIM(text(donors, "VORNAME"))));
        };
        // The monthly run counts every donor, the periodic one only those of the club.
        if (monthly)
            tell();
        if (request.club && rt::ALLTRIM(text(donors, "VEREIN")) != club)
            return;
        if (!monthly)
            tell();
        if (upperTrim(donors, "KASSIERER") != QLatin1String("BLA"))
            return;
        const QString code = upperTrim(donors, "ZAHLWEISE");
        const rt::Decimal rate = number(donors, "BEITRAG");
        DtausWorkRow row = personRow(donors);
        row.rate = rate;
        if (monthly) {
            if (code != QLatin1String("P") || rate <= rt::Decimal(0))
                return;
            row.amount = rate;
            row.label = monthlyLabel;
            row.clientText = QStringLiteral("Spende ") + periodText;
        } else {
            if (code != QLatin1String("Q") && code != QLatin1String("R") && code != QLatin1String("S"))
                return;
            const data::donor::Due due = data::donor::dueInQuarter(p.year, p.number, date(donors, "EINTR"), code);
            // The flag works as a factor: with a rate of 30 EUR, 1 gives 30 and 0 gives 0, which
            // the next test drops.
            row.amount = rt::Decimal(due.flag) * rate;
            if (row.amount <= rt::Decimal(0))
                return;
            row.label = code == QLatin1String("S")
                            ? QStringLiteral("Jahresbeitrag  ") + QString::number(p.year)
                            : QStringLiteral("Beitr. ") + due.period + QLatin1Char(' ') + twoDigitYear(p.year);
            row.clientText = QStringLiteral("Beitrag ") + periodText;
        }
        // Brought to whole cents before it is stored, since the file counts in cents: 12.346
        // becomes 12.35.
        row.amount = row.amount.rounded(2);
        rows << row;
    });
    if (!read.isOk())
        return read;
    return rows;
}

// Changes its own copy, so the row meant for BEITHILF keeps its text with the period.
DtausWorkRow monthlyKassRow(DtausWorkRow row)
{
    row.clientText = row.label;
    return row;
}

// Queues the rows and appends them in batches. An error stops it at once, and batches appended
// earlier are not taken back here, so the caller must expect a partly filled table.
dbf::Status appendWorkRows(DBSERVER &table, WorkTable which, const QList<DtausWorkRow> &rows)
{
    const bool hilf = which == WorkTable::Beithilf;
    data::RowBatch batch(table);
    const auto flush = [&]() -> dbf::Status {
        if (batch.queuedRows() == 0)
            return {};
        dbf::Result<long long> first = batch.appendQueued();
        return first ? dbf::Status() : first.status();
    };
    for (const DtausWorkRow &r : rows) {
        std::vector<data::RowBatch::Put> puts = {
            {"VORNAME", rt::Value(r.firstName)},
            {"NAME", rt::Value(r.name)},
            {"KASSIERER", rt::Value(r.cashier)},
            {"BEITJAHR", rt::Value(r.label)},
            {"BEITOFFEN", rt::Value(r.amount)},
            {"BEITBEZ", rt::Value(rt::Decimal(0))},
            {"LFD_NR_PER", rt::Value(rt::Decimal(r.personNumber))},
            {"BLZ", rt::Value(r.bankCode)},
            {"KASSE", rt::Value(r.bank)},
            {"KONTONR", rt::Value(r.account)},
            {"KLIENT2", rt::Value(r.clientText)},
            {"ZAHLWEISE", rt::Value(r.paymentCode)},
        };
        // Donor rows carry a rate and fill BEITRAG; member rows have none and fill BEITEURO.
        if (r.rate)
            puts.push_back({"BEITRAG", rt::Value(*r.rate)});
        else
            puts.push_back({"BEITEURO", rt::Value(r.euro)});
        // These fields are written to BEITHILF only, and empty texts are left out, so donor rows,
        // which never set them, add nothing.
        if (hilf) {
            const std::pair<const char *, const QString *> texts[] = {
                {"INHABER", &r.holder}, {"STRASSE", &r.street}, {"ORT", &r.town}, {"PLZ", &r.zip}};
            for (const auto &[name, value] : texts)
                if (!value->isEmpty())
                    puts.push_back({name, rt::Value(*value)});
            if (r.stamps)
                puts.push_back({"MARKEN", rt::Value(rt::Decimal(*r.stamps))});
        }
        // The queue is emptied before the next row goes in, so it does not grow past the limit.
        // With a limit of 3, seven rows go out as 3, 3 and, through the last flush, 1.
        if (static_cast<size_t>(batch.queuedRows()) >= DBSERVER::rowBatchLimit())
            if (dbf::Status s = flush(); !s.isOk())
                return s;
        if (dbf::Status s = batch.queueRow(puts); !s.isOk())
            return s;
    }
    return flush();
}

// Turns each stored row into a debit, with the label in BEITJAHR as its purpose. No order is set
// here, so the debits come in whatever order the table has when it is passed in.
dbf::Result<QList<DtausDebit>> readWorkDebits(DBSERVER &table, const Advance &advance)
{
    QList<DtausDebit> debits;
    const dbf::Status read = walk(table, QString(), [&] {
        DtausDebit d;
        d.personNumber = number(table, "LFD_NR_PER").toLongLong();
        d.name = rt::RTRIM(text(table, "NAME"));
        d.firstName = rt::RTRIM(text(table, "VORNAME"));
        d.bankCode = text(table, "BLZ");
        d.account = rt::RTRIM(text(table, "KONTONR"));
        d.amount = number(table, "BEITOFFEN");
        d.purpose = rt::RTRIM(text(table, "BEITJAHR"));
        if (advance)
            advance(QStringLiteral("Daten von %1 werden übertragen!").arg(d.name));
        debits << d;
    });
    if (!read.isOk())
        return read;
    return debits;
}

DtausResult writeRunFile(const DtausParty &party, const QList<DtausDebit> &debits, const rt::Date &today,
                         const DtausConfirmReplace &confirmReplace)
{
    DtausResult result;
    const QString directory = dtausOutputDirectory(&result.error);
    if (directory.isEmpty()) {
        // The reason is already in the error text; the leading blank joins this sentence to it.
        result.error += QStringLiteral(" Es wurde keine DTAUS-Datei erstellt.");
        return result;
    }
    result = writeDtausFile(directory, party.originator(), debits, today, confirmReplace);
    // The totals are handed over only after a file was written. After a failure the globals still
    // hold those of an earlier run.
    if (result.ok())
        setHandOverTotals(result.totals);
    return result;
}

// Meant for a successful result, as it names the path and totals without testing ok(). The cents
// are shown as an amount, 12345 as 123.45 before formatting.
QString runFileReport(const DtausResult &result)
{
    return QStringLiteral("Die DTAUS-Datei %1 wurde mit %2 über %3 EUR erstellt.")
        .arg(QDir::toNativeSeparators(result.path),
             core::countOf(result.totals.count, QStringLiteral("Lastschrift"), QStringLiteral("Lastschriften")),
             core::messageAmount(rt::Decimal::fromMantissa(result.totals.cents, 2)));
}

QStringList refusedRows(const DtausResult &result)
{
    QStringList out;
    for (const DtausRefused &r : result.refused)
        out << r.reason;
    return out;
}

} // namespace debits
