/*
 * Sets up a date field of length 10 that starts with the empty date, and acts on its keys when
 * they are released. Read-only fields leave the keys to the base edit.
 */
#include "controls/edits/datesle.h"

#include "controls/calendar/calendarmath.h"
#include "platform/runtime/datefunctions.h"

#include <QKeyEvent>

#include <algorithm>

DATESLE::DATESLE(WINDOW *owner, int id) : RIGHTSLE(owner, id)
{
    setFieldType(u'D', 10);
    ASSIGNIMAGE(QStringLiteral("rsle_CALUP"));
    CONTEXTMENU(PEDATESLECONTEXTMENU());
    VALUE(rt::Value(rt::Date()));
    // Any first weekday of the locale is taken; the calendar counts its columns from it.
    FIRSTDAYOFTHEWEEK = controls::firstDayOfLocale();
}

void DATESLE::PICTURE(const QString &picture)
{
    RIGHTSLE::PICTURE(picture.trimmed().isEmpty() ? QString() : picture);
}

bool DATESLE::keyRelease(QKeyEvent *e)
{
    // A read-only date stays as it is.
    if (READONLY())
        return RIGHTSLE::keyRelease(e);
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        putToday();
        return true;
    }
    if (e->key() == Qt::Key_F4) {
        SHOWCALENDAR();
        return true;
    }
    return RIGHTSLE::keyRelease(e);
}

bool DATESLE::holdsInvalidDate() const
{
    // The value alone can't tell a blank field from a wrong entry, as both give the empty date.
    // Digits left in the text mark the wrong entry; a template with separators only is just blank.
    if (!VALUE().toDate().isEmpty())
        return false;
    const QString text = TEXTVALUE();
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}
