/*
 * Collects the persons who pay by direct debit into a work table and writes that table as a text
 * file of quoted fields. A TransferKind chooses between members and donors. fillTransferTable has
 * to run before writeTransferFile: it empties the work table, copies the matching persons and
 * commits each row, and the second step reads just that table. Both report progress through an
 * optional callback; the first returns a WriteResult, the second an error text that is empty on
 * success.
 */
#include "admin/transferfile.h"

#include "core/settingsfiles.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/wir.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QSaveFile>

namespace admin {

namespace {

// The constants end each line of the file: one "0" field for members, two "1" fields for donors.
const TransferKind kMembers{"MITGLIED",
                            "Daten an Fibu übergeben",
                            "Kundendaten zusammenstellen",
                            "Mitglied für die Übergabedatei suchen ",
                            "Für Mitglied ",
                            "Mitglieder.txt",
                            {QStringLiteral("0")},
                            "Übergabeliste aller Mitglieder mit Banklast"};
const TransferKind kDonors{"SPENDER",
                           "Daten der Spender übergeben",
                           "Spenderdaten zusammenstellen",
                           "Spender für die Übergabedatei suchen ",
                           "Für Spender ",
                           "Spender.txt",
                           {QStringLiteral("1"), QStringLiteral("1")},
                           "Übergabeliste aller Spender mit Banklast"};

} // namespace

const TransferKind &memberTransfer()
{
    return kMembers;
}
const TransferKind &donorTransfer()
{
    return kDonors;
}

// The text can grow, since one letter becomes two: "Grün" with 4 characters turns into "Gruen"
// with 5.
QString transferName(const QString &name)
{
    QString out = name;
    out.replace(QChar(0xE4), QStringLiteral("ae"));
    out.replace(QChar(0xF6), QStringLiteral("oe"));
    out.replace(QChar(0xFC), QStringLiteral("ue"));
    out.replace(QChar(0xDF), QStringLiteral("ss"));
    return out;
}

// "12-345 678" becomes "12345678".
QString transferAccount(const QString &account)
{
    QString out = account;
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('-'));
    return out;
}

// Case and surrounding blanks do not count, so " bla " matches as well.
bool paysByDirectDebit(const QString &cashierCode)
{
    return rt::UPPER(rt::ALLTRIM(cashierCode)) == QLatin1String("BLA");
}

// Inner quotes are doubled and the separator is included, so the last field of a line ends in a
// semicolon too: A "B" becomes "A ""B""";
QString quotedField(const QString &value)
{
    QString inner = value;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QStringLiteral("\";");
}

