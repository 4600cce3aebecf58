// The keyboard pane's lock state: read from the native modifiers where the platform
// gives them, followed from the lock keys' presses where it does not.
#include "platform/gui/keyboardstate.h"

#include <gtest/gtest.h>

namespace {

using gui::LockState;

TEST(KeyboardState, LocksFollowTheNativeMaskOrTheLockKeys)
{
    const LockState off;
    const LockState caps{true, false, false};
    const struct
    {
        const char *platform;
        LockState before;
        QEvent::Type type;
        int key;
        quint32 native;
        LockState after;
    } cases[] = {
        // Windows: the flags give the state after the key.
        {"windows", off, QEvent::KeyPress, Qt::Key_A, 0x100, caps},
        {"windows", off, QEvent::KeyPress, Qt::Key_CapsLock, 0x300, {true, true, false}},
        {"windows", caps, QEvent::KeyRelease, Qt::Key_A, 0x400, {false, false, true}},
        // X11: the mask gives the state before the key; a lock key's press turns it.
        {"xcb", off, QEvent::KeyPress, Qt::Key_A, 0x12, {true, true, false}},
        {"xcb", caps, QEvent::KeyPress, Qt::Key_A, 0x00, off},
        {"xcb", off, QEvent::KeyPress, Qt::Key_CapsLock, 0x00, caps},
        {"xcb", caps, QEvent::KeyRelease, Qt::Key_CapsLock, 0x02, caps},
        {"xcb", caps, QEvent::KeyPress, Qt::Key_CapsLock, 0x02, off},
        {"xcb", off, QEvent::KeyRelease, Qt::Key_CapsLock, 0x02, off}, // switched off on release
        {"xcb", off, QEvent::KeyPress, Qt::Key_NumLock, 0x10, off},
        {"xcb", off, QEvent::KeyPress, Qt::Key_ScrollLock, 0x00, {false, false, true}},
        // Without a native mask only the lock keys' presses count.
        {"offscreen", off, QEvent::KeyPress, Qt::Key_CapsLock, 0xff, caps},
        {"offscreen", caps, QEvent::KeyRelease, Qt::Key_CapsLock, 0, caps},
        {"offscreen", caps, QEvent::KeyPress, Qt::Key_A, 0, caps},
        {"offscreen", caps, QEvent::KeyPress, Qt::Key_CapsLock, 0, off},
    };
    for (const auto &c : cases) {
        const LockState got = gui::trackLocks(c.before, QString::fromLatin1(c.platform), c.type, c.key, c.native);
        EXPECT_EQ(got, c.after) << c.platform << " key " << c.key << " native " << c.native;
    }
}

TEST(KeyboardState, PaneTextNamesTheLocksThatAreOnAndTheInsertMode)
{
    EXPECT_EQ(gui::keyboardPaneText({}, false), QStringLiteral("EINFG"));
    EXPECT_EQ(gui::keyboardPaneText({true, true, true}, false), QStringLiteral("GROSS NUM ROLLEN EINFG"));
    EXPECT_EQ(gui::keyboardPaneText({false, true, false}, true), QStringLiteral("NUM ÜB"));
}

} // namespace
