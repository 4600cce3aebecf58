/*
 * Edits one staff record or adds a new one, through two windows on a common base. StaffDialog
 * holds what both need: the check of the login, the transfer of the input into a record and the
 * report of a failed save. The edit window locks its record in SETUPEDIT and keeps the table open
 * until it closes, and undo and save do nothing without that lock. The new window opens the table
 * only while saving and picks the number under the numbering lock. After a successful save both
 * send EDITMITARBEITER to the owner and close.
 */
#include "admin/dtamitarbeiter.h"

#include "admin/staffrecords.h"
#include "core/gettoken.h"
#include "core/globalstore.h"
#include "data/mitarbeiter.h"
#include "data/numberinglock.h"
#include "data/password.h"
#include "data/records.h"
#include "framework/recordsave.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace admin {

namespace {

const QString kSaveCaption = QStringLiteral("Achtung! Speicherfehler");
const QString kSaveText = QStringLiteral("Die Daten des Mitarbeiters wurden nicht gespeichert.");

const bool kRegistered = gui::registerWindowClassOf<DTAMITARBEITER>("DTAMITARBEITER") &&
                         gui::registerWindowClassOf<DTAMITARBEITERNEU>("DTAMITARBEITERNEU");

} // namespace

StaffDialog::StaffDialog(WINDOW *owner) : form::DTAMITARBEITER(owner, 0)
{
    CAPTION(QStringLiteral("Daten der Mitarbeiter/innen bearbeiten"));
    // The table's widths: 50 for the names, 20 for the login name; the password is hashed.
    m_NACHNAME->TEXTLIMIT(50);
    m_VORNAME->TEXTLIMIT(50);
    m_LOGINNAME->TEXTLIMIT(20);
    CENTER();
    SETMODAL(true);
}

StaffDialog::~StaffDialog() = default;

// The owner is told after the base has done its own part, and only if it answers
// DELETECHILDWINDOW; a window without an owner tells nobody.
void StaffDialog::destroyed()
{
    form::DTAMITARBEITER::destroyed();
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("DELETECHILDWINDOW"), {rt::Value(ref())});
}

// Blanks count as missing. The new window always requires a password, the edit window only when
// the record has none: login "eva" with an empty password is complete for a record that has one,
// and incomplete for a new record.
bool StaffDialog::loginMissing(bool passwordRequired) const
{
    return rt::ALLTRIM(m_LOGINNAME->TEXTVALUE()).isEmpty() ||
           (passwordRequired && rt::ALLTRIM(m_PASSWORT->TEXTVALUE()).isEmpty());
}

// Runs inside saveRecord for both windows. The first field that cannot be written ends it, and its
// result goes back so that the save as a whole counts as failed.
framework::WriteResult StaffDialog::writeInput(DBSERVER &staff) const
{
    const std::pair<const char *, QString> texts[] = {
        {"NACHNAME", m_NACHNAME->TEXTVALUE()},
        {"VORNAME", m_VORNAME->TEXTVALUE()},
        {"LOGINNAME", m_LOGINNAME->TEXTVALUE()},
    };
    for (const auto &[field, text] : texts)
        if (framework::WriteResult r = framework::putField(staff, field, rt::Value(text)); !r)
            return r;
    // With neither button pressed SEX is left untouched, which can happen for a new record.
    if (m_MANNBUTTON->PRESSED() || m_FRAUBUTTON->PRESSED())
        if (framework::WriteResult r =
                framework::putField(staff, "SEX", rt::Value(QString::fromLatin1(m_MANNBUTTON->PRESSED() ? "M" : "W")));
            !r)
            return r;
    // Outer blanks are dropped before storing, so " abc " is stored as "abc", and a password of
    // blanks alone counts as not typed.
    const QString password = rt::ALLTRIM(m_PASSWORT->TEXTVALUE());
    if (password.isEmpty())
        return framework::WriteResult::ok(); // the stored password stays
    // Storing a password needs a DBDYNAMIC. For another kind of server the save fails with a
    // status instead of silently leaving the password out.
    auto *dynamic = dynamic_cast<DBDYNAMIC *>(&staff);
    const dbf::Status st = dynamic ? data::storePassword(*dynamic, password)
                                   : dbf::Status(dbf::Code::InvalidArgument, {}, "no staff table");
    // A field too narrow for the stored form gets a text of its own, since the general message
    // would not tell the user that the table is the cause.
    if (st.code() == dbf::Code::DoesNotFit)
        return framework::WriteResult::failed(data::kPasswordFieldTooNarrow, st);
    if (!st.isOk())
        return framework::WriteResult::failed(dbf::germanMessage(st), st);
    return framework::WriteResult::ok();
}

