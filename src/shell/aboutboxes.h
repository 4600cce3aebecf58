// The boxes that say what program is running: the splash of the start-up (OPENINGDIALOG),
// the about box of the main menu (HELPABOUTQOR), that of the member windows' menu
// (HELPABOUT) and that of the child-window menu (ABOUTDIALOG). Each shows fixed texts and
// ends with its one button; none changes any data.
#pragma once

#include "framework/dlgwindow.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"

#include <optional>

namespace shell {

// Where the splash's "&OK." button goes in a dialog of that width (pixels): its centre at
// three quarters of the width less 8, made whole toward zero, its lower edge 10 up.
POINT openingButtonOrigin(int dialogWidth, int buttonWidth);
// The size the splash must grow to (at least three button widths and five button
// heights); nothing when it is big enough.
std::optional<DIMENSION> openingMinimumSize(DIMENSION dialog, DIMENSION button);

// A drawn picture for the about boxes' picture controls (PMQOR, Logo_png).
QPixmap drawnPicture(const QString &name, QSize size);

} // namespace shell

namespace form {
class OPENINGDIALOG : public DIALOGWINDOW
{
public:
    explicit OPENINGDIALOG(WINDOW *owner, const rt::Value &extra = {});

protected:
    FIXEDTEXT *m_FESTERTEXT2;
    PUSHBUTTON *m_OKBUTTON;
    FIXEDTEXT *m_FESTERTEXT4;
};

class ABOUTDIALOG : public DIALOGWINDOW
{
public:
    explicit ABOUTDIALOG(WINDOW *owner);
};
} // namespace form

class OPENINGDIALOG : public form::OPENINGDIALOG
{
public:
    using form::OPENINGDIALOG::OPENINGDIALOG;
    QString className() const override { return QStringLiteral("OPENINGDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void OKBUTTON() { ENDDIALOG(1); }
    void EXPOSE(EVENT &event) override;
    void RESIZE(EVENT &event) override;
    // The splash has no caption bar; Esc ends it like its button.
    void CANCELCOMMAND() override { OKBUTTON(); }
};

class HELPABOUTQOR : public DLGWINDOW
{
public:
    explicit HELPABOUTQOR(WINDOW *owner, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("HELPABOUTQOR"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void POSTINIT();
    void PUSHBUTTON1() { ENDDIALOG(1); }

private:
    PUSHBUTTON *m_PUSHBUTTON1;
    CUSTOMCONTROL *m_FIXEDBITMAP1;
    MULTILINEEDIT *m_ABOUTTEXT;
};

class HELPABOUT : public DLGWINDOW
{
public:
    explicit HELPABOUT(WINDOW *owner, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("HELPABOUT"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void POSTINIT();
    void PUSHBUTTON1() { ENDDIALOG(1); }
    // Esc and the close box end the box like its button.
    void PSHCANCEL() { PUSHBUTTON1(); }

private:
    CUSTOMCONTROL *m_FIXEDBITMAP1;
    PUSHBUTTON *m_PUSHBUTTON1;
    MULTILINEEDIT *m_ABOUTTEXT;
};

class ABOUTDIALOG : public form::ABOUTDIALOG
{
public:
    using form::ABOUTDIALOG::ABOUTDIALOG;
    QString className() const override { return QStringLiteral("ABOUTDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void OKBUTTON() { ENDDIALOG(1); }
    void CANCELCOMMAND() override { OKBUTTON(); }
};
