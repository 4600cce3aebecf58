// DTASEPANUM: the dialog "Nummer für SEPA-Dateien bearbeiten" that sets the number of the
// next SEPA file (SepaNum.dbf), which every SEPA run shares. It reads the counter when it
// opens and writes it under the record's lock on "&Speichern".
#pragma once

#include "forms/dtasepanum.h"

class DTASEPANUM : public form::DTASEPANUM
{
public:
    explicit DTASEPANUM(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTASEPANUM"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Stores the number typed (empty: 0) and ends the dialog; a counter that cannot be
    // written is reported and the dialog stays.
    void PSHOK();
    // Ends the dialog; nothing is written.
    void PSHCANCEL();
};
