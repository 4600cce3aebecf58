// OLE automation as the report-engine wrapper sees it: member descriptors, an automation
// object that invokes a member by DISPID, and the control host that hands out its
// dispatch interface. There is no OLE on this platform: queryDispatch finds no interface
// unless a test installs a provider, and the wrapper's member calls then answer NIL with a reason.
#pragma once

#include "platform/runtime/symbol.h"
#include "platform/runtime/value.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ole {

// Automation types (VARTYPE) the wrapper uses.
enum VarType : int {
    kVtBstr = 8,
    kVtBool = 11,
    kVtVariant = 12,
    kVtInt = 22,
    kVtVoid = 24,
    kVtPtr = 26,
    kVtUserDefined = 29,
};
// Invoke kinds.
enum InvokeKind : int { kInvokeMethod = 1, kInvokePropertyGet = 2, kInvokePropertyPut = 4 };

// One parameter descriptor: 32 bytes in the engine's layout (flag, type, referenced type, name).
struct ParamDescriptor
{
    uint32_t flags = 1; // always an input parameter
    int type = 0;
    int referencedType = 0; // for kVtPtr
    rt::Symbol name;        // empty for a property put's value
};

struct ResultDescriptor
{
    int reserved = 0;
    int type = 0;
};

struct MemberDescriptor
{
    rt::Symbol name;
    int dispid = 0;
    int invokeKind = kInvokeMethod;
    int parameterCount = 0;
    int reserved = 0;
    bool methodWithParameters = false;
    std::vector<ParamDescriptor> parameters;
    std::optional<ResultDescriptor> result; // none for a property put
};

// The automation object around a dispatch interface.
class AutomationObject
{
public:
    virtual ~AutomationObject() = default;
    // Invokes the member with the first `argumentCount` of the arguments; returns the
    // converted result (NIL for no result).
    virtual rt::Value invoke(const MemberDescriptor &member, const std::vector<rt::Value> &arguments,
                             int argumentCount) = 0;
};

// Host of an embedded ActiveX control (the OLE class library's control class).
class OleControl
{
public:
    virtual ~OleControl() = default;
    // The control's interface pointer; there is none on this platform.
    void *interfacePointer() const { return m_interface; }
    // Hook: wrap the control's dispatch interface in an automation object.
    virtual OleControl &INITAUTOOBJECT() { return *this; }

protected:
    void *m_interface = nullptr;
};

// The control's dispatch interface as an automation object, or null when there is none
// (always, unless a provider is installed).
std::shared_ptr<AutomationObject> queryDispatch(const OleControl &control);
// Installs a provider for queryDispatch (tests); an empty function removes it.
void setDispatchProvider(std::function<std::shared_ptr<AutomationObject>(const OleControl &)> provider);

} // namespace ole
