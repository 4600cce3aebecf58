#include "admin/transferfile.h"

#include "core/settingsfiles.h"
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

rt::Value sym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

QString text(DBSERVER &s, const char *field)
{
    return s.FIELDGET(sym(field)).toString();
}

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

QString transferName(const QString &name)
{
    QString out = name;
    out.replace(QChar(0xE4), QStringLiteral("ae"));
    out.replace(QChar(0xF6), QStringLiteral("oe"));
    out.replace(QChar(0xFC), QStringLiteral("ue"));
    out.replace(QChar(0xDF), QStringLiteral("ss"));
    return out;
}

QString transferAccount(const QString &account)
{
    QString out = account;
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('-'));
    return out;
}

bool paysByDirectDebit(const QString &cashierCode)
{
    return rt::UPPER(rt::ALLTRIM(cashierCode)) == QLatin1String("BLA");
}

QString quotedField(const QString &value)
{
    QString inner = value;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QStringLiteral("\";");
}

QByteArray transferLine(DBSERVER &work, const TransferKind &kind)
{
    QString line = quotedField(rt::ALLTRIM(text(work, "NAME"))) + quotedField(text(work, "BIC")) +
                   quotedField(text(work, "IBAN")) + quotedField(rt::ALLTRIM(text(work, "MANDATSID"))) +
                   quotedField(rt::DTOC(work.FIELDGET(sym("MANDATAB")).toDate())) +
                   quotedField(rt::ALLTRIM(text(work, "GLAEUID")));
    for (const QString &c : kind.constants)
        line += quotedField(c);
    line += QLatin1Char('\n');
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
        WIR wir;
        if (wir.USED() && !wir.EOF_())
            creditorId = text(wir, "GLAEUID");
        static_cast<void>(wir.CLOSE()); // only read
    }
    const std::shared_ptr<DBSERVER> persons = data::createTableServer(kind.personClass);
    if (!persons || !persons->USED())
        return persons ? framework::WriteResult::failedOn(*persons) : framework::WriteResult::failed(QString());
    if (framework::WriteResult emptied = emptyTransferTable(work); !emptied)
        return emptied;
    // Without its bag the person table is read in record order.
    static_cast<void>(persons->SETORDER(rt::Value(1)));
    framework::WriteResult result = framework::WriteResult::ok();
    for (bool moved = persons->GOTOP(); moved && !persons->EOF_(); moved = persons->SKIP(1)) {
        if (step)
            step(QString::fromUtf8(kind.stepPrefix) + rt::RTRIM(text(*persons, "NAME")) +
                 QStringLiteral(" Daten suchen suchen!"));
        if (!paysByDirectDebit(text(*persons, "KASSIERER")))
            continue;
        if (!work.APPEND()) {
            result = framework::WriteResult::failedOn(work);
            break;
        }
        const std::pair<const char *, rt::Value> fields[] = {
            {"VORNAME", rt::Value(transferName(text(*persons, "VORNAME")))},
            {"NAME", rt::Value(transferName(text(*persons, "NAME")))},
            {"BLZ", persons->FIELDGET(sym("BLZ"))},
            {"KASSE", persons->FIELDGET(sym("KASSE"))},
            {"KONTONR", rt::Value(transferAccount(text(*persons, "KONTONR")))},
            {"BIC", persons->FIELDGET(sym("BIC"))},
            {"IBAN", persons->FIELDGET(sym("IBAN"))},
            {"MANDATSID", persons->FIELDGET(sym("MANDATSID"))},
            {"MANDATAB", persons->FIELDGET(sym("MANDATAB"))},
            {"GLAEUID", rt::Value(creditorId)},
        };
        for (const auto &[field, value] : fields) {
            result = framework::putField(work, field, value);
            if (!result)
                break;
        }
        if (result)
            result = framework::commitRecord(work);
        if (!result)
            break;
    }
    static_cast<void>(persons->CLOSE()); // only read
    if (result)
        static_cast<void>(work.UNLOCK()); // the appended rows are committed
    return result;
}

QString writeTransferFile(DBSERVER &work, const TransferKind &kind, const QString &path,
                          const std::function<void(const QString &)> &step)
{
    if (!work.USED())
        return work.ERRORMESSAGE();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    // Without its bag the work table is written in record order.
    static_cast<void>(work.SETORDER(rt::Value(1)));
    for (bool moved = work.GOTOP(); moved && !work.EOF_(); moved = work.SKIP(1)) {
        if (step)
            step(QStringLiteral("Daten von ") + rt::RTRIM(text(work, "NAME")) + QStringLiteral(" werden übertragen!"));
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
