// The retry loop behind "Netzwerksperrung": box after the first failure, a wait after each
// Retry, Cancel ends with false.
#include "data/netretry.h"

#include "platform/gui/textbox.h"
#include "support/scriptedreplies.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers boxes from a list and logs each call, so the loop runs without a window or a real delay.
// The log is public because the tests' attempt functions write their "try" entries into it, which
// puts tries, boxes and waits into one sequence.
class ScriptedPrompt final : public data::LockRetryPrompt
{
public:
    explicit ScriptedPrompt(std::deque<int> replies) : m_replies(std::move(replies)) {}
    int ask(const QString &caption, const QString &text, int style) override
    {
        captions.push_back(caption);
        texts.push_back(text);
        styles.push_back(style);
        events.push_back("box");
        // A box beyond the script is a failure, and the Cancel returned here ends the retry loop,
        // which could otherwise ask for ever.
        if (m_replies.empty()) {
            ADD_FAILURE() << "unexpected box";
            return data::kBoxReplyCancel;
        }
        const int reply = m_replies.front();
        m_replies.pop_front();
        return reply;
    }
    // Notes the length of the pause without sleeping.
    void wait(std::chrono::milliseconds d) override
    {
        waits.push_back(d);
        events.push_back("wait");
    }
    // Together with the failure in ask() this pins the number of boxes: neither more nor fewer
    // than the scripted replies.
    bool allAnswered() const { return m_replies.empty(); }

    std::vector<QString> captions, texts;
    std::vector<int> styles;
    std::vector<std::chrono::milliseconds> waits;
    std::vector<std::string> events;

private:
    std::deque<int> m_replies;
};

// One run of the loop. attempts counts the calls of the attempt function, including the first one
// made before any box appears.
struct RetryCase
{
    const char *name;
    int failuresBeforeSuccess; // -1: never succeeds
    std::deque<int> replies;
    bool result;
    int attempts;
};

TEST(NetRetry, Loop)
{
    // With two failures before success there are two boxes and three attempts. Cancel on the first
    // box leaves it at one attempt. A reply of 0, which is neither Retry nor Cancel, ends the loop
    // as well.
    const RetryCase cases[] = {
        {"free at once", 0, {}, true, 1},
        {"free after two retries", 2, {data::kBoxReplyRetry, data::kBoxReplyRetry}, true, 3},
        {"cancel at once", -1, {data::kBoxReplyCancel}, false, 1},
        {"retry then cancel", -1, {data::kBoxReplyRetry, data::kBoxReplyCancel}, false, 2},
        {"closing the box counts as cancel", -1, {0}, false, 1},
    };
    for (const RetryCase &c : cases) {
        ScriptedPrompt prompt(c.replies);
        int attempts = 0;
        const bool ok = data::retryWhileBlocked(
            [&] {
                prompt.events.push_back("try");
                ++attempts;
                // attempts is already raised here, so with 2 failures the third call succeeds, as
                // 3 is above 2. The first condition keeps -1 from ever succeeding.
                return c.failuresBeforeSuccess >= 0 && attempts > c.failuresBeforeSuccess;
            },
            data::kNetAppendText, prompt);
        EXPECT_EQ(ok, c.result) << c.name;
        EXPECT_EQ(attempts, c.attempts) << c.name;
        EXPECT_TRUE(prompt.allAnswered()) << c.name;
        // These loops check every value recorded but pass when there is none, as in the case that
        // is free at once. The sequence of box and wait is checked in BoxBeforeWaitBeforeNextTry.
        for (const auto &w : prompt.waits)
            EXPECT_EQ(w, std::chrono::milliseconds(1000)) << c.name;
        for (const auto &caption : prompt.captions)
            EXPECT_EQ(caption, QStringLiteral("Netzwerksperrung"));
        for (const auto &text : prompt.texts)
            EXPECT_EQ(text, QStringLiteral("Ein neuer Datensatz kann nicht erzeugt werden."));
        // The bare number is checked here; DefaultPromptIsTheMessageBox checks the style by its
        // named flags.
        for (int style : prompt.styles)
            EXPECT_EQ(style, 21);
    }
}

TEST(NetRetry, BoxBeforeWaitBeforeNextTry)
{
    ScriptedPrompt prompt({data::kBoxReplyRetry});
    int attempts = 0;
    EXPECT_TRUE(data::retryWhileBlocked(
        [&] {
            prompt.events.push_back("try");
            return ++attempts == 2;
        },
        data::kNetRLockText, prompt));
    // The whole sequence is compared, so a wait before the box or after the successful try would
    // fail as well.
    EXPECT_EQ(prompt.events, (std::vector<std::string>{"try", "box", "wait", "try"}));
}

// Passes no prompt, so the installed default shows its box through ScriptedReplies and really
// waits. The attempt would succeed only on its sixth call, so the scripted Cancel after one Retry
// ends the loop at two.
TEST(NetRetry, DefaultPromptIsTheMessageBox)
{
    testsupport::ScriptedReplies replies;
    replies.box(data::kNetRLockText, BOXREPLYRETRY).box(data::kNetRLockText, BOXREPLYCANCEL);
    int attempts = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(data::retryWhileBlocked([&] { return ++attempts > 5; }, data::kNetRLockText));
    // Only a lower limit, because a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << "Retry waits";
    EXPECT_EQ(attempts, 2);
    ASSERT_EQ(replies.boxesShown().size(), 2u);
    EXPECT_EQ(replies.boxesShown()[0].caption, QStringLiteral("Netzwerksperrung"));
    EXPECT_EQ(replies.boxesShown()[0].style, BOXRETRYCANCEL | BOXICONHAND);
}

// The prompt is shared by the whole program, so the previous one must be put back or later tests
// would meet a script with no replies left. Until then only EXPECT is used: an ASSERT would leave
// the test early and skip the restore.
TEST(NetRetry, InstalledPromptIsUsedAndRestored)
{
    auto scripted = std::make_shared<ScriptedPrompt>(std::deque<int>{data::kBoxReplyRetry});
    auto previous = data::setLockRetryPrompt(scripted);
    int attempts = 0;
    EXPECT_TRUE(data::retryWhileBlocked([&] { return ++attempts == 2; }, data::kNetRLockText));
    data::setLockRetryPrompt(previous);
    EXPECT_TRUE(scripted->allAnswered());
    EXPECT_EQ(scripted->texts.at(0),
              QStringLiteral("Der Datensatz kann nicht gesperrt werden, da er\r\nvon einem anderen Rechner bearbeitet "
                             "wird."));
}

TEST(NetRetry, Texts)
{
    EXPECT_EQ(data::kNetLockSelectionText,
              QString::fromUtf8("Die Datensätze der Selektion konnten nicht vollständig gesperrt werden,\r\nda einer "
                                "oder mehrere von einem anderen Rechner bearbeitet werden."));
}

} // namespace