QByteArray transferLine(DBSERVER &work, const TransferKind &kind)
{
    QString line = quotedField(rt::ALLTRIM(data::text(work, "NAME"))) + quotedField(data::text(work, "BIC")) +
                   quotedField(data::text(work, "IBAN")) + quotedField(rt::ALLTRIM(data::text(work, "MANDATSID"))) +
                   quotedField(rt::DTOC(work.FIELDGET(data::field("MANDATAB")).toDate())) +
                   quotedField(rt::ALLTRIM(data::text(work, "GLAEUID")));
    for (const QString &c : kind.constants)
        line += quotedField(c);
    line += QLatin1Char('\n');
    // The line is converted before its size is taken, so the later check of the write compares
    // bytes and not QString characters.
    const std::string bytes = rt::toAnsi(line);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

framework::WriteResult emptyTransferTable(DBSERVER &work)
{
    if (!work.USED())
        return framework::WriteResult::failedOn(work);
    if (!work.DELETEALL())
        return framework::WriteResult::failedOn(work);
    return framework::commitRecord(work);
}

framework::WriteResult fillTransferTable(DBSERVER &work, const TransferKind &kind,
                                         const std::function<void(const QString &)> &step)
{
    QString creditorId;
    {
        // Read once, because the same value goes into every row. If WIR cannot be opened or is
        // empty, the value stays empty and the run goes on.
        WIR wir;
        if (wir.USED() && !wir.EOF_())
            creditorId = data::text(wir, "GLAEUID");
        data::closeRead(wir);
    }
    const std::shared_ptr<DBSERVER> persons = data::createTableServer(kind.personClass);
    if (!persons || !persons->USED())
        return persons ? framework::WriteResult::failedOn(*persons) : framework::WriteResult::failed(QString());
    // The work table is emptied after the person table has opened, so a failed opening leaves the
    // earlier rows in place.
    if (framework::WriteResult emptied = emptyTransferTable(work); !emptied)
        return emptied;
    // Without its bag the person table is read in record order.
    static_cast<void>(persons->SETORDER(rt::Value(1)));
    framework::WriteResult result = framework::WriteResult::ok();
    for (bool moved = persons->GOTOP(); moved && !persons->EOF_(); moved = persons->SKIP(1)) {
        // Reported before the filter, so persons who are skipped show up in the progress too.
        if (step)
            step(QString::fromUtf8(kind.stepPrefix) + rt::RTRIM(data::text(*persons, "NAME")) +
                 QStringLiteral(" Daten suchen suchen!"));
        if (!paysByDirectDebit(data::text(*persons, "KASSIERER")))
            continue;
        if (!work.APPEND()) {
            result = framework::WriteResult::failedOn(work);
            // Leaves the loop and not the function, so the person table is still closed below.
            break;
        }
        const std::pair<const char *, rt::Value> fields[] = {
            {"VORNAME", rt::Value(transferName(data::text(*persons, "VORNAME")))},
            {"NAME", rt::Value(transferName(data::text(*persons, "NAME")))},
            {"BLZ", persons->FIELDGET(data::field("BLZ"))},
            {"KASSE", persons->FIELDGET(data::field("KASSE"))},
            {"KONTONR", rt::Value(transferAccount(data::text(*persons, "KONTONR")))},
            {"BIC", persons->FIELDGET(data::field("BIC"))},
            {"IBAN", persons->FIELDGET(data::field("IBAN"))},
            {"MANDATSID", persons->FIELDGET(data::field("MANDATSID"))},
            {"MANDATAB", persons->FIELDGET(data::field("MANDATAB"))},
            {"GLAEUID", rt::Value(creditorId)},
        };
        for (const auto &[field, value] : fields) {
            result = framework::putField(work, field, value);
            if (!result)
                break;
        }
        // Each row is committed on its own; after a later failure the rows before it remain.
        if (result)
            result = framework::commitRecord(work);
        if (!result)
            break;
    }
    data::closeRead(*persons);
    if (result)
        static_cast<void>(work.UNLOCK()); // the appended rows are committed
    return result;
}

QString writeTransferFile(DBSERVER &work, const TransferKind &kind, const QString &path,
                          const std::function<void(const QString &)> &step)
{
    if (!work.USED())
        return work.ERRORMESSAGE();
    // QSaveFile writes to a temporary file until commit(), so a return before that leaves an
    // existing file at the path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    // Without its bag the work table is written in record order.
    static_cast<void>(work.SETORDER(rt::Value(1)));
    for (bool moved = work.GOTOP(); moved && !work.EOF_(); moved = work.SKIP(1)) {
        if (step)
            step(QStringLiteral("Daten von ") + rt::RTRIM(data::text(work, "NAME")) +
                 QStringLiteral(" werden übertragen!"));
        const QByteArray line = transferLine(work, kind);
        if (file.write(line) != line.size())
            return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    if (!file.commit())
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    return QString();
}

// An empty result means that no directory is set. Otherwise the text ends in a separator and a
// file name can be appended: "D:\Fibu" becomes "D:\Fibu/".
QString transferDirectory()
{
    QString dir = rt::ALLTRIM(MITGLIEDINI().GETSTRING(QStringLiteral("Uebergabe"), QStringLiteral("Ueberga")));
    if (dir.isEmpty())
        return dir;
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace admin
