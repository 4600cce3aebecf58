#include "platform/gui/keyboardstate.h"

#include <QStringList>

namespace gui {

namespace {

// X11 key events carry the modifier state from before the event.
constexpr quint32 kX11Lock = 0x02;
constexpr quint32 kX11Mod2 = 0x10;
// The flags Qt's Windows key mapper puts into the native modifiers (after the event).
constexpr quint32 kWinCapsLock = 0x100;
constexpr quint32 kWinNumLock = 0x200;
constexpr quint32 kWinScrollLock = 0x400;

} // namespace

LockState trackLocks(LockState before, const QString &platform, QEvent::Type type, int key, quint32 nativeModifiers)
{
    LockState s = before;
    const bool press = type == QEvent::KeyPress;
    if (platform == QLatin1String("windows")) {
        s.caps = nativeModifiers & kWinCapsLock;
        s.num = nativeModifiers & kWinNumLock;
        s.scroll = nativeModifiers & kWinScrollLock;
        return s;
    }
    const bool x11 = platform == QLatin1String("xcb");
    if (x11) {
        // The state before this event; a lock key's own press turns its lock around.
        s.caps = nativeModifiers & kX11Lock;
        s.num = nativeModifiers & kX11Mod2;
        // A release tells only what held before it: a lock switched off on this
        // release shows at the next key.
        if (!press)
            return LockState{before.caps && s.caps, before.num && s.num, before.scroll};
    }
    if (press) {
        if (key == Qt::Key_CapsLock)
            s.caps = !s.caps;
        else if (key == Qt::Key_NumLock)
            s.num = !s.num;
        else if (key == Qt::Key_ScrollLock)
            s.scroll = !s.scroll;
    }
    return s;
}

QString keyboardPaneText(const LockState &locks, bool overwrite)
{
    QStringList parts;
    if (locks.caps)
        parts << QStringLiteral("GROSS");
    if (locks.num)
        parts << QStringLiteral("NUM");
    if (locks.scroll)
        parts << QStringLiteral("ROLLEN");
    parts << (overwrite ? QStringLiteral("ÜB") : QStringLiteral("EINFG"));
    return parts.join(u' ');
}

} // namespace gui