void StaffDialog::reportFailure(const framework::WriteResult &result)
{
    framework::reportSaveFailure(this, result, kSaveCaption, kSaveText);
}

} // namespace admin

DTAMITARBEITER::DTAMITARBEITER(WINDOW *owner, int, DBSERVER *, const rt::Value &) : StaffDialog(owner) {}

DTAMITARBEITER::~DTAMITARBEITER() = default;

const gui::HandlerTable &DTAMITARBEITER::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUPEDIT", gui::on(&DTAMITARBEITER::SETUPEDIT)},
                                             {"PSHSAVE", gui::on(&DTAMITARBEITER::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTAMITARBEITER::PSHCANCEL)},
                                             {"PSHUNDO", gui::on(&DTAMITARBEITER::PSHUNDO)},
                                         });
    return table;
}

// Has to run before undo or save can do anything, and expects the record number in the global
// AKTRECNO. The steps build on each other: open the table, move to the record, check it, lock it,
// and only then fill the fields.
void DTAMITARBEITER::SETUPEDIT()
{
    m_staff = std::make_unique<MITARBEITER>();
    m_recno = GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong();
    // Shows the reason and ends the window, but does not leave SETUPEDIT; each use must be
    // followed by a return.
    const auto close = [this](const QString &text) {
        TEXTBOX(this, QString::fromUtf8(framework::kLockedCaption), text, BOXOK | BOXICONEXCLAMATION).SHOW();
        ENDWINDOW();
    };
    if (!m_staff->USED()) {
        close(m_staff->ERRORMESSAGE());
        return;
    }
    // Two cases meet here. If the move itself failed, its reason is shown. If it worked but the
    // number is zero or negative, the position is past the end or the record is deleted, the user
    // is told that nobody is selected.
    const framework::WriteResult moved = framework::moveToRecord(*m_staff, m_recno);
    if (!moved || m_recno <= 0 || m_staff->EOF_() || m_staff->DELETED()) {
        close(moved ? QStringLiteral("Es ist kein Mitarbeiter zum Bearbeiten ausgewählt.") : moved.reason());
        return;
    }
    // Taken before the fields are shown, so nobody types into a record that cannot be saved.
    if (!m_lock.lock(*m_staff, m_recno)) {
        close(framework::lockRefused(m_lock.refusal()).reason());
        return;
    }
    showRecord();
}

void DTAMITARBEITER::showRecord()
{
    // Trimmed, as the other record dialogs load them: the padding would hide the text.
    m_NACHNAME->TEXTVALUE(rt::RTRIM(m_staff->FIELDGET(data::field("NACHNAME")).toString()));
    m_VORNAME->TEXTVALUE(rt::RTRIM(m_staff->FIELDGET(data::field("VORNAME")).toString()));
    // Every value other than M, an empty field included, presses the other button. Saving such a
    // record therefore writes W.
    if (rt::ALLTRIM(m_staff->FIELDGET(data::field("SEX")).toString()) == QLatin1String("M"))
        m_MANNBUTTON->PRESSED(true);
    else
        m_FRAUBUTTON->PRESSED(true);
    m_LOGINNAME->TEXTVALUE(rt::RTRIM(m_staff->FIELDGET(data::field("LOGINNAME")).toString()));
    // A stored password is never shown; an empty field keeps it.
    m_PASSWORT->TEXTVALUE(QString());
}

// Loads the fields from the record again, which drops all typed input including a new password.
// Without a lock there is no loaded record to go back to.
void DTAMITARBEITER::PSHUNDO()
{
    if (m_staff && m_lock.held())
        showRecord();
}

// Puts the name of the current record into the caption after the base has handled the notice. Only
// the text before the first hyphen is kept, so names replace one another: "Daten - Eva Muster"
// becomes "Daten - Jan Beispiel" and does not grow. Without a server the caption stays.
rt::Value DTAMITARBEITER::NOTIFY(int kind, const rt::Value &description)
{
    const rt::Value result = StaffDialog::NOTIFY(kind, description);
    if (DBSERVER *s = dbServer())
        CAPTION(rt::RTRIM(GETTOKEN(CAPTION(), 1, QStringLiteral("-"))) + QStringLiteral(" - ") +
                rt::RTRIM(s->FIELDGET(data::field("VORNAME")).toString()) + QLatin1Char(' ') +
                rt::RTRIM(s->FIELDGET(data::field("NACHNAME")).toString()));
    return result;
}

