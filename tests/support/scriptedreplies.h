// Scripted replies for message boxes, modal dialogs and file dialogs in tests.
//
//   testsupport::ScriptedReplies replies;
//   replies.box("Achtung! Doppeleintrag!", BOXREPLYYES)
//          .dialog("DTAMITGLIEDNEU", [](DIALOGWINDOW &d) { d.ENDDIALOG(1); });
//   window->PSHSAVE();            // the box is answered from the script
//
// Replies are used in order. A box or dialog that does not match the next reply, or
// appears when none is left, fails the test; replies left over fail it when the script
// goes out of scope. Without a script, the strict guard that the test main installs
// fails every box and dialog.
#pragma once

#include "platform/gui/modalseam.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class DIALOGWINDOW;

namespace testsupport {

class ScriptedReplies : public gui::ModalResponder
{
public:
    ScriptedReplies();
    ~ScriptedReplies() override;
    ScriptedReplies(const ScriptedReplies &) = delete;
    ScriptedReplies &operator=(const ScriptedReplies &) = delete;

    // The next box must show exactly this text.
    ScriptedReplies &box(const QString &text, int reply);
    // The next box must show a text that contains `fragment`.
    ScriptedReplies &boxContaining(const QString &fragment, int reply);
    // The next modal dialog must be of this class (className(), upper case); the script
    // acts on it and must end it.
    ScriptedReplies &dialog(const QString &className, std::function<void(DIALOGWINDOW &)> script);
    // The next file or folder dialog answers this path (empty: cancel).
    ScriptedReplies &file(const QString &path);

    // Everything shown so far, in order.
    const std::vector<gui::BoxCall> &boxesShown() const { return m_boxes; }
    int remaining() const { return int(m_queue.size()); }
    // Fails the test for every reply left over, and forgets them.
    void verify();

    int answerBox(const gui::BoxCall &call) override;
    void runDialog(DIALOGWINDOW &dialog) override;
    QString answerFileDialog(const gui::FileDialogCall &call) override;

private:
    struct Reply
    {
        enum Kind { Box, BoxContaining, Dialog, File } kind;
        QString text;
        int reply = 0;
        std::function<void(DIALOGWINDOW &)> script;
    };
    QString describe(const Reply &r) const;

    std::deque<Reply> m_queue;
    std::vector<gui::BoxCall> m_boxes;
    gui::ModalResponder *m_previous;
};

// The responder of last resort: fails the test for any box or dialog and answers the
// safe choice (Cancel, else "Nein", else OK; dialogs end with 2).
void installStrictGuard();

// The reply a box gives when nobody answers it.
int safeReply(unsigned style);

} // namespace testsupport
