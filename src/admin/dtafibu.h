// DTAFIBU2 (members) and DTAFIBU3 (donors): the accounting transfer windows on
// "_dtaFiBu_2". "Daten &suchen" gathers the persons who pay by direct debit into the work
// table BeitKass (the window holds the work-table lock from then until it closes, so no
// other job empties or mixes the rows), "&Übergabedatei erstellen" writes the transfer
// file into the current directory and copies it into the transfer directory of
// MITGLIED.INI, "&Übergabeliste drucken" prints the control list. Closing empties the work
// table again. The search and the file go on the run step: the window takes no input while
// they run, and their messages come when it is free again.
#pragma once

#include "admin/transferfile.h"
#include "data/worktablelock.h"
#include "forms/dtafibu_2.h"
#include "framework/heldresource.h"

#include <memory>

namespace admin {

class TransferWindow : public form::DTAFIBU_2
{
public:
    TransferWindow(WINDOW *owner, const TransferKind &kind);
    ~TransferWindow() override;
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void BUTTONCLICK() {}
    void PSHSUCHEN() { ALLE(); }
    // The search; a work table another window or workstation holds is reported.
    void ALLE();
    // The file, then its copy; a file that cannot be written is reported.
    void PSHDATEI();
    void PSHLISTE();
    void TRANSLISTE();
    void PSHCANCEL();

    // Where PSHDATEI writes the file first (the current directory) and where it copies it.
    QString localFile() const;
    QString transferFile() const;

protected:
    void destroyed() override;

private:
    // Takes BeitKass for the window unless it holds it already; tells why not and answers
    // FALSE when another job holds it or it has no file.
    bool claimWorkTable();
    // The window's own box of a problem: its caption, the exclamation mark.
    void showProblem(const QString &text);
    const TransferKind &m_kind;
    std::unique_ptr<DBSERVER> m_work; // open while the lock is held
    // From the first search until the window closes, which empties the table.
    framework::HeldBy<data::WorkTableLock> m_workLock;
};

} // namespace admin

class DTAFIBU2 : public admin::TransferWindow
{
public:
    explicit DTAFIBU2(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAFIBU2"); }
};

class DTAFIBU3 : public admin::TransferWindow
{
public:
    explicit DTAFIBU3(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAFIBU3"); }
};
