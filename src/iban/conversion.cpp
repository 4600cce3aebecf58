#include "iban/conversion.h"

#include "data/bankdata.h"
#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <vector>

namespace iban {

namespace {

// Records per batch write: one engine write for this many, while the run holds at most this
// many record locks.
constexpr size_t kBatchRecords = 512;

} // namespace

QString payerIban(const QString &blz, const QString &kontonr)
{
    return data::germanIban(blz, kontonr);
}

QString payerBic(DBSERVER &directory, const QString &blz, int width)
{
    const QString bic = data::bicFromDirectory(directory, blz);
    if (bic.size() <= width)
        return bic;
    if (width == 8 && bic.size() == 11 && bic.endsWith(QLatin1String("XXX")))
        return bic.left(8);
    return data::noBic();
}

ConversionResult convertTable(DBSERVER &persons, const QString &order, Target target, DBSERVER *directory,
                              const QString &prefix, const std::function<void(const QString &)> &advance)
{
    ConversionResult result;
    const char *fieldName = target == Target::Iban ? "IBAN" : "BIC";
    const rt::Value &field = data::field(fieldName);
    const int width = static_cast<int>(persons.FIELDINFO(3, field).toNumber().toLongLong());
    if (width <= 0 || (target == Target::Bic && !directory)) {
        result.status = data::failureOf(persons, std::string("no field ") + fieldName, dbf::Code::NotFound);
        return result;
    }
    if (!persons.SETORDER(rt::Value(order)) || (!persons.GOTOP() && !persons.EOF_())) {
        result.status = data::failureOf(persons, "order not selected");
        return result;
    }
    std::vector<DBSERVER::BatchRow> batch;
    batch.reserve(kBatchRecords);
    const auto unlockBatch = [&] {
        for (const DBSERVER::BatchRow &row : batch)
            static_cast<void>(persons.UNLOCK(rt::Value(row.recno)));
        batch.clear();
    };
    // Writes the batch and gives its locks back; the pass goes on where it stood.
    const auto settle = [&](bool resume) {
        if (batch.empty())
            return true;
        const long long here = persons.RECNO();
        size_t written = 0;
        const bool ok = persons.WRITEBATCH(batch, &written);
        result.written += static_cast<long long>(written);
        if (!ok)
            result.status = data::failureOf(persons, std::string("field not written: ") + fieldName);
        unlockBatch();
        if (ok && resume && !persons.GOTO(here)) {
            result.status = data::failureOf(persons, "record not found");
            return false;
        }
        return ok;
    };
    while (!persons.EOF_()) {
        const QString name = data::text(persons, "NAME");
        if (advance)
            advance(prefix + rt::ALLTRIM(name) + QStringLiteral(" wird erstellt! "));
        if (data::paysByBankDebit(data::text(persons, "KASSIERER"))) {
            ++result.payers;
            const QString blz = data::text(persons, "BLZ");
            const QString value = target == Target::Iban ? payerIban(blz, data::text(persons, "KONTONR"))
                                                         : payerBic(*directory, blz, width);
            // A record that holds the value already is neither locked nor written.
            if (rt::RTRIM(data::text(persons, fieldName)) != value) {
                if (persons.RLOCK())
                    batch.push_back({persons.RECNO(), {{field, rt::Value(value)}}});
                else
                    result.lockedOut << rt::ALLTRIM(name) + QStringLiteral(", ") +
                                            rt::ALLTRIM(data::text(persons, "VORNAME"));
            }
        }
        if (batch.size() >= kBatchRecords && !settle(true))
            return result;
        if (!persons.SKIP()) {
            const dbf::Status failed = data::failureOf(persons, "record not read");
            static_cast<void>(settle(false));
            result.status = failed;
            return result;
        }
    }
    if (settle(false) && !persons.COMMIT())
        result.status = data::failureOf(persons, "commit");
    return result;
}

} // namespace iban
