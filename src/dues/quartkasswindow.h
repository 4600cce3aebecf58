// Two quarter windows no command opens: QUARTBUCHWINDOW_RZ, the form "Per Banklast
// kassierte Beiträge buchen", and QUARTKASSWINDOW, the diskette run's form with the current
// quarter preset. Only their "Zurück" acts (it closes); neither writes anything.
#pragma once

#include "forms/quartbuchwindow_rz.h"
#include "forms/quartkasswindow.h"

#include <memory>

class BRUSH;

class QUARTBUCHWINDOW_RZ : public form::QUARTBUCHWINDOW_RZ
{
public:
    explicit QUARTBUCHWINDOW_RZ(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("_QUARTBUCHWINDOW_RZ"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    // "Zurück" closes; "Buchen" has no action.
    void PSHCANCEL() { ENDWINDOW(); }

private:
    std::shared_ptr<BRUSH> m_brush;
};

class QUARTKASSWINDOW : public form::QUARTKASSWINDOW
{
public:
    explicit QUARTKASSWINDOW(WINDOW *owner, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("QUARTKASSWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    // The form's own "Erstellen": does nothing.
    void PSHRECHNEN() {}
    // "Zurück" closes; the slip and list buttons have no action.
    void PSHCANCEL() { ENDWINDOW(); }
};
