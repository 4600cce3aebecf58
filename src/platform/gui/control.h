// CONTROL: the base of every control of a window. It wraps one Qt widget that lives on
// the owner window's surface, carries the control's name, id, hyper label and template
// settings, and turns Qt's focus, key and mouse events into the library's handlers.
#pragma once

#include "platform/dbf/fieldspec.h"
#include "platform/gui/event.h"
#include "platform/gui/geometry.h"
#include "platform/gui/graphics.h"
#include "platform/gui/handlertable.h"
#include "platform/gui/hyperlabel.h"

#include <QJsonValue>
#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>

class WINDOW;
class MENU;

namespace gui {
struct ControlTemplate;
class ControlBridge;
} // namespace gui

class CONTROL : public rt::Object
{
public:
    // The widget becomes a child of the owner's surface. REQUIRES: owner and widget not null.
    CONTROL(WINDOW *owner, int id, QWidget *widget);
    ~CONTROL() override;
    CONTROL(const CONTROL &) = delete;
    CONTROL &operator=(const CONTROL &) = delete;

    QString className() const override { return QStringLiteral("CONTROL"); }
    static const gui::HandlerTable &classHandlers();
    virtual const gui::HandlerTable &handlers() const { return classHandlers(); }
    bool respondsTo(rt::Symbol method) const override;
    rt::Value send(rt::Symbol method, const std::vector<rt::Value> &args) override;
    // A non-owning reference for rt::Value (the window owns its controls).
    rt::ObjectRef ref();

    ::WINDOW *OWNER() const { return m_owner; }
    int CONTROLID() const { return m_id; }
    rt::Symbol NAMESYM() const { return m_name; }
    QString NAME() const { return QString::fromStdString(m_name.name()); }
    void NAMESYM(rt::Symbol name);
    HyperLabelRef HYPERLABEL() const { return m_label; }
    void HYPERLABEL(HyperLabelRef label) { m_label = std::move(label); }
    QWidget *widget() const { return m_widget; }

    void SHOW();
    void HIDE();
    void ENABLE();
    void DISABLE();
    bool ISENABLED() const;
    bool ISVISIBLE() const;
    void SETFOCUS();
    bool HASFOCUS() const;

    // Origin and size in the owner's y-up pixel coordinates.
    POINT ORIGIN() const;
    void ORIGIN(POINT p);
    virtual DIMENSION SIZE() const;
    virtual void SIZE(DIMENSION d);

    FontRef FONT() const { return m_font; }
    // `rescale` is accepted for the library's signature; controls keep their template size.
    void FONT(FontRef font, bool rescale = false);
    BrushRef BACKGROUND() const { return m_background; }
    virtual void BACKGROUND(BrushRef brush);
    // Assign-only: true gives the control the application's window brush.
    void WINDOWS_XP_LOOK(bool on);
    std::shared_ptr<COLOR> TEXTCOLOR() const { return m_textColor; }
    virtual void TEXTCOLOR(std::shared_ptr<COLOR> color);
    // The mouse pointer over the control (null: the widget's default).
    void POINTER(std::shared_ptr<::POINTER> pointer);
    QString TOOLTIPTEXT() const;
    void TOOLTIPTEXT(const QString &text);

    // A context menu shown on a right click and the context-menu key; its items reach
    // the owner's MENUCOMMAND. Null removes it (the widget's own menu returns).
    std::shared_ptr<::MENU> CONTEXTMENU() const { return m_contextMenu; }
    void CONTEXTMENU(std::shared_ptr<::MENU> menu);

    // Windows style bits from the template; HASSTYLE answers TRUE when any bit is set.
    unsigned STYLE() const { return m_style; }
    void setStyleBits(unsigned bits) { m_style = bits; }
    bool HASSTYLE(unsigned bits) const { return (m_style & bits) != 0; }

    // The caption of text controls, the text of edits.
    virtual QString CAPTION() const;
    virtual void CAPTION(const QString &text);
    virtual QString TEXTVALUE() const { return CAPTION(); }
    virtual void TEXTVALUE(const QString &text) { CAPTION(text); }
    // The control's value; text controls give their text.
    virtual rt::Value VALUE() const { return rt::Value(TEXTVALUE()); }
    virtual void VALUE(const rt::Value &v) { TEXTVALUE(v.toString()); }

    // The field specification the control formats and reads its value by (edits apply
    // type, length and picture; other controls keep it for their owners).
    virtual FieldSpecRef FIELDSPEC() const { return m_fieldSpecBase; }
    virtual void FIELDSPEC(FieldSpecRef spec) { m_fieldSpecBase = std::move(spec); }

    // Set when the user changed the value (typing, pasting, choosing) since it was last
    // filled; program assignments leave it alone, a fill (scatter) clears it.
    bool VALUECHANGED() const { return m_valueChanged; }
    void VALUECHANGED(bool on) { m_valueChanged = on; }
    bool MODIFIED() const { return m_modified; }
    void MODIFIED(bool on) { m_modified = on; }

    // Settings of the template that the library knows (TOOLTIPTEXT, FONT, BACKGROUND ...);
    // subclasses take their own and pass the rest here. Unknown ones are kept.
    virtual void applySetting(const QString &name, const QJsonValue &value);
    QJsonValue setting(const QString &name) const;

    // Hooks the Qt events arrive at; the defaults do nothing. KEYDOWN answers TRUE when it
    // consumed the key (the widget then does not see it).
    virtual void FOCUSCHANGE(FOCUSCHANGEEVENT &event);
    virtual bool KEYDOWN(KEYEVENT &event);
    virtual void KEYUP(KEYEVENT &event);
    virtual void MOUSEBUTTONDOWN(MOUSEEVENT &event);
    virtual void MOUSEBUTTONUP(MOUSEEVENT &event);
    virtual void MOUSEENTER();
    virtual void MOUSEEXIT();
    // Whether focus changes are also reported to the window as EDITFOCUSCHANGE (edits).
    virtual bool reportsEditFocus() const { return false; }

protected:
    // Tells the owner window about an event of this control (click, change, selection).
    void notifyOwner(rt::Symbol eventName);
    void notifyOwner(const std::shared_ptr<EVENT> &event);
    // Applies background and text colour to the widget's palette.
    virtual void applyColors();

private:
    friend class gui::ControlBridge;
    void onFocus(bool got, bool byWindow);

    ::WINDOW *m_owner;
    int m_id;
    QPointer<QWidget> m_widget;
    rt::Symbol m_name;
    HyperLabelRef m_label;
    FontRef m_font;
    BrushRef m_background;
    std::shared_ptr<COLOR> m_textColor;
    unsigned m_style = 0;
    bool m_valueChanged = false;
    bool m_modified = false;
    std::map<QString, QJsonValue> m_settings;
    std::shared_ptr<::MENU> m_contextMenu;
    FieldSpecRef m_fieldSpecBase;
    QMetaObject::Connection m_contextConnection;
    QPointer<gui::ControlBridge> m_bridge;
};

namespace gui {

// Windows virtual-key code of a Qt key (VK_RETURN 13, VK_DOWN 0x28, 'A' 0x41 ...).
int virtualKey(int qtKey);
// The colour a template setting gives: [r, g, b] or a predefined colour number; none for
// any other value.
std::optional<COLOR> settingColor(const QJsonValue &value);

} // namespace gui
