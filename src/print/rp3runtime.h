// RP3RUNTIME: the wrapper of an outside report engine, an ActiveX control driven by OLE
// automation. One operation or property per member of the engine's dispatch interface.
// The engine is reached over OLE on Windows only; here INITAUTOOBJECT finds no dispatch
// interface and every member call answers NIL and leaves the reason in lastError()
// ("nicht verfügbar").
#pragma once

#include "platform/ole/automation.h"

#include <QString>

#include <optional>
#include <vector>

class RP3RUNTIME : public ole::OleControl
{
public:
    // An argument the caller may leave out; only the leading given ones are handed over.
    using Arg = std::optional<rt::Value>;

    RP3RUNTIME &INITAUTOOBJECT() override;
    bool hasAutomationObject() const { return m_auto != nullptr; }

    rt::Value LOADREPORT(Arg FILENAME = {});
    rt::Value ISVALID();
    rt::Value CLOSE();
    rt::Value PRINTJOBTITLE();
    rt::Value PRINTJOBTITLE(const rt::Value &value);
    rt::Value PRINTCAPTION();
    rt::Value PRINTCAPTION(const rt::Value &value);
    rt::Value PRINTMESSAGE();
    rt::Value PRINTMESSAGE(const rt::Value &value);
    rt::Value PREVIEWCAPTION();
    rt::Value PREVIEWCAPTION(const rt::Value &value);
    rt::Value PREVIEWMODAL();
    rt::Value PREVIEWMODAL(const rt::Value &value);
    rt::Value EXPORTCAPTION();
    rt::Value EXPORTCAPTION(const rt::Value &value);
    rt::Value EXPORTMESSAGE();
    rt::Value EXPORTMESSAGE(const rt::Value &value);
    rt::Value SHOWPRINTDLG(Arg UPDATEVAL = {});
    rt::Value SHOWPRINTERSETUPDLG(Arg UPDATEVAL = {});
    rt::Value PREVIEWREPORT();
    rt::Value PRINTREPORT();
    rt::Value EXPORTREPORT();
    rt::Value SUCCESSFULCOMPLETION();
    rt::Value GETREPORTINTATTRIBUTE(Arg ATTR_ID = {});
    rt::Value SETREPORTINTATTRIBUTE(Arg ATTR_ID = {}, Arg SETVAL = {});
    rt::Value GETREPORTSTRINGATTRIBUTE(Arg ATTR_ID = {});
    rt::Value SETREPORTSTRINGATTRIBUTE(Arg ATTR_ID = {}, Arg SETVAL = {});
    rt::Value GETSECTIONINTATTRIBUTE(Arg SECTION = {}, Arg ATTR_ID = {});
    rt::Value SETSECTIONINTATTRIBUTE(Arg SECTION = {}, Arg ATTR_ID = {}, Arg SETVAL = {});
    rt::Value GETSECTIONSTRINGATTRIBUTE(Arg SECTION = {}, Arg ATTR_ID = {});
    rt::Value SETSECTIONSTRINGATTRIBUTE(Arg SECTION = {}, Arg ATTR_ID = {}, Arg SETVAL = {});
    rt::Value GETTABLEINTATTRIBUTE(Arg SECTION = {}, Arg TABLENAME = {}, Arg ATTR_ID = {});
    rt::Value SETTABLEINTATTRIBUTE(Arg SECTION = {}, Arg TABLENAME = {}, Arg ATTR_ID = {}, Arg SETVAL = {});
    rt::Value GETTABLESTRINGATTRIBUTE(Arg SECTION = {}, Arg TABLENAME = {}, Arg ATTR_ID = {});
    rt::Value SETTABLESTRINGATTRIBUTE(Arg SECTION = {}, Arg TABLENAME = {}, Arg ATTR_ID = {}, Arg SETVAL = {});
    rt::Value GETVARIABLESTRINGATTRIBUTE(Arg SECTION = {}, Arg VARIABLENAME = {}, Arg ATTR_ID = {});
    rt::Value SETVARIABLESTRINGATTRIBUTE(Arg SECTION = {}, Arg VARIABLENAME = {}, Arg ATTR_ID = {}, Arg SETVAL = {});
    rt::Value GETVARIABLEVALUE(Arg SECTION = {}, Arg VARIABLENAME = {});
    rt::Value SETVARIABLEVALUE(Arg SECTION = {}, Arg VARIABLENAME = {}, Arg SETVAL = {});
    rt::Value PARENTWINDOWHANDLE(const rt::Value &value);
    rt::Value CONNECT2SOURCE();
    rt::Value EXPRESSIONBUILDER(Arg HWNDPARENT = {}, Arg SECTION = {}, Arg DLG_CAPTION = {}, Arg EXPRESSION = {},
                                Arg ALLOWEMPTY = {}, Arg FORCETYPE = {}, Arg ENABLEFUNCS = {}, Arg ENABLEVARS = {},
                                Arg VALIDATE = {});
    rt::Value UPDATESECTIONPAPERSIZE();
    rt::Value SETCONNECTION(Arg kind = {}, Arg DRIVERNAME = {}, Arg HANDLE1 = {}, Arg HANDLE2 = {});
    rt::Value SETLANGUAGEDLL(Arg DLL = {});

    // The descriptor of a member as handed to the automation object (tests, documentation).
    // kind: kInvokeMethod, kInvokePropertyGet or kInvokePropertyPut.
    static ole::MemberDescriptor descriptor(const char *automationName, int invokeKind);

    // Why the last member call failed (German); empty after a call that reached the engine.
    const QString &lastError() const { return m_lastError; }

private:
    rt::Value call(const char *automationName, int invokeKind, std::vector<Arg> args);
    rt::Value get(const char *automationName);
    rt::Value put(const char *automationName, const rt::Value &value);
    rt::Value method(const char *automationName);

    std::shared_ptr<ole::AutomationObject> m_auto;
    QString m_lastError;
};
