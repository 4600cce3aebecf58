/*
 * Keeps one provider function for the whole process and passes each dispatch query to it; while
 * the provider is empty, as at start, queries answer null.
 */
#include "platform/ole/automation.h"

namespace ole {

namespace {
std::function<std::shared_ptr<AutomationObject>(const OleControl &)> &provider()
{
    static std::function<std::shared_ptr<AutomationObject>(const OleControl &)> p;
    return p;
}
} // namespace

std::shared_ptr<AutomationObject> queryDispatch(const OleControl &control)
{
    return provider() ? provider()(control) : nullptr;
}

void setDispatchProvider(std::function<std::shared_ptr<AutomationObject>(const OleControl &)> p)
{
    provider() = std::move(p);
}

} // namespace ole
