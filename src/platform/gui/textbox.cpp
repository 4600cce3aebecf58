// Message boxes over QMessageBox, answerable through the modal seam.
#include "platform/gui/textbox.h"

#include "platform/gui/modalseam.h"
#include "platform/gui/window.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace gui {

// Abort and Cancel share a word, but only Abort has a keyboard mnemonic. An unknown reply gives a
// null string.
QString replyButtonText(int reply)
{
    switch (reply) {
    case BOXREPLYOK:
        return QStringLiteral("OK");
    case BOXREPLYCANCEL:
        return QStringLiteral("Abbrechen");
    case BOXREPLYABORT:
        return QStringLiteral("&Abbrechen");
    case BOXREPLYRETRY:
        return QStringLiteral("&Wiederholen");
    case BOXREPLYIGNORE:
        return QStringLiteral("&Ignorieren");
    case BOXREPLYYES:
        return QStringLiteral("&Ja");
    case BOXREPLYNO:
        return QStringLiteral("&Nein");
    default:
        return QString();
    }
}

std::vector<int> repliesOf(unsigned style)
{
    // The low four bits choose the button set. Style 0x124 (BOXYESNO, question mark, second
    // default) gives 4 here, so Yes and No.
    switch (style & 0xF) {
    case BOXOKCANCEL:
        return {BOXREPLYOK, BOXREPLYCANCEL};
    case BOXABORTRETRYIGNORE:
        return {BOXREPLYABORT, BOXREPLYRETRY, BOXREPLYIGNORE};
    case BOXYESNOCANCEL:
        return {BOXREPLYYES, BOXREPLYNO, BOXREPLYCANCEL};
    case BOXYESNO:
        return {BOXREPLYYES, BOXREPLYNO};
    case BOXRETRYCANCEL:
        return {BOXREPLYRETRY, BOXREPLYCANCEL};
    // BOXOK and unlisted values both end here, so the list is never empty; SHOW relies on that for
    // front() and back().
    default:
        return {BOXREPLYOK};
    }
}

} // namespace gui

TEXTBOX::TEXTBOX(WINDOW *owner, const QString &caption, const QString &text, unsigned style)
    : m_owner(owner), m_caption(caption), m_text(text), m_style(style)
{
}

TEXTBOX &TEXTBOX::addButton(int reply, const QString &caption)
{
    // Kept in call order; returning the box itself lets calls be chained.
    m_extraButtons.emplace_back(reply, caption);
    return *this;
}

int TEXTBOX::SHOW()
{
    // An installed responder answers in place of the user, and no QMessageBox is created.
    if (gui::ModalResponder *r = gui::modalResponder())
        return r->answerBox({m_caption, m_text, m_style, m_extraButtons});

    QMessageBox box(m_owner ? m_owner->widget() : nullptr);
    box.setWindowTitle(m_caption);
    box.setText(m_text);
    // Bits 4 to 7 choose the icon: 0x124 gives 0x20, the question mark. Other values leave the box
    // without one.
    switch (m_style & 0xF0) {
    case BOXICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case BOXICONQUESTIONMARK:
        box.setIcon(QMessageBox::Question);
        break;
    case BOXICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case BOXICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    const std::vector<int> replies = gui::repliesOf(m_style);
    // Pairs each button with its reply in the order added, which the default index and the final
    // lookup both use.
    std::vector<std::pair<QAbstractButton *, int>> buttons;
    for (int reply : replies) {
        const auto role =
            reply == BOXREPLYCANCEL || reply == BOXREPLYNO ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons.emplace_back(box.addButton(gui::replyButtonText(reply), role), reply);
    }
    for (const auto &[reply, caption] : m_extraButtons)
        buttons.emplace_back(box.addButton(caption, QMessageBox::AcceptRole), reply);
    // Zero-based index over the style's buttons followed by the extra ones: 0x124 gives 1, "Nein".
    // An index past the end leaves the choice to Qt.
    const size_t def = (m_style >> 8) & 0xF;
    if (def < buttons.size())
        box.setDefaultButton(static_cast<QPushButton *>(buttons[def].first));
    // Esc: Cancel when offered, else the single button, else none (Yes/No has no escape
    // in Windows; "Nein" is the safe choice here).
    int escapeReply = 0;
    for (int reply : replies)
        if (reply == BOXREPLYCANCEL)
            escapeReply = reply;
    // Counts the style's replies only, so an OK box with extra buttons still escapes to OK. Yes/No
    // gives BOXREPLYNO; Abort/Retry/Ignore gives 0, and no escape button is set.
    if (!escapeReply)
        escapeReply = replies.size() == 1 ? replies.front() : (replies.back() == BOXREPLYNO ? BOXREPLYNO : 0);
    // The last match wins, so an extra button reusing the escape reply's number would take over
    // Esc.
    for (auto &[b, reply] : buttons)
        if (reply == escapeReply)
            box.setEscapeButton(b);
    box.exec();
    for (auto &[b, reply] : buttons)
        if (box.clickedButton() == b)
            return reply;
    // Reached when no listed button was clicked: the escape reply if there is one, else
    // BOXREPLYCANCEL, even for a style that has no Cancel button.
    return escapeReply ? escapeReply : BOXREPLYCANCEL;
}
