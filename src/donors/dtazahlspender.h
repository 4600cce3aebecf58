// DTAZAHLSPENDER: the donors without payment for one month, quarter, half-year or year,
// for all donors or one club. A search fills the shared work table SPENDERHILF, which the
// window's grid shows and PRNSPENDERLISTE01 prints. The window holds the work-table lock
// from its first search until it closes, empties only a table it filled (or one nobody
// holds), and empties it when it closes.
#pragma once

#include "core/periodtext.h"
#include "data/worktablelock.h"
#include "donors/periodchoice.h"
#include "forms/dtazahlspender.h"
#include "framework/clubchoice.h"
#include "framework/heldresource.h"

#include <memory>
#include <optional>
#include <string>

class SPENDERHILF;

class DTAZAHLSPENDER : public form::DTAZAHLSPENDER
{
public:
    explicit DTAZAHLSPENDER(WINDOW *owner, int controlId = 0);
    ~DTAZAHLSPENDER() override;
    QString className() const override { return QStringLiteral("DTAZAHLSPENDER"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void CLOSE(EVENT &event) override;

    // Opens the grid's work table, the clubs and the default month.
    void SETUP();
    // Club radios show or hide the club, period radios set their default; each empties
    // the list and disables "Liste erstellen" until the next search.
    void BUTTONCLICK(CONTROLEVENT &event);
    void PSHSUCHEN();
    void SUCHMONAT();
    void SUCHQUARTAL();
    void SUCHHALBJAHR();
    void SUCHJAHR();
    void VEREINMONAT();
    void VEREINQUARTAL();
    void VEREINHALBJAHR();
    void VEREINJAHR();
    void PSHPRINT();
    void SPENDERLISTE01();
    // Empties the work table (when this window filled it) and closes.
    void PSHCANCEL();

    bool holdsWorkTable() const { return m_workLock.held(); }

private:
    // ALLEBUTTON, VEREINBUTTON, the club combo and its caption.
    framework::ClubChoice clubChoice() const { return {m_ALLEBUTTON, m_VEREINBUTTON, m_FESTERTEXT4, m_MVEREIN}; }
    void search(core::PeriodKind kind, bool oneClub);
    SINGLELINEEDIT *editOf(core::PeriodKind kind) const;
    std::optional<core::PeriodKind> pressedKind() const;
    // The four period buttons with their edits.
    donors::PeriodChoice periodChoice() const
    {
        return {m_MONATBUTTON, m_QUARTALBUTTON, m_HALBBUTTON, m_JAHRBUTTON, {m_MONAT, m_QUARTAL, m_HALBJAHR, m_JAHR}};
    }
    void resetList();
    void refreshGrid();
    bool takeWorkTable();
    bool deleteAllRows(bool report = true);
    std::string workTablePath() const;
    void showWorkTableInUse();

    std::shared_ptr<SPENDERHILF> m_list;
    // Held while the window is open; the rows it filled go when it closes.
    framework::HeldBy<data::WorkTableLock> m_workLock{*this, [this](data::WorkTableLock &) { deleteAllRows(); }};
};
