// DTAQUITDRUCK: prints the stored receipts of a year again, for all donors or one club,
// on the receipt form, or as the yearly receipt list.
#pragma once

#include "forms/dtaquitdruck.h"
#include "framework/clubchoice.h"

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

private:
    // ALLEBUTTON, VEREINBUTTON, the club combo and its caption.
    framework::ClubChoice clubChoice() const { return {m_ALLEBUTTON, m_VEREINBUTTON, m_FESTERTEXT4, m_MVEREIN}; }
};
