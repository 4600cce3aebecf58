// The banking rules for QString callers.
#include "data/bankdata.h"

#include "core/banking.h"
#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <algorithm>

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

// Blanks and hyphens out (banking::accountDigits); a character outside ASCII stays as '?'.
QString withoutSeparators(const QString &kontonr)
{
    return fromAscii(banking::accountDigits(ascii(kontonr)));
}

bool asciiDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Longer than this after the separators are gone is no German account number.
constexpr qsizetype kAccountDigits = 10;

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

banking::NoIban germanIbanProblem(const QString &blz, const QString &kontonr)
{
    return banking::germanIbanProblem(ascii(blz), ascii(kontonr));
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

bool bicValid(const QString &bic)
{
    return banking::bicValid(ascii(bic));
}

QString ibanAsStored(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (QChar c : typed)
        if (c != QLatin1Char(' '))
            out += c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
    return out;
}

QString bicAsStored(const QString &typed)
{
    QString out = rt::ALLTRIM(typed);
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString accountAsStored(const QString &typed)
{
    const QString digits = withoutSeparators(typed);
    if (digits.size() <= kAccountDigits && asciiDigits(digits))
        return digits;
    return typed;
}

QString accountInputProblem(const QString &typed)
{
    const QString kept = withoutSeparators(typed);
    if (kept.size() <= kAccountDigits)
        return {};
    if (asciiDigits(kept))
        return QStringLiteral("Die Kontonummer „%1“ hat %2 Ziffern; eine Kontonummer hat höchstens 10 Ziffern. "
                              "Bitte die Kontonummer prüfen.")
            .arg(typed.trimmed())
            .arg(kept.size());
    return QStringLiteral("Die Kontonummer „%1“ ist zu lang: ohne Leerzeichen und Bindestriche hat sie %2 Zeichen, "
                          "höchstens 10 Ziffern sind möglich. Bitte die Kontonummer prüfen.")
        .arg(typed.trimmed())
        .arg(kept.size());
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
    if (bic.isEmpty() || bicValid(bic))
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

BicDirectory BicDirectory::read(DBSERVER &directory)
{
    BicDirectory d;
    // A header that contradicts the file, or a bag found damaged: entries may be missing.
    if (const QString damaged = directory.readOnlyMessage(); !damaged.isEmpty()) {
        d.m_problem = QStringLiteral("Das Bankleitzahlenverzeichnis ist beschädigt und kann nicht sicher gelesen "
                                     "werden.\n") +
                      damaged;
        return d;
    }
    const rt::Value codeField(rt::Symbol("BLZ"));
    // Directories created by the older column list name the BIC column BIC1.
    const rt::Value bicField(rt::Symbol(directory.FIELDPOS(rt::Value(rt::Symbol("BIC"))) > 0 ? "BIC" : "BIC1"));
    if (directory.FIELDPOS(codeField) <= 0) {
        d.m_problem = QStringLiteral("Das Bankleitzahlenverzeichnis hat keine Spalte BLZ.");
        return d;
    }
    if (directory.FIELDPOS(bicField) <= 0) {
        d.m_problem = QStringLiteral("Das Bankleitzahlenverzeichnis hat keine Spalte BIC.");
        return d;
    }
    bool anyBic = false;
    bool moved = directory.SETORDER(rt::Value(0)) && directory.GOTOP();
    for (; moved && !directory.EOF_(); moved = directory.SKIP()) {
        ++d.m_entries;
        const long long value = bankCodeValue(directory.FIELDGET(codeField).toString());
        if (value <= 0)
            continue;
        QString bic = rt::RTRIM(directory.FIELDGET(bicField).toString());
        anyBic = anyBic || !bic.isEmpty();
        d.m_bics.try_emplace(value, std::move(bic)); // the first entry of a value wins
    }
    if (!moved) {
        d.m_problem = QStringLiteral("Das Bankleitzahlenverzeichnis kann nicht gelesen werden.\n") +
                      dbf::germanMessage(failureOf(directory, "bank-code directory not read"));
        d.m_bics.clear();
    } else if (d.m_bics.empty()) {
        d.m_problem = QStringLiteral("Das Bankleitzahlenverzeichnis enthält keine Bankleitzahlen.");
    } else if (!anyBic) {
        d.m_problem = QStringLiteral("Das Bankleitzahlenverzeichnis enthält keine BIC.");
        d.m_bics.clear();
    }
    return d;
}

std::optional<QString> BicDirectory::bicOf(const QString &blz) const
{
    const auto found = m_bics.find(bankCodeValue(blz));
    if (found == m_bics.end())
        return std::nullopt;
    return found->second;
}

} // namespace data
