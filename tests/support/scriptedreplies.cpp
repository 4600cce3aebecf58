// Scripted replies and the strict guard of the modal seam.
#include "support/scriptedreplies.h"

#include "platform/gui/dialogwindow.h"
#include "platform/gui/textbox.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Holds no state and answers without a queue. ADD_FAILURE records a failure without stopping the
// test, so each method must still give an answer that the calling code can go on with.
class StrictGuard : public gui::ModalResponder
{
public:
    int answerBox(const gui::BoxCall &call) override
    {
        ADD_FAILURE() << "unexpected message box \"" << call.caption.toStdString() << "\": \""
                      << call.text.toStdString() << "\"";
        return safeReply(call.style);
    }
    void runDialog(DIALOGWINDOW &dialog) override
    {
        ADD_FAILURE() << "unexpected modal dialog " << dialog.className().toStdString();
        dialog.ENDDIALOG(2);
    }
    QString answerFileDialog(const gui::FileDialogCall &call) override
    {
        ADD_FAILURE() << "unexpected " << call.kind.toStdString() << " dialog \"" << call.caption.toStdString() << "\"";
        return {};
    }
};

} // namespace

// Tries the replies in order of harmlessness, whatever order the box offers them in. With yes, no
// and cancel on offer it gives cancel; with only yes and no, the first loop finds nothing and the
// second gives no.
int safeReply(unsigned style)
{
    const std::vector<int> replies = gui::repliesOf(style);
    for (int r : replies)
        if (r == BOXREPLYCANCEL)
            return r;
    for (int r : replies)
        if (r == BOXREPLYNO)
            return r;
    // Needs at least one reply in the list, since back() of an empty vector is undefined.
    return replies.back();
}

void installStrictGuard()
{
    // Static because the seam is handed only a pointer: the guard has to outlive every test that
    // may reach it.
    static StrictGuard guard;
    gui::setModalResponder(&guard);
}

// The seam hands back the responder it replaces, which is kept for the destructor.
ScriptedReplies::ScriptedReplies() : m_previous(gui::setModalResponder(this)) {}

ScriptedReplies::~ScriptedReplies()
{
    verify();
    // Scripts can nest, so they must be destroyed in reverse order of creation; otherwise this
    // would reinstall a responder that is already gone.
    gui::setModalResponder(m_previous);
}

ScriptedReplies &ScriptedReplies::box(const QString &text, int reply)
{
    m_queue.push_back({Reply::Box, text, reply, {}});
    return *this;
}

ScriptedReplies &ScriptedReplies::boxContaining(const QString &fragment, int reply)
{
    m_queue.push_back({Reply::BoxContaining, fragment, reply, {}});
    return *this;
}

ScriptedReplies &ScriptedReplies::dialog(const QString &className, std::function<void(DIALOGWINDOW &)> script)
{
    // Upper case here and in runDialog(), so the class name matches regardless of case.
    m_queue.push_back({Reply::Dialog, className.toUpper(), 0, std::move(script)});
    return *this;
}

ScriptedReplies &ScriptedReplies::file(const QString &path)
{
    m_queue.push_back({Reply::File, path, 0, {}});
    return *this;
}

QString ScriptedReplies::describe(const Reply &r) const
{
    switch (r.kind) {
    case Reply::Box:
        return QStringLiteral("box \"%1\"").arg(r.text);
    case Reply::BoxContaining:
        return QStringLiteral("box containing \"%1\"").arg(r.text);
    case Reply::Dialog:
        return QStringLiteral("dialog %1").arg(r.text);
    case Reply::File:
        return QStringLiteral("file dialog answered \"%1\"").arg(r.text);
    }
    return {};
}

void ScriptedReplies::verify()
{
    for (const Reply &r : m_queue)
        ADD_FAILURE() << "scripted reply not used: " << describe(r).toStdString();
    // Emptied so that an explicit call followed by the destructor's reports each leftover once.
    m_queue.clear();
}

int ScriptedReplies::answerBox(const gui::BoxCall &call)
{
    // Recorded before any check, so boxesShown() also lists boxes that fail the test.
    m_boxes.push_back(call);
    // A next reply of another kind stays in the queue and can still serve the dialog it was meant
    // for.
    if (m_queue.empty() || (m_queue.front().kind != Reply::Box && m_queue.front().kind != Reply::BoxContaining)) {
        ADD_FAILURE() << "unexpected message box \"" << call.text.toStdString() << "\""
                      << (m_queue.empty() ? std::string(" (no reply left)")
                                          : " (expected " + describe(m_queue.front()).toStdString() + ")");
        return safeReply(call.style);
    }
    const Reply r = m_queue.front();
    // Used up even if the text turns out wrong. With "A" and "B" queued, a box "X" fails against
    // "A", and a following "B" still matches.
    m_queue.pop_front();
    const bool match = r.kind == Reply::Box ? call.text == r.text : call.text.contains(r.text);
    if (!match) {
        ADD_FAILURE() << "message box \"" << call.text.toStdString() << "\" where " << describe(r).toStdString()
                      << " was expected";
        return safeReply(call.style);
    }
    // A box may carry buttons beyond those of its style; their reply values count as offered too.
    std::vector<int> offered = gui::repliesOf(call.style);
    for (const auto &extra : call.extraButtons)
        offered.push_back(extra.first);
    if (std::find(offered.begin(), offered.end(), r.reply) == offered.end())
        ADD_FAILURE() << "reply " << r.reply << " is not a button of the box \"" << call.text.toStdString() << "\"";
    return r.reply;
}

void ScriptedReplies::runDialog(DIALOGWINDOW &dialog)
{
    // Unlike a box with the wrong text, a dialog of the wrong class leaves the reply queued.
    if (m_queue.empty() || m_queue.front().kind != Reply::Dialog ||
        m_queue.front().text != dialog.className().toUpper()) {
        ADD_FAILURE() << "unexpected modal dialog " << dialog.className().toStdString()
                      << (m_queue.empty() ? std::string(" (no reply left)")
                                          : " (expected " + describe(m_queue.front()).toStdString() + ")");
        dialog.ENDDIALOG(2);
        return;
    }
    // Copied and removed before the script runs, so boxes or dialogs that the script itself opens
    // are answered by the replies after this one.
    const Reply r = m_queue.front();
    m_queue.pop_front();
    // Calling an empty std::function would throw; without a script the dialog falls through to the
    // check below.
    if (r.script)
        r.script(dialog);
    if (!dialog.hasEnded()) {
        ADD_FAILURE() << "the script for dialog " << dialog.className().toStdString() << " did not end it";
        dialog.ENDDIALOG(2);
    }
}

QString ScriptedReplies::answerFileDialog(const gui::FileDialogCall &call)
{
    if (m_queue.empty() || m_queue.front().kind != Reply::File) {
        ADD_FAILURE() << "unexpected " << call.kind.toStdString() << " dialog \"" << call.caption.toStdString() << "\"";
        return {};
    }
    const Reply r = m_queue.front();
    m_queue.pop_front();
    // Only the kind of reply was matched; the dialog's caption is not compared with anything.
    return r.text;
}

} // namespace testsupport
