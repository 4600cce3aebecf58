// DTASEPSPENDMONAT: the monthly donor SEPA run ("Monatlich" / "SEPA-Lastsxchrift erstellen").
// It collects the monthly donors ("P") who pay by bank debit and hold no donation for the
// month; the donations ("MONAT") are booked with the file.
#pragma once

#include "debits/donorseparunwindow.h"

class DTASEPSPENDMONAT : public debits::DonorSepaRunWindow
{
public:
    explicit DTASEPSPENDMONAT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTASEPSPENDMONAT"); }

protected:
    // The current month ("08.2026").
    QString defaultPeriod() const override;
};
