// Number words as the receipts print them. German grammar is followed where the words
// depend on the group: a final 1 reads "eins", before "tausend" it reads "ein", before
// "Million" and "Milliarde" it reads "eine", and those two take their plural above one.
#include "shell/numbertowords.h"

#include "platform/runtime/strings.h"

#include <array>
#include <cstdlib>

namespace {

// The index is the number itself. Entry 0 is empty, so a zero adds no word.
const std::array<const char *, 20> kOnes = {
    "",     "Ein", "Zwei",  "Drei",     "Vier",     "Fünf",     "Sechs",    "Sieben",   "Acht",     "Neun",
    "Zehn", "Elf", "Zwölf", "Dreizehn", "Vierzehn", "Fünfzehn", "Sechzehn", "Siebzehn", "Achtzehn", "Neunzehn",
};

// The index is the tens digit. CTHREEDIGIT takes 10 to 19 from kOnes, so it never uses "zehn" from
// here.
const std::array<const char *, 10> kTens = {
    "", "zehn", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig",
};

// The singular is used when the group's value is exactly 1.
struct GroupName
{
    const char *singular;
    const char *plural;
};

// Index 0 is the units group.
const std::array<GroupName, 5> kGroups = {{
    {"", ""},
    {"Tausend", "Tausend"},
    {"Million", "Millionen"},
    {"Milliarde", "Milliarden"},
    {"Billion", "Billionen"},
}};

QString word(const char *text)
{
    return QString::fromUtf8(text);
}

int digitValue(QChar c)
{
    // Anything that is not a digit counts as 0.
    return c.isDigit() ? c.digitValue() : 0;
}

// Words of one group with the ending that its group name asks for.
QString groupWords(const QString &digits, bool first, int group)
{
    QString words = CTHREEDIGIT(digits, first);
    const QString padded = digits.rightJustified(3, QLatin1Char('0'));
    // True for 1 and 101, but not for 11 or 21, whose words do not end in "eins".
    const bool endsInOne = padded[1] == QLatin1Char('0') && padded[2] == QLatin1Char('1');
    if (group > 0 && endsInOne && words.endsWith(QLatin1String("s"), Qt::CaseInsensitive))
        words.chop(1); // "eintausend", not "einstausend"
    if (group >= 2 && endsInOne)
        words += QLatin1String("e"); // "eine Million"
    return words;
}

QString wholeWords(long long number, int length, bool upper)
{
    // The absolute value is taken in 64 bits, so the lowest 32-bit number cannot overflow. The
    // sign gets no word.
    const long long magnitude = std::llabs(static_cast<long long>(static_cast<int32_t>(number)));
    const QString text = QString::number(magnitude);
    const bool first = text.size() > 3;

    QString result;
    int group = 0;
    // Cuts groups of three from the right: 12345 gives "345", then "12". Each group's words go in
    // front of the result.
    for (qsizetype end = text.size(); end > 0 && group < int(kGroups.size()); end -= 3, ++group) {
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        const QString digits = text.mid(start, end - start);
        const QString words = groupWords(digits, first && group == 0, group);
        // A group of zeros loses its name too, so 1000000 has no "tausend". The number 0 gives no
        // words at all.
        if (words.isEmpty())
            continue;
        const bool plural = digits.toInt() != 1;
        const GroupName &name = kGroups[size_t(group)];
        const QString combined = words + word(plural ? name.plural : name.singular) + result;
        result = upper ? rt::UPPER(combined) : rt::LOWER(combined);
    }
    // Fills with blanks or cuts to exactly this length; a negative length leaves the text as it
    // is.
    if (length >= 0)
        result = result.leftJustified(length, QLatin1Char(' '), true);
    return result;
}

} // namespace

QString CONESORTEENS(const QString &digits)
{
    const int value = digits.toInt();
    // Text that is not a number converts to 0 and so gives an empty result, like anything outside
    // 1 to 19.
    if (value <= 0 || value >= int(kOnes.size()))
        return {};
    return word(kOnes[size_t(value)]);
}

QString CTENS(const QString &digit)
{
    const int value = digit.toInt();
    if (value <= 0 || value >= int(kTens.size()))
        return {};
    return word(kTens[size_t(value)]);
}

QString CTHREEDIGIT(const QString &digits, bool first)
{
    // Expects at most three digits: "5" becomes "005", but longer text is not cut and only its
    // first three characters would be read.
    const QString padded = digits.rightJustified(3, QLatin1Char('0'));
    const QChar h = padded[0], t = padded[1], u = padded[2];
    const bool restZero = t == QLatin1Char('0') && u == QLatin1Char('0');

    QString hundreds;
    if (h != QLatin1Char('0')) {
        hundreds = rt::UPPER(CONESORTEENS(QString(h))) + QLatin1String("hundert");
        if (!restZero)
            hundreds += QLatin1String("und");
    } else if (first && !restZero) {
        // Joins the last group to the thousands when it has no hundreds: 1002 reads
        // "eintausendundzwei".
        hundreds = QStringLiteral("und");
    }

    QString rest;
    const int tens = digitValue(t);
    if (tens <= 1) {
        // Only 01 takes the "s"; 11 comes from kOnes as "Elf", and 00 gives nothing.
        if (tens == 0 && u == QLatin1Char('1'))
            rest = rt::UPPER(word(kOnes[1]) + QLatin1String("s"));
        else
            rest = rt::UPPER(CONESORTEENS(padded.mid(1, 2)));
    } else if (u == QLatin1Char('0')) {
        rest = CTENS(QString(t));
    } else {
        // Units come before tens: 21 gives "EINundzwanzig". The mixed case is evened out in
        // wholeWords.
        rest = rt::UPPER(CONESORTEENS(QString(u))) + QLatin1String("und") + CTENS(QString(t));
    }
    return hundreds + rest;
}

// 1002 gives "EINTAUSENDUNDZWEI"; CGANZE gives the same words in lower case.
QString CWHOLE(long long number, int length)
{
    return wholeWords(number, length, true);
}

QString CGANZE(long long number, int length)
{
    return wholeWords(number, length, false);
}
