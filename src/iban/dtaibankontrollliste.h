// The control-list dialogs: which field (IBAN or BIC) and which list (the failed records in
// one of five orders, or all records) of the members (DTAIBANKONTROLLLISTE) or the donors
// (DTASPENDIBANKONTROLLLISTE). The list title goes to LISTENTITEL; the forms are those of
// controllists.h, started by class name.
#pragma once

#include "forms/dtaibankontrollliste_rz.h"

namespace iban {

class ControlListDialog : public form::DTAIBANKONTROLLLISTE_RZ
{
public:
    ControlListDialog(WINDOW *owner, bool donors);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; "nach Namen" and "IBANNummern" pressed; the donor texts for donors.
    void SETUP();
    // LISTENTITEL, then the list the pressed buttons choose.
    void PSHLISTE();
    void PSHCANCEL() { ENDWINDOW(); }

    // The print form the buttons choose now ("PRNIBANLIST01" ... "PRNSPENDBICLIST15").
    QString chosenForm() const;
    // Runs the named list (or letter) with the shell as owner of its print dialog.
    bool start(const QString &formClass);

private:
    bool m_donors;
};

} // namespace iban

class DTAIBANKONTROLLLISTE final : public iban::ControlListDialog
{
public:
    explicit DTAIBANKONTROLLLISTE(WINDOW *owner, int = 0, DBSERVER * = nullptr) : ControlListDialog(owner, false) {}
    QString className() const override { return QStringLiteral("DTAIBANKONTROLLLISTE"); }
};

class DTASPENDIBANKONTROLLLISTE final : public iban::ControlListDialog
{
public:
    explicit DTASPENDIBANKONTROLLLISTE(WINDOW *owner, int = 0, DBSERVER * = nullptr) : ControlListDialog(owner, true) {}
    QString className() const override { return QStringLiteral("DTASPENDIBANKONTROLLLISTE"); }
};
