// OFFBUCHZAHLWINDOW ("Zahlung buchen für"): one row of the work table BEITHILF with its
// amounts and a payment preset to the whole open amount and today; "OK." books it through
// dues::bookPayment like the payment dialog. OFFBUCHSUBFORM: the rows of BEITHILF in a grid
// of eleven columns, with a form view of fourteen fields. No command opens either.
#pragma once

#include "forms/offbuchsubform.h"
#include "forms/offbuchzahlwindow.h"

#include <memory>

class OFFBUCHZAHLWINDOW : public form::OFFBUCHZAHLWINDOW
{
public:
    // `server`, when given, is the work table to show (not owned); otherwise its own BEITHILF.
    explicit OFFBUCHZAHLWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~OFFBUCHZAHLWINDOW() override;
    QString className() const override { return QStringLiteral("OFFBUCHZAHLWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Goes to work row `recno` in the first order and shows it.
    void SETUP(long long recno);
    // Every notification refreshes caption, texts and presets; a field change also makes
    // the owner broadcast #BEITHILF.
    rt::Value NOTIFY(int kind, const rt::Value &description = {}) override;
    // Books the typed payment and date to the row's booking; closes when it is booked.
    void OKBUTTON();
    void CANCELBUTTON();

    // The payment amount and date as they stand in the window.
    rt::Value MBEITBEZ() const;
    rt::Value MBEZDAT() const;

protected:
    void destroyed() override;

private:
    void showRow();
    DBSERVER *m_server = nullptr;
    std::unique_ptr<DBSERVER> m_ownServer;
};

class OFFBUCHSUBFORM : public form::OFFBUCHSUBFORM
{
public:
    explicit OFFBUCHSUBFORM(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~OFFBUCHSUBFORM() override;
    QString className() const override { return QStringLiteral("OFFBUCHSUBFORM"); }

protected:
    void destroyed() override;

private:
    std::unique_ptr<DBSERVER> m_ownServer;
};
