/*
 * Sends a double-click to the owner's search method when the edit is writable and the owner
 * answers SYMMETHOD; in other cases RIGHTSLE handles it.
 */
#include "controls/edits/searchsle.h"

#include "platform/gui/window.h"

SEARCHSLE::SEARCHSLE(WINDOW *owner, int id) : RIGHTSLE(owner, id)
{
    SYMMETHOD = rt::Symbol("sleSearch");
    ASSIGNIMAGE(QStringLiteral("rsle_MAGNIFUP"));
}

bool SEARCHSLE::DOUBLECLICK()
{
    WINDOW *owner = OWNER();
    if (!READONLY() && owner && owner->respondsTo(SYMMETHOD)) {
        owner->send(SYMMETHOD, {rt::Value(ref()), rt::Value(TEXTVALUE())});
        return true;
    }
    return RIGHTSLE::DOUBLECLICK();
}
