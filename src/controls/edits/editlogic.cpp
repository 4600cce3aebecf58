/*
 * Pure calculations behind the edits: date steps, pop-up and button placement, and the reading of
 * number texts. They work on their arguments alone, apart from the conversions and formats of the
 * runtime.
 */
#include "controls/edits/editlogic.h"

#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"

namespace controls {

bool isValidDateText(const QString &text)
{
    return !rt::CTOD(text).isEmpty();
}

std::optional<QString> stepDateText(const QString &text, int days)
{
    const rt::Date d = rt::CTOD(text);
    if (d.isEmpty())
        return std::nullopt;
    return rt::DTOC(d.addDays(days));
}

ScreenPoint popupPosition(const ScreenRect &r, const ScreenRect &desk, int w, int h, int e)
{
    ScreenPoint p;
    // With the edit's top at 700, a desktop bottom of 768 and h = 200, 898 passes the bottom, so
    // the pop-up starts at 700 - 2 - 200 = 498.
    if (r.top - 2 + h > desk.bottom)
        p.y = r.top - 2 - h;
    else
        p.y = r.top + 2 + e;
    if (r.top - 2 - h < desk.top && r.bottom + 2 + h > desk.bottom)
        p.y = desk.bottom - 2 - e - h;
    if (r.right - 2 + w > desk.right)
        p.x = r.right - 2 - w;
    else
        p.x = r.left + 2;
    return p;
}

ButtonGeometry embeddedButton(int x, int y, int width, int height, int imageWidth, bool oldStyle)
{
    ButtonGeometry g;
    g.y = y - 1;
    g.height = height + 1;
    // The flag alone selects the fixed width; imageWidth is not read then. Otherwise an image of
    // 16 in an edit of 100 gives a button of 24 and leaves 76 for the edit.
    if (oldStyle) {
        g.width = 28;
        g.x = x + width - 28;
        g.editWidth = width - 28;
        return g;
    }
    g.width = imageWidth + 8;
    g.x = x + width - g.width;
    g.editWidth = width - g.width;
    return g;
}

QString ignoreCharsFor(QChar thousands, const QString &currency)
{
    QString s = QString(thousands) + QStringLiteral("()$ ");
    if (!currency.isEmpty() && !s.contains(currency))
        s += currency;
    return s;
}

FieldReading readFieldText(const QString &text, int sign, const QString &ignoreChars, QChar thousands)
{
    FieldReading r;
    // "12:30" is read as the number 1230 with isTime set.
    const bool number = text.contains(thousands) || !text.contains(u':');
    QString rest;
    if (number) {
        for (QChar c : text)
            if (!ignoreChars.contains(c))
                rest += c;
        r.number = rt::valDisplay(rest) * rt::Decimal(sign);
    } else {
        for (QChar c : text)
            if (c != u':')
                rest += c;
        r.number = rt::valDisplay(rest);
        r.isTime = true;
    }
    return r;
}

} // namespace controls
