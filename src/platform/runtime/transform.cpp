// The picture transform. Numbers are laid out right to left over the integer part of the
// template and left to right over its decimals; texts left to right.
#include "platform/runtime/transform.h"

#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/value.h"

namespace rt {

namespace {

// The places that take a digit in a numeric template. Text templates use isPicturePlaceholder
// instead, which knows neither "$" nor "*".
bool isDigitPlace(QChar c)
{
    return c == QLatin1Char('9') || c == QLatin1Char('#') || c == QLatin1Char('$') || c == QLatin1Char('*');
}

// "$" and "*" places show themselves where a leading blank would stand (cheque style).
QChar leadingFill(QChar place)
{
    return place == QLatin1Char('$') || place == QLatin1Char('*') ? place : QLatin1Char(' ');
}

// Function B moves the number to the left and puts the removed blanks behind it, so the width
// stays the same: "  12" becomes "12  ".
QString finishNumber(QString out, const Picture &pic)
{
    if (pic.has(QLatin1Char('B'))) {
        const QString trimmed = LTRIM(out);
        out = trimmed + QString(out.size() - trimmed.size(), QLatin1Char(' '));
    }
    return out;
}

} // namespace

// "@E 999.99" gives the functions "E" and the template "999.99". Without a blank after the "@" the
// rest is all functions and the template stays empty; without "@" it is all template.
Picture splitPicture(const QString &picture)
{
    Picture pic;
    if (picture.startsWith(QLatin1Char('@'))) {
        const qsizetype blank = picture.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            pic.functions = picture.mid(1).toUpper();
        } else {
            pic.functions = picture.mid(1, blank - 1).toUpper();
            // Blanks around the template are dropped only after functions. In a plain picture they
            // remain and take up places in the output.
            pic.tmpl = UPPER(ALLTRIM(picture.mid(blank + 1)));
        }
    } else {
        pic.tmpl = UPPER(picture);
    }
    return pic;
}

bool isPicturePlaceholder(QChar c)
{
    static const QString kPlaces = QStringLiteral("ANX9!YL#");
    return kPlaces.contains(c);
}

// The output has exactly as many characters as the template, if there is one. The value is rounded
// to the template's decimals, checked against its integer places and then filled in outward from
// the decimal point.
QString TRANSFORM(const Decimal &value, const QString &picture)
{
    const Picture pic = splitPicture(picture);
    const QString &t = pic.tmpl;
    const bool european = pic.has(QLatin1Char('E'));
    // Function E fixes comma and point whatever the settings say.
    const QChar point = QLatin1Char(european ? ',' : settings().decimalSeparator);
    const QChar thousands = QLatin1Char(european ? '.' : settings().thousandsSeparator);

    // Without a template the number is laid out by the default width and decimals of strDisplay.
    if (t.isEmpty()) {
        if (pic.has(QLatin1Char('Z')) && value.isZero())
            return QString();
        return finishNumber(strDisplay(value), pic);
    }

    // In the template "." always marks the decimals and "," the thousands, whichever characters
    // are printed for them.
    const qsizetype dp = t.indexOf(QLatin1Char('.'));
    const qsizetype intEnd = dp < 0 ? t.size() : dp;
    int intPlaces = 0, decimals = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (isDigitPlace(t[i]))
            ++(i < intEnd ? intPlaces : decimals);
    }

    // Rounding comes before the tests for zero, sign and overflow, so they judge the number as
    // shown: 0.004 in "9.99" counts as zero and is blank under Z.
    const Decimal rounded = value.rounded(decimals);
    if (pic.has(QLatin1Char('Z')) && rounded.isZero())
        return QString(t.size(), QLatin1Char(' '));

    // The digits are taken without the sign, which is placed separately below.
    const std::string digits = rounded.abs().toString(decimals);
    const size_t pointAt = digits.find('.');
    std::string intDigits = digits.substr(0, pointAt);
    const std::string fracDigits = pointAt == std::string::npos ? std::string() : digits.substr(pointAt + 1);
    // Left in, the "0" would need a place that the template does not have, and the number would be
    // taken for an overflow.
    if (intDigits == "0" && intPlaces == 0)
        intDigits.clear(); // ".99" shows 0.5 as ",50"
    const bool negative = rounded.sign() < 0;
    // The sign needs a digit place of its own, and commas do not count as places: -123 overflows
    // "999" but fits "9,999".
    const bool overflow = static_cast<int>(intDigits.size()) + (negative ? 1 : 0) > intPlaces;

    QString out(t.size(), QLatin1Char(' '));
    // Digit places on both sides and the commas before the point turn into asterisks, while other
    // characters stay: 12345 in "9,999.99" with function E gives "*****,**".
    if (overflow) {
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (isDigitPlace(c) || (c == QLatin1Char(',') && i < intEnd))
                out[i] = QLatin1Char('*');
            else if (i == dp)
                out[i] = point;
            else if (c == QLatin1Char(','))
                out[i] = thousands;
            else
                out[i] = c;
        }
        return out;
    }

    // Integer part, right to left.
    qsizetype next = static_cast<qsizetype>(intDigits.size()) - 1;
    bool signPending = negative;
    // 1234.5 in "99,999.99" with E places 4, 3 and 2, then the separator because a digit is still
    // left, then 1, then a blank: " 1.234,50".
    for (qsizetype i = intEnd - 1; i >= 0; --i) {
        const QChar c = t[i];
        if (isDigitPlace(c) || c == QLatin1Char(',')) {
            if (next >= 0) {
                if (c == QLatin1Char(','))
                    out[i] = thousands;
                else
                    out[i] = QLatin1Char(intDigits[static_cast<size_t>(next--)]);
            } else if (signPending) {
                // The sign goes directly before the first digit, even onto a comma place: -123 in
                // "9,999" gives " -123". The overflow check has made sure that a place is left for
                // it.
                out[i] = QLatin1Char('-');
                signPending = false;
            } else {
                // An unused comma takes the fill of the place to its left, so 12 in "**,***" gives
                // "****12" without a gap.
                out[i] = leadingFill(c == QLatin1Char(',') && i > 0 ? t[i - 1] : c);
            }
        } else {
            // Other characters are printed as they stand and use up neither a digit nor the sign.
            out[i] = c;
        }
    }
    // Decimal part, left to right.
    if (dp >= 0) {
        out[dp] = point;
        size_t f = 0;
        // The number was rounded to as many decimals as there are places here, so each place takes
        // the next digit.
        for (qsizetype i = dp + 1; i < t.size(); ++i) {
            const QChar c = t[i];
            if (isDigitPlace(c))
                out[i] = f < fracDigits.size() ? QLatin1Char(fracDigits[f++]) : QLatin1Char('0');
            else if (c == QLatin1Char(','))
                out[i] = thousands;
            else
                out[i] = c;
        }
    }
    return finishNumber(out, pic);
}

