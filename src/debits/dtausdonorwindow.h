// The donor DTAUS runs on the form "_QuartSpendKassWindow_1": MONATSPENDKASS collects the
// monthly donors ("P") of one month, QUARTSPENDKASSWINDOW the quarterly, half-yearly and
// yearly ones due in a quarter, each for all donors or those of one club. No menu opens
// them; the shell methods PSHMONATSPENDKASS and PSHQUARTSPENDKASSWINDOW create them.
#pragma once

#include "debits/dtausrunwindow.h"
#include "forms/quartspendkasswindow_1.h"

class CONTROLEVENT;

namespace debits {

class DonorDtausWindow : public form::QUARTSPENDKASSWINDOW_1
{
public:
    DonorDtausWindow(WINDOW *owner, int controlId, DBSERVER *server, DonorRunKind kind);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    void BUTTONCLICK(CONTROLEVENT &event);
    void LISTBOXSELECT(CONTROLEVENT &event);
    // All donors, then (when pressed) one club; neither button pressed runs nothing.
    void PSHRECHNEN();
    void RECHNENALLE() { run(false); }
    void RECHNENVEREIN() { run(true); }
    // The due rule of the periodic run behind the hand-over variables (data::donor::BEITBERECH).
    void BEITBERECH();
    void PSHZETTEL() { BEIZETTEL(); }
    void BEIZETTEL() { m_desk.BEIZETTEL(); }
    void PSHLISTE() { BEILISTE(); }
    void BEILISTE() { m_desk.BEILISTE(); }
    // Empties both work tables and ends the window.
    void PSHCANCEL();

protected:
    void destroyed() override;

private:
    void run(bool oneClub);
    void ready();
    DonorRunKind m_kind;
    DtausRunDesk m_desk{*this};
};

} // namespace debits

class MONATSPENDKASS : public debits::DonorDtausWindow
{
public:
    explicit MONATSPENDKASS(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("MONATSPENDKASS"); }
};

class QUARTSPENDKASSWINDOW : public debits::DonorDtausWindow
{
public:
    explicit QUARTSPENDKASSWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("QUARTSPENDKASSWINDOW"); }
};
