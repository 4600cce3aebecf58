// DTASPENDQUITSOLO: one donation receipt for one donor and year outside the yearly run,
// and the reprint of any receipt of that donor. The donor grid (name order, narrowed by
// the typed surname) chooses the donor; the receipt grid lists the donor's receipts,
// newest first. The person fields only show the donor: the receipt takes the record's data.
#pragma once

#include "forms/dtaspendquitsolo.h"

#include <memory>

class SPENDER;
class SPENDENQUITTUNG;

class DTASPENDQUITSOLO : public form::DTASPENDQUITSOLO
{
public:
    explicit DTASPENDQUITSOLO(WINDOW *owner, int controlId = 0);
    ~DTASPENDQUITSOLO() override;
    QString className() const override { return QStringLiteral("DTASPENDQUITSOLO"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void CLOSE(EVENT &event) override;

    // Opens both grids, the first donor and the defaults of a new receipt.
    void SETUP();
    // The incremental search of the surname.
    void EDITCHANGE(CONTROLEVENT &event);
    // A row chosen in the donor grid: caption, person fields, "Drucken" of the new
    // receipt disabled.
    void ROWSELECT(CONTROLEVENT &event);
    void LISTBOXSELECT(CONTROLEVENT &event);
    // "Bescheinigung": stores the receipt of the current donor for the year.
    void PSHSUCHEN();
    // "Drucken" of the new receipt: the one this window stored last, whatever another
    // window has since left in STATWERT8.
    void PSHPRINT();
    // "Drucken" beside the receipt grid: the receipt chosen there.
    void PSHPRINT1();
    void QUITTUNG02();
    void PSHCANCEL();
    // #SPENDQUIT: another window stored a receipt; the receipt grid re-reads.
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message);

private:
    void showDonor();
    void refreshReceipts();
    bool onDonor() const;

    std::shared_ptr<SPENDER> m_donors;
    std::shared_ptr<SPENDENQUITTUNG> m_receipts;
    QString m_searchText;
    bool m_settingUp = false;
    long long m_storedReceipt = 0; // record number of the receipt stored last here
};
