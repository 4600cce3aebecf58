// DTASEPALAST: the member SEPA debit run ("SEPA-Datei erstellen"). Its search takes every
// member who pays by bank debit (cashier code BLA), is due in the billing year and has a
// yearly amount above zero into the debit work table; list and file are the shared run
// window's. The window is modal among the shell's children and leaves the work table
// filled when it closes.
#pragma once

#include "debits/separunwindow.h"

class DTASEPALAST : public debits::SepaRunWindow
{
public:
    explicit DTASEPALAST(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTASEPALAST"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The due test on the hand-over variables: BERECHMONATE 1 when the member of record
    // AKTRECNO joined no later than BERECHJAHR, else 0.
    void BEITBERECH();

protected:
    debits::SepaSelection search(DBSERVER &work, const debits::SepaSearchInput &input,
                                 const debits::SepaProgressStep &step) override;
    QString searchProblem(const debits::SepaSearchInput &input) const override;
    QString nobodyFoundText(const debits::SepaSearchInput &input) const override;
    QString progressCaption() const override;
    long long progressTotal() override;
};
