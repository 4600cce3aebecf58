// DTASEPSPENDQUART: the quarterly donor SEPA run ("Periodisch" / "SEPA-Lastschrift
// erstellen"). It collects the quarterly donors ("Q") who pay by bank debit and hold no
// donation for the quarter; the donations ("VIERTEL") are booked with the file.
#pragma once

#include "debits/donorseparunwindow.h"

class DTASEPSPENDQUART : public debits::DonorSepaRunWindow
{
public:
    explicit DTASEPSPENDQUART(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTASEPSPENDQUART"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The quarter's share on the hand-over variables: BERECHJAHR, BERECHQUARTAL and the donor
    // record AKTRECNO in; BERECHZEITRAUM (the months) and BERECHMONATE (how many) out.
    void BEITBERECH();

protected:
    // The first quarter of the current year ("1.2026"), whatever today's quarter.
    QString defaultPeriod() const override;
};
