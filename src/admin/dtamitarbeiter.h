// The staff dialogs on "_dtaMitarbeiter": DTAMITARBEITER changes the staff record whose
// number the browser put into AKTRECNO (under its lock while the dialog is open),
// DTAMITARBEITERNEU appends a staff member with the next staff number. Passwords are
// stored only as salted hashes: no dialog shows a stored password, and an empty password
// field in the edit dialog keeps the stored one.
#pragma once

#include "forms/dtamitarbeiter.h"
#include "framework/heldresource.h"
#include "framework/recordlock.h"
#include "framework/tablewrite.h"

#include <memory>

class MITARBEITER;

namespace admin {

// The dialog part the two share: the form's look, the close that leaves the shell's
// registry, and the write of the five shown things.
class StaffDialog : public form::DTAMITARBEITER
{
public:
    explicit StaffDialog(WINDOW *owner);
    ~StaffDialog() override;

protected:
    void destroyed() override;
    // The input of the edits, written into the current record of `staff`; the password
    // only when one was typed. A refused field or password answers why.
    framework::WriteResult writeInput(DBSERVER &staff) const;
    // Shows the box of a refused save.
    void reportFailure(const framework::WriteResult &result);
    // The typed login name or password is blank.
    bool loginMissing(bool passwordRequired) const;
};

} // namespace admin

class DTAMITARBEITER : public admin::StaffDialog
{
public:
    explicit DTAMITARBEITER(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    ~DTAMITARBEITER() override;
    QString className() const override { return QStringLiteral("DTAMITARBEITER"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Loads the record of AKTRECNO under its lock; with no such record (an empty table),
    // or one another workstation holds, it says so and closes without writing anything.
    void SETUPEDIT();
    void PSHSAVE();
    void PSHCANCEL();
    // Puts the shown record back into the edits.
    void PSHUNDO();
    // A bound server's notice: the caption names its current staff member (title before
    // the first "-", " - ", first name and name). The dialog is given no server of its own.
    rt::Value NOTIFY(int kind, const rt::Value &description = {}) override;

    long long recno() const { return m_recno; }

protected:
    void destroyed() override;

private:
    void showRecord();
    std::unique_ptr<MITARBEITER> m_staff;
    long long m_recno = 0;
    framework::HeldBy<framework::RecordLock> m_lock{*this};
};

class DTAMITARBEITERNEU : public admin::StaffDialog
{
public:
    explicit DTAMITARBEITERNEU(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAMITARBEITERNEU"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUPNEW();
    void PSHSAVE();
    void PSHCANCEL();

    bool saved() const { return m_saved; }

private:
    bool m_saved = false;
};
