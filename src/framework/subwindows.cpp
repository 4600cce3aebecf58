/*
 * Shows the hyper label description of a focused control in the status line of the window that
 * holds the form, and keeps a tab page's server and valid flag in step with its sub-forms and
 * owner. Both class tables name DTAABSTRACT's as their parent and add EDITFOCUSCHANGE.
 */
#include "framework/subwindows.h"

#include "platform/gui/shellwindow.h"

namespace framework {

void showFocusDescription(WINDOW *owner, EDITFOCUSCHANGEEVENT &event)
{
    if (!event.GOTFOCUS() || !owner)
        return;
    const HyperLabelRef label = event.HYPERLABEL();
    // A control without a hyper label still sends a text, the empty one, instead of skipping the
    // call.
    owner->showStatusMessage(label ? label->DESCRIPTION() : QString());
}

} // namespace framework

const gui::HandlerTable &SUBWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&DTAABSTRACT::classHandlers(),
                                         {
                                             {"EDITFOCUSCHANGE", gui::on(&SUBWINDOW::EDITFOCUSCHANGE)},
                                         });
    return table;
}

void SUBWINDOW::EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &event)
{
    framework::showFocusDescription(OWNER(), event);
}

const gui::HandlerTable &TABWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&DTAABSTRACT::classHandlers(),
                                         {
                                             {"EDITFOCUSCHANGE", gui::on(&TABWINDOW::EDITFOCUSCHANGE)},
                                         });
    return table;
}

void TABWINDOW::EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &event)
{
    framework::showFocusDescription(OWNER(), event);
}

TABWINDOW &TABWINDOW::LINKSERVER(DBSERVER *server)
{
    USE(server);
    for (DATAWINDOW *sub : SUBFORMS())
        sub->USE(server);
    return *this;
}

TABWINDOW &TABWINDOW::UNLINKSERVER()
{
    // The cast gives the null a type, so that the DBSERVER overload of USE is chosen.
    USE(static_cast<DBSERVER *>(nullptr));
    for (DATAWINDOW *sub : SUBFORMS())
        sub->USE(static_cast<DBSERVER *>(nullptr));
    return *this;
}

void TABWINDOW::VALID(bool valid)
{
    DTAABSTRACT::VALID(valid);
    // A null owner, or one that is no ValidityOwner, makes the cast yield null; then only the
    // page's own flag changes.
    if (auto *owner = dynamic_cast<framework::ValidityOwner *>(OWNER()))
        owner->VALID(valid);
}
