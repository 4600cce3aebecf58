// The calendar pop-up: a small modal dialog holding the month calendar, started on the
// edit's date with its first weekday and date range. DSELECTED holds the chosen date
// after it closed; it stays empty when the pop-up was cancelled.
#pragma once

#include "controls/calendar/pecalendar.h"
#include "platform/gui/dialogwindow.h"

class RIGHTSLE;

namespace form {
class DLGPECALENDAR : public DIALOGWINDOW
{
public:
    explicit DLGPECALENDAR(WINDOW *owner);
    QString className() const override { return QStringLiteral("_DLGPECALENDAR"); }
    PECALENDAR *calendar() const { return m_calendar; }

protected:
    PECALENDAR *m_calendar = nullptr;
};
} // namespace form

class DLGPECALENDAR : public form::DLGPECALENDAR
{
public:
    DLGPECALENDAR(WINDOW *owner, RIGHTSLE *edit);
    QString className() const override { return QStringLiteral("DLGPECALENDAR"); }

    rt::Date DSELECTED;
    RIGHTSLE *ODATESLE = nullptr;
    // The initial position the pop-up takes beside the edit (y-up, owner coordinates).
    POINT initialOrigin() const { return m_initial; }

    void CANCELCOMMAND() override { ENDDIALOG(0); }

private:
    POINT m_initial;
};
