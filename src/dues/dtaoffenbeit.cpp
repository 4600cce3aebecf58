/*
 * Registers the two dues search windows by class name and gives their common base its settings: a
 * flag, the class name of the booking dialog and a text. The search itself is in the base.
 */
#include "dues/dtaoffenbeit.h"

#include "platform/gui/windowclasses.h"

namespace {

const bool kRegistered =
    gui::registerWindowClassOf<DTAOFFENBEIT>("DTAOFFENBEIT") && gui::registerWindowClassOf<DTASTORNO>("DTASTORNO");

} // namespace

DTAOFFENBEIT::DTAOFFENBEIT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : DuesSearchWindowOf(owner, controlId, server, {true, "OFFENBEITBUCHWINDOW", QString()})
{
}

DTASTORNO::DTASTORNO(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : DuesSearchWindowOf(owner, controlId, server,
                         {false, "STORNOBUCHWINDOW", QStringLiteral("Beträge zu Buchungen ändern")})
{
}
