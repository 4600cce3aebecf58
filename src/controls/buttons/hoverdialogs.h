// Window bases for hover buttons outside data windows. In this port every hover button
// paints itself, so no window has to hand a draw message on; what stays of the routing
// is the Cancel command: HOVERDIALOGWINDOW closes itself on Esc before its own handling.
#pragma once

#include "platform/gui/datawindow.h"
#include "platform/gui/dialogwindow.h"

class HOVERDIALOGWINDOW : public DIALOGWINDOW
{
public:
    using DIALOGWINDOW::DIALOGWINDOW;
    QString className() const override { return QStringLiteral("HOVERDIALOGWINDOW"); }
    // The Cancel command (Esc, close box) closes the dialog.
    void CANCELCOMMAND() override;
};

class HOVERDATADIALOG : public DATADIALOG
{
public:
    using DATADIALOG::DATADIALOG;
    QString className() const override { return QStringLiteral("HOVERDATADIALOG"); }
};
