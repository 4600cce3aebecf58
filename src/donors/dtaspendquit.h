// DTASPENDQUIT: the yearly receipt run's dialog, on the run step. It checks its inputs, asks
// before a year (and club) that has receipts gets more ("Ja": second receipts, "Nur fehlende
// buchen": the donors still without one), runs donors::runYearlyReceipts and prints the
// stored receipts of the year on the receipt form.
#pragma once

#include "donors/yearlyreceipts.h"
#include "forms/dtaspendquit.h"
#include "framework/clubchoice.h"

class DTASPENDQUIT : public form::DTASPENDQUIT
{
public:
    explicit DTASPENDQUIT(WINDOW *owner, int controlId = 0);
    QString className() const override { return QStringLiteral("DTASPENDQUIT"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres, fills the clubs and the defaults (last year, its first number, today,
    // the signature); "Drucken" stays disabled until a run has ended.
    void SETUP();
    void BUTTONCLICK(CONTROLEVENT &event);
    // The run of the pressed scope.
    void PSHSUCHEN();
    void SUCHENALLE();
    void SUCHENVEREIN();
    // Prints the receipts of the year in the field (and of the chosen club).
    void PSHPRINT();
    void QUITTUNG01();
    void QUITTUNG01V();
    void PSHCANCEL();

private:
    // ALLEBUTTON, VEREINBUTTON, the club combo and its caption.
    framework::ClubChoice clubChoice() const { return {m_ALLEBUTTON, m_VEREINBUTTON, m_FESTERTEXT4, m_MVEREIN}; }
    void runFor(bool oneClub);
    // The receipts stored for the run's year (and club); 0 when they cannot be read.
    long long receiptsToPrint(const donors::YearlyRun &run) const;
};
