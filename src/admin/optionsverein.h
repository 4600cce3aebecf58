// OPTIONSVEREIN: "Datei der Vereine aus Mitgliedsdaten erstellen", the one-button run that
// adds the clubs the members name to VEREINE (clubsfrommembers.h), with a progress dialog.
#pragma once

#include "forms/optionsverein.h"

class OPTIONSVEREIN : public form::OPTIONSVEREIN
{
public:
    explicit OPTIONSVEREIN(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("OPTIONSVEREIN"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    // The run; it tells how many clubs it added, or why it stopped. The window stays open.
    void PSHSUCHEN();
    void PSHCANCEL();
};
