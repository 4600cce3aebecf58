// Values through pictures and back: TRANSFORM for the four edit types and the
// UNFORMATSTRING family that reads a formatted text with the same picture.
#include "platform/gui/picture.h"

#include "platform/gui/picture_util.h"

#include <QStringList>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The places of a number template that take a digit. The point, the comma and literals are not
// among them, so formatting and reading treat those apart.
const QString kNumberSlots = QStringLiteral("9#$*");
// The edit places of text, date and logic templates. "$" and "*" are missing here, so in such a
// picture they are literals.
const QString kTextSlots = QStringLiteral("ANX9#YL!");

bool isNumberSlot(QChar t)
{
    return kNumberSlots.contains(t.toUpper());
}

// The trailing blank matters: splitPicture ends the functions at the first blank, so this prefix
// followed by a template splits into the same two parts again.
QString functionPrefix(const PictureParts &parts)
{
    return parts.functions.isEmpty() ? QString() : QStringLiteral("@") + parts.functions + u' ';
}

// The digits and decimals of a number placed into a number template. False when it does
// not fit (the caller shows asterisks).
bool placeNumber(const rt::Decimal &value, const QString &templ, const PictureSeparators &seps, QString *out)
{
    const QString up = templ.toUpper();
    const int n = int(up.size());
    const int point = int(up.indexOf(u'.'));
    int decimals = 0;
    int intSlots = 0;
    for (int i = 0; i < n; ++i) {
        if (!isNumberSlot(up[i]))
            continue;
        if (point >= 0 && i > point)
            ++decimals;
        else
            ++intSlots;
    }
    // Rounding comes before the sign is taken, so -0.004 in "999.99" counts as zero and needs no
    // place for a minus.
    const rt::Decimal rounded = value.rounded(decimals);
    const bool negative = rounded.sign() < 0;
    const std::string digits = rounded.abs().toString(decimals);
    const size_t dot = digits.find('.');
    std::string intDigits = digits.substr(0, dot);
    const std::string frac = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    // "0,50" keeps its zero only where the places allow it.
    if (intDigits == "0" && decimals > 0 && intSlots < (negative ? 2 : 1))
        intDigits.clear();

    QString text(n, u' ');
    const int intEnd = point >= 0 ? point : n;
    if (point >= 0) {
        text[point] = seps.decimal;
        size_t k = 0;
        // Decimals run left to right from the point, and literals between them keep the template's
        // own character and case.
        for (int i = point + 1; i < n; ++i)
            text[i] = isNumberSlot(up[i]) ? QChar(k < frac.size() ? frac[k++] : '0') : templ[i];
    }
    int pending = int(intDigits.size());
    bool needSign = negative;
    // The integer part is filled from the point leftwards, so digits stay right-aligned. With a
    // decimal comma, 1234.5 in "99,999.99" places 4, 3, 2, then the thousands separator, then 1,
    // and leaves the first place blank: " 1.234,50".
    for (int i = intEnd - 1; i >= 0; --i) {
        const QChar t = up[i];
        if (isNumberSlot(t)) {
            if (pending > 0) {
                text[i] = QChar(intDigits[--pending]);
            } else if (needSign) {
                // The first free place left of the leading digit takes the minus, once; the places
                // further left get their fill character.
                text[i] = u'-';
                needSign = false;
            } else {
                text[i] = (t == u'$' || t == u'*') ? t : QChar(u' ');
            }
        } else if (t == u',') {
            // A thousands separator shows only while digits remain to its left. Otherwise the
            // place is free for the sign: -123 in "9,999" becomes " -123".
            if (pending > 0) {
                text[i] = seps.thousands;
            } else if (needSign) {
                text[i] = u'-';
                needSign = false;
            } else {
                text[i] = u' ';
            }
        } else {
            text[i] = templ[i];
        }
    }
    // Digits or a minus left over mean the template is too narrow, as for 1234 or -123 in "999".
    // The output is not written in that case.
    if (pending > 0 || needSign)
        return false;
    *out = text;
    return true;
}

