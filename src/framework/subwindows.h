// SUBWINDOW and TABWINDOW: data-window bases for forms embedded in another window, a
// sub-form and a tab page. Both show the description of the control that gets the focus
// in the shell's status bar; a tab page binds its parent's server together with its own
// sub-forms and passes its validity on to its owner.
#pragma once

#include "framework/dtaabstract.h"

class SUBWINDOW : public DTAABSTRACT
{
public:
    using DTAABSTRACT::DTAABSTRACT;
    QString className() const override { return QStringLiteral("SUBWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &event);
};

class TABWINDOW : public DTAABSTRACT
{
public:
    using DTAABSTRACT::DTAABSTRACT;
    QString className() const override { return QStringLiteral("TABWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &event);
    // Binds the page and each of its sub-forms to the server, or releases them all.
    TABWINDOW &LINKSERVER(DBSERVER *server);
    TABWINDOW &UNLINKSERVER();
    using DTAABSTRACT::VALID;
    // Also the owner's valid flag, so the window holding the page cannot close meanwhile.
    void VALID(bool valid) override;
};

namespace framework {
// The status-bar step both share: on focus gained, the shell above `owner` shows the
// description of the focused control's hyper label.
void showFocusDescription(WINDOW *owner, EDITFOCUSCHANGEEVENT &event);
} // namespace framework
