// TEXTBOX and the other message boxes: a QMessageBox with German buttons, styled by the
// Win32 MB_ bits the callers pass, answering the Win32 reply numbers.
#pragma once

#include "platform/runtime/value.h"

#include <utility>
#include <vector>

class WINDOW;

// Buttons.
constexpr unsigned BOXOK = 0x0;
constexpr unsigned BOXOKCANCEL = 0x1;
constexpr unsigned BOXABORTRETRYIGNORE = 0x2;
constexpr unsigned BOXYESNOCANCEL = 0x3;
constexpr unsigned BOXYESNO = 0x4;
constexpr unsigned BOXRETRYCANCEL = 0x5;
// Icons.
constexpr unsigned BOXICONHAND = 0x10; // stop
constexpr unsigned BOXICONQUESTIONMARK = 0x20;
constexpr unsigned BOXICONEXCLAMATION = 0x30; // warning
constexpr unsigned BOXICONASTERISK = 0x40;    // information
// Default button.
constexpr unsigned BUTTONDEFAULT1 = 0x000;
constexpr unsigned BUTTONDEFAULT2 = 0x100;
constexpr unsigned BUTTONDEFAULT3 = 0x200;

// Replies.
constexpr int BOXREPLYOK = 1;
constexpr int BOXREPLYCANCEL = 2;
constexpr int BOXREPLYABORT = 3;
constexpr int BOXREPLYRETRY = 4;
constexpr int BOXREPLYIGNORE = 5;
constexpr int BOXREPLYYES = 6;
constexpr int BOXREPLYNO = 7;

class TEXTBOX : public rt::Object
{
public:
    TEXTBOX(WINDOW *owner, const QString &caption, const QString &text, unsigned style = BOXOK);
    QString className() const override { return QStringLiteral("TEXTBOX"); }
    // Shows the box modally and answers the reply number; Esc and the close box answer
    // Cancel where there is one, otherwise the box's only or "Nein" button.
    int SHOW();
    QString CAPTION() const { return m_caption; }
    QString TEXT() const { return m_text; }
    unsigned TYPE() const { return m_style; }
    void TYPE(unsigned style) { m_style = style; }
    // A button of the caller's own after the style's buttons, answering `reply` (a number
    // none of the BOXREPLY constants uses). Never the Esc answer.
    TEXTBOX &addButton(int reply, const QString &caption);

private:
    WINDOW *m_owner;
    QString m_caption;
    QString m_text;
    unsigned m_style;
    std::vector<std::pair<int, QString>> m_extraButtons;
};

// The class library's ready-made boxes: OK with an icon.
class INFOBOX : public TEXTBOX
{
public:
    INFOBOX(WINDOW *owner, const QString &caption, const QString &text)
        : TEXTBOX(owner, caption, text, BOXOK | BOXICONASTERISK)
    {
    }
};
class WARNINGBOX : public TEXTBOX
{
public:
    WARNINGBOX(WINDOW *owner, const QString &caption, const QString &text)
        : TEXTBOX(owner, caption, text, BOXOK | BOXICONEXCLAMATION)
    {
    }
};
class ERRORBOX : public TEXTBOX
{
public:
    ERRORBOX(WINDOW *owner, const QString &text) : TEXTBOX(owner, QStringLiteral("Fehler"), text, BOXOK | BOXICONHAND)
    {
    }
};

namespace gui {
// The German caption of a reply's button ("&Ja", "&Nein", "OK", "Abbrechen" ...).
QString replyButtonText(int reply);
// The replies a style offers, in button order.
std::vector<int> repliesOf(unsigned style);
} // namespace gui