// Digit places and the integer part's thousands places show "*"; the rest stays.
QString asterisks(const QString &templ, const PictureSeparators &seps)
{
    // Positions are found in the template, where the point is always "." and the grouping ","; the
    // shown separators are put in afterwards. With a decimal comma "9,999.99" gives "*****,**".
    const QString up = templ.toUpper();
    const qsizetype point = up.indexOf(u'.');
    QString text = templ;
    for (qsizetype i = 0; i < up.size(); ++i) {
        if (isNumberSlot(up[i]) || (up[i] == u',' && (point < 0 || i < point)))
            text[i] = u'*';
        else if (i == point)
            text[i] = seps.decimal;
        else if (up[i] == u',')
            text[i] = seps.thousands;
    }
    return text;
}

// Used when there is no template: the number keeps its own count of decimals and gets no thousands
// separators.
QString plainNumber(const rt::Decimal &value, const PictureSeparators &seps)
{
    QString text = QString::fromStdString(value.toString(value.scale()));
    text.replace(u'.', seps.decimal);
    return text;
}

// True for an empty text as well. Only the space counts as blank, so the literals of an unfilled
// mask make a text non-blank.
bool isBlankText(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' '; });
}

} // namespace

PictureSeparators pictureEuropean()
{
    return PictureSeparators{u',', u'.'};
}

QChar pictureUpper(QChar c)
{
    const uint8_t byte = rt::unicodeToAnsi(c.unicode(), 0);
    // A character for which the code page lookup gives 0 is returned unchanged instead of being
    // folded through a wrong byte.
    if (byte == 0)
        return c;
    return QChar(char16_t(rt::ansiToUnicode(rt::upperAnsiByte(byte))));
}

// Reading stops without an error at the first character that does not fit, so "12abc" gives 12. A
// thousands separator ends it too: "1.234" with a decimal comma gives 1.
std::optional<rt::Decimal> pictureVal(const QString &text, QChar decimal)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    __int128 mantissa = 0;
    int scale = 0;
    int count = 0;
    bool inFraction = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // isDigit also accepts digits of other scripts; the limit to codes below 128 keeps the
        // subtraction of '0' valid.
        if (c.isDigit() && c.unicode() < 128) {
            // 36 digits stay below the __int128 limit of about 1.7 * 10^38. Digits past that count
            // or past the largest scale are skipped, while the scan goes on.
            if (count < 36 && (!inFraction || scale < rt::Decimal::kMaxScale)) {
                mantissa = mantissa * 10 + (c.unicode() - '0');
                if (inFraction)
                    ++scale;
                ++count;
            }
        } else if (c == decimal && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    // Only digits count as content: "-" or a lone separator gives nothing, "0" gives zero. Callers
    // rely on this to tell an empty entry from a zero.
    if (count == 0)
        return std::nullopt;
    // "-12,50" with a decimal comma arrives here as mantissa 1250, scale 2 and the negative flag,
    // which makes -12.50.
    rt::Decimal result = rt::Decimal::fromMantissa(mantissa, scale);
    return negative ? -result : result;
}

// "@R 99-99" splits into functions "R" and template "99-99"; a picture without a leading "@" is a
// template as a whole and is not trimmed.
PictureParts splitPicture(const QString &picture)
{
    PictureParts parts;
    if (!picture.startsWith(u'@')) {
        parts.templ = picture;
        return parts;
    }
    const qsizetype blank = picture.indexOf(u' ');
    const QString functions = picture.mid(1, blank < 0 ? -1 : blank - 1);
    // Without a blank, "@999.99" would read as a list of functions. A leading "9" or "#" marks it
    // as a template instead, and the "@" is dropped.
    if (blank < 0 && !functions.isEmpty() && (functions[0] == u'9' || functions[0] == u'#')) {
        parts.templ = functions;
        return parts;
    }
    // Functions are folded to upper case so that "@r" works like "@R". The template keeps its
    // case, since its literals are shown as written.
    parts.functions = functions.toUpper();
    if (blank >= 0)
        parts.templ = picture.mid(blank + 1).trimmed();
    return parts;
}

// The type decides which places can be edited: "$" and "*" only for type "N", letters such as "A"
// or "X" only for the others.
bool isPictureEditChar(QChar templateChar, QChar type)
{
    const QChar t = templateChar.toUpper();
    if (type.toUpper() == u'N')
        return kNumberSlots.contains(t);
    return kTextSlots.contains(t);
}

