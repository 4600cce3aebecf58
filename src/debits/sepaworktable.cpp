// Reading and writing the debit work record of the SEPA runs.
#include "debits/sepaworktable.h"

#include "data/duestables.h"
#include "data/records.h"
#include "data/wir.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace debits {

namespace {

using data::text;
using data::value;

} // namespace

std::vector<data::RowBatch::Put> workRecordFields(const SepaWorkRecord &r)
{
    // KASSIERER, BLZ, KASSE and ZAHLWEISE stay blank, as a new record has them.
    const SepaDebit &d = r.debit;
    std::vector<data::RowBatch::Put> puts = {
        {"VORNAME", rt::Value(d.firstName)},   {"NAME", rt::Value(d.name)},
        {"BEITOFFEN", rt::Value(d.amount)},    {"BEITBEZ", rt::Value(d.amount)},
        {"BEITEURO", rt::Value(r.euro)},       {"LFD_NR_PER", rt::Value(rt::Decimal(d.personNumber))},
        {"KLIENT2", rt::Value(r.periodText)},  {"ZAHLTAG", rt::Value(r.collection)},
        {"MANDATSID", rt::Value(d.mandateId)}, {"MANDATAB", rt::Value(d.mandateDate)},
        {"IBAN", rt::Value(d.iban)},           {"BIC", rt::Value(d.bic)},
        {"GLAEUID", rt::Value(d.creditorId)},  {"MANFRIST", rt::Value(r.sequenceText)},
        {"BEZDAT", rt::Value(d.runDate)},
    };
    if (!d.period.isEmpty())
        puts.push_back({"BEITJAHR", rt::Value(d.period)});
    return puts;
}

framework::WriteResult appendSepaWorkRecord(DBSERVER &work, const SepaWorkRecord &r)
{
    if (!work.USED() || !work.APPEND())
        return framework::WriteResult::failedOn(work);
    for (const data::RowBatch::Put &put : workRecordFields(r))
        if (framework::WriteResult written = framework::putField(work, put.field, put.value); !written)
            return written;
    return framework::commitRecord(work);
}

dbf::Status SepaWorkBatch::add(const SepaWorkRecord &record)
{
    if (static_cast<size_t>(m_rows.queuedRows()) >= DBSERVER::rowBatchLimit())
        if (dbf::Status flushed = flush(); !flushed.isOk())
            return flushed;
    // The fields' symbols are made once for the rows that name the same fields.
    std::vector<data::RowBatch::Put> puts = workRecordFields(record);
    const bool sameFields = std::equal(puts.begin(), puts.end(), m_names.begin(), m_names.end(),
                                       [](const data::RowBatch::Put &p, const char *n) { return p.field == n; });
    if (!sameFields) {
        m_row.clear();
        m_names.clear();
        for (const data::RowBatch::Put &put : puts) {
            m_row.push_back({data::field(put.field), rt::Value()});
            m_names.push_back(put.field);
        }
    }
    for (size_t i = 0; i < puts.size(); ++i)
        m_row[i].value = std::move(puts[i].value);
    return m_rows.queueNext(m_row);
}

dbf::Status SepaWorkBatch::flush()
{
    if (m_rows.queuedRows() == 0)
        return {};
    const dbf::Result<long long> first = m_rows.appendQueued();
    return first ? dbf::Status() : first.status();
}

QList<SepaDebit> readSepaDebits(DBSERVER &work, const std::function<void(const SepaDebit &)> &step, dbf::Status *status)
{
    QList<SepaDebit> rows;
    if (status)
        *status = dbf::Status();
    if (!work.USED()) {
        if (status)
            *status = data::failureOf(work, "BeitKass");
        return rows;
    }
    static_cast<void>(work.SETORDER(rt::Value(1))); // without its bag: record order
    // A failed move ends the walk, so a damaged table cannot keep it going; it is told, or a
    // file would debit only the rows before it.
    bool moved = work.GOTOP();
    for (; moved && !work.EOF_(); moved = work.SKIP(1)) {
        SepaDebit d;
        d.personNumber = value(work, "LFD_NR_PER").toNumber().toLongLong();
        d.name = rt::RTRIM(text(work, "NAME"));
        d.firstName = rt::RTRIM(text(work, "VORNAME"));
        d.amount = value(work, "BEITOFFEN").toNumber();
        d.mandateId = rt::RTRIM(text(work, "MANDATSID"));
        d.mandateDate = value(work, "MANDATAB").toDate();
        d.creditorId = rt::RTRIM(text(work, "GLAEUID"));
        d.iban = rt::RTRIM(text(work, "IBAN"));
        d.bic = rt::RTRIM(text(work, "BIC"));
        d.period = rt::RTRIM(text(work, "BEITJAHR"));
        d.runDate = value(work, "BEZDAT").toDate();
        if (step)
            step(d);
        rows << d;
    }
    if (!moved && status)
        *status = data::failureOf(work, "BeitKass");
    return rows;
}

rt::Decimal DILEIMIN(const rt::Date &from, const rt::Date &to)
{
    BEITKASS work;
    rt::Decimal sum;
    for (const SepaDebit &d : readSepaDebits(work))
        if (d.runDate >= from && d.runDate <= to)
            sum += d.amount;
    data::closeRead(work);
    return sum;
}

Creditor readCreditor()
{
    Creditor c;
    WIR wir;
    if (wir.USED() && !wir.EOF_()) {
        c.name = text(wir, "LIZ1");
        c.iban = text(wir, "IBAN");
        c.bic = text(wir, "BIC");
    }
    data::closeRead(wir);
    return c;
}

} // namespace debits