void DTAMITARBEITER::PSHSAVE()
{
    if (!m_staff || !m_lock.held())
        return;
    // A record without a password needs one typed now, or nobody could log in with it.
    const bool hasPassword = !rt::ALLTRIM(m_staff->FIELDGET(data::field("PASSWORT")).toString()).isEmpty();
    if (loginMissing(!hasPassword)) {
        TEXTBOX(this, QString::fromUtf8(admin::kInputCaption), QString::fromUtf8(admin::kLoginMissingText),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    // The record number taken in SETUPEDIT is passed on, so the write goes to the locked record
    // wherever the table stands.
    const framework::WriteResult saved = framework::saveRecord(
        *m_staff, m_recno, [this](DBSERVER &s) { return writeInput(s); }, true);
    if (!saved) {
        reportFailure(saved);
        return;
    }
    // Sent only after a successful save and before the window ends. After a failed save the window
    // stays open with the input.
    framework::broadcastToOwner(*this, "EDITMITARBEITER");
    ENDWINDOW();
}

void DTAMITARBEITER::PSHCANCEL()
{
    ENDWINDOW();
}

// The table is closed before the base tells the owner that this window is gone.
void DTAMITARBEITER::destroyed()
{
    if (m_staff)
        static_cast<void>(m_staff->CLOSE()); // the window is gone: nobody is left to tell
    StaffDialog::destroyed();
}

DTAMITARBEITERNEU::DTAMITARBEITERNEU(WINDOW *owner, int, DBSERVER *, const rt::Value &) : StaffDialog(owner) {}

const gui::HandlerTable &DTAMITARBEITERNEU::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUPNEW", gui::on(&DTAMITARBEITERNEU::SETUPNEW)},
                                             {"PSHSAVE", gui::on(&DTAMITARBEITERNEU::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTAMITARBEITERNEU::PSHCANCEL)},
                                         });
    return table;
}

void DTAMITARBEITERNEU::SETUPNEW()
{
    m_saved = false;
    for (SLESTANDARD *edit : {m_NACHNAME, m_VORNAME, m_LOGINNAME, m_PASSWORT})
        edit->TEXTVALUE(QString());
}

// Checks the names first and the login second, each with its own message, and leaves the window
// open when something is missing. The table is not opened before both checks have passed.
void DTAMITARBEITERNEU::PSHSAVE()
{
    if (rt::ALLTRIM(m_NACHNAME->TEXTVALUE()).isEmpty() || rt::ALLTRIM(m_VORNAME->TEXTVALUE()).isEmpty()) {
        TEXTBOX(this, QString::fromUtf8(admin::kIllogicalCaption), QString::fromUtf8(admin::kNameMissingText),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    if (loginMissing(true)) {
        TEXTBOX(this, QString::fromUtf8(admin::kInputCaption), QString::fromUtf8(admin::kLoginMissingText),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    MITARBEITER staff;
    // Starts out as a failure, so a table that did not open or has no file skips the block below
    // and is still reported.
    framework::WriteResult saved = framework::WriteResult::failedOn(staff);
    const std::string staffPath = data::pathOf(staff);
    if (staff.USED() && !staffPath.empty()) {
        // The number is chosen and its record appended under the numbering lock, so two
        // workstations saving at once do not take the same number.
        auto numbering = data::NumberingLock::acquire(staffPath);
        if (!numbering.isOk()) {
            saved = framework::WriteResult::failed(QString::fromUtf8(framework::kLockedText), numbering.status());
        } else {
            // Must be read after the lock is taken: a number worked out earlier could already be
            // used by another workstation.
            const QString number = admin::nextStaffNumber(staff);
            // Record number 0 asks for a new record, where the edit window passes an existing one.
            // The lock object lives until the end of the enclosing block, so it is released only
            // after the save has finished.
            saved = framework::saveRecord(staff, 0, [&](DBSERVER &s) {
                if (framework::WriteResult r = writeInput(s); !r)
                    return r;
                return framework::putField(s, "EMP_ID", rt::Value(number));
            });
        }
    }
    data::closeRead(staff); // committed above, or nothing to write
    if (!saved) {
        reportFailure(saved);
        return;
    }
    // Reached only when the record is stored; SETUPNEW sets it back to false.
    m_saved = true;
    framework::broadcastToOwner(*this, "EDITMITARBEITER");
    ENDWINDOW();
}

void DTAMITARBEITERNEU::PSHCANCEL()
{
    ENDWINDOW();
}