QString TRANSFORM(int value, const QString &picture)
{
    return TRANSFORM(Decimal(value), picture);
}
QString TRANSFORM(long long value, const QString &picture)
{
    return TRANSFORM(Decimal(value), picture);
}
QString TRANSFORM(double value, const QString &picture)
{
    return TRANSFORM(Decimal::fromDouble(value, Decimal::kMaxScale), picture);
}

QString TRANSFORM(const QString &value, const QString &picture)
{
    const Picture pic = splitPicture(picture);
    // Function "!" raises the whole text, while a "!" in the template raises only the character at
    // its place.
    const QString text = pic.has(QLatin1Char('!')) ? UPPER(value) : value;
    if (pic.tmpl.isEmpty())
        return text;
    // Without R a fixed character replaces one of the text, with R it is inserted: "12345" gives
    // "12-45" with "99-99" and "12-34" with "@R 99-99".
    const bool insert = pic.has(QLatin1Char('R'));
    QString out;
    out.reserve(pic.tmpl.size());
    qsizetype si = 0;
    for (const QChar c : pic.tmpl) {
        if (isPicturePlaceholder(c)) {
            // The template sets the length: a shorter text is filled with blanks, and what is left
            // of a longer one is dropped.
            if (si < text.size()) {
                const QChar v = text[si++];
                out += c == QLatin1Char('!') ? UPPER(QString(v)) : QString(v);
            } else {
                out += QLatin1Char(' ');
            }
        } else {
            out += c;
            if (!insert && si < text.size())
                ++si;
        }
    }
    return out;
}

QString TRANSFORM(const char *value, const QString &picture)
{
    return TRANSFORM(QString::fromUtf8(value), picture);
}

// Of the picture only function E matters for a date; a template has no effect.
QString TRANSFORM(Date value, const QString &picture)
{
    const Picture pic = splitPicture(picture);
    if (!pic.has(QLatin1Char('E')))
        return DTOC(value);
    // E fixes the order day, month, year with slashes, and the century setting still decides on
    // the digits of the year.
    return formatDate(value, settings().century ? "DD/MM/YYYY" : "DD/MM/YY");
}

QString transformLogic(bool value, const QString &picture)
{
    const Picture pic = splitPicture(picture);
    // Y counts both as a function ("@Y") and as a template ("Y"), and gives the German letters J
    // and N.
    if (pic.has(QLatin1Char('Y')) || pic.tmpl.contains(QLatin1Char('Y')))
        return value ? QStringLiteral("J") : QStringLiteral("N");
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

// Picks the overload by the type the value holds at run time, so the result is the same as for a
// direct call with that type.
QString TRANSFORM(const Value &value, const QString &picture)
{
    switch (value.type()) {
    case Type::Number:
        return TRANSFORM(value.toNumber(), picture);
    case Type::String:
        return TRANSFORM(value.toString(), picture);
    case Type::Date:
        return TRANSFORM(value.toDate(), picture);
    case Type::Logic:
        return transformLogic(value.toLogic(), picture);
    // Types without a picture form give an empty text, not blanks in the width of the template.
    default:
        return QString();
    }
}

} // namespace rt
