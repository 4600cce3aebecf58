// The DTAUS member runs on the form "_QuartKassWindow": QUARTKASS collects one quarter's
// dues of the bank-debit members of one club, QUARTNEU those of its new members ("SOLL"),
// QUARTNEUNACH only prints again what the last run left. No menu opens them; the shell
// methods PSHQUARTKASS and PSHQUARTNEU create them by class name.
#pragma once

#include "debits/dtausrunwindow.h"
#include "forms/quartkasswindow.h"

class CONTROLEVENT;

namespace debits {

// The form with the print and leave handlers every member DTAUS window has.
class MemberDtausWindow : public form::QUARTKASSWINDOW
{
public:
    MemberDtausWindow(WINDOW *owner, int controlId, DBSERVER *server);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void PSHZETTEL1() { BEIZETTEL(); }
    void BEIZETTEL() { m_desk.BEIZETTEL(); }
    void PSHLISTE() { BEILISTE(); }
    void BEILISTE() { m_desk.BEILISTE(); }
    void PSHMARKLIST() { m_desk.PSHMARKLIST(); }
    void AUFSTLIST01() { m_desk.AUFSTLIST01(); }
    void PSHMARKETIK() { AUFSTETIK3490(); }
    void AUFSTETIK3490() { m_desk.AUFSTETIK3490(); }
    // Empties both work tables and ends the window.
    void PSHCANCEL();
    // The form's own "Erstellen" does nothing.
    virtual void PSHRECHNEN() {}

protected:
    void destroyed() override;
    DtausRunDesk m_desk{*this};
};

// QUARTKASS and QUARTNEU: the set-up, the club choice and the run.
class MemberDtausRun : public MemberDtausWindow
{
public:
    MemberDtausRun(WINDOW *owner, int controlId, DBSERVER *server, MemberRunKind kind);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    void LISTBOXSELECT(CONTROLEVENT &event);
    void PSHRECHNEN() override;
    // The month rule behind the hand-over variables (data::BEITBERECH).
    void BEITBERECH();

private:
    MemberRunKind m_kind;
};

} // namespace debits

class QUARTKASS : public debits::MemberDtausRun
{
public:
    explicit QUARTKASS(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("QUARTKASS"); }
};

class QUARTNEU : public debits::MemberDtausRun
{
public:
    explicit QUARTNEU(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("QUARTNEU"); }
};

// Prints what the work tables and hand-over variables hold; no set-up, no run, not modal.
class QUARTNEUNACH : public debits::MemberDtausWindow
{
public:
    explicit QUARTNEUNACH(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("QUARTNEUNACH"); }
};
