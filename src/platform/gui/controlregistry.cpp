// Control classes by name, with the library's own classes registered on first use.
#include "platform/gui/controlregistry.h"

#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"

#include <QHash>

namespace gui {

namespace {

// The built-in names are inserted as written, without folding, so each one here has to be in upper
// case: lookups fold the name they are given and would miss a mixed-case key. Each factory reads
// only the id of its template, except COMBOBOX, which also reads the style bits.
QHash<QString, ControlFactory> makeBuiltIns()
{
    QHash<QString, ControlFactory> m;
    auto add = [&m](const char *name, ControlFactory f) { m.insert(QString::fromLatin1(name), std::move(f)); };
    add("FIXEDTEXT", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<FIXEDTEXT>(&o, t.id); });
    add("GROUPBOX", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<GROUPBOX>(&o, t.id); });
    add("PUSHBUTTON", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<PUSHBUTTON>(&o, t.id); });
    add("CHECKBOX", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<CHECKBOX>(&o, t.id); });
    add("RADIOBUTTON", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<RADIOBUTTON>(&o, t.id); });
    add("RADIOBUTTONGROUP",
        [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<RADIOBUTTONGROUP>(&o, t.id); });
    add("SINGLELINEEDIT",
        [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<SINGLELINEEDIT>(&o, t.id); });
    add("MULTILINEEDIT", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<MULTILINEEDIT>(&o, t.id); });
    // The test compares both low bits, not just the one worth 2: a style of 0x2 gives an edit
    // part, while 0x3 masks to 3, fails the comparison and gives a plain list.
    add("COMBOBOX", [](WINDOW &o, const ControlTemplate &t) {
        // CBS_DROPDOWN (2) has an edit part; CBS_DROPDOWNLIST (3) and CBS_SIMPLE do not.
        return std::make_unique<COMBOBOX>(&o, t.id, (t.styleBits & 0x3) == 0x2);
    });
    add("LISTBOX", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<LISTBOX>(&o, t.id); });
    add("CUSTOMCONTROL", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<CUSTOMCONTROL>(&o, t.id); });
    add("TABCONTROL", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<TABCONTROL>(&o, t.id); });
    add("LISTVIEW", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<LISTVIEW>(&o, t.id); });
    add("TREEVIEW", [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<TREEVIEW>(&o, t.id); });
    add("VERTICALSPINNER",
        [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<VERTICALSPINNER>(&o, t.id); });
    add("VERTICALSLIDER",
        [](WINDOW &o, const ControlTemplate &t) { return std::make_unique<VERTICALSLIDER>(&o, t.id); });
    return m;
}

// The table is a local static, built on the first call, so a registration made during static
// initialization of another source file still finds the built-in classes in place.
QHash<QString, ControlFactory> &registry()
{
    static QHash<QString, ControlFactory> m = makeBuiltIns();
    return m;
}

} // namespace

// Assigning through the index replaces an existing entry, so a class registered later under a
// built-in name wins from then on.
void registerControlClass(const QString &name, ControlFactory factory)
{
    registry()[name.toUpper()] = std::move(factory);
}

// The pointer leads into the hash itself. Use it before another class is registered, because an
// insertion may move the entries.
const ControlFactory *controlFactory(const QString &name)
{
    auto &r = registry();
    auto it = r.constFind(name.toUpper());
    return it == r.constEnd() ? nullptr : &it.value();
}

// The hash gives its keys in no fixed order; sorting makes the list the same on every call.
QStringList controlClassNames()
{
    QStringList out = registry().keys();
    out.sort();
    return out;
}

} // namespace gui
