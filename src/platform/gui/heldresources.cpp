/*
 * Keeps, for each window, an ordered list of raw pointers to resources that must be given back
 * when it closes. hold and unhold edit that list; releaseHeld calls each resource in turn and by
 * itself removes no entry, while forgetHeld drops the list without releasing anything. Nothing
 * here owns a resource, and the window's address serves purely as a key.
 */
#include "platform/gui/heldresources.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace gui {

namespace {

// Windows live on the GUI thread only, so one table serves them all.
std::unordered_map<const WINDOW *, std::vector<HeldResource *>> &heldByWindow()
{
    static std::unordered_map<const WINDOW *, std::vector<HeldResource *>> held;
    return held;
}

} // namespace

void hold(const WINDOW &window, HeldResource *resource)
{
    std::vector<HeldResource *> &held = heldByWindow()[&window];
    if (std::find(held.begin(), held.end(), resource) == held.end())
        held.push_back(resource);
}

void unhold(const WINDOW &window, HeldResource *resource)
{
    auto it = heldByWindow().find(&window);
    if (it == heldByWindow().end())
        return;
    std::erase(it->second, resource);
    if (it->second.empty())
        heldByWindow().erase(it);
}

void releaseHeld(const WINDOW &window)
{
    auto it = heldByWindow().find(&window);
    if (it == heldByWindow().end())
        return;
    // A copy: a release may unhold.
    const std::vector<HeldResource *> held = it->second;
    for (HeldResource *resource : held)
        resource->releaseHeld();
}

void forgetHeld(const WINDOW &window)
{
    heldByWindow().erase(&window);
}

} // namespace gui
