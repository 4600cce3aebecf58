// The conversion windows "SEPA-Nummern aus den Kontodaten erstellen": one button fills
// IBAN, the other BIC of every bank-debit payer of the members (DTAIBANUMSETZ) or the
// donors (DTASPENDIBANUMSETZ), on the run step (one run at a time, its buttons disabled
// while it runs; at the end the summary, and the records it could not lock named). The BIC
// run refuses a bank-code directory it cannot use, before anything is written. A run cut
// off (a killed workstation) is told when the window shows next, until one of its kind
// has run through.
#pragma once

#include "forms/dtaibanumsetz_rz.h"
#include "iban/conversion.h"

namespace iban {

class ConversionWindow : public form::DTAIBANUMSETZ_RZ
{
public:
    ConversionWindow(WINDOW *owner, bool donors);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The first show tells of runs of this table that were cut off.
    void SHOW(int showState = SHOWNORMAL) override;
    void PSHCANCEL() { ENDWINDOW(); }
    void PSHUMSETZ() { run(Target::Iban); }
    void PSHUMSETZ1() { run(Target::Bic); }

private:
    void run(Target target);
    void tellCutOffRuns();
    bool m_donors;
    bool m_told = false;
};

} // namespace iban

class DTAIBANUMSETZ final : public iban::ConversionWindow
{
public:
    explicit DTAIBANUMSETZ(WINDOW *owner, int = 0, DBSERVER * = nullptr) : ConversionWindow(owner, false) {}
    QString className() const override { return QStringLiteral("DTAIBANUMSETZ"); }
};

class DTASPENDIBANUMSETZ final : public iban::ConversionWindow
{
public:
    explicit DTASPENDIBANUMSETZ(WINDOW *owner, int = 0, DBSERVER * = nullptr) : ConversionWindow(owner, true) {}
    QString className() const override { return QStringLiteral("DTASPENDIBANUMSETZ"); }
};
