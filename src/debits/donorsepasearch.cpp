// The donor SEPA search: one pass over Spender.dbf in name order into the debit work table
// (donorsepa.h, selectDonorDebits). Books nothing.
#include "debits/donorsepa.h"

#include "data/donortables.h"
#include "data/records.h"
#include "debits/donorsepaparts.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/cp1252.h"

#include <algorithm>

namespace debits {

namespace {

using namespace donorsepa;

constexpr int kWorkMandateWidth = 12; // MANDATSID of BeitKass.dbf
constexpr int kWorkIbanWidth = 22;    // IBAN

// The blanks that QString::trimmed takes off a text read from the code page: the bytes 9 to
// 13, 32 and 160.
bool trimmedByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b == ' ' || (b >= 9 && b <= 13) || b == 0xA0;
}

// The bytes without those blanks at either end.
std::string_view withoutTrimmedBytes(std::string_view raw)
{
    while (!raw.empty() && trimmedByte(raw.front()))
        raw.remove_prefix(1);
    while (!raw.empty() && trimmedByte(raw.back()))
        raw.remove_suffix(1);
    return raw;
}

// A text field's bytes as FIELDGET(...).trimmed() reads them, and as rt::RTRIM(FIELDGET(...))
// does (trailing blanks only), without the copies in between.
QString trimmedText(std::string_view raw)
{
    return rt::fromAnsi(withoutTrimmedBytes(raw));
}

QString rtrimmedText(std::string_view raw)
{
    while (!raw.empty() && raw.back() == ' ')
        raw.remove_suffix(1);
    return rt::fromAnsi(raw);
}

// Whether rt::UPPER(trimmedText(raw)) is `wanted` (upper-case ASCII): the code page's upper
// case makes an ASCII letter only of an ASCII letter.
bool trimmedUpperIs(std::string_view raw, std::string_view wanted)
{
    raw = withoutTrimmedBytes(raw);
    if (raw.size() != wanted.size())
        return false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i] >= 'a' && raw[i] <= 'z' ? char(raw[i] - 'a' + 'A') : raw[i];
        if (c != wanted[i])
            return false;
    }
    return true;
}

QString periodTextOf(const DonorSepaPeriod &period, const rt::Date &entry)
{
    if (period.run == DonorSepaRun::Monthly)
        return monthlyDonationText(period.period);
    return QStringLiteral("Beitr. ") + quarterShare(period.period.year, period.period.number, entry).period;
}

// A donor of the run's code who gives something.
struct Due
{
    QString surname, firstName, mandate, iban, bic;
    rt::Decimal given, euro;
    rt::Date entered, mandateDate;
    long long number = 0;
};

// Every donor from one pass over the file, in the order of the name tag, which the pass
// computes from the records instead of a seek and a read of each record by the tag. Only the
// run's donors are kept whole; of the others only the name a progress shows.
struct DonorPass
{
    std::vector<Due> due;
    std::vector<int32_t> dueAt; // per donor of the pass: its place in `due`, -1 for none
    QStringList names;          // per donor, for the progress
    std::vector<uint32_t> order;
};

dbf::Status readDonors(DonorSepaRun run, bool withNames, DonorPass &pass)
{
    SPENDER donors;
    if (!donors.USED())
        return data::failureOf(donors, "Spender.dbf not open");
    auto scan = data::FileScan::open(donors);
    if (!scan)
        return scan.status();
    const int name = scan->fieldIndex("NAME"), firstName = scan->fieldIndex("VORNAME"),
              cashier = scan->fieldIndex("KASSIERER"), code = scan->fieldIndex("ZAHLWEISE"),
              amount = scan->fieldIndex("BEITRAG"), euro = scan->fieldIndex("BEITEURO"),
              entry = scan->fieldIndex("EINTR"), person = scan->fieldIndex("LFD_NR_PER"),
              mandate = scan->fieldIndex("MANDATSID"), mandateDate = scan->fieldIndex("MANDATAB"),
              iban = scan->fieldIndex("IBAN"), bic = scan->fieldIndex("BIC");
    if (std::min({name, firstName, cashier, code, amount, euro, entry, person, mandate, mandateDate, iban, bic}) < 0)
        return dbf::Status(dbf::Code::Corrupt, scan->path(), "donor field missing");
    const std::string wantedCode = codeOf(run).toStdString();
    const dbf::Result<std::vector<uint32_t>> order =
        scan->forEachInOrder(donors, QStringLiteral("Spname"), [&](const data::FileScan::Record &r) {
            const QString surname = withNames ? pass.names.emplace_back(rtrimmedText(r.raw(name))) : QString();
            pass.dueAt.push_back(-1);
            if (!trimmedUpperIs(r.raw(cashier), "BLA") || !trimmedUpperIs(r.raw(code), wantedCode))
                return true;
            const rt::Decimal given = r.number(amount);
            if (given.sign() <= 0)
                return true;
            pass.dueAt.back() = int32_t(pass.due.size());
            pass.due.push_back({withNames ? surname : rtrimmedText(r.raw(name)), rtrimmedText(r.raw(firstName)),
                                trimmedText(r.raw(mandate)), trimmedText(r.raw(iban)), trimmedText(r.raw(bic)), given,
                                r.number(euro), r.date(entry), r.date(mandateDate), r.number(person).toLongLong()});
            return true;
        });
    data::closeRead(donors);
    if (!order)
        return order.status();
    pass.order = *order;
    return {};
}

