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

QString noBic()
{
    return QStringLiteral("XXXXXXXX");
}

QString ibanAccount(const QString &kontonr)
{
    return fromAscii(banking::ibanAccount(ascii(kontonr)));
}

QString germanIban(const QString &blz, const QString &kontonr)
{
    return fromAscii(banking::germanIban(ascii(blz), ascii(kontonr)));
}

QString groupedInFours(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        if (i > 0)
            out += QLatin1Char(' ');
        out += text.mid(i, 4);
    }
    return out;
}

bool ibanChecksumValid(const QString &iban)
{
    return banking::ibanChecksumValid(ascii(iban));
}

bool ibanValid(const QString &iban)
{
    // An IBAN fits on the stack; only a longer text (never valid) is copied.
    char bytes[64];
    if (iban.size() > qsizetype(sizeof bytes))
        return banking::ibanValid(ascii(iban));
    for (qsizetype i = 0; i < iban.size(); ++i)
        bytes[i] = iban[i].unicode() < 0x80 ? char(iban[i].unicode()) : '?';
    return banking::ibanValid(std::string_view(bytes, size_t(iban.size())));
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

long long bankCodeValue(const QString &blz)
{
    long long value = 0;
    qsizetype i = 0;
    while (i < blz.size() && blz[i] == QLatin1Char(' '))
        ++i;
    // Ten digits are more than any bank code; the cap keeps the value in range.
    for (int digits = 0; i < blz.size() && blz[i] >= QLatin1Char('0') && blz[i] <= QLatin1Char('9') && digits < 18;
         ++i, ++digits)
        value = value * 10 + (blz[i].unicode() - '0');
    return value;
}

QString bicFromDirectory(DBSERVER &directory, const QString &blz)
{
    const rt::Value codeField(rt::Symbol("BLZ"));
    // Directories created by the older column list name the BIC column BIC1.
    const rt::Value bicField(rt::Symbol(directory.FIELDPOS(rt::Value(rt::Symbol("BIC"))) > 0 ? "BIC" : "BIC1"));
    if (directory.FIELDPOS(bicField) <= 0)
        return noBic();
    const long long wanted = bankCodeValue(blz);
    auto bicHere = [&]() -> std::optional<QString> {
        if (bankCodeValue(directory.FIELDGET(codeField).toString()) != wanted)
            return std::nullopt;
        return rt::RTRIM(directory.FIELDGET(bicField).toString());
    };
    if (directory.SETORDER(rt::Value(rt::Symbol("BLZ")))) {
        // Soft seek: the first entry with this value, or the next greater one.
        static_cast<void>(directory.SEEK(rt::Value(rt::Decimal(wanted)), rt::Value(true)));
        if (!directory.EOF_())
            if (std::optional<QString> bic = bicHere())
                return *bic;
        return noBic();
    }
    static_cast<void>(directory.SETORDER(rt::Value(0)));
    // A failed move ends the walk, so a damaged table cannot keep it going.
    for (bool moved = directory.GOTOP(); moved && !directory.EOF_(); moved = directory.SKIP())
        if (std::optional<QString> bic = bicHere())
            return *bic;
    return noBic();
}

} // namespace data
