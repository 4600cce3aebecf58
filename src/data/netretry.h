// The retry loop of the network-safe record operations: try, and while another workstation
// blocks, ask the user in the box "Netzwerksperrung" whether to try again; Retry waits
// 1000 ms before the next try, Cancel gives up. The box and the wait sit behind a small
// interface: the GUI layer's TEXTBOX by default, a scripted one where tests need it.
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace data {

inline const QString kNetLockCaption = QStringLiteral("Netzwerksperrung");
inline const QString kNetRLockText =
    QStringLiteral("Der Datensatz kann nicht gesperrt werden, da er\r\nvon einem anderen Rechner bearbeitet wird.");
inline const QString kNetAppendText = QStringLiteral("Ein neuer Datensatz kann nicht erzeugt werden.");
inline const QString kNetLockSelectionText =
    QStringLiteral("Die Datensätze der Selektion konnten nicht vollständig gesperrt werden,\r\nda einer oder "
                   "mehrere von einem anderen Rechner bearbeitet werden.");

// Message-box style of the retry box: Retry and Cancel (5) with the stop icon (16).
constexpr int kNetLockBoxStyle = 21;
// Win32 replies of the box.
constexpr int kBoxReplyRetry = 4;
constexpr int kBoxReplyCancel = 2;
constexpr std::chrono::milliseconds kNetRetryWait{1000};

// What the retry loop needs from the outside world.
class LockRetryPrompt
{
public:
    virtual ~LockRetryPrompt() = default;
    // Shows the box (no owner, caption, text, style kNetLockBoxStyle) and returns the
    // Win32 reply; anything but kBoxReplyRetry counts as Cancel (closing the box too).
    virtual int ask(const QString &caption, const QString &text, int style) = 0;
    // Waits between the user's Retry and the next try.
    virtual void wait(std::chrono::milliseconds duration) = 0;
};

// The prompt the servers use; by default the GUI layer's TEXTBOX (Retry waits with a
// plain sleep, as the box's thread does nothing else of this operation meanwhile).
LockRetryPrompt &lockRetryPrompt();
// Installs another prompt (tests that script waits); nullptr restores the default.
// Returns the previous one.
std::shared_ptr<LockRetryPrompt> setLockRetryPrompt(std::shared_ptr<LockRetryPrompt> prompt);

// Runs `attempt` until it succeeds (true) or the user cancels (false). The box comes at
// once after the first failed try; each Retry waits kNetRetryWait before the next try.
[[nodiscard]] bool retryWhileBlocked(const std::function<bool()> &attempt, const QString &text,
                                     LockRetryPrompt &prompt = lockRetryPrompt());

} // namespace data
