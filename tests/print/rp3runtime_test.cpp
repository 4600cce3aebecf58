// The report engine wrapper: no engine here, and the member descriptors it would send.
#include "print/rp3runtime.h"

#include <gtest/gtest.h>

namespace {

// Records what the wrapper hands to the automation object.
struct FakeEngine : ole::AutomationObject
{
    // The three lists grow together: the same index in each of them belongs to the same call.
    std::vector<ole::MemberDescriptor> members;
    std::vector<std::vector<rt::Value>> arguments;
    std::vector<int> counts;
    rt::Value invoke(const ole::MemberDescriptor &m, const std::vector<rt::Value> &args, int count) override
    {
        members.push_back(m);
        arguments.push_back(args);
        counts.push_back(count);
        return rt::Value(true);
    }
};

// Makes one recording engine the provider's answer for the length of a test. The destructor sets
// an empty provider again, so that later tests are back to having no engine.
struct ProviderGuard
{
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    ProviderGuard()
    {
        // The lambda holds its own share of the engine, so the engine lives as long as the
        // provider does, and every control gets the same one.
        ole::setDispatchProvider([e = engine](const ole::OleControl &) { return e; });
    }
    ~ProviderGuard() { ole::setDispatchProvider({}); }
};

} // namespace

TEST(Rp3Runtime, NotAvailableOnThisPlatform)
{
    RP3RUNTIME report;
    report.INITAUTOOBJECT();
    EXPECT_FALSE(report.hasAutomationObject());
    // Without an engine a call returns Nil and leaves a text in lastError, so the caller can carry
    // on.
    EXPECT_TRUE(report.LOADREPORT(rt::Value("liste.rpt")).isNil());
    EXPECT_TRUE(report.lastError().contains(QStringLiteral("nicht verfügbar")));
    EXPECT_TRUE(report.PRINTREPORT().isNil());
    EXPECT_TRUE(report.PRINTJOBTITLE(rt::Value("Titel")).isNil());
    EXPECT_TRUE(report.lastError().contains(QStringLiteral("nicht verfügbar")));
}

TEST(Rp3Runtime, MembersGoOutWithTheirDescriptors)
{
    // The guard must stand before INITAUTOOBJECT, which is where the report gets its automation
    // object.
    ProviderGuard guard;
    RP3RUNTIME report;
    report.INITAUTOOBJECT();
    ASSERT_TRUE(report.hasAutomationObject());

    report.LOADREPORT(rt::Value("liste.rpt"));
    EXPECT_TRUE(report.lastError().isEmpty());
    report.SETTABLEINTATTRIBUTE(rt::Value(1), rt::Value("MITGLIED")); // two of four arguments
    // Without an argument this reads the property, with one it sets it. Both calls go out under
    // dispid 200 and differ in their invoke kind.
    report.PRINTJOBTITLE();
    report.PRINTJOBTITLE(rt::Value("Titel"));
    report.PARENTWINDOWHANDLE(rt::Value(0));
    report.SETVARIABLEVALUE(rt::Value(1), rt::Value("X"), rt::Value(5));
    report.PREVIEWREPORT();

    const auto &m = guard.engine->members;
    // Seven calls were made, and m[i] is call i in that order; the indexing below relies on it.
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0].name, rt::Symbol("LoadReport"));
    EXPECT_EQ(m[0].dispid, 100);
    EXPECT_EQ(m[0].invokeKind, ole::kInvokeMethod);
    EXPECT_EQ(m[0].parameterCount, 1);
    EXPECT_TRUE(m[0].methodWithParameters);
    EXPECT_EQ(m[0].parameters[0].type, ole::kVtBstr);
    EXPECT_EQ(m[0].parameters[0].name, rt::Symbol("FILENAME"));
    EXPECT_EQ(m[0].result->type, ole::kVtBool);

    EXPECT_EQ(m[1].dispid, 709);
    EXPECT_EQ(m[1].parameterCount, 4);     // all declared
    EXPECT_EQ(guard.engine->counts[1], 2); // only the given ones go over
    EXPECT_EQ(guard.engine->arguments[1].size(), 2u);

    EXPECT_EQ(m[2].dispid, 200);
    EXPECT_EQ(m[2].invokeKind, ole::kInvokePropertyGet);
    EXPECT_EQ(m[2].parameterCount, 0);
    EXPECT_FALSE(m[2].methodWithParameters);
    EXPECT_EQ(m[3].dispid, 200);
    EXPECT_EQ(m[3].invokeKind, ole::kInvokePropertyPut);
    // Setting a property declares no result, and its single parameter has no name.
    EXPECT_FALSE(m[3].result.has_value());
    EXPECT_TRUE(m[3].parameters[0].name.isEmpty());
    EXPECT_EQ(m[4].dispid, 800);
    EXPECT_EQ(m[4].invokeKind, ole::kInvokePropertyPut);
    // The value is declared as a pointer, so the type it points to is kept separately, here a
    // variant.
    EXPECT_EQ(m[5].parameters[2].type, ole::kVtPtr);
    EXPECT_EQ(m[5].parameters[2].referencedType, ole::kVtVariant);
    EXPECT_EQ(m[6].result->type, ole::kVtVoid);
    // The flag is false for a member without parameters, even for this one, which is declared with
    // a void result.
    EXPECT_FALSE(m[6].methodWithParameters);
}
