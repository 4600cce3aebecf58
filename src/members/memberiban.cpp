// IBAN and BIC of one member.
#include "members/memberiban.h"

#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

namespace members {

namespace {

constexpr int kBankCodeLength = 8;
constexpr int kAccountLength = 10;

// An empty text passes because the loop never runs, so both callers test the length as well. Only
// ASCII 0 to 9 count; digits of other scripts are refused.
bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Remainder modulo 97 of a number written in digits and letters (A = 10 ... Z = 35), read
// one digit at a time so no intermediate value grows past four digits.
std::optional<int> mod97(const QString &text)
{
    int r = 0;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            r = (r * 10 + (c.unicode() - '0')) % 97;
        } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            // A letter stands for two digits, hence the factor 100. With r = 5, "D" is 13, and 513
            // modulo 97 gives 28. Lower-case letters are not converted and end the calculation
            // without a result.
            const int v = c.unicode() - 'A' + 10;
            r = (r * 100 + v) % 97;
        } else {
            return std::nullopt;
        }
    }
    return r;
}

} // namespace

bool paysByBankDebit(const QString &kassierer)
{
    return rt::UPPER(rt::ALLTRIM(kassierer)) == QLatin1String("BLA");
}

QString ibanAccount(const QString &kontonr)
{
    QString digits = kontonr;
    // Separators go before the length test, so "12-345 6" counts as six digits and becomes
    // "0000123456".
    digits.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    if (digits.isEmpty() || digits.size() > kAccountLength || !allDigits(digits))
        return {};
    return rt::PADL(digits, kAccountLength, QLatin1Char('0'));
}

QString germanIban(const QString &blz, const QString &kontonr)
{
    const QString bank = rt::ALLTRIM(blz);
    const QString account = ibanAccount(kontonr);
    if (bank.size() != kBankCodeLength || !allDigits(bank) || account.isEmpty())
        return QString::fromLatin1(kNoIban);
    // "DE" moves to the end as 1314, the unknown check digits as 00 (ISO 13616).
    const int r = *mod97(bank + account + QStringLiteral("131400"));
    // The remainder is 0 to 96, so the check number is 2 to 98 and needs the padding: r = 90 gives
    // "08". Reading mod97's result unchecked relies on the digit tests above.
    return QStringLiteral("DE") + QStringLiteral("%1").arg(98 - r, 2, 10, QLatin1Char('0')) + bank + account;
}

bool ibanChecksumValid(const QString &iban)
{
    QString s = iban;
    s.remove(QLatin1Char(' '));
    if (s.size() < 5)
        return false;
    const std::optional<int> r = mod97(s.mid(4) + s.left(4));
    return r && *r == 1;
}

std::optional<QString> bicForBankCode(DBSERVER &banks, const QString &blz)
{
    const QString wanted = rt::ALLTRIM(blz);
    // Without this return, a blank code would match the first bank record whose BLZ is blank.
    if (wanted.isEmpty())
        return std::nullopt;
    // The caller's order is not put back afterwards.
    banks.SETORDER(rt::Value(0));
    for (banks.GOTOP(); !banks.EOF_(); banks.SKIP()) {
        if (rt::ALLTRIM(banks.FIELDGET(rt::Value(rt::Symbol("BLZ"))).toString()) == wanted)
            return banks.FIELDGET(rt::Value(rt::Symbol("BIC"))).toString();
    }
    return std::nullopt;
}

} // namespace members
