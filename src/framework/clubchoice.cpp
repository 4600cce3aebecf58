/*
 * Drives an all-or-one club choice through controls that the window hands in, passing over those
 * that are null. setUp brings them to the starting state, showFor then turns clicks into
 * visibility, and club reads the outcome. No choice is stored here: the answers are read from the
 * controls at each call.
 */
#include "framework/clubchoice.h"

#include "data/records.h"
#include "data/referencetables.h"
#include "platform/gui/control.h"
#include "platform/gui/event.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/symbol.h"

namespace framework {

void ClubChoice::setUp() const
{
    if (clubs) {
        VEREINE table;
        if (table.USED())
            clubs->FILLUSING(table, rt::Symbol("NAME"), rt::Symbol("NAME"));
        clubs->CURRENTITEMNO(1);
        data::closeRead(table);
    }
    if (allButton)
        allButton->PRESSED(true);
    show(false);
}

void ClubChoice::show(bool visible) const
{
    for (CONTROL *c : {clubLabel, static_cast<CONTROL *>(clubs)}) {
        if (!c)
            continue;
        if (visible)
            c->SHOW();
        else
            c->HIDE();
    }
}

bool ClubChoice::showFor(const CONTROLEVENT &event) const
{
    const CONTROL *clicked = event.CONTROL();
    if (!clicked)
        return false;
    if (clicked == allButton)
        show(false);
    else if (clicked == clubButton)
        show(true);
    else
        return false;
    return true;
}

bool ClubChoice::allChosen() const
{
    // A missing button counts as not pressed, so allChosen and clubChosen are both false in a
    // window that has neither.
    return allButton && allButton->PRESSED();
}

bool ClubChoice::clubChosen() const
{
    return clubButton && clubButton->PRESSED();
}

QString ClubChoice::club() const
{
    if (!clubs)
        return {};
    const rt::Value value = clubs->VALUE();
    // A nil or empty value falls through to the edit text.
    if (!value.isNil() && !value.toString().isEmpty())
        return value.toString();
    return clubs->TEXTVALUE();
}

} // namespace framework
