// The new and edit dialogs of the three reference tables: places (ORTE, on "_DTAORTENEW"),
// clubs (VEREINE, on "DTAVEREINEWINDOW_RZ") and cashiers (KASSIERER, on
// "_DTAKASSIERERNEW_RZ"). A new dialog appends a record, an edit dialog changes the record
// it was set up for (its number also goes to EDITRECNO) and holds that record's lock while
// it is open. After a save the dialog broadcasts #EDITORTE, #EDITVEREINE or #EDITKASSIERER
// and closes; a refused save is reported and the dialog stays open with the input.
#pragma once

#include "forms/dtakassierernew_rz.h"
#include "forms/dtaortenew.h"
#include "forms/dtavereinewindow_rz.h"
#include "framework/formbinding.h"
#include "framework/heldresource.h"
#include "framework/recordlock.h"

#include <memory>
#include <span>

namespace admin {

// A control and the blanks it starts with in a new dialog.
struct BlankStart
{
    const char *control;
    int blanks;
};

// What tells one reference table's dialogs from another's.
struct ReferenceKind
{
    const char *tableClass; // the table class (data::makeTable)
    const char *message;    // broadcast after a save
    const char *editCaption;
    const char *firstFocus;
    std::span<const BlankStart> blanks;
    const framework::FormBinding &(*binding)();
    // The edit dialog locks its record only for the save (the banks): a record another
    // workstation holds is refused then, and the dialog keeps what was typed.
    bool lockOnSave = false;
};

const ReferenceKind &placeKind();
const ReferenceKind &clubKind();
const ReferenceKind &cashierKind();

// The dialog part the six classes share, over their generated form.
template <class Form> class ReferenceDialog : public Form
{
public:
    ReferenceDialog(WINDOW *owner, const ReferenceKind &kind, bool editing);
    ~ReferenceDialog() override;
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // New dialog: blanks in every edit, the focus on the first. Edit dialog (a record
    // number): the record's fields, under its lock (unless the kind locks on save); a
    // record another workstation holds is reported and the dialog closes.
    void SETUP(const rt::Value &recno);
    // Stores the record, broadcasts, closes.
    void PSHSPEICHERN();
    void PSHCANCEL();

    bool editing() const { return m_editing; }
    long long recno() const { return m_recno; }

protected:
    void destroyed() override;
    // Fills the bank-code list (clubs); nothing for the other forms.
    virtual void fillLists() {}

    const ReferenceKind &m_kind;
    const bool m_editing;
    long long m_recno = 0;
    std::shared_ptr<DBSERVER> m_server;
    framework::HeldBy<framework::RecordLock> m_lock{*this};
};

// Gives a new dialog's edit its starting blanks; typing overwrites them from the start.
void startWithBlanks(CONTROL &control, int blanks);

// The bank codes of BANKEN into the club form's combo box, the first selected when `select`.
void fillBankCodes(COMBOBOX &combo, bool select);

} // namespace admin

class DTANEUORTE : public admin::ReferenceDialog<form::DTAORTENEW>
{
public:
    explicit DTANEUORTE(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTANEUORTE"); }

private:
    std::shared_ptr<DBSERVER> m_formServer; // the form's own ORTE server
};

class DTAEDITORTE : public admin::ReferenceDialog<form::DTAORTENEW>
{
public:
    explicit DTAEDITORTE(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAEDITORTE"); }
};

class DTANEUVEREINE : public admin::ReferenceDialog<form::DTAVEREINEWINDOW_RZ>
{
public:
    explicit DTANEUVEREINE(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTANEUVEREINE"); }

protected:
    void fillLists() override { admin::fillBankCodes(*m_CMBBLZ, true); }
};

class DTAEDITVEREINE : public admin::ReferenceDialog<form::DTAVEREINEWINDOW_RZ>
{
public:
    explicit DTAEDITVEREINE(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAEDITVEREINE"); }

protected:
    void fillLists() override { admin::fillBankCodes(*m_CMBBLZ, false); }
};

class DTANEUKASSIERER : public admin::ReferenceDialog<form::DTAKASSIERERNEW_RZ>
{
public:
    explicit DTANEUKASSIERER(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTANEUKASSIERER"); }
};

class DTAEDITKASSIERER : public admin::ReferenceDialog<form::DTAKASSIERERNEW_RZ>
{
public:
    explicit DTAEDITKASSIERER(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAEDITKASSIERER"); }
};
