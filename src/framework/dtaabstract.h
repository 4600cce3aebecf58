// DTAABSTRACT: the common base of every data-entry window. On each SHOW it gives every
// control named like a field of its table server that field's specification (and, where
// the control has none of its own, the field's description); it keeps a valid flag that
// keeps the window open and greys its Close item, a modal mode over its sibling windows,
// read-only switching, a right-button pop-up menu, window help and a refresh after
// another window saved the same table. Also GETSHELL, GETSCREENX and GETSCREENY.
#pragma once

#include "framework/validityowner.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/menu.h"

#include <vector>

class SHELLWINDOW;

// The first shell window up the owner chain of `window` (never the window itself); null
// when there is none.
SHELLWINDOW *GETSHELL(const WINDOW *window);
// Width and height of the primary screen in pixels.
int GETSCREENX();
int GETSCREENY();

namespace framework {
// Shows `owner` maximised with its new size and layout applied at once, so that it can
// be measured anew.
void maximiseOwner(WINDOW *owner);
} // namespace framework

class DTAABSTRACT : public DATAWINDOW, public framework::ValidityOwner
{
public:
    // Owner, dialog template, control id of the slot a sub-form sits on.
    DTAABSTRACT(WINDOW *owner, const QString &templateName = {}, int controlId = 0);
    QString className() const override { return QStringLiteral("DTAABSTRACT"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Binds the server's field specifications to the controls of the same names, lets the
    // window fill its controls anew, shows it and puts the caret at the start of the
    // first control.
    void SHOW(int showState = SHOWNORMAL) override;
    // After `savingWindow` saved: refreshes this window (and its sub-forms) when it shows
    // the same table file.
    DTAABSTRACT &REFRESH(WINDOW *savingWindow);
    // Disables (TRUE) or enables the sibling windows; the window itself stays enabled.
    DTAABSTRACT &SETMODAL(bool modal = true);
    bool isModal() const { return m_modal; }
    DTAABSTRACT &SETREADONLY();
    DTAABSTRACT &SETREADWRITE();
    bool READONLY() const { return m_readOnly; }
    void READONLY(bool on) { m_readOnly = on; }
    bool EDIT() const { return !m_readOnly; }
    void EDIT(bool on) { m_readOnly = !on; }

    bool VALID() const override { return m_valid; }
    // Greys (FALSE) or enables the Close item of the window's system menu.
    void VALID(bool valid) override;
    CONTROL *CURRENTCONTROL() const override { return m_current; }
    void CURRENTCONTROL(CONTROL *control) override { m_current = control; }

    bool QUERYCLOSE(EVENT &event) override;
    // The library's ENDWINDOW, then the valid flag.
    bool ENDWINDOW(bool sendMessage = false) override;
    void CLOSE(EVENT &event) override;
    void MOUSEBUTTONDOWN(MOUSEEVENT &event) override;
    DTAABSTRACT &SHOWPOPUP();
    // Items of the pop-up menu go to the window's method of the item's name, else to the
    // owner's; a stock-phrase item of an edit's context menu is pasted into that edit.
    void MENUCOMMAND(MENUCOMMANDEVENT &event) override;
    MenuRef POPUPMENU() const { return m_popup; }
    void POPUPMENU(MenuRef menu) { m_popup = std::move(menu); }
    int POPUPMENUNO() const { return m_popupNo; }
    void POPUPMENUNO(int n) { m_popupNo = n; }
    // Shows the window's help context in the shell's help display when the request names
    // none of its own.
    DTAABSTRACT &HELPREQUEST(const QString &eventHelpContext);
    // F1: the library's handling, then the window's own help as above.
    void HELPREQUEST(HELPREQUESTEVENT &event) override;
    // Position (from 1) in CONTROLS of the first changed control; 0 when none.
    int CHANGEDCONTROL() const;
    bool CHECKSTATUS() const { return true; }
    DTAABSTRACT &SETKEY(const rt::Value &first, const rt::Value &second);
    const std::vector<std::pair<rt::Value, rt::Value>> &SETKEY() const { return m_keys; }
    void AUTOLAYOUT() {}

    // A busy window (a progress dialog runs its job) routes no control events.
    bool routeControlEvent(const std::shared_ptr<EVENT> &event, CONTROL *control) override;

protected:
    // The table server's field-spec pairs, when the bound server has them.
    void bindFieldSpecs();

private:
    bool m_modal = false;
    bool m_readOnly = false;
    bool m_valid = true;
    int m_popupNo = 0;
    MenuRef m_popup;
    std::vector<std::pair<rt::Value, rt::Value>> m_keys;
    CONTROL *m_current = nullptr;
};
