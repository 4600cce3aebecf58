// The other standard controls of the forms, all on the shared look of editresources.h:
// MLESTANDARD (multi-line edit), CMBSTANDARD (combo box of fixed heights), CHKSTANDARD and
// RDBSTANDARD (read-only shown by a caption overlay), TXTSTANDARD, FRMSTANDARD,
// VSLSTANDARD, SLEFLOSKEL with its stock-phrase cursor, and the pointers CURFLOSKEL and
// CURLIVSORT.
#pragma once

#include "framework/slestandard.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"

class TXTSTANDARD;

// TRUE when the control's window style has any of the bits.
bool HASSTYLE(const CONTROL *control, unsigned style);

class MLESTANDARD : public MULTILINEEDIT
{
public:
    MLESTANDARD(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("MLESTANDARD"); }
    using MULTILINEEDIT::READONLY;
    void READONLY(bool on) override;
    void FOCUSCHANGE(FOCUSCHANGEEVENT &event) override;
    bool KEYDOWN(KEYEVENT &event) override;
    // Pastes a stock phrase at the caret; every ";" becomes a line break.
    void PASTEPHRASE(const QString &phrase);
};

class CMBSTANDARD : public COMBOBOX
{
public:
    // The edit part is 15 pixels high and the box with its list 200, at the template's
    // origin and width.
    static constexpr int kEditHeight = 15;
    static constexpr int kBoxHeight = 200;

    CMBSTANDARD(WINDOW *owner, int id, bool editable = false);
    QString className() const override { return QStringLiteral("CMBSTANDARD"); }
    // The first sizing (the form's template rectangle) keeps the width and takes the fixed
    // height; later sizings are the library's.
    using COMBOBOX::SIZE;
    void SIZE(DIMENSION d) override;
    void FOCUSCHANGE(FOCUSCHANGEEVENT &event) override;

private:
    bool m_sized = false;
};

// Check box and radio button share the read-only overlay.
namespace framework {
class ReadOnlyOverlay
{
public:
    bool READONLY() const { return m_readOnly; }
    TXTSTANDARD *overlay() const { return m_overlay; }

protected:
    // Switches `button`; the overlay is made on the first switch to read-only.
    bool setReadOnly(CONTROL &button, bool on);
    void captionChanged(const QString &text);

private:
    bool m_readOnly = false;
    TXTSTANDARD *m_overlay = nullptr;
};
} // namespace framework

class CHKSTANDARD : public CHECKBOX, public framework::ReadOnlyOverlay
{
public:
    CHKSTANDARD(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("CHKSTANDARD"); }
    using framework::ReadOnlyOverlay::READONLY;
    bool READONLY(bool on) { return setReadOnly(*this, on); }
    using CHECKBOX::CAPTION;
    void CAPTION(const QString &text) override;
};

class RDBSTANDARD : public RADIOBUTTON, public framework::ReadOnlyOverlay
{
public:
    RDBSTANDARD(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("RDBSTANDARD"); }
    using framework::ReadOnlyOverlay::READONLY;
    bool READONLY(bool on) { return setReadOnly(*this, on); }
    using RADIOBUTTON::CAPTION;
    void CAPTION(const QString &text) override;
};

class TXTSTANDARD : public FIXEDTEXT
{
public:
    TXTSTANDARD(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("TXTSTANDARD"); }
};

class FRMSTANDARD : public GROUPBOX
{
public:
    FRMSTANDARD(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("FRMSTANDARD"); }
};

class VSLSTANDARD : public VERTICALSLIDER
{
public:
    VSLSTANDARD(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("VSLSTANDARD"); }
};

class CURFLOSKEL : public POINTER
{
public:
    CURFLOSKEL();
    QString className() const override { return QStringLiteral("CURFLOSKEL"); }
};

class CURLIVSORT : public POINTER
{
public:
    CURLIVSORT();
    QString className() const override { return QStringLiteral("CURLIVSORT"); }
};

// An edit that shows the stock-phrase cursor while the mouse is over it.
class SLEFLOSKEL : public SLESTANDARD
{
public:
    using SLESTANDARD::SLESTANDARD;
    QString className() const override { return QStringLiteral("SLEFLOSKEL"); }
    void MOUSEENTER() override;
    void MOUSEEXIT() override;
};
