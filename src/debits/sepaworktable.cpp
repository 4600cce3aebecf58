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

// The text of the rows read back, in blocks shared by many values: each value is a QString
// over a slice of its block, which counts its holders as the data of any QString does (it
// goes with the last of them; a value changed is copied off first). A million debits then
// cost their characters rather than an allocation of some 50 bytes for every field; a value
// the row before had in the field is shared whole (the creditor, the period, often the BIC).
// A block is 1 MB: large enough that the C library maps it apart from its heap as a rule,
// small enough that a value kept after the others holds little.
class RowTexts
{
public:
    // `text` without its trailing blanks, as RTRIM gives it.
    QString take(QStringView text);
    // The same, but `*last` itself when it holds that text; it holds the value then.
    QString shared(QStringView text, QString *last);

private:
    static constexpr qsizetype kBlockCharacters = qsizetype(512) << 10;
    QString m_block;
    qsizetype m_used = 0;
};

QStringView withoutTrailingBlanks(QStringView text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

QString RowTexts::take(QStringView text)
{
    text = withoutTrailingBlanks(text);
    if (text.isEmpty())
        return QString();
    const qsizetype need = text.size() + 1; // and the zero that utf16() relies on
    if (need > kBlockCharacters)
        return text.toString();
    if (m_block.isNull() || need > m_block.size() - m_used) {
        m_block = QString(kBlockCharacters, Qt::Uninitialized);
        m_used = 0;
    }
    // data_ptr() lends the block's data without a detach; the slice is the block's holder.
    QString::DataPointer &block = m_block.data_ptr();
    char16_t *at = block.data() + m_used;
    std::copy(text.utf16(), text.utf16() + text.size(), at);
    at[text.size()] = u'\0';
    m_used += need;
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), at, text.size()));
}

QString RowTexts::shared(QStringView text, QString *last)
{
    text = withoutTrailingBlanks(text);
    if (*last != text)
        *last = take(text);
    return *last;
}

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

namespace {

// Walks the live rows of `work` in its first order, `atRow` at each until it answers false.
dbf::Status walkRows(DBSERVER &work, const std::function<bool()> &atRow)
{
    if (!work.USED())
        return data::failureOf(work, "BeitKass");
    static_cast<void>(work.SETORDER(rt::Value(1))); // the first tag (name order); record order without the bag
    // A pass over the whole order: the mapping of a large table stays within its budget, so
    // the walk does not keep the whole file resident beside the rows.
    work.WHOLEPASS(true);
    // A failed move ends the walk, so a damaged table cannot keep it going; it is told, or a
    // file would debit only the rows before it.
    bool moved = work.GOTOP();
    for (; moved && !work.EOF_(); moved = work.SKIP(1))
        if (!atRow())
            break;
    work.WHOLEPASS(false);
    return moved ? dbf::Status() : data::failureOf(work, "BeitKass");
}

// The field's text without its trailing blanks, as RTRIM gives it.
QString trimmed(DBSERVER &work, const char *name)
{
    QString t = text(work, name);
    t.truncate(withoutTrailingBlanks(t).size());
    return t;
}

// The values of the row before in the fields that many rows share.
struct RowBefore
{
    QString firstName, creditorId, iban, bic, period;
};

// The debit of the work record `work` stands on, into `d`. `textOf(field, last)` gives a
// field's text without its trailing blanks; `last` is the row before's value of a field that
// rows often share (null for the others).
template <class TextOf> void readDebit(DBSERVER &work, SepaDebit &d, RowBefore &before, TextOf &&textOf)
{
    d.personNumber = value(work, "LFD_NR_PER").toNumber().toLongLong();
    d.name = textOf("NAME", nullptr);
    d.firstName = textOf("VORNAME", &before.firstName);
    d.amount = value(work, "BEITOFFEN").toNumber();
    d.mandateId = textOf("MANDATSID", nullptr);
    d.mandateDate = value(work, "MANDATAB").toDate();
    d.creditorId = textOf("GLAEUID", &before.creditorId);
    d.iban = textOf("IBAN", &before.iban);
    d.bic = textOf("BIC", &before.bic);
    d.period = textOf("BEITJAHR", &before.period);
    d.runDate = value(work, "BEZDAT").toDate();
}

} // namespace

QList<SepaDebit> readSepaDebits(DBSERVER &work, const std::function<void(const SepaDebit &)> &step, dbf::Status *status)
{
    QList<SepaDebit> rows;
    if (work.USED())
        rows.reserve(qsizetype(std::max(0LL, work.LASTREC())));
    RowTexts texts;
    RowBefore before;
    const dbf::Status walked = walkRows(work, [&] {
        SepaDebit &d = rows.emplace_back();
        readDebit(work, d, before, [&](const char *field, QString *last) {
            return last ? texts.shared(text(work, field), last) : texts.take(text(work, field));
        });
        if (step)
            step(d);
        return true;
    });
    if (status)
        *status = walked;
    return rows;
}

dbf::Status WorkTableDebits::walk(const std::function<bool(const SepaDebit &)> &visit) const
{
    DBSERVER &work = m_work;
    SepaDebit d;      // one row at a time: its texts go with the next
    RowBefore unused; // nothing is kept past its row
    return walkRows(work, [&] {
        readDebit(work, d, unused, [&](const char *field, QString *) { return trimmed(work, field); });
        return visit(d);
    });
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
