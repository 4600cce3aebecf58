// The global store as one ordered list, searched linearly (it holds some six entries).
// A stored graphic object is removed from the list before it is sent DESTROY, so a
// DESTROY that calls back into the store finds a consistent list.
#include "core/globalstore.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace {

struct Entry
{
    rt::Symbol key;
    rt::Value value;
};

// Absent until the first operation other than AXIT.
std::optional<std::vector<Entry>> &store()
{
    static std::optional<std::vector<Entry>> list;
    return list;
}

bool isOwnedGraphic(const rt::Value &value)
{
    static const std::vector<rt::Symbol> kOwned{"FONT", "BRUSH", "DRAWOBJECT", "HELPDISPLAY"};
    return ISINSTANCEINLIST(value, kOwned);
}

void destroyObject(const rt::Value &value)
{
    // A value that holds no object gives a null reference and is skipped.
    if (const rt::ObjectRef object = value.toObject())
        object->send(rt::Symbol("DESTROY"), {});
}

rt::Value exitStore()
{
    // The list is taken out of the store before any object is destroyed. A DESTROY that calls back
    // then finds the store absent and may start a new one without disturbing the loop below.
    std::optional<std::vector<Entry>> old = std::exchange(store(), std::nullopt);
    if (old) {
        for (Entry &entry : *old) {
            if (isOwnedGraphic(entry.value)) {
                // The entry gives up its reference first, so the local variable carries the object
                // through DESTROY and lets go of it at the end of this block.
                const rt::Value object = std::exchange(entry.value, rt::Value(rt::ObjectRef()));
                destroyObject(object);
            }
        }
        old.reset();
    }
    // Without an application object there is no event queue to work off.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return rt::Value();
}

} // namespace

rt::Value FUNGLOBAL(rt::Symbol key, const rt::Value &value, GlobalAction action)
{
    // Handled before the list is created below, so leaving an unused store does not make one.
    if (action == GlobalAction::AXIT)
        return exitStore();

    std::optional<std::vector<Entry>> &list = store();
    if (!list)
        list.emplace();

    auto found = list->begin();
    while (found != list->end() && !(found->key == key))
        ++found;

    const bool stores = action == GlobalAction::SET || action == GlobalAction::ADD;
    if (found == list->end()) {
        // GET and KILL add no entry for a missing key.
        if (!stores)
            return rt::Value();
        list->push_back(Entry{key, value});
        // The first SET of a key returns the new value, a later one the old: storing 1 and then 2
        // returns 1 both times.
        return value;
    }

    // Copied before the entry is overwritten or erased, because erasing makes the iterator
    // invalid.
    rt::Value previous = found->value;
    if (stores) {
        // Replacing sends no DESTROY, even to a graphic object; the old value goes back to the
        // caller.
        found->value = value;
    } else if (action == GlobalAction::KILL) {
        list->erase(found);
        if (isOwnedGraphic(previous))
            destroyObject(previous);
    }
    return previous;
}

rt::Value SETGLOBAL(rt::Symbol key, const rt::Value &value)
{
    return FUNGLOBAL(key, value, GlobalAction::SET);
}

rt::Value ADDGLOBAL(rt::Symbol key, const rt::Value &value)
{
    return FUNGLOBAL(key, value, GlobalAction::ADD);
}

rt::Value GETGLOBAL(rt::Symbol key)
{
    return FUNGLOBAL(key, rt::Value(), GlobalAction::GET);
}

bool ISINSTANCEINLIST(const rt::Value &object, const std::vector<rt::Symbol> &classes)
{
    const rt::ObjectRef ref = object.toObject();
    if (!ref || classes.empty())
        return false;
    const rt::Symbol own(ref->className().toStdString());
    for (const rt::Symbol &cls : classes) {
        if (cls == own)
            return true;
    }
    return false;
}

std::vector<rt::Symbol> globalStoreKeys()
{
    std::vector<rt::Symbol> keys;
    // Reads the store without creating it, so a diagnostic call changes nothing.
    if (const auto &list = store()) {
        for (const Entry &entry : *list)
            keys.push_back(entry.key);
    }
    return keys;
}
