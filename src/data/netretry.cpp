/*
 * Repeats a blocked operation for as long as the user answers Retry. One prompt is shared by the
 * whole program and supplies both the box and the pause, so replacing it changes every later call
 * that relies on the default argument.
 */
#include "data/netretry.h"

#include "platform/gui/textbox.h"

#include <thread>

namespace data {

namespace {

// The message box of the GUI layer, without an owner: the retry box belongs to no window.
class TextBoxPrompt final : public LockRetryPrompt
{
public:
    int ask(const QString &caption, const QString &text, int style) override
    {
        TEXTBOX box(nullptr, caption, text, static_cast<unsigned>(style));
        return box.SHOW();
    }
    void wait(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

std::shared_ptr<LockRetryPrompt> &installedPrompt()
{
    static std::shared_ptr<LockRetryPrompt> prompt = std::make_shared<TextBoxPrompt>();
    return prompt;
}

} // namespace

// The reference is good only while this prompt stays installed or someone else holds its shared
// pointer.
LockRetryPrompt &lockRetryPrompt()
{
    return *installedPrompt();
}

std::shared_ptr<LockRetryPrompt> setLockRetryPrompt(std::shared_ptr<LockRetryPrompt> prompt)
{
    std::shared_ptr<LockRetryPrompt> previous = installedPrompt();
    installedPrompt() = prompt ? std::move(prompt) : std::make_shared<TextBoxPrompt>();
    return previous;
}

bool retryWhileBlocked(const std::function<bool()> &attempt, const QString &text, LockRetryPrompt &prompt)
{
    // A success on the first try shows no box. One failure, Retry and then success means one box
    // and one wait.
    for (;;) {
        if (attempt())
            return true;
        if (prompt.ask(kNetLockCaption, text, kNetLockBoxStyle) != kBoxReplyRetry)
            return false;
        prompt.wait(kNetRetryWait);
    }
}

} // namespace data
