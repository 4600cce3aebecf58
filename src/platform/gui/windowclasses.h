// Window classes by name: a menu event that names no method but a class creates that class
// with the window as owner. Task subsystems register their classes here.
#pragma once

#include "platform/gui/window.h"
#include "platform/runtime/symbol.h"

#include <QStringList>

#include <functional>

class WINDOW;

namespace gui {

using WindowFactory = std::function<WINDOW *(WINDOW *owner)>;

// Registers a factory; a later registration of the same name replaces the earlier one,
// and an empty factory removes the class.
void registerWindowClass(rt::Symbol name, WindowFactory factory);
bool hasWindowClass(rt::Symbol name);
// Registers T, made with the owner as gui::open makes it; answers true, so that a source
// file can register its class in the initialiser of a file-local constant.
template <class T> bool registerWindowClassOf(const char *name)
{
    registerWindowClass(rt::Symbol(name), [](WINDOW *owner) -> WINDOW * { return open<T>(owner); });
    return true;
}
// The factory registered under the name; empty when none is (tests put it back after a
// stand-in).
WindowFactory windowClassFactory(rt::Symbol name);
// Creates and shows a window of that class; null when no such class is registered.
WINDOW *createWindowOfClass(rt::Symbol name, WINDOW *owner);
// Creates a window of that class without showing it (the caller sets it up first); null
// when no such class is registered.
WINDOW *makeWindowOfClass(rt::Symbol name, WINDOW *owner);
QStringList windowClassNames();

} // namespace gui