QString pictureFormatNumber(const rt::Decimal &value, const QString &picture, const PictureSeparators &seps)
{
    const PictureParts parts = splitPicture(picture);
    // Function "E" overrides the separators the caller passed, for the number and for the
    // asterisks alike.
    const PictureSeparators shown = parts.hasFunction(u'E') ? pictureEuropean() : seps;
    const QString &templ = parts.templ;
    // This comes before everything else, so a zero never gets asterisks or a suffix. The blanks
    // are as wide as the template, which is an empty string without one.
    if (parts.hasFunction(u'Z')) {
        // Zero as the template shows it: 0,004 in "999.99" is blank too.
        const qsizetype point = templ.indexOf(u'.');
        const int decimals = point < 0 ? 0 : int(std::count_if(templ.begin() + point, templ.end(), isNumberSlot));
        if (value.rounded(decimals).isZero())
            return QString(templ.size(), u' ');
    }

    const bool negative = value.sign() < 0;
    const bool parens = negative && (parts.hasFunction(u'(') || parts.hasFunction(u')'));
    const bool debit = negative && parts.hasFunction(u'X');
    // Brackets or "DB" stand for the minus, so the template needs no place for it: -123 fits "@(
    // 999" and shows as "(123)", while plain "999" would give asterisks.
    const rt::Decimal shownValue = (parens || debit) ? value.abs() : value;

    QString text;
    if (templ.isEmpty()) {
        text = plainNumber(shownValue, shown);
    } else if (!placeNumber(shownValue, templ, shown, &text)) {
        // Asterisks go back at once, without alignment, brackets or suffix.
        return asterisks(templ, shown);
    }
    if (parts.hasFunction(u'B') && !templ.isEmpty()) {
        // Leading blanks move to the end and the width stays: 12 with "@B 9999" changes from "
        // 12" to "12  ".
        const qsizetype first =
            std::find_if(text.begin(), text.end(), [](QChar c) { return c != u' '; }) - text.begin();
        text = text.mid(first).leftJustified(templ.size(), u' ');
    }
    if (parens) {
        const qsizetype first =
            std::find_if(text.begin(), text.end(), [](QChar c) { return c != u' '; }) - text.begin();
        // The bracket takes the blank right before the number when there is one, so it stands next
        // to the digits; otherwise the text grows by one on the left. -123 gives "(123)" with both
        // "@( 9999" and "@( 999".
        if (first > 0)
            text[first - 1] = u'(';
        else
            text.prepend(u'(');
        text.append(u')');
    }
    if (debit)
        text.append(QStringLiteral(" DB"));
    // The original value is tested, so zero and negative numbers get no "CR".
    if (parts.hasFunction(u'C') && value.sign() > 0)
        text.append(QStringLiteral(" CR"));
    return text;
}

QString pictureFormatText(const QString &value, const QString &picture)
{
    const PictureParts parts = splitPicture(picture);
    const bool upper = parts.hasFunction(u'!');
    const QString &templ = parts.templ;
    if (templ.isEmpty()) {
        if (!upper)
            return value;
        QString text = value;
        for (QChar &c : text)
            c = pictureUpper(c);
        return text;
    }
    const bool insertLiterals = parts.hasFunction(u'R');
    QString text(templ.size(), u' ');
    qsizetype k = 0;
    // i walks the template and k the value. The result is as long as the template: a longer value
    // is cut, a shorter one filled with blanks.
    for (qsizetype i = 0; i < templ.size(); ++i) {
        const QChar t = templ[i].toUpper();
        if (!kTextSlots.contains(t)) {
            text[i] = templ[i];
            // Without "R" the value is taken to hold the literals itself, so one of its characters
            // is stepped over. "1234" gives "12-34" with "@R 99-99", but "12-4 " with "99-99",
            // where the "3" falls under the dash.
            if (!insertLiterals)
                ++k;
            continue;
        }
        QChar c = k < value.size() ? value[k] : QChar(u' ');
        ++k;
        if (upper || t == u'!' || t == u'L' || t == u'Y')
            c = pictureUpper(c);
        text[i] = c;
    }
    return text;
}

QString pictureDateTemplate(const PictureParts &parts)
{
    // A template of literals alone has nowhere to put a digit, so it counts as no template and a
    // default with the four-digit year applies.
    const bool hasSlot =
        std::any_of(parts.templ.begin(), parts.templ.end(), [](QChar c) { return kTextSlots.contains(c.toUpper()); });
    if (hasSlot)
        return parts.templ;
    return parts.hasFunction(u'E') ? QStringLiteral("99/99/9999") : QStringLiteral("99.99.9999");
}

