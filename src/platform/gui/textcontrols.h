// Text-bearing controls: FIXEDTEXT, GROUPBOX, PUSHBUTTON (default, owner-draw), CHECKBOX,
// RADIOBUTTON and RADIOBUTTONGROUP with values.
#pragma once

#include "platform/gui/control.h"

#include <QPushButton>

class QLabel;
class QGroupBox;
class QCheckBox;
class QRadioButton;
class QButtonGroup;

class FIXEDTEXT : public CONTROL
{
public:
    FIXEDTEXT(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("FIXEDTEXT"); }
    // The caption as given (with "&"); the label shows it as Windows does: "&" marks the
    // mnemonic and "&&" shows one "&", unless the template says SS_NOPREFIX.
    QString CAPTION() const override { return m_caption; }
    void CAPTION(const QString &text) override;
    QLabel *label() const;

private:
    QString m_caption;
};

class GROUPBOX : public CONTROL
{
public:
    GROUPBOX(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("GROUPBOX"); }
    QString CAPTION() const override;
    void CAPTION(const QString &text) override;

protected:
    // A frame never fills: a brush colours only its caption.
    void applyColors() override;
};

namespace gui {

// State handed to an owner-drawn button's DRAWITEM.
struct DrawItemState
{
    bool pressed = false;
    bool focused = false;
    bool disabled = false;
    bool hover = false;
    bool isDefault = false;
    QRect rect;
};

// The push button widget; paints through its control when owner-draw is on.
class ButtonWidget : public QPushButton
{
public:
    using QPushButton::QPushButton;
    std::function<bool(QPainter &, const DrawItemState &)> ownerDraw;
    bool hover = false;

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
};

} // namespace gui

class PUSHBUTTON : public CONTROL
{
public:
    PUSHBUTTON(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("PUSHBUTTON"); }
    QString CAPTION() const override;
    void CAPTION(const QString &text) override;
    // Default push button of its window (BS_DEFPUSHBUTTON): Enter presses it.
    void SETDEFAULT(bool on);
    bool ISDEFAULT() const { return m_default; }
    // Owner-draw (BS_OWNERDRAW): the button paints itself through DRAWITEM.
    void OWNERDRAW(bool on);
    bool ISOWNERDRAW() const { return m_ownerDraw; }
    // Paints the face; the default draws like an ordinary button.
    virtual void DRAWITEM(QPainter &painter, const gui::DrawItemState &state);
    void REDRAW();
    void IMAGE(std::shared_ptr<ICON> icon);
    // Presses the button as the user would (click routed to the owner).
    void CLICK();
    gui::ButtonWidget *button() const;

private:
    bool m_default = false;
    bool m_ownerDraw = false;
};

class CHECKBOX : public CONTROL
{
public:
    CHECKBOX(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("CHECKBOX"); }
    QString CAPTION() const override;
    void CAPTION(const QString &text) override;
    bool CHECKED() const;
    void CHECKED(bool on);
    rt::Value VALUE() const override { return rt::Value(CHECKED()); }
    void VALUE(const rt::Value &v) override;
    QString TEXTVALUE() const override { return CHECKED() ? QStringLiteral("T") : QStringLiteral("F"); }
    QCheckBox *checkBox() const;
};

class RADIOBUTTON : public CONTROL
{
public:
    RADIOBUTTON(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("RADIOBUTTON"); }
    QString CAPTION() const override;
    void CAPTION(const QString &text) override;
    bool PRESSED() const;
    void PRESSED(bool on);
    rt::Value VALUE() const override { return rt::Value(PRESSED()); }
    void VALUE(const rt::Value &v) override { PRESSED(v.toLogic()); }
    QRadioButton *radioButton() const;
    // Presses the button as the user would.
    void CLICK();
};

// A group box that owns radio buttons with values: VALUE is the value of the pressed one.
class RADIOBUTTONGROUP : public GROUPBOX
{
public:
    RADIOBUTTONGROUP(WINDOW *owner, int id, const QString &caption = {});
    ~RADIOBUTTONGROUP() override;
    QString className() const override { return QStringLiteral("RADIOBUTTONGROUP"); }
    // Makes the buttons one exclusive group with their values, in the order given.
    void FILLUSING(const std::vector<std::pair<RADIOBUTTON *, rt::Value>> &buttons);
    // The value of the pressed button; NIL when none is pressed.
    rt::Value VALUE() const override;
    // Presses the button with that value; none when no button has it.
    void VALUE(const rt::Value &v) override;
    QString TEXTVALUE() const override { return VALUE().toString(); }
    RADIOBUTTON *pressedButton() const;
    const std::vector<std::pair<RADIOBUTTON *, rt::Value>> &buttons() const { return m_buttons; }
    // Template setting "BUTTONS": [["RADIONAME", value], ...] is resolved after all controls exist.
    void applySetting(const QString &name, const QJsonValue &value) override;
    void resolveButtons();

private:
    std::vector<std::pair<RADIOBUTTON *, rt::Value>> m_buttons;
    QButtonGroup *m_group = nullptr;
    QJsonValue m_pending;
};

namespace gui {
// The text Windows shows for a caption: "&x" marks a mnemonic, "&&" is one "&".
QString displayCaption(const QString &caption);
// A JSON value as a run-time value (numbers as decimals, strings, logic; NIL otherwise).
rt::Value fromJson(const QJsonValue &v);
} // namespace gui
