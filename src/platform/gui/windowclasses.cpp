// The registry of window classes by name.
#include "platform/gui/windowclasses.h"

#include "platform/gui/window.h"

#include <unordered_map>

namespace gui {

namespace {
std::unordered_map<rt::Symbol, WindowFactory> &registry()
{
    // Built on the first call, so constants in other source files can register classes during
    // static initialisation, whatever order those files are initialised in.
    static std::unordered_map<rt::Symbol, WindowFactory> map;
    return map;
}
} // namespace

void registerWindowClass(rt::Symbol name, WindowFactory factory)
{
    if (factory)
        registry()[name] = std::move(factory);
    else
        registry().erase(name);
}

WindowFactory windowClassFactory(rt::Symbol name)
{
    auto it = registry().find(name);
    return it == registry().end() ? WindowFactory() : it->second;
}

bool hasWindowClass(rt::Symbol name)
{
    return registry().count(name) != 0;
}

WINDOW *makeWindowOfClass(rt::Symbol name, WINDOW *owner)
{
    auto it = registry().find(name);
    // Looked up with find because operator[] would add an empty factory for an unknown name, and
    // calling that throws.
    if (it == registry().end())
        return nullptr;
    return it->second(owner);
}

WINDOW *createWindowOfClass(rt::Symbol name, WINDOW *owner)
{
    WINDOW *w = makeWindowOfClass(name, owner);
    // Null when the name is unknown or the factory itself answers null.
    if (w)
        w->SHOW();
    return w;
}

QStringList windowClassNames()
{
    QStringList out;
    for (const auto &e : registry())
        out << QString::fromStdString(e.first.name());
    // The hash map has no fixed order, so sorting keeps the answer stable.
    out.sort();
    return out;
}

} // namespace gui
