// DLGWINDOW: the base of the framework's own dialogs. Over the library's dialog window it
// adds the window brush, centring over the owner, a valid flag that blocks ENDDIALOG and
// greys the Close item, a key table, and one reaction to Esc and the close box: the
// dialog's PSHCANCEL when it has one, else ENDDIALOG(2). Also the resource classes
// ICOIW1, ICOIW2 and BMPTOOLBAR.
#pragma once

#include "framework/validityowner.h"
#include "platform/gui/dialogwindow.h"

#include <vector>

class DLGWINDOW : public DIALOGWINDOW, public framework::ValidityOwner
{
public:
    DLGWINDOW(WINDOW *owner, const QString &templateName = {}, bool modal = true);
    QString className() const override { return QStringLiteral("DLGWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres over the owner's size (the screen for an owner without one); a dialog larger
    // than the area is placed at 0 in that direction.
    DLGWINDOW &CENTER();
    // Esc, the close box, a cancel command: PSHCANCEL when the dialog has it, else ENDDIALOG(2).
    void CANCELCOMMAND() override;
    // Ends the dialog only while it is valid.
    void ENDDIALOG(int result = 0) override;
    bool VALID() const override { return m_valid; }
    // The flag only; the Close item follows at the next MENUINIT.
    void VALID(bool valid) override { m_valid = valid; }
    void MENUINIT(EVENT &event) override;
    CONTROL *CURRENTCONTROL() const override { return m_current; }
    void CURRENTCONTROL(CONTROL *control) override { m_current = control; }
    DLGWINDOW &SETKEY(const rt::Value &first, const rt::Value &second);
    const std::vector<std::pair<rt::Value, rt::Value>> &SETKEY() const { return m_keys; }

private:
    CONTROL *m_current = nullptr;
    bool m_valid = true;
    std::vector<std::pair<rt::Value, rt::Value>> m_keys;
};

class ICOIW1 : public ICON
{
public:
    ICOIW1() : ICON(QStringLiteral("ICOIW1")) {}
    QString className() const override { return QStringLiteral("ICOIW1"); }
};

class ICOIW2 : public ICON
{
public:
    ICOIW2() : ICON(QStringLiteral("ICOIW2")) {}
    QString className() const override { return QStringLiteral("ICOIW2"); }
};

class BMPTOOLBAR : public BITMAP
{
public:
    BMPTOOLBAR() : BITMAP(QStringLiteral("BMPTOOLBAR")) {}
    QString className() const override { return QStringLiteral("BMPTOOLBAR"); }
};
