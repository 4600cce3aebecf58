/*
 * Turns calls on an outside report engine's members into OLE automation invocations described by a
 * static table. The wrappers all end in call(), directly or through get(), put() or method().
 * There descriptor() looks the member up by its automation name and builds its identifier, types
 * and parameter names, which go to the object in m_auto together with the arguments.
 * INITAUTOOBJECT has to run first: until it has set m_auto, call() answers with an empty value and
 * leaves a reason in m_lastError.
 */
#include "print/rp3runtime.h"

#include <cstring>

namespace {

// One declared parameter of a method. Its place in the member's list is the position of the
// argument it describes.
struct Param
{
    const char *name; // null: the unnamed parameter of SETCONNECTION
    int type;
    // The type a kVtPtr parameter points to, as kVtVariant for SETVAL of SetVariableValue; 0 for
    // parameters that are not pointers.
    int referenced;
};

// One row of the member table. A property needs a single row for reading and assigning, because
// descriptor() derives both shapes from it.
struct Member
{
    const char *name;
    int dispid;
    char kind; // 'M' method, 'P' property (access and assign), 'G' access only, 'S' assign only
    // For a method the return type, kVtVoid where it returns nothing; for a property the type of
    // its value, which serves as the result of a read and as the parameter type of an assignment.
    int result;
    std::vector<Param> params; // methods only; properties take their type from `result`
};

using namespace ole;

// The numbers go out as dispatch identifiers, so a row has to agree with the engine's interface in
// number, types and parameter order. A new wrapper needs a row here under the exact name it passes
// to call().
const std::vector<Member> &members()
{
    // Built once, on the first call, and constant afterwards, so the pointers findMember() hands
    // out stay valid while the program runs.
    static const std::vector<Member> table = {
        {"LoadReport", 100, 'M', kVtBool, {{"FILENAME", kVtBstr, 0}}},
        {"IsValid", 101, 'G', kVtBool, {}},
        {"Close", 102, 'M', kVtBool, {}},
        {"PrintJobTitle", 200, 'P', kVtBstr, {}},
        {"PrintCaption", 201, 'P', kVtBstr, {}},
        {"PrintMessage", 202, 'P', kVtBstr, {}},
        {"PreviewCaption", 300, 'P', kVtBstr, {}},
        {"PreviewModal", 301, 'P', kVtBool, {}},
        {"ExportCaption", 400, 'P', kVtBstr, {}},
        {"ExportMessage", 401, 'P', kVtBstr, {}},
        {"ShowPrintDlg", 500, 'M', kVtBool, {{"UPDATEVAL", kVtUserDefined, 0}}},
        {"ShowPrinterSetupDlg", 501, 'M', kVtBool, {{"UPDATEVAL", kVtUserDefined, 0}}},
        {"PreviewReport", 600, 'M', kVtVoid, {}},
        {"PrintReport", 601, 'M', kVtVoid, {}},
        {"ExportReport", 602, 'M', kVtVoid, {}},
        {"SuccessfulCompletion", 603, 'G', kVtBool, {}},
        {"GetReportIntAttribute", 700, 'M', kVtInt, {{"ATTR_ID", kVtUserDefined, 0}}},
        {"SetReportIntAttribute", 701, 'M', kVtBool, {{"ATTR_ID", kVtUserDefined, 0}, {"SETVAL", kVtInt, 0}}},
        {"GetReportStringAttribute", 702, 'M', kVtBstr, {{"ATTR_ID", kVtUserDefined, 0}}},
        {"SetReportStringAttribute", 703, 'M', kVtBool, {{"ATTR_ID", kVtUserDefined, 0}, {"SETVAL", kVtBstr, 0}}},
        {"GetSectionIntAttribute", 704, 'M', kVtInt, {{"SECTION", kVtInt, 0}, {"ATTR_ID", kVtUserDefined, 0}}},
        {"SetSectionIntAttribute",
         705,
         'M',
         kVtBool,
         {{"SECTION", kVtInt, 0}, {"ATTR_ID", kVtUserDefined, 0}, {"SETVAL", kVtInt, 0}}},
        {"GetSectionStringAttribute", 706, 'M', kVtBstr, {{"SECTION", kVtInt, 0}, {"ATTR_ID", kVtUserDefined, 0}}},
        {"SetSectionStringAttribute",
         707,
         'M',
         kVtBool,
         {{"SECTION", kVtInt, 0}, {"ATTR_ID", kVtUserDefined, 0}, {"SETVAL", kVtBstr, 0}}},
        {"GetTableIntAttribute",
         708,
         'M',
         kVtInt,
         {{"SECTION", kVtInt, 0}, {"TABLENAME", kVtBstr, 0}, {"ATTR_ID", kVtUserDefined, 0}}},
        {"SetTableIntAttribute",
         709,
         'M',
         kVtBool,
         {{"SECTION", kVtInt, 0}, {"TABLENAME", kVtBstr, 0}, {"ATTR_ID", kVtUserDefined, 0}, {"SETVAL", kVtInt, 0}}},
        {"GetTableStringAttribute",
         710,
         'M',
         kVtBstr,
         {{"SECTION", kVtInt, 0}, {"TABLENAME", kVtBstr, 0}, {"ATTR_ID", kVtUserDefined, 0}}},
        {"SetTableStringAttribute",
         711,
         'M',
         kVtBool,
         {{"SECTION", kVtInt, 0}, {"TABLENAME", kVtBstr, 0}, {"ATTR_ID", kVtUserDefined, 0}, {"SETVAL", kVtBstr, 0}}},
        {"GetVariableStringAttribute",
         712,
         'M',
         kVtBstr,
         {{"SECTION", kVtInt, 0}, {"VARIABLENAME", kVtBstr, 0}, {"ATTR_ID", kVtUserDefined, 0}}},
        {"SetVariableStringAttribute",
         713,
         'M',
         kVtBool,
         {{"SECTION", kVtInt, 0},
          {"VARIABLENAME", kVtBstr, 0},
          {"ATTR_ID", kVtUserDefined, 0},
          {"SETVAL", kVtBstr, 0}}},
        {"GetVariableValue", 714, 'M', kVtVariant, {{"SECTION", kVtInt, 0}, {"VARIABLENAME", kVtBstr, 0}}},
        {"SetVariableValue",
         715,
         'M',
         kVtBool,
         {{"SECTION", kVtInt, 0}, {"VARIABLENAME", kVtBstr, 0}, {"SETVAL", kVtPtr, kVtVariant}}},
        {"ParentWindowHandle", 800, 'S', kVtInt, {}},
        {"Connect2Source", 801, 'M', kVtBool, {}},
        {"ExpressionBuilder",
         802,
         'M',
         kVtBstr,
         {{"HWNDPARENT", kVtInt, 0},
          {"SECTION", kVtInt, 0},
          {"DLG_CAPTION", kVtBstr, 0},
          {"EXPRESSION", kVtBstr, 0},
          {"ALLOWEMPTY", kVtBool, 0},
          {"FORCETYPE", kVtUserDefined, 0},
          {"ENABLEFUNCS", kVtBool, 0},
          {"ENABLEVARS", kVtBool, 0},
          {"VALIDATE", kVtBool, 0}}},
        {"UpdateSectionPaperSize", 803, 'M', kVtBool, {}},
        {"SetConnection",
         804,
         'M',
         kVtBool,
         {{nullptr, kVtUserDefined, 0}, {"DRIVERNAME", kVtBstr, 0}, {"HANDLE1", kVtInt, 0}, {"HANDLE2", kVtInt, 0}}},
        {"SetLanguageDLL", 805, 'M', kVtBool, {{"DLL", kVtBstr, 0}}},
    };
    return table;
}

// The comparison is case-sensitive: "LoadReport" is found, while the wrapper's own spelling
// "LOADREPORT" gives null.
const Member *findMember(const char *name)
{
    for (const Member &m : members())
        if (std::strcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

} // namespace

// The invokeKind passed in decides the shape, so one property row serves two descriptors.
// PrintCaption read gives no parameters and a kVtBstr result; PrintCaption assigned gives one
// kVtBstr parameter and leaves the result at its default.
ole::MemberDescriptor RP3RUNTIME::descriptor(const char *automationName, int invokeKind)
{
    const Member *m = findMember(automationName);
    ole::MemberDescriptor d;
    // An unknown name yields the default descriptor, with none of the fields below filled in.
    if (!m)
        return d;
    d.name = rt::Symbol(automationName);
    d.dispid = m->dispid;
    d.invokeKind = invokeKind;
    if (invokeKind == kInvokeMethod) {
        // Keeps the table's order, since arguments are matched by position. A null name becomes an
        // empty symbol instead of being passed to the Symbol constructor.
        for (const Param &p : m->params)
            d.parameters.push_back(
                ParamDescriptor{1, p.type, p.referenced, p.name ? rt::Symbol(p.name) : rt::Symbol()});
        d.result = ResultDescriptor{0, m->result};
    } else if (invokeKind == kInvokePropertyPut) {
        // The value to assign is the only parameter of a property put; it has no name in the table
        // and takes the property's own type.
        d.parameters.push_back(ParamDescriptor{1, m->result, 0, rt::Symbol()});
    } else {
        d.result = ResultDescriptor{0, m->result};
    }
    // Counts the declared parameters, not the arguments a caller supplies: SetSectionIntAttribute
    // gives 3 even when only SECTION is handed over.
    d.parameterCount = int(d.parameters.size());
    // LoadReport sets this and Close does not. Assigning PrintCaption does not either, although
    // its count is 1, because it is no method.
    d.methodWithParameters = invokeKind == kInvokeMethod && d.parameterCount > 0;
    return d;
}

RP3RUNTIME &RP3RUNTIME::INITAUTOOBJECT()
{
    // A null result is kept as it is; hasAutomationObject() reports it and call() tests for it.
    m_auto = ole::queryDispatch(*this);
    return *this;
}

rt::Value RP3RUNTIME::call(const char *automationName, int invokeKind, std::vector<Arg> args)
{
    // Also reached when INITAUTOOBJECT was never called. Nothing is looked up or invoked on this
    // path.
    if (!m_auto) {
        m_lastError = QStringLiteral(
            "Die Berichts-Engine ist auf dieser Plattform nicht verfügbar (kein Automatisierungsobjekt).");
        return {};
    }
    // Cleared before the invocation, so a reason left by an earlier call cannot be taken for the
    // outcome of this one.
    m_lastError.clear();
    const ole::MemberDescriptor d = descriptor(automationName, invokeKind);
    std::vector<rt::Value> given;
    for (const Arg &a : args) {
        // Positions cannot be skipped, so the first argument left out ends the list. With SECTION
        // 1, ATTR_ID left out and SETVAL 5, only the 1 is handed over and the 5 is dropped. An Arg
        // that holds an empty value still counts as given.
        if (!a)
            break;
        given.push_back(*a);
    }
    // The count passed is that of the arguments given, which may be lower than the parameterCount
    // in the descriptor.
    return m_auto->invoke(d, given, int(given.size()));
}

rt::Value RP3RUNTIME::get(const char *automationName)
{
    return call(automationName, kInvokePropertyGet, {});
}

rt::Value RP3RUNTIME::put(const char *automationName, const rt::Value &value)
{
    // The value is always wrapped as a given argument, so assigning an empty value still hands
    // over one argument.
    return call(automationName, kInvokePropertyPut, {value});
}

rt::Value RP3RUNTIME::method(const char *automationName)
{
    return call(automationName, kInvokeMethod, {});
}

// Without FILENAME the method is still invoked, with no arguments; the same holds for the other
// wrappers whose arguments can all be left out.
rt::Value RP3RUNTIME::LOADREPORT(Arg FILENAME)
{
    return call("LoadReport", kInvokeMethod, {FILENAME});
}
rt::Value RP3RUNTIME::ISVALID()
{
    return get("IsValid");
}
rt::Value RP3RUNTIME::CLOSE()
{
    return method("Close");
}
// The overload without an argument reads the property and the one with a value assigns it; the
// property pairs below work the same way.
rt::Value RP3RUNTIME::PRINTJOBTITLE()
{
    return get("PrintJobTitle");
}
rt::Value RP3RUNTIME::PRINTJOBTITLE(const rt::Value &value)
{
    return put("PrintJobTitle", value);
}
rt::Value RP3RUNTIME::PRINTCAPTION()
{
    return get("PrintCaption");
}
rt::Value RP3RUNTIME::PRINTCAPTION(const rt::Value &value)
{
    return put("PrintCaption", value);
}
rt::Value RP3RUNTIME::PRINTMESSAGE()
{
    return get("PrintMessage");
}
rt::Value RP3RUNTIME::PRINTMESSAGE(const rt::Value &value)
{
    return put("PrintMessage", value);
}
rt::Value RP3RUNTIME::PREVIEWCAPTION()
{
    return get("PreviewCaption");
}
rt::Value RP3RUNTIME::PREVIEWCAPTION(const rt::Value &value)
{
    return put("PreviewCaption", value);
}
rt::Value RP3RUNTIME::PREVIEWMODAL()
{
    return get("PreviewModal");
}
rt::Value RP3RUNTIME::PREVIEWMODAL(const rt::Value &value)
{
    return put("PreviewModal", value);
}
rt::Value RP3RUNTIME::EXPORTCAPTION()
{
    return get("ExportCaption");
}
rt::Value RP3RUNTIME::EXPORTCAPTION(const rt::Value &value)
{
    return put("ExportCaption", value);
}
rt::Value RP3RUNTIME::EXPORTMESSAGE()
{
    return get("ExportMessage");
}
rt::Value RP3RUNTIME::EXPORTMESSAGE(const rt::Value &value)
{
    return put("ExportMessage", value);
}
// UPDATEVAL is declared kVtUserDefined, as the ATTR_ID parameters are; the value goes to the
// automation object unconverted.
rt::Value RP3RUNTIME::SHOWPRINTDLG(Arg UPDATEVAL)
{
    return call("ShowPrintDlg", kInvokeMethod, {UPDATEVAL});
}
rt::Value RP3RUNTIME::SHOWPRINTERSETUPDLG(Arg UPDATEVAL)
{
    return call("ShowPrinterSetupDlg", kInvokeMethod, {UPDATEVAL});
}
rt::Value RP3RUNTIME::PREVIEWREPORT()
{
    return method("PreviewReport");
}
rt::Value RP3RUNTIME::PRINTREPORT()
{
    return method("PrintReport");
}
rt::Value RP3RUNTIME::EXPORTREPORT()
{
    return method("ExportReport");
}
// Read as a property, like ISVALID, although it looks like a method call here; the table has it as
// access only.
rt::Value RP3RUNTIME::SUCCESSFULCOMPLETION()
{
    return get("SuccessfulCompletion");
}
rt::Value RP3RUNTIME::GETREPORTINTATTRIBUTE(Arg ATTR_ID)
{
    return call("GetReportIntAttribute", kInvokeMethod, {ATTR_ID});
}
rt::Value RP3RUNTIME::SETREPORTINTATTRIBUTE(Arg ATTR_ID, Arg SETVAL)
{
    return call("SetReportIntAttribute", kInvokeMethod, {ATTR_ID, SETVAL});
}
rt::Value RP3RUNTIME::GETREPORTSTRINGATTRIBUTE(Arg ATTR_ID)
{
    return call("GetReportStringAttribute", kInvokeMethod, {ATTR_ID});
}
rt::Value RP3RUNTIME::SETREPORTSTRINGATTRIBUTE(Arg ATTR_ID, Arg SETVAL)
{
    return call("SetReportStringAttribute", kInvokeMethod, {ATTR_ID, SETVAL});
}
rt::Value RP3RUNTIME::GETSECTIONINTATTRIBUTE(Arg SECTION, Arg ATTR_ID)
{
    return call("GetSectionIntAttribute", kInvokeMethod, {SECTION, ATTR_ID});
}
rt::Value RP3RUNTIME::SETSECTIONINTATTRIBUTE(Arg SECTION, Arg ATTR_ID, Arg SETVAL)
{
    return call("SetSectionIntAttribute", kInvokeMethod, {SECTION, ATTR_ID, SETVAL});
}
rt::Value RP3RUNTIME::GETSECTIONSTRINGATTRIBUTE(Arg SECTION, Arg ATTR_ID)
{
    return call("GetSectionStringAttribute", kInvokeMethod, {SECTION, ATTR_ID});
}
rt::Value RP3RUNTIME::SETSECTIONSTRINGATTRIBUTE(Arg SECTION, Arg ATTR_ID, Arg SETVAL)
{
    return call("SetSectionStringAttribute", kInvokeMethod, {SECTION, ATTR_ID, SETVAL});
}
rt::Value RP3RUNTIME::GETTABLEINTATTRIBUTE(Arg SECTION, Arg TABLENAME, Arg ATTR_ID)
{
    return call("GetTableIntAttribute", kInvokeMethod, {SECTION, TABLENAME, ATTR_ID});
}
// All arguments have the same C++ type, so the compiler does not notice two that are swapped. The
// order in the braces has to follow the table row.
rt::Value RP3RUNTIME::SETTABLEINTATTRIBUTE(Arg SECTION, Arg TABLENAME, Arg ATTR_ID, Arg SETVAL)
{
    return call("SetTableIntAttribute", kInvokeMethod, {SECTION, TABLENAME, ATTR_ID, SETVAL});
}
rt::Value RP3RUNTIME::GETTABLESTRINGATTRIBUTE(Arg SECTION, Arg TABLENAME, Arg ATTR_ID)
{
    return call("GetTableStringAttribute", kInvokeMethod, {SECTION, TABLENAME, ATTR_ID});
}
rt::Value RP3RUNTIME::SETTABLESTRINGATTRIBUTE(Arg SECTION, Arg TABLENAME, Arg ATTR_ID, Arg SETVAL)
{
    return call("SetTableStringAttribute", kInvokeMethod, {SECTION, TABLENAME, ATTR_ID, SETVAL});
}
rt::Value RP3RUNTIME::GETVARIABLESTRINGATTRIBUTE(Arg SECTION, Arg VARIABLENAME, Arg ATTR_ID)
{
    return call("GetVariableStringAttribute", kInvokeMethod, {SECTION, VARIABLENAME, ATTR_ID});
}
rt::Value RP3RUNTIME::SETVARIABLESTRINGATTRIBUTE(Arg SECTION, Arg VARIABLENAME, Arg ATTR_ID, Arg SETVAL)
{
    return call("SetVariableStringAttribute", kInvokeMethod, {SECTION, VARIABLENAME, ATTR_ID, SETVAL});
}
rt::Value RP3RUNTIME::GETVARIABLEVALUE(Arg SECTION, Arg VARIABLENAME)
{
    return call("GetVariableValue", kInvokeMethod, {SECTION, VARIABLENAME});
}
// SETVAL is declared as a pointer to a variant, but the plain value is passed here; only the
// descriptor carries the reference.
rt::Value RP3RUNTIME::SETVARIABLEVALUE(Arg SECTION, Arg VARIABLENAME, Arg SETVAL)
{
    return call("SetVariableValue", kInvokeMethod, {SECTION, VARIABLENAME, SETVAL});
}
// Assign only, so there is no reading overload as the other properties with a put have.
rt::Value RP3RUNTIME::PARENTWINDOWHANDLE(const rt::Value &value)
{
    return put("ParentWindowHandle", value);
}
rt::Value RP3RUNTIME::CONNECT2SOURCE()
{
    return method("Connect2Source");
}
// Nine positional arguments: to give VALIDATE, a caller has to give the eight before it as well.
rt::Value RP3RUNTIME::EXPRESSIONBUILDER(Arg HWNDPARENT, Arg SECTION, Arg DLG_CAPTION, Arg EXPRESSION, Arg ALLOWEMPTY,
                                        Arg FORCETYPE, Arg ENABLEFUNCS, Arg ENABLEVARS, Arg VALIDATE)
{
    return call(
        "ExpressionBuilder", kInvokeMethod,
        {HWNDPARENT, SECTION, DLG_CAPTION, EXPRESSION, ALLOWEMPTY, FORCETYPE, ENABLEFUNCS, ENABLEVARS, VALIDATE});
}
rt::Value RP3RUNTIME::UPDATESECTIONPAPERSIZE()
{
    return method("UpdateSectionPaperSize");
}
// The first argument is the one whose table row has no name, so its descriptor carries an empty
// symbol; leaving it out drops the driver name and both handles too.
rt::Value RP3RUNTIME::SETCONNECTION(Arg kind, Arg DRIVERNAME, Arg HANDLE1, Arg HANDLE2)
{
    return call("SetConnection", kInvokeMethod, {kind, DRIVERNAME, HANDLE1, HANDLE2});
}
rt::Value RP3RUNTIME::SETLANGUAGEDLL(Arg DLL)
{
    return call("SetLanguageDLL", kInvokeMethod, {DLL});
}
