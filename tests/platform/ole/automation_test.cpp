// The OLE stand-in: no dispatch interface on this platform unless a provider is installed.
#include "platform/ole/automation.h"

#include <gtest/gtest.h>

namespace {
// Answers with a number made of both the member and the argument count, so one result shows that
// both arrived: dispid 7 with count 2 gives 7 * 10 + 2 = 72.
struct Echo : ole::AutomationObject
{
    rt::Value invoke(const ole::MemberDescriptor &m, const std::vector<rt::Value> &, int count) override
    {
        return rt::Value(m.dispid * 10 + count);
    }
};
} // namespace

TEST(OleAutomation, NoDispatchInterfaceWithoutProvider)
{
    ole::OleControl control;
    EXPECT_EQ(control.interfacePointer(), nullptr);
    EXPECT_EQ(ole::queryDispatch(control), nullptr);
}

TEST(OleAutomation, ProviderHandsOutTheAutomationObject)
{
    auto echo = std::make_shared<Echo>();
    ole::setDispatchProvider([echo](const ole::OleControl &) { return echo; });
    ole::OleControl control;
    auto object = ole::queryDispatch(control);
    ASSERT_EQ(object, echo);
    ole::MemberDescriptor m;
    m.dispid = 7;
    EXPECT_EQ(object->invoke(m, {}, 2).toNumber(), rt::Decimal(72));
    // The provider belongs to no single control and would outlive this test; an empty function
    // takes it out again, which the test without a provider relies on.
    ole::setDispatchProvider({});
    EXPECT_EQ(ole::queryDispatch(control), nullptr);
}
