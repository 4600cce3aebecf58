// The right-aligned edits' picture engine: deletions that keep a number's digits against
// the decimal separator, and the currency symbol put into a "$" picture.
#include "platform/gui/picture.h"

void RIGHTSLEFORMATTEDSTRING::DELETESELECTION(int start, int end)
{
    const int n = TEMPLATELENGTH();
    if (!hasTemplate() || start < 0 || start >= n) {
        FORMATTEDSTRING::DELETESELECTION(start, end);
        return;
    }
    // The range becomes inclusive: start .. last.
    const int last = std::min(end > start ? end - 1 : start, n - 1);
    setDeleting(start, last);
    const QString text = TEXT();
    const int point = TYPE() == u'N' ? int(text.indexOf(DECIMALSEPARATOR())) : -1;
    if (point > start && point < last) {
        // Across the separator: both sides by their own rules; the separator stays.
        DELETESELECTION(start, point);
        DELETESELECTION(point + 1, last + 1);
        setDeleting(0, 0);
        return;
    }
    if (point > start && point == last) {
        // Up to and including the separator: the integer part alone.
        DELETESELECTION(start, point);
        return;
    }
    const bool integerPart = point >= 0 && point > last;
    int caret = start;
    if (!integerPart) {
        for (int i = last; i >= start; --i) {
            if (ISEDITPOS(i))
                DELETECHAR(i, false);
        }
    } else {
        const int minus = int(text.indexOf(u'-'));
        if (minus >= 0)
            setCharRaw(minus, u' ');
        // Each deletion at the last selected place pulls the digits on its left one place
        // right, so the integer part closes up towards the separator.
        int target = last;
        while (target > start && !ISEDITPOS(target))
            --target;
        int count = 0;
        for (int i = start; i <= last; ++i)
            count += ISEDITPOS(i) ? 1 : 0;
        for (int k = 0; k < count; ++k) {
            DELETECHAR(target, true);
            setDeleting(deletingStart() + 1, deletingEnd());
        }
        fixSeparators();
        caret = last + 1;
    }
    UPDATEEDITOWNER();
    moveCaret(caret);
    setDeleting(0, 0);
}

QString RIGHTSLEFORMATTEDSTRING::EMPTYVALUE()
{
    const QString picture = PICTURE();
    const qsizetype dollar = picture.lastIndexOf(u'$');
    if (dollar >= 0 && owner()) {
        const QString symbol = owner()->CURRENCYSYMBOL();
        if (!symbol.isEmpty()) {
            // The character after the "$" (the blank of "@$ 999.99") goes with it.
            const QString rest = picture.mid(dollar + 2);
            QString placed;
            switch (owner()->CURRENCYPOSITION()) {
            case 1:
                placed = QStringLiteral("@R ") + rest + symbol;
                break;
            case 2:
                placed = QStringLiteral("@R ") + symbol + u' ' + rest;
                break;
            case 3:
                placed = QStringLiteral("@R ") + rest + u' ' + symbol;
                break;
            default:
                placed = QStringLiteral("@R ") + symbol + rest;
                break;
            }
            PICTURE(placed);
            owner()->picturePictureChanged(placed);
        }
    }
    return FORMATTEDSTRING::EMPTYVALUE();
}
