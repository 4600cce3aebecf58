/*
 * Ends the dialog with result 2 on Cancel, unless the base handling has already ended it.
 */
#include "controls/buttons/hoverdialogs.h"

void HOVERDIALOGWINDOW::CANCELCOMMAND()
{
    DIALOGWINDOW::CANCELCOMMAND();
    if (!hasEnded())
        ENDDIALOG(2);
}
