// The registry of control classes by name that the form builder creates controls through.
// The library registers its own classes; later subsystems add theirs (SLESTANDARD,
// HPBCANCEL, BBROWSER ...) with registerControlClass, typically from an explicit
// registration function their library calls (static registrars in a static library are
// dropped by the linker unless the object is linked whole).
#pragma once

#include "platform/gui/control.h"
#include "platform/gui/dialogtemplate.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace gui {

using ControlFactory = std::function<std::unique_ptr<CONTROL>(WINDOW &owner, const ControlTemplate &t)>;

// Registers (or replaces) a class. Names are compared in upper case.
void registerControlClass(const QString &name, ControlFactory factory);
// The factory of a class; null when the class is not registered.
const ControlFactory *controlFactory(const QString &name);
QStringList controlClassNames();

// Registers T, made with (owner, id) like the library's controls.
template <class T> void registerControlClass(const QString &name)
{
    registerControlClass(name, [](WINDOW &owner, const ControlTemplate &t) -> std::unique_ptr<CONTROL> {
        return std::make_unique<T>(&owner, t.id);
    });
}

} // namespace gui
