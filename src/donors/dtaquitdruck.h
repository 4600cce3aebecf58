// DTAQUITDRUCK: prints the stored receipts of a year again, for all donors or one club,
// on the receipt form, or as the yearly receipt list.
#pragma once

#include "forms/dtaquitdruck.h"

class DTAQUITDRUCK : public form::DTAQUITDRUCK
{
public:
    explicit DTAQUITDRUCK(WINDOW *owner, int controlId = 0);
    QString className() const override { return QStringLiteral("DTAQUITDRUCK"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    void BUTTONCLICK(CONTROLEVENT &event);
    // Sets the hand-over variables of the choice and prints.
    void PSHPRINT();
    void QUITTUNG01();
    void QUITTUNG01V();
    void QUITLIST01();
    void QUITLIST01V();
    void PSHCANCEL();
};
