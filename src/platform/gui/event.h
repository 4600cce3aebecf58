// Events handed to handlers: the class library's event objects, made from Qt events.
// They travel as rt::Value objects, so late-bound handlers take them like typed ones.
#pragma once

#include "platform/gui/geometry.h"
#include "platform/gui/hyperlabel.h"
#include "platform/runtime/value.h"

class CONTROL;
class WINDOW;
class MENU;

class EVENT : public rt::Object
{
public:
    EVENT() = default;
    explicit EVENT(rt::Symbol name) : m_name(name) {}
    QString className() const override { return QStringLiteral("EVENT"); }
    // The event's name (the handler it was routed to: "BUTTONCLICK", "EDITCHANGE" ...).
    rt::Symbol NAMESYM() const { return m_name; }
    ::WINDOW *WINDOW() const { return m_window; }
    void setWindow(::WINDOW *w) { m_window = w; }

private:
    rt::Symbol m_name;
    ::WINDOW *m_window = nullptr;
};

// A control reported something: click, change, selection, focus.
class CONTROLEVENT : public EVENT
{
public:
    CONTROLEVENT() = default;
    CONTROLEVENT(rt::Symbol name, ::CONTROL *control) : EVENT(name), m_control(control) {}
    QString className() const override { return QStringLiteral("CONTROLEVENT"); }
    ::CONTROL *CONTROL() const { return m_control; }
    // The control's name symbol (empty when the event has no control).
    rt::Symbol CONTROLNAMESYM() const;
    // The control's hyper label (null when it has none).
    HyperLabelRef HYPERLABEL() const;

private:
    ::CONTROL *m_control = nullptr;
};

class EDITFOCUSCHANGEEVENT : public CONTROLEVENT
{
public:
    EDITFOCUSCHANGEEVENT() = default;
    EDITFOCUSCHANGEEVENT(::CONTROL *control, bool gotFocus)
        : CONTROLEVENT(rt::Symbol("EDITFOCUSCHANGE"), control), m_got(gotFocus)
    {
    }
    QString className() const override { return QStringLiteral("EDITFOCUSCHANGEEVENT"); }
    bool GOTFOCUS() const { return m_got; }

private:
    bool m_got = false;
};

class FOCUSCHANGEEVENT : public EVENT
{
public:
    explicit FOCUSCHANGEEVENT(bool gotFocus = false, bool byWindow = false)
        : EVENT(rt::Symbol("FOCUSCHANGE")), m_got(gotFocus), m_byWindow(byWindow)
    {
    }
    QString className() const override { return QStringLiteral("FOCUSCHANGEEVENT"); }
    bool GOTFOCUS() const { return m_got; }
    // The window gave the focus, as the dialog manager does: Tab, Shift+Tab, a mnemonic,
    // the window's activation or its opening (not a click, not the program's SETFOCUS).
    bool byWindow() const { return m_byWindow; }

private:
    bool m_got = false;
    bool m_byWindow = false;
};

// Key codes are Windows virtual-key numbers (VK_RETURN 13, VK_DOWN 0x28 ...).
class KEYEVENT : public EVENT
{
public:
    KEYEVENT() = default;
    KEYEVENT(rt::Symbol name, int keyCode, bool shift, bool control, bool alt, const QString &text)
        : EVENT(name), m_key(keyCode), m_shift(shift), m_control(control), m_alt(alt), m_text(text)
    {
    }
    QString className() const override { return QStringLiteral("KEYEVENT"); }
    int KEYCODE() const { return m_key; }
    bool SHIFT() const { return m_shift; }
    bool CONTROLKEY() const { return m_control; }
    bool ALT() const { return m_alt; }
    QString TEXT() const { return m_text; }

private:
    int m_key = 0;
    bool m_shift = false;
    bool m_control = false;
    bool m_alt = false;
    QString m_text;
};

class MOUSEEVENT : public EVENT
{
public:
    MOUSEEVENT() = default;
    MOUSEEVENT(rt::Symbol name, bool right, bool left, POINT position)
        : EVENT(name), m_right(right), m_left(left), m_position(position)
    {
    }
    QString className() const override { return QStringLiteral("MOUSEEVENT"); }
    bool ISRIGHTBUTTON() const { return m_right; }
    bool ISLEFTBUTTON() const { return m_left; }
    // Position in the receiver's y-up coordinates.
    POINT POSITION() const { return m_position; }

private:
    bool m_right = false;
    bool m_left = false;
    POINT m_position;
};

class MENUCOMMANDEVENT : public EVENT
{
public:
    MENUCOMMANDEVENT() = default;
    MENUCOMMANDEVENT(int itemId, rt::Symbol eventName, MENU *menu)
        : EVENT(rt::Symbol("MENUCOMMAND")), m_id(itemId), m_eventName(eventName), m_menu(menu)
    {
    }
    QString className() const override { return QStringLiteral("MENUCOMMANDEVENT"); }
    int ITEMID() const { return m_id; }
    // The event name registered for the item.
    rt::Symbol EVENTNAME() const { return m_eventName; }
    ::MENU *MENU() const { return m_menu; }

private:
    int m_id = 0;
    rt::Symbol m_eventName;
    ::MENU *m_menu = nullptr;
};

class HELPREQUESTEVENT : public EVENT
{
public:
    HELPREQUESTEVENT() = default;
    HELPREQUESTEVENT(::CONTROL *control, const QString &helpContext)
        : EVENT(rt::Symbol("HELPREQUEST")), m_control(control), m_help(helpContext)
    {
    }
    QString className() const override { return QStringLiteral("HELPREQUESTEVENT"); }
    // The help context of the control the request is for; empty when it has none.
    QString HELPCONTEXT() const { return m_help; }
    ::CONTROL *CONTROL() const { return m_control; }

private:
    ::CONTROL *m_control = nullptr;
    QString m_help;
};

// Close queries, activation, resize, timers: an event with a name only.
using WINDOWEVENT = EVENT;
