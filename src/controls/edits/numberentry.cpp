/*
 * Works out what one key does to the text of a right-aligned number edit, without touching a
 * widget. NumberEntry::key reads text, selection and flags from the state, normalises the
 * selection, splits the text at the decimal separator, applies the key and leaves new text, caret
 * and change flags in the state. Edited texts pass through setField, which reads the number and
 * formats it again by the transform. The numbered steps depend on their order, since later ones
 * use the a, b, inDec and selDone that earlier ones settled.
 */
#include "controls/edits/numberentry.h"

#include "controls/edits/editlogic.h"
#include "platform/runtime/strings.h"

namespace controls {

namespace {

// 1-based position of c in s, 0 when absent.
int at(QChar c, const QString &s)
{
    return int(s.indexOf(c)) + 1;
}

// s without its characters from..to (1-based, inclusive), clipped to s.
QString without(const QString &s, int from, int to)
{
    // Positions are 1-based: "12345" without 2 to 3 is "145". An empty range returns s unchanged,
    // which callers use for selections that miss this part.
    from = std::max(from, 1);
    to = std::min(to, int(s.size()));
    if (to < from)
        return s;
    return s.left(from - 1) + s.mid(to);
}

bool isNavigation(int k)
{
    return k == 35 || k == 36 || k == 37 || k == 39 || k == 13 || k == 9;
}

} // namespace

QString NumberEntry::setField(NumberEntryState &st, const QString &text, int sign) const
{
    const FieldReading r = readFieldText(text, sign, ignoreChars, thou);
    // A minus typed on zero can't show in the number, so it waits in minusPending until a reading
    // is non-zero. Typing 0 keeps it waiting.
    if (st.minusPending && !r.isTime && !r.number.isZero())
        st.minusPending = false;
    return transform ? transform(r.number) : text;
}

bool NumberEntry::readsZero(const QString &text) const
{
    QString t = text;
    if (t.trimmed().startsWith(u'$'))
        t = t.trimmed().mid(1);
    return readFieldText(t, 1, ignoreChars, thou).number.isZero();
}

void NumberEntry::key(NumberEntryState &st, int k, bool isChar, bool shift) const
{
    const QChar ch = QChar(k);
    QString s = st.text;
    const QString old = st.text;
    int a = st.selStart, b = st.selEnd;
    int pos = a;
    const int w = int(s.size());
    const int nd = decimals;
    bool inDec = false, selDone = false;
    int skip = 0, p0 = 0;
    // The results are reset for each key, while beeps is only counted up. A caret of -1 means that
    // no path has set one.
    st.written = st.changed = st.selectionSet = false;
    st.caret = -1;

    // 2. A whole-text flag whose selection has gone.
    if (st.allSelected && !(a == 0 && b == int(s.size())))
        st.allSelected = false;
    // 3. Which side of the separator the caret is on.
    if (nd > 0) {
        const int p = at(dec, s);
        // A text without separator (a cleared edit) is entered from the integer side.
        if (p > 0 && p <= a)
            inDec = true;
        else if (p == a + 1 && b > a + 1) {
            inDec = true;
            // A selection that starts on the separator is moved behind it, so the separator itself
            // survives.
            a = a + 1;
        }
    }
    // 4. Overwrite selects the next digit (and a thousands separator in front of it).
    if (overwrite && a == b && !(k == 35 || k == 36 || k == 37 || k == 39 || k == 13 || k == 9 || k == 8 || k == 46)) {
        // In "1,234" with the caret at 1 this selects ",2", so the typed digit replaces the 2 and
        // not the separator.
        const int n = a < int(s.size()) && s[a] == thou ? 2 : 1;
        if (a + n <= int(s.size()))
            b += n;
    }
    // 5. A selection.
    if (a != b && !st.allSelected) {
        if (a == 0 && b == int(s.size())) {
            st.allSelected = true;
            inDec = false;
        } else if (isNavigation(k)) {
            // left for step 7
        } else {
            p0 = at(dec, s);
            if (p0 > 0 && p0 <= b) {
                const QString intPart = s.left(p0 - 1);
                QString frac = s.mid(p0);
                if (b > p0)
                    frac = a >= p0 ? without(frac, a - p0 + 1, b - p0) : frac.mid(b - p0);
                // The parts left on both sides are joined around the separator again: "123.45"
                // with 1 to 5 selected keeps "1" and "5" and becomes "1.5" before formatting.
                s = setField(st, without(intPart, a + 1, b) + dec + frac, 1);
                if (!inDec)
                    a = b = pos = at(dec, s) - 1;
                else
                    pos = (k == 8 || k == 46) ? a : a + 1;
            } else {
                s = without(s, a + 1, b);
                pos = b;
            }
        }
        // The selection is already removed here, so step 10 must not delete a further character.
        selDone = (k == 8 || k == 46) ? true : isChar;
    }
    // 6. The currency symbol is no part of the number.
    if (!currency.isEmpty() && s.contains(currency))
        s.replace(currency, QStringLiteral(" "));
    // 7. Navigation over a selection collapses it; the base edit moves the caret.
    if (isNavigation(k) && (st.allSelected || a != b)) {
        st.allSelected = false;
        if (!isChar && k == 37) {
            // The caret is set one short of the target because the base edit still makes its own
            // move: for a selection from 2 to 5, Left sets 3 and ends at 2, Right sets 4 and ends
            // at 5.
            st.caret = a == b ? a : a + 1;
            st.selectionSet = true;
        } else if (!isChar && k == 39) {
            st.caret = a == b ? b : b - 1;
            st.selectionSet = true;
        }
        return;
    }
    // 8. Integer and decimal part.
    QString intPart, frac;
    int q = 0;
    if (nd > 0) {
        if (!s.contains(dec) || s.isEmpty()) {
            intPart = QStringLiteral("0");
            frac = QStringLiteral("0");
        } else {
            intPart = s.left(at(dec, s) - 1);
            frac = s.mid(at(dec, s));
        }
        // q is the 1-based index of the decimal behind the caret: in "12.50" with the caret at 4,
        // q is 2, the "0".
        if (inDec)
            q = a - int(intPart.size());
    } else {
        intPart = s;
    }
    const QString zeros(nd, u'0');
    // Cutting to nd digits lets an inserted decimal push the last one out.
    auto joined = [&](const QString &i) { return nd > 0 ? i + dec + frac.left(nd) : i; };
    const int sign = st.minusPending ? -1 : 1;

    auto writeBack = [&] {
        // 12.
        if (!inDec && nd > 0) {
            const int c = at(dec, s) - 1;
            if (pos >= c && !selDone)
                pos = c;
        }
        // A text with "*" is refused: it beeps and the state keeps the old text.
        if (s.contains(u'*')) {
            ++st.beeps;
            return;
        }
        s = setField(st, s, 1);
        st.text = s;
        st.written = true;
        st.changed = true;
        st.caret = std::clamp(pos, 0, int(s.size()));
    };

    // 9. The whole text selected: the key replaces the value.
    if (st.allSelected) {
        if (isChar && (ch == u'.' || ch == u',')) {
            if (inDec) {
                st.changed = true;
                writeBack();
                return;
            }
            inDec = true;
            intPart = QStringLiteral("0");
            frac = zeros;
        } else if (isChar && ch == u'-') {
            st.minusPending = true;
            intPart = QStringLiteral("0");
            frac = zeros;
        } else {
            intPart = isChar && ch.isDigit() ? QString(ch) : QStringLiteral("0");
            frac = zeros;
        }
        // The sign is 1, so a digit typed over a fully selected negative number starts a positive
        // one.
        s = setField(st, nd > 0 ? intPart + dec + frac : intPart, 1);
        st.allSelected = false;
        if (nd > 0)
            pos = inDec ? at(dec, s) : at(dec, s) - 1;
        else
            pos = int(s.size());
        writeBack();
        return;
    }
    // 10. Backspace and Delete.
    if (!isChar && (k == 8 || k == 46)) {
        if (!selDone) {
            if (inDec) {
                if (k == 8) {
                    frac = without(frac, std::max(q - 1, 1), std::max(q - 1, 1));
                    pos = pos - 1;
                } else {
                    frac = without(frac, q, q);
                }
                // A zero fills up the fraction: Backspace at 4 in "12.50" removes the 5 and gives
                // "12.00".
                frac += u'0';
            } else if (k == 8) {
                if (a >= 1) {
                    // Backspace behind a thousands separator takes the digit before it as well;
                    // the separator alone would come back with the formatting.
                    if (intPart.size() >= a && intPart[a - 1] == thou)
                        intPart = without(intPart, a - 1, a);
                    else
                        intPart = without(intPart, a, a);
                }
            } else {
                intPart = without(intPart, a + 1, a + 1);
                pos = pos + 1;
            }
            if (!timeEdit) {
                s = setField(st, joined(intPart), 1);
                if (readsZero(s))
                    a = pos = nd > 0 ? at(dec, s) - 1 : int(s.size());
            } else {
                s = setField(st, intPart, 1);
            }
        }
        writeBack();
        return;
    }
    // 11. Everything else.
    if (!isChar && k == 35) {
        if (nd > 0)
            inDec = true;
    } else if (!isChar && k == 36) {
        if (!shift)
            inDec = false;
    } else if (!isChar && (k == 37 || k == 39)) {
        // the base edit moves the caret
    } else if (isChar && ch == u'-') {
        if (!s.contains(u'-')) {
            const QString sig = rt::LTRIM(intPart);
            const int sigLen = int(sig.size()) + (nd > 0 ? 1 + nd : 0);
            if (readsZero(sig) && (nd == 0 || readsZero(frac)))
                st.minusPending = true;
            else if (sigLen >= w) {
                ++st.beeps;
                return;
            } else
                s = setField(st, joined(intPart), -1);
        }
    } else if (isChar && ch == u'+') {
        if (s.contains(u'-'))
            s = setField(st, joined(intPart), -1);
    } else if (isChar && (ch == u',' || ch == u'.')) {
        if (!inDec && nd > 0) {
            inDec = true;
            pos = at(dec, s);
        }
        st.changed = true;
    } else if (isChar && ch.isDigit() && inDec) {
        const int at0 = std::max(q - 1, 0);
        // In "12.50" with the caret at 3, a 7 gives the fraction "750", cut to "75", and the caret
        // moves to 4.
        frac = frac.left(at0) + ch + frac.mid(at0);
        s = setField(st, joined(intPart), sign);
        if (!selDone)
            pos = pos + 1;
    } else if (isChar && ch.isDigit()) {
        // A caret among leading blanks is moved to the first digit. In "   12.34" with the caret
        // at 1, a becomes 3 and skip 2; typing 9 gives "  912.34" with the caret at 1 + 2 = 3,
        // right behind the 9.
        if (a >= 1 && a <= int(s.size()) && s[a - 1] == u' ') {
            int moved = 0;
            while (a >= 1 && a <= int(intPart.size()) && (s[a - 1] == u' ' || s[a - 1] == u'-' || s[a - 1] == u':')) {
                ++a;
                ++moved;
            }
            --a;
            skip = moved - 1;
            pos = a;
        }
        const QString sig = rt::LTRIM(intPart);
        QString candidate;
        auto insertDigit = [&] {
            intPart = intPart.left(a) + ch + intPart.mid(a);
            pos = b + skip;
        };
        if (nd > 0) {
            const int sigLen = int(sig.size()) + 1 + nd;
            if (sigLen < w || readsZero(intPart)) {
                // A zero integer part is replaced, so 5 typed into "0.00" gives "5.00" and not
                // "05.00".
                if (readsZero(intPart) && (readsZero(old) || b >= p0)) {
                    intPart = QString(ch);
                    // Deliberately too large: with selDone cleared, writeBack brings it back to
                    // the place before the separator.
                    pos = 32767;
                    selDone = false;
                } else {
                    insertDigit();
                }
            } else {
                ++st.beeps;
                return;
            }
            candidate = (intPart + dec + frac.left(nd)).right(w);
        } else if (timeEdit && int(sig.size()) < w) {
            // There is no zero test for a time, so its leading zeros stay.
            insertDigit();
            candidate = intPart.right(w);
        } else {
            if (int(sig.size()) < w || readsZero(intPart)) {
                if (readsZero(intPart) && readsZero(old)) {
                    intPart = QString(ch);
                    pos = w;
                } else {
                    insertDigit();
                }
            } else {
                ++st.beeps;
                return;
            }
            candidate = intPart.right(w);
        }
        s = setField(st, candidate, sign);
    }
    // Navigation keys without a selection and characters without a branch end here too, so the
    // text is formatted and written for them as well.
    writeBack();
}

} // namespace controls