QString pictureFormatDate(rt::Date value, const QString &picture)
{
    const QString templ = pictureDateTemplate(splitPicture(picture));
    const int places =
        int(std::count_if(templ.begin(), templ.end(), [](QChar c) { return kTextSlots.contains(c.toUpper()); }));
    QString digits;
    if (!value.isEmpty()) {
        // Digits are always in the order day, month, year; the template only sets the characters
        // between them. Zero padding keeps each part at its fixed width.
        digits = QStringLiteral("%1%2").arg(value.day(), 2, 10, QChar(u'0')).arg(value.month(), 2, 10, QChar(u'0'));
        // Up to six places leave room for two year digits only: 5 March 2024 gives "050324" and in
        // "99.99.99" shows as "05.03.24".
        digits += places <= 6 ? QStringLiteral("%1").arg(value.year() % 100, 2, 10, QChar(u'0'))
                              : QStringLiteral("%1").arg(value.year(), 4, 10, QChar(u'0'));
    }
    QString text(templ.size(), u' ');
    qsizetype k = 0;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        // An empty date has no digits, so its places stay blank while the literals remain, as in
        // an unfilled mask.
        if (kTextSlots.contains(templ[i].toUpper()))
            text[i] = k < digits.size() ? digits[k++] : QChar(u' ');
        else
            text[i] = templ[i];
    }
    return text;
}

QString pictureFormatLogic(bool value, const QString &picture)
{
    const PictureParts parts = splitPicture(picture);
    const QString &templ = parts.templ;
    if (templ.isEmpty())
        return value ? QStringLiteral(".T.") : QStringLiteral(".F.");
    QString text(templ.size(), u' ');
    bool placed = false;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        const QChar t = templ[i].toUpper();
        // Only the first edit place shows the value, as "J" or "N" for "Y" and as "T" or "F"
        // otherwise; later places stay blank.
        if (!kTextSlots.contains(t)) {
            text[i] = templ[i];
        } else if (!placed) {
            if (t == u'Y')
                text[i] = value ? u'J' : u'N';
            else
                text[i] = value ? u'T' : u'F';
            placed = true;
        }
    }
    return text;
}

QString TRANSFORM(const rt::Value &value, const QString &picture, const PictureSeparators &seps)
{
    // The value's own type picks the formatter, not the picture. The separators matter to numbers
    // only, and other types give an empty text.
    switch (value.type()) {
    case rt::Type::Number:
        return pictureFormatNumber(value.toNumber(), picture, seps);
    case rt::Type::String:
        return pictureFormatText(value.toString(), picture);
    case rt::Type::Date:
        return pictureFormatDate(value.toDate(), picture);
    case rt::Type::Logic:
        return pictureFormatLogic(value.toLogic(), picture);
    default:
        return {};
    }
}

