// DTAMITGLIEDEDIT: the dialog in which the office changes one member. It stands on the
// member form, holds the member's record lock from set-up until it closes, writes the form
// back into that record on "&Speichern", and carries the IBAN computation and the BIC
// look-up of the member on the form's two hidden buttons.
#pragma once

#include "framework/heldresource.h"
#include "framework/recordlock.h"
#include "members/newmitgliedwindow.h"
#include "platform/runtime/date.h"

#include <memory>
#include <optional>

class DBSERVER;
class MITGLIED;

namespace members {

// Completed years between `birth` and `today`; nothing for an empty birth date or one
// after today.
std::optional<int> ageInYears(const rt::Date &birth, const rt::Date &today);

// "Daten von <Vorname> <Name> bearbeiten. <label>: <Nummer>", each part trimmed.
QString memberCaption(const QString &vorname, const QString &name, const QString &numberLabel,
                      const QString &mitnummer);

} // namespace members

class DTAMITGLIEDEDIT : public members::MemberForm
{
public:
    // Builds the form, fills the six table lists and makes the dialog modal among the
    // shell's child windows.
    explicit DTAMITGLIEDEDIT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});
    ~DTAMITGLIEDEDIT() override;
    QString className() const override { return QStringLiteral("DTAMITGLIEDEDIT"); }
    const gui::HandlerTable &handlers() const override;

    // Opens MITGLIED, goes to the record named by AKTRECNO, locks it and fills the form;
    // reports a locked or missing record and closes the dialog instead.
    void SETUP();
    // The same on a table server the caller gives, standing on the member's record.
    void SETUPEDIT(const rt::Value &recno, const rt::Value &server);
    void BUTTONCLICK(CONTROLEVENT &event);
    // Checks the input, writes every field of the form into the record, commits,
    // broadcasts #SAVEADRESSEN, releases the lock and closes. Bad input or a refused write
    // leaves the record as stored and the dialog open with a message.
    void PSHSAVE();
    // Releases the lock and closes; nothing is written.
    void PSHCANCEL();
    // IBAN from the stored bank code and account, written and committed at once.
    void PSHUMSETZ();
    // BIC from the bank table by the stored bank code, written and committed at once.
    void PSHUMSETZ1();

    // The lock goes with the window, however it closes.
    void CLOSE(EVENT &event) override;

    // The server the dialog works on (null before set-up and after closing).
    DBSERVER *memberServer() const { return m_server; }
    long long memberRecno() const { return m_recno; }

private:
    // Steps shared by both set-ups once the server stands on the record; FALSE when the
    // dialog closed because the record could not be locked or is gone.
    bool lockAndFill(bool full);

    std::unique_ptr<MITGLIED> m_own;
    rt::ObjectRef m_given;
    DBSERVER *m_server = nullptr;
    long long m_recno = 0;
    QString m_surnameRead;
    // After the servers, so the lock goes first.
    framework::HeldBy<framework::RecordLock> m_lock{*this};
};
