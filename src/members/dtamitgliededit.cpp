// The edit-member dialog and its two bank operations.
#include "members/dtamitgliededit.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "data/records.h"
#include "framework/persondialog.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"

#include <utility>
#include <vector>

namespace members {

// Edits one member under a record lock, which saving and the two bank operations require. SETUP
// opens a server of its own and goes to the record number in AKTRECNO; SETUPEDIT works on the
// caller's server at its current record. Both end in lockAndFill, which locks before it reads a
// field and ends the window if the lock is refused. A successful save tells the owner and ends the
// window, and CLOSE releases the record's server before closing one the dialog opened itself.
std::optional<int> ageInYears(const rt::Date &birth, const rt::Date &today)
{
    if (birth.isEmpty() || today.isEmpty() || today < birth)
        return std::nullopt;
    int years = today.year() - birth.year();
    // The year difference is one too high while this year's birthday is still ahead: born 15 June
    // 1980, the age on 14 June 2020 is 40 - 1 = 39, and 40 a day later. Someone born on 29
    // February gains the year on 1 March in a common year.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

QString memberCaption(const QString &vorname, const QString &name, const QString &numberLabel, const QString &mitnummer)
{
    return framework::personCaption(vorname, name, numberLabel, mitnummer);
}

} // namespace members

namespace {

using data::text;
using data::value;

QString ageText(const rt::Date &birth)
{
    const std::optional<int> age = members::ageInYears(birth, rt::TODAY());
    return age ? QString::number(*age) : QString();
}

} // namespace

DTAMITGLIEDEDIT::DTAMITGLIEDEDIT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : MemberForm(owner, controlId, server, extra)
{
    fillTableLists();
    SETMODAL(true);
}

DTAMITGLIEDEDIT::~DTAMITGLIEDEDIT() = default;

const gui::HandlerTable &DTAMITGLIEDEDIT::handlers() const
{
    static const gui::HandlerTable table(&MemberForm::handlers(),
                                         {
                                             {"SETUP", gui::on(&DTAMITGLIEDEDIT::SETUP)},
                                             {"SETUPEDIT", gui::on(&DTAMITGLIEDEDIT::SETUPEDIT)},
                                             {"BUTTONCLICK", gui::on(&DTAMITGLIEDEDIT::BUTTONCLICK)},
                                             {"PSHSAVE", gui::on(&DTAMITGLIEDEDIT::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTAMITGLIEDEDIT::PSHCANCEL)},
                                             {"PSHUMSETZ", gui::on(&DTAMITGLIEDEDIT::PSHUMSETZ)},
                                             {"PSHUMSETZ1", gui::on(&DTAMITGLIEDEDIT::PSHUMSETZ1)},
                                         });
    return table;
}

void DTAMITGLIEDEDIT::SETUP()
{
    m_own = std::make_unique<MITGLIED>();
    m_server = m_own.get();
    m_recno = GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong();
    CENTER();
    fixedFrameWithoutSystemMenu();
    if (!m_own->USED()) {
        ERRORBOX(this, m_own->ERRORMESSAGE()).SHOW();
        ENDWINDOW();
        return;
    }
    // With a number of zero or less no move is made, and the record the server opened on is the
    // one to be locked.
    if (m_recno > 0)
        static_cast<void>(m_server->GOTO(m_recno)); // lockAndFill checks the record it stands on
    lockAndFill(true);
}

void DTAMITGLIEDEDIT::SETUPEDIT(const rt::Value &, const rt::Value &server)
{
    if (!takeShownServer(server, m_server, m_given))
        return;
    m_recno = m_server->RECNO();
    // The caller's server: closing the dialog during the set-up forgets it, not this one.
    DBSERVER *given = m_server;
    // Suspended while the record is locked and read, and reset whether or not the lock was
    // obtained; the result of lockAndFill is therefore not tested here.
    given->SUSPENDNOTIFICATION();
    lockAndFill(false);
    given->RESETNOTIFICATION();
}

// `full` is true for the dialog's own server. Only then are AKTPERNUM and the sex set and the
// second age worked out; otherwise that age is blanked.
bool DTAMITGLIEDEDIT::lockAndFill(bool full)
{
    if (!lockShownRecord(*m_server, m_recno, m_lock)) {
        ENDWINDOW();
        return false;
    }

    DBSERVER &s = *m_server;
    CAPTION(members::memberCaption(text(s, "VORNAME"), text(s, "NAME"), QStringLiteral("Mitgliednummer"),
                                   text(s, "MITNUMMER")));
    if (full)
        SETGLOBAL(rt::Symbol("AKTPERNUM"), value(s, "LFD_NR_PER"));
    // Kept as it was before any typing, since PSHSAVE passes both this surname and the edited one
    // to the save.
    m_surnameRead = text(s, "NAME");
    readMemberFields(s);

    if (full)
        showSex(text(s, "SEX"));
    showPaymentKind(text(s, "BEITFRIS"), text(s, "ZAHLWEISE"), text(s, "BEITQUAR"));

    m_ALTERTEXT->CAPTION(ageText(value(s, "GEBDAT").toDate()));
    m_ALTERTEXT1->CAPTION(full ? ageText(value(s, "GEBGAT").toDate()) : QString());
    m_MNAME->SETFOCUS();
    m_PSHSAVE->SHOW();
    return true;
}

void DTAMITGLIEDEDIT::BUTTONCLICK(CONTROLEVENT &event)
{
    switchPaymentGroups(event);
}

void DTAMITGLIEDEDIT::PSHSAVE()
{
    if (!m_server || !m_lock.held())
        return;
    // inputProblem() is evaluated as an argument, so the typed input is checked before the save
    // begins. On false the dialog stays open and the owner is not told.
    if (!framework::saveShownPerson(*this, *m_server, m_recno, m_surnameRead, m_MNAME->TEXTVALUE(),
                                    members::memberBinding(), inputProblem()))
        return;
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                              {rt::Value(ref()), rt::Value(rt::Symbol("SAVEADRESSEN"))});
    ENDWINDOW();
}

void DTAMITGLIEDEDIT::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAMITGLIEDEDIT::PSHUMSETZ()
{
    if (m_server && m_lock.held())
        framework::computeShownIban(*this, m_PSHCANCEL, *m_server, m_recno, members::memberBinding(), m_MIBAN);
}

void DTAMITGLIEDEDIT::PSHUMSETZ1()
{
    if (m_server && m_lock.held())
        framework::lookUpShownBic(*this, m_PSHCANCEL, *m_server, m_recno, members::memberBinding(), m_MBIC);
}

void DTAMITGLIEDEDIT::CLOSE(EVENT &event)
{
    // Comes first, while the dialog's own server is still open.
    releaseShownMember(m_server, m_given);
    // Each write of the dialog was committed or its refusal reported when it happened; the
    // window is going, so a failing close has nobody left to tell.
    if (m_own)
        static_cast<void>(m_own->CLOSE());
    MemberForm::CLOSE(event);
}

namespace {
// The member browser opens the dialog by this name, so the two strings must agree.
const bool kRegistered = gui::registerWindowClassOf<DTAMITGLIEDEDIT>("DTAMITGLIEDEDIT");
} // namespace