std::optional<rt::Decimal> UNFORMATNUMBER(const QString &text, const QString &picture, bool nullOnEmpty,
                                          const PictureSeparators &seps)
{
    const PictureParts parts = splitPicture(picture.toUpper());
    const QString templ = parts.templ.trimmed();
    QString s = text.trimmed();
    bool negative = false;
    if (!parts.functions.isEmpty()) {
        // The marks come off in the reverse of the order pictureFormatNumber adds them: "DB"
        // stands outside the brackets, so it has to go before the brackets can be recognised.
        if (parts.hasFunction(u'X') && s.endsWith(QStringLiteral("DB"))) {
            negative = true;
            s = s.chopped(2).trimmed();
        }
        bool parenthesised = false;
        if ((parts.hasFunction(u'(') || parts.hasFunction(u')')) && s.startsWith(u'(') && s.endsWith(u')')) {
            negative = true;
            parenthesised = true;
            s = s.mid(1, s.size() - 2).trimmed();
        }
        if (!parenthesised && parts.hasFunction(u'C') && s.endsWith(QStringLiteral("CR")))
            s = s.chopped(2).trimmed();
        if (parts.hasFunction(u'D')) {
            // Day, month and year pieces, in the order the date format puts them.
            const QString format = QString::fromStdString(rt::settings().effectiveDateFormat()).toUpper();
            std::vector<std::pair<qsizetype, qsizetype>> pieces;
            for (const QString &key : {QStringLiteral("MM"), QStringLiteral("DD")}) {
                if (format.contains(key))
                    pieces.emplace_back(format.indexOf(key), 2);
            }
            // "YYYY" has to be tried first, because a format with it also contains "YY".
            if (format.contains(QStringLiteral("YYYY")))
                pieces.emplace_back(format.indexOf(QStringLiteral("YYYY")), 4);
            else if (format.contains(QStringLiteral("YY")))
                pieces.emplace_back(format.indexOf(QStringLiteral("YY")), 2);
            std::sort(pieces.begin(), pieces.end());
            QString joined;
            // Positions refer to the untrimmed text. With DD.MM.YYYY, "05.03.2024" yields "05",
            // "03" and "2024", read as the number 5032024.
            for (const auto &[at, length] : pieces)
                joined += text.mid(at, length);
            const auto n = pictureVal(joined, seps.decimal);
            if (!n && nullOnEmpty)
                return std::nullopt;
            return n.value_or(rt::Decimal());
        }
    }
    // A minus that belongs to the template is a literal; only one more than the template has makes
    // the number negative.
    if (s.count(u'-') > templ.count(u'-'))
        negative = true;

    std::optional<rt::Decimal> result;
    if (templ.isEmpty()) {
        // The sign is the flag's alone, so "--5" does not read as 5.
        QString digits = s;
        digits.remove(u'-');
        result = pictureVal(digits, seps.decimal);
        if (result)
            result = result->abs();
    } else {
        const int len = int(s.size());
        const int tlen = int(templ.size());
        // p and q are the 1-based positions of the decimal separator in text and template, or one
        // past the end without one. They line the two up at the separator, not at the left edge.
        const int p = s.contains(seps.decimal) ? int(s.indexOf(seps.decimal)) + 1 : len + 1;
        const int q = templ.contains(u'.') ? int(templ.indexOf(u'.')) + 1 : tlen + 1;
        int i = 0;
        int j = 1;
        // A longer integer part in the text steps over its surplus on the left: "-123" in "999"
        // has p 5 and q 4, so reading starts at "1", the minus being counted already. A shorter
        // one starts further into the template: "12,5" in "999.99" begins at the second place.
        if (p > q)
            i = p - q;
        else
            j = q - p + 1;
        QString collected;
        bool metSeparator = false;
        std::optional<rt::Decimal> intPart;
        bool stoppedEarly = true;
        for (; j <= tlen; ++j) {
            ++i;
            if (i > len) {
                stoppedEarly = false;
                break;
            }
            const QChar c = s[i - 1];
            // The separator is recognised by the text alone, whatever the template has there. It
            // closes the integer part, and collecting starts afresh for the decimals.
            if (c == seps.decimal && !metSeparator) {
                metSeparator = true;
                intPart = pictureVal(collected, seps.decimal);
                // Characters over a literal or comma place are dropped, which removes the
                // thousands separators: "1.234,50" in "9,999.99" collects "1234", then "50".
                collected.clear();
            } else if (isNumberSlot(templ[j - 1])) {
                if (c.isDigit() && c.unicode() < 128)
                    collected.append(c);
                else if (c == u'-')
                    negative = true;
            }
        }
        // When the template ends before the text, the rest still counts: "12,345" in "99.9" keeps
        // 12.345.
        if (stoppedEarly && i < len)
            collected.append(s.mid(i));
        if (metSeparator) {
            qsizetype k = 0;
            // The tail just added may hold other characters, so only the unbroken run of digits at
            // the start forms the decimals.
            while (k < collected.size() && collected[k].isDigit() && collected[k].unicode() < 128)
                ++k;
            if (k > 0) {
                const auto frac =
                    pictureVal(collected.left(std::min<qsizetype>(k, rt::Decimal::kMaxScale)), seps.decimal);
                const int scale = int(std::min<qsizetype>(k, rt::Decimal::kMaxScale));
                // The decimals were read as a whole number, so their digit count supplies the
                // scale: "05" reads as 5 and with scale 2 becomes 0.05. A missing integer part, as
                // in ",5", counts as zero.
                result = intPart.value_or(rt::Decimal()) + rt::Decimal::fromMantissa(frac->mantissa(), scale);
            } else {
                result = intPart;
            }
        } else {
            result = pictureVal(collected, seps.decimal);
        }
    }
    // Nothing readable was found: the caller gets either no value or zero, as it asked.
    if (!result) {
        if (nullOnEmpty)
            return std::nullopt;
        result = rt::Decimal();
    }
    return negative ? -*result : *result;
}

