// PECALENDAR: the month calendar of the calendar pop-up. It draws one month (header with
// month name, year and arrows, a weekday row and six week rows), highlights the current
// date, greys the days outside a date range, and moves the date by keys and mouse; the
// month menu and the year edit pick month and year. A chosen date (Enter, double-click)
// goes to the owner through onChosen; Escape asks the owner to close through onClose.
#pragma once

#include "controls/calendar/calendarmath.h"
#include "controls/edits/rightsle.h"
#include "platform/gui/control.h"

#include <functional>
#include <memory>

class PECALENDAR;
class QToolButton;

// The year edit over the header's year; Enter hands the focus back to the calendar.
class PECALENDARSLE : public RIGHTSLE
{
public:
    PECALENDARSLE(WINDOW *owner, int id, PECALENDAR *calendar);
    QString className() const override { return QStringLiteral("PECALENDARSLE"); }
    bool PROCESSENTER() override;

protected:
    bool keyPress(QKeyEvent *e) override;

private:
    PECALENDAR *m_calendar;
};

class PECALENDAR : public CONTROL
{
public:
    PECALENDAR(WINDOW *owner, int id);
    ~PECALENDAR() override;
    QString className() const override { return QStringLiteral("PECALENDAR"); }

    rt::Date CURRENTDATE() const { return m_current; }
    // A date of the shown month moves the highlight; another month repaints all.
    rt::Date CURRENTDATE(rt::Date d);
    std::shared_ptr<WMDATERANGE> DATERANGE() const { return m_range; }
    // A range that excludes the current date makes its last date current.
    void DATERANGE(std::shared_ptr<WMDATERANGE> range);
    int FIRSTDAYOFWEEK() const { return m_firstDay; }
    int FIRSTDAYOFTHEWEEK(int day) { return m_firstDay = day; }
    int CURRENTCOLUMNNUMBER() const { return controls::dateColumn(m_current, m_firstDay); }
    int CURRENTROWNUMBER() const { return controls::dateRow(m_current, m_firstDay); }
    rt::Date CASTROWCOL2DATE(int row, int col) const { return controls::cellDate(m_current, row, col, m_firstDay); }

    void MOVEDAYS(int n);
    void MOVEMONTHS(int n);
    void MOVEYEARS(int n);
    void MOVEFIRSTOFMONTH();
    void MOVELASTOFMONTH();
    // The month menu (ids 3001 .. 3012) below the month name; COMMAND takes its choice.
    void EDITMONTH();
    bool COMMAND(int id);
    void EDITYEAR();
    void HANDLEYEARSLE();
    PECALENDARSLE *OYEARSLE() const { return m_yearEdit.get(); }
    // The spinner's limits while the year edit is open.
    controls::YearLimits yearSpinLimits() const { return m_spinLimits; }
    void stepYear(int delta);

    // Keys (virtual-key codes) and mouse (client pixels, y down), as the widget delivers them.
    void KEYPRESS(int vk);
    void MOUSEUP(int x, int y);
    void MOUSEDOUBLECLICK(int x, int y);

    const controls::CalendarLayout &layout() const { return m_layout; }
    controls::CalRect RMONTHNAME() const { return m_monthRect; }
    controls::CalRect RYEAR() const { return m_yearRect; }
    // The header text as drawn ("März 2016").
    QString headerText() const;
    // Repaints so far: whole control and single cells (tests check the highlight moves).
    int fullRepaints() const { return m_fullRepaints; }
    int cellRepaints() const { return m_cellRepaints; }

    std::function<void(rt::Date)> onChosen;
    std::function<void()> onClose;

    void paint(QPainter &p);

private:
    void moveTo(rt::Date d);
    void highlightMove(rt::Date d);
    void fullRepaint();
    void choose();
    QWidget *canvas() const { return widget(); }

    rt::Date m_current;
    std::shared_ptr<WMDATERANGE> m_range;
    int m_firstDay = 2;
    controls::CalendarLayout m_layout;
    controls::CalRect m_monthRect, m_yearRect;
    std::unique_ptr<PECALENDARSLE> m_yearEdit;
    QWidget *m_spinner = nullptr;
    controls::YearLimits m_spinLimits;
    int m_fullRepaints = 0;
    int m_cellRepaints = 0;
};
