// STATUSBAR and TOOLBAR of the shell. The status bar has a message area (hyper-label
// descriptions of the focused control or highlighted menu item), the keyboard state and
// a clock; the tool bar shows buttons for menu items with the library's stock images.
#pragma once

#include "platform/gui/keyboardstate.h"
#include "platform/gui/menu.h"
#include "platform/runtime/value.h"

#include <QPointer>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>

#include <functional>

class QLabel;
class QStatusBar;
class WINDOW;
class QTimer;
class QToolBar;

class STATUSBAR : public rt::Object
{
public:
    explicit STATUSBAR(QStatusBar *bar);
    ~STATUSBAR() override;
    QString className() const override { return QStringLiteral("STATUSBAR"); }

    // The message area.
    void SETMESSAGE(const QString &text);
    // A message of `from`: it leaves with that window (when it closes or goes), unless
    // another message has replaced it meanwhile.
    void SETMESSAGE(const QString &text, const WINDOW &from);
    // `window` closes: the message it set leaves the status bar.
    void windowClosed(const WINDOW &window);
    QString MESSAGE() const;
    // The library's name for the message area's text.
    void CONTROLTEXT(const QString &text) { SETMESSAGE(text); }
    QString CONTROLTEXT() const { return MESSAGE(); }
    // The keyboard-state and clock panes show once asked for.
    void DISPLAYKEYBOARD(bool on = true);
    void DISPLAYTIME(bool on = true);
    bool showsKeyboard() const;
    bool showsTime() const;
    // Keyboard state: the lock keys that are on ("GROSS", "NUM", "ROLLEN") and insert or
    // overwrite ("EINFG", "ÜB"), kept in step with the key events of the application.
    // SETINSERTMODE sets the shown mode until the next key event (FALSE = overwrite).
    void SETINSERTMODE(bool insert);
    QString keyboardText() const;
    // One key event of the application (the watch on the application calls it).
    void keyEvent(QEvent::Type type, int key, quint32 nativeModifiers);
    // The clock's text ("HH:mm"); the time source is replaceable for tests.
    QString clockText() const;
    void setClockSource(std::function<QTime()> now);
    void refreshClock();
    QStatusBar *widget() const { return m_bar; }

private:
    QPointer<QStatusBar> m_bar;
    QLabel *m_message = nullptr;
    QPointer<QWidget> m_messageFrom; // the widget of the window whose message shows
    QMetaObject::Connection m_messageGone;
    QLabel *m_keyboard = nullptr;
    QLabel *m_clock = nullptr;
    QTimer *m_timer = nullptr;
    std::function<QTime()> m_now;
    QPointer<QObject> m_watch; // the key-event watch on the application
    gui::LockState m_locks;
    bool m_overwrite = false;

    void showKeyboard();
};

// The help display: shows a topic of a help file. The system ships no help file, so a
// topic is only remembered (and a missing file shows nothing).
class HELPDISPLAY : public rt::Object
{
public:
    explicit HELPDISPLAY(const QString &file = {}) : m_file(file) {}
    QString className() const override { return QStringLiteral("HELPDISPLAY"); }
    void SHOW(const QString &topic) { m_topic = topic; }
    QString FILENAME() const { return m_file; }
    QString lastTopic() const { return m_topic; }

private:
    QString m_file;
    QString m_topic;
};

class TOOLBAR : public rt::Object
{
public:
    // Buttons for the menu's tool-bar entries; a click reports the item id to `triggered`.
    TOOLBAR(QToolBar *bar, const MENU &menu, std::function<void(int id)> triggered);
    QString className() const override { return QStringLiteral("TOOLBAR"); }
    QToolBar *widget() const { return m_bar; }
    void ENABLEITEM(int id, bool enabled = true);
    void DISABLEITEM(int id) { ENABLEITEM(id, false); }
    int buttonCount() const;
    // Clicks the button of an item, as the user would (tests).
    bool click(int id);

private:
    QPointer<QToolBar> m_bar;
};