QString UNFORMATTEXT(const QString &text, const QString &picture, bool nullOnEmpty)
{
    (void)nullOnEmpty; // an empty result is the empty string either way
    const PictureParts parts = splitPicture(picture.toUpper());
    // The counterpart of pictureFormatText: without "R" the literals belong to the value, so the
    // text goes back whole.
    if (!parts.hasFunction(u'R'))
        return text;
    const qsizetype blank = picture.indexOf(u' ');
    const QString templ = picture.mid(blank < 0 ? 0 : blank + 1).toUpper();
    QString result;
    qsizetype i = 0;
    for (; i < templ.size() && i < text.size(); ++i) {
        if (kTextSlots.contains(templ[i]))
            result.append(text[i]);
    }
    // Text beyond the template is kept: "12-345" with "@R 99-99" gives "12345".
    if (i < text.size())
        result.append(text.mid(i));
    return result;
}

bool UNFORMATLOGIC(const QString &text, const QString &picture, bool nullOnEmpty)
{
    const QString s = text.trimmed();
    if (s.isEmpty() && nullOnEmpty)
        return false;
    const PictureParts parts = splitPicture(picture.toUpper());
    const QString &templ = parts.templ;
    static const QStringList kEnglish = {QStringLiteral("TRUE"), QStringLiteral(".T."), QStringLiteral("T"),
                                         QStringLiteral("YES"), QStringLiteral("Y")};
    // The nation module's words, in German.
    static const QStringList kGerman = {QStringLiteral("J"), QStringLiteral(".T."), QStringLiteral("JA"),
                                        QStringLiteral("WAHR"), QStringLiteral("W")};
    // An "L" in the template or the functions selects the English words. Otherwise the German list
    // applies, whose "J" is what pictureFormatLogic shows for true in a "Y" place.
    const QStringList &words = (templ.contains(u'L') || parts.hasFunction(u'L')) ? kEnglish : kGerman;
    auto isTrueWord = [&](const QString &w) { return words.contains(w.toUpper()); };
    if (templ.isEmpty())
        return isTrueWord(s);
    if (parts.hasFunction(u'R')) {
        // With "R" literals may come first, so the first "Y" or "L" place tells which character to
        // judge: in "@R [Y]" the text "[J]" is true because of its second character.
        for (qsizetype i = 0; i < templ.size() && i < text.size(); ++i) {
            if (templ[i] == u'Y' || templ[i] == u'L')
                return isTrueWord(QString(text[i]));
        }
        return false;
    }
    return !text.isEmpty() && isTrueWord(QString(text[0]));
}

rt::Date UNFORMATDATE(const QString &text, const QString &picture, bool nullOnEmpty)
{
    (void)picture; // "@E" reads day/month/year with "/", which the reader takes in any case
    (void)nullOnEmpty;
    QString s = text.trimmed();
    // Blanks inside go too, so " 5. 3.2024" reaches the reader as "5.3.2024", and an unfilled mask
    // shrinks to its literals and gives the empty date below.
    s.remove(u' ');
    if (!std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }))
        return rt::Date();
    return rt::Date::fromText(s.toLatin1().toStdString());
}

rt::Value UNFORMATSTRING(const QString &text, const QString &picture, const QString &typeCode,
                         const PictureSeparators &seps)
{
    if (typeCode.isEmpty())
        return {};
    const QChar type = typeCode[0].toUpper();
    // A type code such as "N0" asks for null on an empty text. Only numbers can return an empty
    // value for it; text, logic and date fall back to an empty string, false and the empty date.
    const bool nullOnEmpty = typeCode.size() == 2 && typeCode[1] == u'0';
    const bool empty = nullOnEmpty && isBlankText(text);
    switch (type.unicode()) {
    case u'N': {
        if (empty)
            return {};
        const auto n = UNFORMATNUMBER(text, picture, nullOnEmpty, seps);
        return n ? rt::Value(*n) : rt::Value();
    }
    case u'C':
        return empty ? QString() : UNFORMATTEXT(text, picture, nullOnEmpty);
    case u'L':
        return empty ? false : UNFORMATLOGIC(text, picture, nullOnEmpty);
    case u'D':
        return empty ? rt::Date() : UNFORMATDATE(text, picture, nullOnEmpty);
    default:
        return {};
    }
}

QString pictureFunctionPrefix(const PictureParts &parts)
{
    return functionPrefix(parts);
}
