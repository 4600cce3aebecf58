/*
 * Builds a fixed-size dialog around one calendar control and starts it from an edit's text,
 * position, first weekday and range. The calendar reports back through two callbacks: a chosen
 * date is stored in DSELECTED before the dialog ends with 1, closing ends it with 0.
 */
#include "controls/calendar/dlgpecalendar.h"

#include "controls/edits/rightsle.h"
#include "platform/gui/dialogtemplate.h"
#include "platform/runtime/datefunctions.h"

form::DLGPECALENDAR::DLGPECALENDAR(WINDOW *owner) : DIALOGWINDOW(owner, {}, true)
{
    const gui::TemplateFont font;
    setDialogFont(font.toQFont());
    const gui::DialogUnits du(font.toQFont());
    surface()->setFont(font.toQFont());
    surface()->resize(du.size(QSize(153, 88)));
    auto cal = std::make_unique<PECALENDAR>(this, 100);
    cal->NAMESYM(rt::Symbol("CALENDAR"));
    cal->widget()->setGeometry(du.rect(QRect(1, 0, 150, 87)));
    m_calendar = static_cast<PECALENDAR *>(addControl(std::move(cal)));
    CAPTION(QStringLiteral("Calendar"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DLGPECALENDAR"), QStringLiteral("Calendar")));
    if (dialog())
        dialog()->setFixedSize(surface()->size());
}

DLGPECALENDAR::DLGPECALENDAR(WINDOW *owner, RIGHTSLE *edit) : form::DLGPECALENDAR(owner), ODATESLE(edit)
{
    m_calendar->onChosen = [this](rt::Date d) {
        DSELECTED = d;
        ENDDIALOG(1);
    };
    m_calendar->onClose = [this] { ENDDIALOG(0); };
    rt::Date d = edit ? rt::CTOD(edit->TEXTVALUE()) : rt::Date();
    if (d.isEmpty())
        d = rt::TODAY();
    if (edit) {
        const POINT o = edit->ORIGIN();
        const DIMENSION s = edit->SIZE();
        // Y grows upwards, so subtracting the dialog's height puts its top level with the edit's
        // origin.
        m_initial = POINT(o.X() + (edit->LALIGNCALENDARLEFT ? 0 : s.WIDTH()), o.Y() - SIZE().HEIGHT());
    }
    // The date goes in before the range: CURRENTDATE checks no range, while DATERANGE pulls a date
    // outside it back in.
    m_calendar->CURRENTDATE(d);
    m_calendar->FIRSTDAYOFTHEWEEK(edit ? controls::normalizedFirstDay(edit->FIRSTDAYOFTHEWEEK)
                                       : controls::firstDayOfLocale());
    if (edit && edit->DATERANGE())
        m_calendar->DATERANGE(edit->DATERANGE());
}
