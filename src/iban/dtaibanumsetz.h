// The conversion windows "SEPA-Nummern aus den Kontodaten erstellen": one button fills
// IBAN, the other BIC of every bank-debit payer of the members (DTAIBANUMSETZ) or the
// donors (DTASPENDIBANUMSETZ), on the run step (one run at a time, its buttons disabled
// while it runs; at the end the summary, and the records it could not lock named). The BIC
// run refuses a bank-code directory it cannot use, before anything is written.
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

    void PSHCANCEL() { ENDWINDOW(); }
    void PSHUMSETZ() { run(Target::Iban); }
    void PSHUMSETZ1() { run(Target::Bic); }

private:
    void run(Target target);
    bool m_donors;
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
