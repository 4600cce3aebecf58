/*
 * Sets up two windows of the dues bookings, a booking window for collected dues and a quarter
 * window, and ties their buttons to handlers. Each takes its controls from a generated-style form
 * base, attaches a server when it is given one, and extends the form's handler table with its own
 * entries.
 */
#include "dues/quartkasswindow.h"

#include "dues/quarterbooking.h"
#include "platform/gui/drawobjects.h"
#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

namespace {

// The two registrations are joined by &&, so the second runs only when the first returns true.
const bool kRegistered = gui::registerWindowClassOf<QUARTBUCHWINDOW_RZ>("_QUARTBUCHWINDOW_RZ") &&
                         gui::registerWindowClassOf<QUARTKASSWINDOW>("QUARTKASSWINDOW");

} // namespace

QUARTBUCHWINDOW_RZ::QUARTBUCHWINDOW_RZ(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::QUARTBUCHWINDOW_RZ(owner, controlId)
{
    const QString caption = QStringLiteral("Per Banklast kassierte Beiträge buchen");
    m_brush = std::make_shared<BRUSH>(COLOR(128, 128, 128));
    // The casts give the braced list one element type; both buttons share the one brush held in
    // m_brush.
    for (auto *button : {static_cast<HOVERBUTTON *>(m_PSHRECHNEN), static_cast<HOVERBUTTON *>(m_PSHCANCEL)}) {
        button->BACKGROUND(m_brush);
        button->ICONALIGN(1);
        button->TEXTCOLORHOVER(std::make_shared<COLOR>(0, 0, 0));
    }
    CAPTION(caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_QUARTBUCHWINDOW_RZ"), caption));
    ICON(std::make_shared<BEITRAGICON>());
    if (server)
        USE(server);
}

QUARTKASSWINDOW::QUARTKASSWINDOW(WINDOW *owner, DBSERVER *server, const rt::Value &) : form::QUARTKASSWINDOW(owner)
{
    const QString caption = QStringLiteral("Datenträgeraustauschdiskette erstellen");
    CAPTION(caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_QUARTKASSWINDOW"), caption));
    if (server)
        USE(server);
    // Prefills the quarter of today's date as text: a day in November 2016 gives "4.2016", the
    // form parseQuarter reads.
    m_MONAT->TEXTVALUE(dues::currentQuarterText(rt::Date::today()));
}

const gui::HandlerTable &QUARTBUCHWINDOW_RZ::classHandlers()
{
    // Built once, on the first call, on top of the form's table; this level adds only the cancel
    // button.
    static const gui::HandlerTable table(&form::QUARTBUCHWINDOW_RZ::classHandlers(),
                                         {{"PSHCANCEL", gui::on(&QUARTBUCHWINDOW_RZ::PSHCANCEL)}});
    return table;
}

const gui::HandlerTable &QUARTKASSWINDOW::classHandlers()
{
    static const gui::HandlerTable table(
        &form::QUARTKASSWINDOW::classHandlers(),
        {{"PSHRECHNEN", gui::on(&QUARTKASSWINDOW::PSHRECHNEN)}, {"PSHCANCEL", gui::on(&QUARTKASSWINDOW::PSHCANCEL)}});
    return table;
}
