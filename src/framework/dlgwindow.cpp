/*
 * Gives the framework's dialogs their shared placing, closing and validity behaviour. The valid
 * flag is the gate: ENDDIALOG tests it at each call, while the Close item is brought in line with
 * it when the menu opens.
 */
#include "framework/dlgwindow.h"

#include "framework/dtaabstract.h"
#include "framework/editresources.h"

DLGWINDOW::DLGWINDOW(WINDOW *owner, const QString &templateName, bool modal) : DIALOGWINDOW(owner, templateName, modal)
{
    if (BrushRef b = framework::brushWindow())
        BACKGROUND(b);
}

const gui::HandlerTable &DLGWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"ENDDIALOG", gui::on(&DLGWINDOW::ENDDIALOG)},
                                         });
    return table;
}

DLGWINDOW &DLGWINDOW::CENTER()
{
    const DIMENSION own = SIZE();
    int w = GETSCREENX();
    int h = GETSCREENY();
    if (WINDOW *owner = OWNER(); owner && owner->widget()) {
        w = owner->SIZE().WIDTH();
        h = owner->SIZE().HEIGHT();
        if (w < own.WIDTH() || h < own.HEIGHT()) {
            // Too small an owner is maximised first, then measured again.
            framework::maximiseOwner(owner);
            w = owner->SIZE().WIDTH();
            h = owner->SIZE().HEIGHT();
        }
    }
    // In an area 800 wide, a dialog 300 wide is placed at 250. One 900 wide would give -50, which
    // is raised to 0 so that its left edge stays visible.
    ORIGIN(POINT(std::max(0, (w - own.WIDTH()) / 2), std::max(0, (h - own.HEIGHT()) / 2)));
    return *this;
}

void DLGWINDOW::CANCELCOMMAND()
{
    // A PSHCANCEL that answers decides itself whether the dialog ends. The fallback goes through
    // ENDDIALOG and so has no effect while the dialog is invalid.
    if (!sendIfAnswered(rt::Symbol("PSHCANCEL")))
        ENDDIALOG(2);
    DIALOGWINDOW::CANCELCOMMAND();
}

void DLGWINDOW::ENDDIALOG(int result)
{
    if (m_valid)
        DIALOGWINDOW::ENDDIALOG(result);
}

void DLGWINDOW::MENUINIT(EVENT &)
{
    setCloseEnabled(m_valid);
}

DLGWINDOW &DLGWINDOW::SETKEY(const rt::Value &first, const rt::Value &second)
{
    m_keys.emplace_back(first, second);
    return *this;
}
