/*
 * Computes the IBAN or BIC of bank-debit payers and stores it in a person table, in one pass with
 * batched writes. For each payer an offer is made, either a value or a reason with a substitute,
 * and compared with what the record holds; only a difference is locked and queued. The pass counts
 * each outcome in a ConversionResult, which summaryText turns into the German report. The
 * single-value functions use the same rules, so a value computed for one person agrees with the
 * one the pass would offer.
 */
#include "iban/conversion.h"

#include "data/bankdata.h"
#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <optional>
#include <utility>
#include <vector>

namespace iban {

namespace {

// Records per batch write: one engine write for this many, while the run holds at most this
// many record locks.
constexpr size_t kBatchRecords = 512;

// The directory's BIC as a field of `width` takes it; nothing when it does not fit.
std::optional<QString> fitted(const QString &bic, int width)
{
    // A BIC that fits is returned as it is, an empty one included; bicOffer has sorted out the
    // empty case before.
    if (bic.size() <= width)
        return bic;
    // The ending XXX stands for the head office, so the short form names the same bank:
    // "ABCDDEFFXXX" becomes "ABCDDEFF" in a field of 8.
    if (width == 8 && bic.size() == 11 && bic.endsWith(QLatin1String("XXX")))
        return bic.left(8);
    // Any other branch code would be lost by cutting, and the result would name another office, so
    // nothing is offered.
    return std::nullopt;
}

// What the conversion has for one payer: the value, or why it has none and what it stores
// then (the placeholder, or the blank of a directory entry without a BIC).
struct Offer
{
    // When this is set, the two members below mean nothing; readers have to test it first.
    std::optional<QString> value;
    // Count is the filler for "no reason" and must not be used as an index into the counters of
    // the result.
    Left why = Left::Count;
    QString instead;
};

Offer ibanOffer(const QString &blz, const QString &kontonr)
{
    // Kept in a static because the comparison is made for every payer in the table.
    static const QString placeholder = data::noIban();
    QString iban = data::germanIban(blz, kontonr);
    if (iban != placeholder)
        return {std::move(iban), Left::Count, {}};
    // Only for the few without an IBAN: why.
    switch (data::germanIbanProblem(blz, kontonr)) {
    // Grouped with BankCode so that the switch covers the enumeration and still returns a reason.
    case banking::NoIban::None: // never with the placeholder
    case banking::NoIban::BankCode:
        return {std::nullopt, Left::BankCode, data::noIban()};
    case banking::NoIban::NoAccount:
        return {std::nullopt, Left::NoAccount, data::noIban()};
    case banking::NoIban::Account:
        break;
    }
    return {std::nullopt, Left::Account, data::noIban()};
}

// The order of the tests sets the reason: bank unknown, entry without BIC, BIC that fits, BIC too
// long. With a width of 8, "ABCDDEFF123" ends as BicTooLong with the placeholder.
Offer bicOffer(const data::BicDirectory &directory, const QString &blz, int width)
{
    const std::optional<QString> bic = directory.bicOf(blz);
    if (!bic)
        return {std::nullopt, Left::UnknownBank, data::noBic()};
    // The bank is known but has no BIC, so the substitute is an empty text rather than the
    // placeholder.
    if (bic->isEmpty())
        return {std::nullopt, Left::BlankBic, QString()};
    if (std::optional<QString> fits = fitted(*bic, width))
        return {fits, Left::Count, {}};
    return {std::nullopt, Left::BicTooLong, data::noBic()};
}

} // namespace

QString payerIban(const QString &blz, const QString &kontonr)
{
    // Needs no Offer, as germanIban itself gives the placeholder when it finds no IBAN.
    return data::germanIban(blz, kontonr);
}

QString payerBic(const data::BicDirectory &directory, const QString &blz, int width)
{
    // Unlike the pass, this does not look at a stored BIC: the caller gets the substitute even
    // where the pass would keep a valid value.
    const Offer offer = bicOffer(directory, blz, width);
    return offer.value ? *offer.value : offer.instead;
}

bool validStoredIban(const QString &iban)
{
    return data::ibanValid(iban);
}

bool validStoredBic(const QString &bic)
{
    // A BIC that begins with XXXX in any case is refused whatever bicValid says, so that a
    // placeholder is not kept as the payer's own value.
    const QString trimmed = rt::ALLTRIM(bic);
    return data::bicValid(trimmed) && trimmed.left(4).compare(QLatin1String("XXXX"), Qt::CaseInsensitive) != 0;
}

// Every payer ends in exactly one of kept, unchanged, converted, left or lockedOut, so these add
// up to payers after a full pass. Replaced is a part of converted.
ConversionResult convertTable(DBSERVER &persons, const QString &order, Target target,
                              const data::BicDirectory *directory, const QString &prefix,
                              const std::function<void(const QString &)> &advance)
{
    ConversionResult result;
    const char *fieldName = target == Target::Iban ? "IBAN" : "BIC";
    const rt::Value &field = data::field(fieldName);
    const int width = static_cast<int>(persons.FIELDINFO(3, field).toNumber().toLongLong());
    // A missing field shows as no width; the pass stops before anything is locked.
    if (width <= 0) {
        result.status = data::failureOf(persons, std::string("no field ") + fieldName, dbf::Code::NotFound);
        return result;
    }
    // The loop dereferences the directory without asking again and relies on this check. For the
    // IBAN it may be null.
    if (target == Target::Bic && (!directory || !directory->problem().isEmpty())) {
        result.status = data::failureOf(persons, "bank-code directory not read", dbf::Code::InvalidArgument);
        return result;
    }
    // A failed GOTOP at the end of file is an empty table, not an error: the loop does not run and
    // payers stays 0.
    if (!persons.SETORDER(rt::Value(order)) || (!persons.GOTOP() && !persons.EOF_())) {
        result.status = data::failureOf(persons, "order not selected");
        return result;
    }
    data::RecordBatch batch(persons);
    // Writes the batch and gives its locks back; the pass goes on where it stood.
    const auto settle = [&](bool resume) {
        if (batch.empty())
            return true;
        // Remembered because the pass has to continue from this record after the write.
        const long long here = persons.RECNO();
        const data::RecordBatch::Written written = batch.write(std::string("field not written: ") + fieldName);
        // Added before the status is looked at: if 300 of 512 records were written and then one
        // failed, the 300 still count.
        result.written += static_cast<long long>(written.count);
        const bool ok = written.status.isOk();
        if (!ok)
            result.status = written.status;
        // The locks go back on failure too, otherwise other users would stay shut out of these
        // records.
        batch.release(); // the records not written keep what they held
        if (ok && resume && !persons.GOTO(here)) {
            result.status = data::failureOf(persons, "record not found");
            return false;
        }
        return ok;
    };
    while (!persons.EOF_()) {
        const QString name = data::text(persons, "NAME");
        // Called for every record, payer or not, so a progress total has to be the number of
        // records.
        if (advance)
            advance(prefix + rt::ALLTRIM(name) + QStringLiteral(" wird erstellt! "));
        if (data::paysByBankDebit(data::text(persons, "KASSIERER"))) {
            ++result.payers;
            const QString blz = data::text(persons, "BLZ");
            // Field padding is cut off, as it would make an equal value look different.
            const QString stored = rt::RTRIM(data::text(persons, fieldName));
            const Offer offer = target == Target::Iban ? ibanOffer(blz, data::text(persons, "KONTONR"))
                                                       : bicOffer(*directory, blz, width);
            // A lambda, so that the check runs only for payers without an offer or with a value
            // about to change.
            const auto valid = [&] {
                return target == Target::Iban ? validStoredIban(stored) : validStoredBic(stored);
            };
            // A payer the conversion has no value for keeps a valid one of his own.
            const bool keep = !offer.value && valid();
            const QString &value = offer.value ? *offer.value : offer.instead;
            // A record that holds the value already is neither locked nor written.
            if (keep) {
                ++result.kept;
            } else if (stored == value) {
                // A payer whose record already holds the placeholder is counted under his reason
                // again, though nothing is written.
                ++(offer.value ? result.unchanged : result.left[size_t(offer.why)]);
            } else if (persons.RLOCK()) {
                // The lock is held until settle releases the batch. The counters below are raised
                // on queueing, while written tells what was really stored.
                batch.queue(persons.RECNO(), {{field, rt::Value(value)}});
                if (offer.value) {
                    ++result.converted;
                    // The same IBAN or BIC in small letters or with blanks is no other value.
                    const auto asStored = target == Target::Iban ? &data::ibanAsStored : &data::bicAsStored;
                    // Only a valid value that differs after normalising counts as replaced; the
                    // same IBAN in small letters is rewritten, but counts as converted alone.
                    if (!stored.isEmpty() && valid() && asStored(stored) != value)
                        ++result.replaced;
                } else {
                    ++result.left[size_t(offer.why)];
                }
            } else {
                // Somebody else holds the record. It is skipped without waiting and named for the
                // report.
                result.lockedOut << rt::ALLTRIM(name) + QStringLiteral(", ") +
                                        rt::ALLTRIM(data::text(persons, "VORNAME"));
            }
        }
        // Settled before the SKIP, with the position restored, so that the next step starts from
        // the current record.
        if (batch.size() >= kBatchRecords && !settle(true))
            return result;
        if (!persons.SKIP()) {
            // The failure is taken first, because the write in settle may change what the server
            // reports. It then overrides a write error, while the records already queued still get
            // their chance.
            const dbf::Status failed = data::failureOf(persons, "record not read");
            static_cast<void>(settle(false));
            result.status = failed;
            return result;
        }
    }
    // An empty last batch settles as true, so the commit also covers batches written earlier;
    // after a failed write it is left out.
    if (settle(false) && !persons.COMMIT())
        result.status = data::failureOf(persons, "commit");
    return result;
}

QString summaryText(const ConversionResult &r, Target target, const QString &persons)
{
    const bool iban = target == Target::Iban;
    const QString what = iban ? QStringLiteral("IBAN") : QStringLiteral("BIC");
    const auto count = [](long long n) { return QString::number(n); };
    // Without payers all counts would be zero, so one sentence replaces the report.
    if (r.payers == 0)
        return QStringLiteral("Es gibt keine %1 mit Bankeinzug (Kassierer „BLA“); es wurde nichts umgesetzt.")
            .arg(persons);
    QStringList lines;
    lines << (iban ? QStringLiteral("Die IBAN-Nummern sind erstellt.") : QStringLiteral("Die BIC sind erstellt."));
    lines << QStringLiteral("%1 mit Bankeinzug: %2").arg(persons, count(r.payers));
    QString converted = QStringLiteral("umgesetzt: %1").arg(count(r.converted));
    if (r.replaced > 0)
        converted += QStringLiteral(" (davon %1 mit einer anderen gültigen %2 vorher)").arg(count(r.replaced), what);
    lines << converted;
    lines << QStringLiteral("schon richtig, unverändert: %1").arg(count(r.unchanged));
    lines << (iban ? QStringLiteral("gültige IBAN behalten, aus Bankleitzahl und Kontonummer ergibt sich keine: %1")
                   : QStringLiteral("gültige BIC behalten, das Bankleitzahlenverzeichnis hat keine passende: %1"))
                 .arg(count(r.kept));
    // Only reasons that store the placeholder are listed. BlankBic is missing here because it
    // stores a blank, and gets its own line further down.
    const std::vector<std::pair<Left, const char *>> reasons =
        iban ? std::vector<std::pair<Left, const char *>>{{Left::BankCode, "Bankleitzahl nicht 8 Ziffern"},
                                                          {Left::NoAccount, "keine Kontonummer"},
                                                          {Left::Account, "Kontonummer nicht höchstens 10 Ziffern"}}
             : std::vector<std::pair<Left, const char *>>{
                   {Left::UnknownBank, "Bankleitzahl nicht im Bankleitzahlenverzeichnis"},
                   {Left::BicTooLong, "BIC des Verzeichnisses zu lang für das Feld"}};
    // The sum covers all reasons, the detail lines only those that occurred: 3 bank codes and 2
    // missing accounts give a total of 5 and two lines below it.
    long long placeholders = 0;
    for (const auto &reason : reasons)
        placeholders += r.leftOf(reason.first);
    lines << QStringLiteral("mit Platzhalter „%1“: %2").arg(iban ? data::noIban() : data::noBic(), count(placeholders));
    for (const auto &[why, text] : reasons)
        if (r.leftOf(why) > 0)
            lines << QStringLiteral("    %1: %2").arg(QString::fromUtf8(text), count(r.leftOf(why)));
    if (r.leftOf(Left::BlankBic) > 0)
        lines << QStringLiteral("ohne BIC, der Eintrag im Bankleitzahlenverzeichnis hat keine: %1")
                     .arg(count(r.leftOf(Left::BlankBic)));
    if (!r.lockedOut.isEmpty())
        lines << QStringLiteral("gerade bearbeitet, nicht umgesetzt: %1").arg(count(r.lockedOut.size()));
    return lines.join(QLatin1Char('\n'));
}

} // namespace iban
