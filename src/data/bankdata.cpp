// The banking rules for QString callers.
#include "data/bankdata.h"

#include "core/banking.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

namespace data {

namespace {

// ASCII as it stands; every other character becomes '?', which no rule accepts, so a
// look-alike digit of another script never passes as a digit.
std::string ascii(const QString &text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text)
        out += c.unicode() < 0x80 ? char(c.unicode()) : '?';
    return out;
}

QString fromAscii(const std::string &text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QString noIban()
{
    return QString::fromLatin1(banking::kNoIban.data(), qsizetype(banking::kNoIban.size()));
}

QString ibanAccount(const QString &kontonr)
{
    return fromAscii(banking::ibanAccount(ascii(kontonr)));
}

QString germanIban(const QString &blz, const QString &kontonr)
{
    return fromAscii(banking::germanIban(ascii(blz), ascii(kontonr)));
}

bool ibanChecksumValid(const QString &iban)
{
    return banking::ibanChecksumValid(ascii(iban));
}

bool ibanValid(const QString &iban)
{
    return banking::ibanValid(ascii(iban));
}

QString ibanInputProblem(const QString &typed)
{
    const QString iban = typed.trimmed();
    if (iban.isEmpty() || iban == noIban() || ibanValid(iban))
        return {};
    return QStringLiteral("Die IBAN „%1“ ist nicht gültig. Bitte die IBAN prüfen.").arg(iban);
}

QString bicInputProblem(const QString &typed)
{
    const QString bic = typed.trimmed();
    if (bic.isEmpty() || banking::bicValid(ascii(bic)))
        return {};
    return QStringLiteral("Der BIC „%1“ ist nicht gültig. Bitte den BIC prüfen.").arg(bic);
}

bool paysByBankDebit(const QString &kassierer)
{
    return rt::UPPER(rt::ALLTRIM(kassierer)) == QLatin1String("BLA");
}

std::optional<QString> bicForBankCode(DBSERVER &banks, const QString &blz)
{
    const std::string wanted = ascii(blz);
    // A bank code is digits; one of another script names no bank.
    if (banking::trimmedBankCode(wanted).empty() || wanted.find('?') != std::string::npos)
        return std::nullopt;
    static_cast<void>(banks.SETORDER(rt::Value(0))); // record order: every table has it
    // A failed move ends the walk, so a damaged table cannot keep it going.
    for (bool moved = banks.GOTOP(); moved && !banks.EOF_(); moved = banks.SKIP()) {
        if (banking::sameBankCode(ascii(banks.FIELDGET(rt::Value(rt::Symbol("BLZ"))).toString()), wanted))
            return banks.FIELDGET(rt::Value(rt::Symbol("BIC"))).toString();
    }
    return std::nullopt;
}

} // namespace data
