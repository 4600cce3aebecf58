// The QString faces of STR and VAL over the byte implementations in numtext.
#include "platform/runtime/numbers.h"

#include "platform/runtime/numtext.h"
#include "platform/runtime/settings.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

QString latin(const std::string &s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Only ASCII can be part of a number; anything else ends the reading anyway.
std::string asciiPrefix(const QString &text)
{
    // Because the loop stops at the first character beyond ASCII instead of skipping it, "1€5" is
    // read as 1 and not as 15. It also means that each char cast below keeps the full value.
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            break;
        out += static_cast<char>(u);
    }
    return out;
}

// The double is converted at the largest scale, which leaves the rounding to the wanted decimals
// to strText.
Decimal fromDoubleForText(double value)
{
    return Decimal::fromDouble(value, Decimal::kMaxScale);
}

// An explicit count wins, a width alone means 0, and neither means the setting. Double callers
// pass the result on as a count, so strText's own default, which depends on the scale, is not
// reached for them.
int doubleDecimals(int width, int decimals)
{
    if (decimals >= 0)
        return decimals;
    return width >= 0 ? 0 : settings().decimals;
}

// Works on the finished STR text and keeps its length. "  -5" first becomes "0005", the old minus
// sign included, and then the first zero gives way to the sign: "-005".
QString zeroFilled(QString s)
{
    // Asterisks from a number that did not fit pass through unchanged.
    if (s.startsWith(QLatin1Char('*')))
        return s;
    const bool negative = s.contains(QLatin1Char('-'));
    for (qsizetype i = 0; i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('-')); ++i)
        s[i] = QLatin1Char('0');
    if (negative) {
        if (s.size() > 1 && s[0] == QLatin1Char('0'))
            s[0] = QLatin1Char('-');
        else
            return QString(s.size(), QLatin1Char('*')); // no place left for the sign
    }
    return s;
}

} // namespace

QString STR(const Decimal &value, int width, int decimals)
{
    return latin(strText(value, width, decimals));
}
QString STR(int value, int width, int decimals)
{
    return STR(Decimal(value), width, decimals);
}
QString STR(long long value, int width, int decimals)
{
    return STR(Decimal(value), width, decimals);
}

// A double the decimal type cannot hold (NaN, infinite, beyond 30 digits) does not fit any
// width: asterisks, never a silent 0.
static QString overflowText(int width, int decimals)
{
    // Must stay in step with the default width in strText: 10 digits and 2 decimals give 10 + 2 +
    // 1 = 13 asterisks.
    if (width < 0)
        width = settings().digits + (decimals > 0 ? decimals + 1 : 0);
    return QString(std::clamp(width, 1, 255), QLatin1Char('*'));
}

// Must be asked before fromDoubleForText. The limit itself is excluded, so 1e30 already counts as
// too large.
static bool representable(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e30;
}

QString STR(double value, int width, int decimals)
{
    // Resolved once, so that the asterisks and the normal text are laid out for the same number of
    // decimals.
    const int d = doubleDecimals(width, decimals);
    if (!representable(value))
        return overflowText(width, d);
    return latin(strText(fromDoubleForText(value), width, d));
}

QString STRZERO(const Decimal &value, int width, int decimals)
{
    // A negative count becomes 0 here, otherwise STR without a width could fall back to
    // settings().decimals.
    return zeroFilled(STR(value, width, decimals < 0 ? 0 : decimals));
}
QString STRZERO(int value, int width, int decimals)
{
    return STRZERO(Decimal(value), width, decimals);
}
QString STRZERO(long long value, int width, int decimals)
{
    return STRZERO(Decimal(value), width, decimals);
}

// Whether a number is whole is decided by its scale and not its value: 12 stored with scale 2
// still gets the default decimals.
QString NTRIM(const Decimal &value, int decimals)
{
    if (decimals < 0)
        decimals = value.scale() == 0 ? 0 : settings().decimals;
    return latin(value.toString(decimals));
}
QString NTRIM(int value)
{
    return NTRIM(Decimal(value));
}
QString NTRIM(long long value)
{
    return NTRIM(Decimal(value));
}

Decimal VAL(const QString &text)
{
    return valText(asciiPrefix(text), '.');
}

QString strDisplay(const Decimal &value, int width, int decimals)
{
    return latin(strText(value, width, decimals, settings().decimalSeparator));
}

QString strDisplay(double value, int width, int decimals)
{
    // The same check as in STR, so display texts also show asterisks for a double that cannot be
    // converted.
    if (!representable(value))
        return overflowText(width, doubleDecimals(width, decimals));
    return latin(
        strText(fromDoubleForText(value), width, doubleDecimals(width, decimals), settings().decimalSeparator));
}

QString ntrimDisplay(const Decimal &value, int decimals)
{
    // NTRIM settles the decimals first and only then is the point exchanged, so both forms agree
    // on everything but the separator.
    QString s = NTRIM(value, decimals);
    s.replace(QLatin1Char('.'), QLatin1Char(settings().decimalSeparator));
    return s;
}

// The separator has to be an ASCII character, since asciiPrefix cuts the text before anything
// else.
Decimal valDisplay(const QString &text)
{
    return valText(asciiPrefix(text), settings().decimalSeparator);
}

} // namespace rt
