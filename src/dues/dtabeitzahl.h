// DTABEITZAHL: "Einzelne Zahlung eingeben", a data window over the member table with a
// surname search and the edits of one payment (amount, date, period text, quarter). No
// command opens it. Its "Buchen" button has no action: the window books nothing.
#pragma once

#include "forms/dtabeitzahl.h"

#include <memory>

class DTABEITZAHL : public form::DTABEITZAHL
{
public:
    // `server`, when given, is the member table to show (not owned); without one the
    // window opens its own MITGLIED.
    explicit DTABEITZAHL(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~DTABEITZAHL() override;
    QString className() const override { return QStringLiteral("DTABEITZAHL"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Every change of the server's state: the caption names the member shown, "Buchen" is
    // enabled and the status light is red.
    rt::Value NOTIFY(int kind, const rt::Value &description = {}) override;
    // The surname search of SLESUCHE in the server's current order; a miss stays put.
    void EDITCHANGE(CONTROLEVENT &event);
    void PSHCANCEL();

protected:
    void destroyed() override;

private:
    void showMember();

    DBSERVER *m_server = nullptr;
    std::unique_ptr<DBSERVER> m_ownServer;
};