// The work record of a donor selected.
SepaWorkRecord workRowOf(const Due &donor, const DonorSepaPeriod &period, const SepaSearchInput &input,
                         const QString &monthlyText)
{
    SepaWorkRecord row;
    SepaDebit &d = row.debit;
    d.personNumber = donor.number;
    d.name = sepaSurname(donor.surname);
    d.firstName = sepaFirstName(donor.firstName);
    d.amount = donor.given;
    d.mandateId = donor.mandate;
    d.mandateDate = donor.mandateDate;
    d.creditorId = input.creditorId.trimmed();
    d.iban = donor.iban;
    d.bic = donor.bic;
    d.runDate = input.runDate;
    row.euro = donor.euro;
    row.collection = input.collection;
    row.sequenceText = input.sequenceText;
    row.periodText = period.run == DonorSepaRun::Monthly ? monthlyText : periodTextOf(period, donor.entered);
    return row;
}

// What the work record would cut, never written cut; empty when it fits.
QString cutProblem(const SepaDebit &d)
{
    if (d.mandateId.size() > kWorkMandateWidth)
        return QStringLiteral("Die Mandatsreferenz ist länger als %1 Zeichen.").arg(kWorkMandateWidth);
    if (d.iban.size() > kWorkIbanWidth)
        return QStringLiteral("Die IBAN ist länger als %1 Zeichen.").arg(kWorkIbanWidth);
    return {};
}

} // namespace

DonorSepaSelection selectDonorDebits(DBSERVER &work, const DonorSepaPeriod &period, const SepaSearchInput &input,
                                     const SepaProgressStep &progress)
{
    DonorSepaSelection out;
    SepaSelection &selection = out.selection;
    const dbf::Result<std::unordered_set<long long>> booked = personsBooked(period);
    if (!booked) {
        selection.status = booked.status();
        return out;
    }
    DonorPass pass;
    if (selection.status = readDonors(period.run, bool(progress), pass); !selection.status.isOk())
        return out;

    const rt::Date periodEnd = period.period.lastDay();
    // A monthly run's text is the month's, whenever the donor entered.
    const QString monthlyText = period.run == DonorSepaRun::Monthly ? monthlyDonationText(period.period) : QString();
    SepaWorkBatch rows(work);
    for (uint32_t place : pass.order) {
        ++out.donorsRead;
        if (progress)
            progress(QStringLiteral("Spender ") + pass.names[place] + QStringLiteral(" wird überprüft"));
        if (pass.dueAt[place] < 0)
            continue;
        const Due &donor = pass.due[size_t(pass.dueAt[place])];
        if (!donor.entered.isEmpty() && donor.entered > periodEnd) {
            // A period before the donor entered is owed nothing.
            ++out.notYetEntered;
            continue;
        }
        if (booked->count(donor.number)) {
            ++out.alreadyBooked;
            continue;
        }
        const SepaWorkRecord row = workRowOf(donor, period, input, monthlyText);
        if (const QString cut = cutProblem(row.debit); !cut.isEmpty())
            selection.refused << RefusedDebit{row.debit, cut};
        else if (!appendCheckedDebit(rows, row, input.version, selection))
            return out;
    }
    if (dbf::Status flushed = rows.flush(); !flushed.isOk())
        selection.status = flushed;
    return out;
}

} // namespace debits
