// Number entry from the right: every key rebuilds the integer and decimal parts around the
// decimal separator and reformats the whole text through the picture. Positions named
// "position" below are one-based character positions; the selection is zero-based.
#include "platform/gui/picture_entry.h"

#include "platform/gui/picture_util.h"

namespace {

constexpr int kNoCaret = 32767; // "after everything"; step 12 brings it back before the separator

// Enter and Tab count as navigation too. These keys do not select a digit in overwrite mode, and
// over a selection PROCESSNUM returns early with the text left alone.
bool isNavigation(int k)
{
    return k == RightNumberEntry::kEnd || k == RightNumberEntry::kHome || k == RightNumberEntry::kLeft ||
           k == RightNumberEntry::kRight || k == RightNumberEntry::kEnter || k == RightNumberEntry::kTab;
}

// One-based position of c in s, 0 when absent.
int positionOf(const QString &s, QChar c)
{
    return int(s.indexOf(c)) + 1;
}

// s without its characters from..to (one-based, inclusive, clipped to s).
QString without(const QString &s, int from, int to)
{
    from = std::max(from, 1);
    to = std::min(to, int(s.size()));
    if (to < from)
        return s;
    return s.left(from - 1) + s.mid(to);
}

// Trailing blanks stay, so the size of the result is the width the number occupies up to its right
// end; PROCESSNUM compares that with the field width.
QString leftTrimmed(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

// Narrower than QChar::isDigit, which also accepts the decimal digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// The decimal separator and the minus are left out of CIGNORECHARS, because valueOf and pasteChars
// must let them through.
RightNumberEntry::RightNumberEntry(const QString &picture, const PictureSeparators &seps)
    : PICTURE(picture), CIGNORECHARS(QString(seps.thousands) + QStringLiteral("()$ ")), m_seps(seps)
{
    timeEdit = false;
}

// Every character of the symbol is ignored on its own, wherever it stands. Characters of an
// earlier symbol stay in the list when another one is set.
void RightNumberEntry::setCurrency(const QString &symbol)
{
    if (symbol.isEmpty())
        return;
    CCURRENCY = symbol;
    CIGNORECHARS += symbol;
}

// With a point as thousands separator "1.234,50" reaches pictureVal as "1234,50". A text that
// yields no number counts as zero.
rt::Decimal RightNumberEntry::valueOf(const QString &text) const
{
    QString rest;
    for (QChar c : text) {
        if (!CIGNORECHARS.contains(c))
            rest.append(c);
    }
    return pictureVal(rest, m_seps.decimal).value_or(rt::Decimal());
}

// Thousands separators must go before the characters are typed one by one: PROCESSNUM takes "."
// and "," alike as the decimal key, so the point of "1.234" would send 234 to the decimals.
QString RightNumberEntry::pasteChars(const QString &clipboard) const
{
    QString chars;
    for (QChar c : clipboard) {
        if (!CIGNORECHARS.contains(c))
            chars.append(c);
    }
    return chars;
}

// Reads the text as a number and formats it anew, so callers may pass parts with stray blanks or
// misplaced thousands separators. A sign of -1 negates the value read rather than forcing a minus:
// "-5" becomes 5. A text with a colon and no thousands separator is a time: "12:30" is read as
// 1230 and sign is not applied.
QString RightNumberEntry::SETFIELD(const QString &text, int sign)
{
    const bool isTime = !text.contains(m_seps.thousands) && text.contains(u':');
    rt::Decimal n;
    if (isTime) {
        QString digits = text;
        digits.remove(u':');
        n = pictureVal(digits, m_seps.decimal).value_or(rt::Decimal());
    } else {
        n = valueOf(text);
        if (sign < 0)
            n = -n;
    }
    const QString shown = fieldTransform ? fieldTransform(n) : pictureFormatNumber(n, PICTURE, m_seps);
    // Zero cannot carry the minus, so the flag outlives every zero shown and ends with the first
    // other value.
    if (LMINUSPENDING && !isTime && !n.isZero())
        LMINUSPENDING = false;
    return shown;
}

int RightNumberEntry::decimalsInPicture() const
{
    if (fieldDecimals)
        return *fieldDecimals;
    // The picture writes its decimal point as "." whatever separators are displayed: "9,999.99"
    // has 8 characters and the point at index 5, giving 8 - 5 - 1 = 2.
    const qsizetype point = PICTURE.lastIndexOf(u'.');
    return point < 0 ? 0 : int(PICTURE.size() - point - 1);
}

bool RightNumberEntry::readsZero(const QString &text) const
{
    QString rest = text;
    if (rest.trimmed().startsWith(u'$'))
        rest = rest.trimmed().mid(1);
    return valueOf(rest).isZero();
}

// Handles one key; later steps rely on a, b, pos and inDec as earlier ones left them. The text
// must come in at full field width, since its size is the limit for new digits. LALLSELECTED and
// LMINUSPENDING carry over from call to call. The number is right-aligned, so a digit inserted in
// the integer part pushes its left neighbours left while the caret index stays.
RightNumberEntry::Result RightNumberEntry::PROCESSNUM(const Event &event, const QString &text, int selStart, int selEnd)
{
    Result result;
    const int k = event.code;
    const QChar ch = QChar(char16_t(k));
    const QChar dec = m_seps.decimal;
    const QChar thou = m_seps.thousands;
    const QString old = text;
    QString s = text;
    int a = std::min(selStart, selEnd);
    int b = std::max(selStart, selEnd);
    int pos = a;
    const int w = int(text.size());
    bool inDec = false;
    bool selDone = false;
    int skip = 0;
    int p0 = 0;
    bool beep = false;

    // 1. Decimals.
    const int nd = timeEdit ? 0 : decimalsInPicture();
    // 2. A whole-text flag that no longer matches the selection.
    if (LALLSELECTED && !(a == 0 && b == int(s.size())))
        LALLSELECTED = false;
    // 3. Which side of the separator the caret is on.
    if (nd > 0) {
        // In "  12,50" the separator is at position 5: caret 5 is in the decimals, caret 4 still
        // in the integer part.
        const int p = positionOf(s, dec);
        if (p <= a) {
            inDec = true;
        } else if (p == a + 1 && b > a + 1) {
            // The selection starts on the separator and goes beyond it; moving its start past the
            // separator keeps that character out of the deletion.
            inDec = true;
            a = a + 1;
        }
    }
    // 4. Overwrite selects the next digit (with a thousands separator in front of it).
    if (!insertToggle && (overwrite == 1 || overwrite == 2) && a == b && !isNavigation(k) && k != kBackspace &&
        k != kDelete) {
        // Before the point of "1.234" two characters are taken, ".2", because removing the
        // separator alone would change no digit.
        const int n = (a < s.size() && s[a] == thou) ? 2 : 1;
        if (a + n <= s.size())
            b += n;
    }
    // 5. A selection.
    if (a != b && !LALLSELECTED) {
        if (a == 0 && b == int(s.size())) {
            LALLSELECTED = true;
            inDec = false;
        } else if (isNavigation(k)) {
            // kept for step 7
        } else {
            // A selection that touches the separator is cut from each part separately and the
            // separator put back. In "  12,56" with the 5 selected, typing 7 leaves "6", shown as
            // "  12,60"; the digit step then makes "760", cut to "76".
            p0 = positionOf(s, dec);
            if (p0 > 0 && p0 <= b) {
                const QString intPart = s.left(p0 - 1);
                QString frac = s.mid(p0);
                if (b > p0)
                    frac = a >= p0 ? without(frac, a - p0 + 1, b - p0) : frac.mid(b - p0);
                s = SETFIELD(without(intPart, a + 1, b) + dec + frac, 1);
                if (!inDec)
                    a = b = pos = positionOf(s, dec) - 1;
                else
                    pos = (k == kBackspace || k == kDelete) ? a : a + 1;
            } else {
                // The digits left of the gap close up to the right, so the caret belongs at the
                // old end: deleting "23" from "123456,00" gives "  1456,00" with caret 3, behind
                // the 1.
                s = without(s, a + 1, b);
                pos = b;
            }
        }
        selDone = (k == kBackspace || k == kDelete) ? true : event.isChar;
    }
    // 6. The currency symbol does not take part in the digits.
    if (!CCURRENCY.isEmpty() && s.contains(CCURRENCY))
        s.replace(CCURRENCY, QStringLiteral(" "));
    // 7. Navigation over a selection collapses it; the edit then moves the caret itself.
    if (isNavigation(k) && (LALLSELECTED || a != b)) {
        LALLSELECTED = false;
        if (!event.isChar && k == kLeft) {
            result.selectionSet = true;
            // One too far on purpose: for a selection 2 .. 5 this hands over 3, and the edit's own
            // step left ends at 2. Right mirrors it with b - 1.
            result.selStart = result.selEnd = a == b ? a : a + 1;
        } else if (!event.isChar && k == kRight) {
            result.selectionSet = true;
            result.selStart = result.selEnd = a == b ? b : b - 1;
        }
        return result;
    }
    // 8. Integer and decimal part.
    QString intPart;
    QString frac;
    int q = 0;
    if (nd > 0) {
        const int p = positionOf(s, dec);
        if (p == 0 || s.isEmpty()) {
            intPart = QStringLiteral("0");
            frac = QStringLiteral("0");
        } else {
            intPart = s.left(p - 1);
            frac = s.mid(p);
        }
        // One-based place in frac of the digit right of the caret: 1 directly behind the
        // separator.
        if (inDec)
            q = a - int(intPart.size());
    } else {
        intPart = s;
    }
    // A minus typed on a zero is applied here, with the next digit.
    const int sign = LMINUSPENDING ? -1 : 1;
    auto number = [&](const QString &i, const QString &f) { return nd > 0 ? i + dec + f.left(nd) : i; };

    if (LALLSELECTED) {
        // 9. The key replaces the value.
        bool unchanged = false;
        if ((ch == u'.' || ch == u',') && event.isChar) {
            if (inDec) {
                unchanged = true;
            } else {
                inDec = true;
                intPart = QStringLiteral("0");
                frac = QString(nd, u'0');
            }
        } else if (ch == u'-' && event.isChar) {
            LMINUSPENDING = true;
            intPart = QStringLiteral("0");
            frac = QString(nd, u'0');
        } else {
            // Any other key that gets here, Backspace and Delete included, resets the value to
            // zero.
            intPart = event.isChar && isAsciiDigit(ch) ? QString(ch) : QStringLiteral("0");
            frac = QString(nd, u'0');
        }
        if (!unchanged) {
            s = SETFIELD(number(intPart, frac), 1);
            LALLSELECTED = false;
            if (nd > 0)
                pos = inDec ? positionOf(s, dec) : positionOf(s, dec) - 1;
            else
                pos = int(s.size());
        }
    } else if (!event.isChar && (k == kBackspace || k == kDelete)) {
        // 10. Backspace and Delete.
        if (!selDone) {
            if (inDec) {
                if (k == kBackspace) {
                    frac = without(frac, std::max(q - 1, 1), std::max(q - 1, 1));
                    pos = pos - 1;
                } else {
                    frac = without(frac, q, q);
                }
            } else if (k == kBackspace) {
                // The separator would return with the formatting, so the digit before it goes too:
                // Backspace behind the point of "1.234" leaves "234".
                if (a > 1 && intPart.size() >= a && intPart[a - 1] == thou)
                    intPart = without(intPart, a - 1, a);
                else if (a >= 1)
                    intPart = without(intPart, a, a);
            } else {
                // The left part moves right by one, so the caret follows it. In front of a
                // thousands separator only the caret advances, as formatting restores the
                // separator.
                intPart = without(intPart, a + 1, a + 1);
                pos = pos + 1;
            }
            if (!timeEdit) {
                s = SETFIELD(number(intPart, frac.leftJustified(nd, u'0')), 1);
                if (readsZero(s))
                    a = pos = nd > 0 ? positionOf(s, dec) - 1 : int(s.size());
            } else {
                s = SETFIELD(intPart, 1);
            }
        }
    } else if (isNavigation(k)) {
        // 11. Keys that only move: End goes to the decimals, Home to the integer part.
        if (k == kEnd && nd > 0)
            inDec = true;
        else if (k == kHome && !event.shift)
            inDec = false;
    } else if (event.isChar && ch == u'-') {
        if (!s.contains(u'-')) {
            // The minus needs a free place: "1234,56" in a field of 7 is refused, " 123,56"
            // becomes "-123,56".
            const QString significant = nd > 0 ? leftTrimmed(intPart) + dec + frac.left(nd) : leftTrimmed(intPart);
            if (readsZero(intPart) && (nd == 0 || readsZero(frac)))
                LMINUSPENDING = true;
            else if (significant.size() >= w)
                beep = true;
            else
                s = SETFIELD(number(intPart, frac), -1);
        }
    } else if (event.isChar && ch == u'+') {
        // The text reads as negative, so negating it again removes the minus.
        if (s.contains(u'-'))
            s = SETFIELD(number(intPart, frac), -1);
    } else if (event.isChar && (ch == u',' || ch == u'.')) {
        if (!inDec && nd > 0) {
            inDec = true;
            pos = positionOf(s, dec);
        }
    } else if (event.isChar && isAsciiDigit(ch) && inDec) {
        // Later decimals move right and number() cuts the surplus: 7 typed at the start of "56"
        // gives "75".
        const int at = std::clamp(q, 1, int(frac.size()) + 1);
        frac = frac.left(at - 1) + ch + frac.mid(at - 1);
        s = SETFIELD(number(intPart, frac), sign);
        if (!selDone)
            pos = pos + 1;
    } else if (event.isChar && isAsciiDigit(ch)) {
        // Digits of the integer part go in front of the first significant character.
        if (a >= 1 && a <= s.size() && s[a - 1] == u' ') {
            const int start = a;
            // Skips blanks and a minus so that the digit lands behind the sign: caret 1 in "
            // 12,50" moves to 2, and a 7 gives " 712,50".
            while (a <= intPart.size() && a >= 1 && (s[a - 1] == u' ' || s[a - 1] == u'-' || s[a - 1] == u':'))
                ++a;
            --a;
            skip = a - start;
            pos = a;
        }
        auto inserted = [&]() { return intPart.left(a) + ch + intPart.mid(a); };
        // Stays empty when the field has no room, which ends in a beep.
        std::optional<QString> candidate;
        const QString significantInt = leftTrimmed(intPart);
        if (nd > 0) {
            const QString significant = significantInt + dec + frac.left(nd);
            if (significant.size() < w || readsZero(intPart)) {
                // p0 is 0 unless step 5 found the separator while removing a selection. Without a
                // selection b >= p0 therefore holds, and a zero integer part is replaced: 7 typed
                // into "   0,50" gives "   7,50".
                if (readsZero(intPart) && (readsZero(old) || b >= p0)) {
                    intPart = QString(ch);
                    pos = kNoCaret;
                    // Otherwise step 12 would skip its correction and kNoCaret would end up behind
                    // the decimals.
                    selDone = false;
                } else {
                    intPart = inserted();
                    pos = b + skip;
                }
                // The insertion made the text one longer; keeping the right end drops a leading
                // blank.
                candidate = (intPart + dec + frac.left(nd)).right(w);
            }
        } else if (timeEdit && significantInt.size() < w) {
            intPart = inserted();
            pos = b + skip;
            candidate = intPart.right(w);
        } else if (significantInt.size() < w || readsZero(intPart)) {
            if (readsZero(intPart) && readsZero(old)) {
                intPart = QString(ch);
                pos = w;
            } else {
                intPart = inserted();
                pos = b + skip;
            }
            candidate = intPart.right(w);
        }
        if (candidate)
            s = SETFIELD(*candidate, sign);
        else
            beep = true;
    }

    // 12. Write back.
    if (!inDec && nd > 0) {
        // Looked up again because formatting may have moved the separator.
        const int c = positionOf(s, dec) - 1;
        if (pos >= c && !selDone)
            pos = c;
    }
    // A number too wide for the picture is formatted with asterisks. Returning before written is
    // set makes RSLEPASTE keep the text it had.
    if (s.contains(u'*')) {
        result.beep = true;
        return result;
    }
    // Step 5 may have shortened s and step 6 may have blanked the currency symbol; this restores
    // the full display.
    s = SETFIELD(s, 1);
    result.written = true;
    result.textChanged = s != old;
    result.beep = beep;
    result.text = s;
    pos = std::clamp(pos, 0, int(s.size()));
    result.selStart = result.selEnd = pos;
    return result;
}

// Replays the clipboard as single keys, each starting from the text and caret the previous one
// left. A refused character adds a beep but does not stop the rest, and an empty clipboard still
// deletes the selection.
RightNumberEntry::Result RightNumberEntry::RSLEPASTE(const QString &clipboard, const QString &text, int selStart,
                                                     int selEnd)
{
    Result total;
    QString current = text;
    int a = std::min(selStart, selEnd);
    int b = std::max(selStart, selEnd);
    auto apply = [&](const Result &r) {
        total.beep = total.beep || r.beep;
        if (r.written) {
            total.written = true;
            total.textChanged = total.textChanged || r.text != current;
            current = r.text;
        }
        if (r.written || r.selectionSet)
            a = b = r.selStart;
    };
    if (a != b)
        apply(PROCESSNUM(Event::key(kDelete), current, a, b));
    for (QChar c : pasteChars(clipboard))
        apply(PROCESSNUM(Event::character(c), current, a, b));
    total.text = current;
    total.selStart = total.selEnd = a;
    return total;
}
