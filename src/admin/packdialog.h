// PACKDIALOG: "Hilfsdateien packen", the modal dialog of the options menu that empties the
// work tables and rebuilds their orders (worktablepack.h), showing which table and which
// step it is at. A table in use elsewhere is named in a message afterwards.
#pragma once

#include "admin/worktablepack.h"
#include "forms/packdialog.h"

class PACKDIALOG : public form::PACKDIALOG
{
public:
    explicit PACKDIALOG(WINDOW *owner, bool modal = true);
    QString className() const override { return QStringLiteral("PACKDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Runs MYPACK, then ends the dialog.
    void OKBUTTON();
    void CANCELBUTTON();
    void CANCELCOMMAND() override { CANCELBUTTON(); }
    // The run; the outcomes per table.
    std::vector<admin::WorkTablePackOutcome> MYPACK();
};
