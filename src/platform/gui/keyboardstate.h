// The state of the lock keys for the status bar's keyboard pane. Qt reports no lock
// state of its own, so it is read from the native modifier mask that key events carry on
// X11 (Lock for Caps Lock, Mod2 for Num Lock, the usual mapping) and on Windows (Qt's
// Caps/Num/Scroll Lock flags); elsewhere, and for Scroll Lock on X11, the lock keys' own
// presses are followed, starting from "off" until the first key event tells better.
#pragma once

#include <QEvent>
#include <QString>

#include <optional>

namespace gui {

struct LockState
{
    bool caps = false;
    bool num = false;
    bool scroll = false;
    friend bool operator==(const LockState &, const LockState &) = default;
};

// The state after a key event (KeyPress or KeyRelease of `key`) on `platform` (the
// QGuiApplication platform name), given the state before it.
LockState trackLocks(LockState before, const QString &platform, QEvent::Type type, int key, quint32 nativeModifiers);

// The pane's text: "GROSS", "NUM" and "ROLLEN" for the locks that are on, then "EINFG"
// (typing inserts) or "ÜB" (the Insert key switched to overwriting), separated by blanks.
QString keyboardPaneText(const LockState &locks, bool overwrite);

} // namespace gui
