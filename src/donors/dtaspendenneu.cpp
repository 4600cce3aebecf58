/*
 * Holds the two dialogs that enter and correct a donation, both built on the shared DonationForm.
 * The new dialog opens its own donation table and appends a record; the edit dialog works on the
 * browser's server and keeps the shown record locked. In both, setup fills the form, a period
 * button switches the period, and PSHSAVE checks the input, writes through writeDonation and
 * commits. When a step fails, the record is put back and the dialog stays open. The donor's name
 * comes from the global DRUCKAUSWAHL, and the new dialog takes the donor number from AKTPERNUM.
 */
#include "donors/dtaspendenneu.h"

#include "core/globalstore.h"
#include "core/periodtext.h"
#include "data/donationtables.h"
#include "data/records.h"
#include "framework/personrecords.h"
#include "framework/recordsave.h"
#include "framework/tablewrite.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"

#include <vector>

namespace {

const QString kNewCaption = QStringLiteral("Neue Spende eingeben");
const QString kEditCaption = QStringLiteral("Spende bearbeiten");
// Ends in a line break because the reason for the failure is appended to it.
const QString kNotStored = QStringLiteral("Die Spende wurde nicht gespeichert.\n");

// The donation browser opens both dialogs by these names, so a renamed class must be changed there
// too.
const bool kRegisteredNew = gui::registerWindowClassOf<DTASPENDENNEU>("DTASPENDENNEU");
const bool kRegisteredEdit = gui::registerWindowClassOf<DTASPENDENEDIT>("DTASPENDENEDIT");

void fixedDialog(DTAWINDOW &w)
{
    w.CENTER();
    framework::fixedFrameWithoutSystemMenu(w);
}

} // namespace

DTASPENDENNEU::DTASPENDENNEU(WINDOW *owner, int controlId) : DonationForm(owner, controlId, kNewCaption)
{
    SETMODAL(true);
}

const gui::HandlerTable &DTASPENDENNEU::handlers() const
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTASPENDENNEU::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTASPENDENNEU::BUTTONCLICK)},
                                             {"PSHSAVE", gui::on(&DTASPENDENNEU::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTASPENDENNEU::PSHCANCEL)},
                                         });
    return table;
}

// Quarter and half-year do not follow the day: on 17 August 2024 index 0 gives "08.2024", 1 and 2
// both give "1.2024", and 3 gives "2024".
QString DTASPENDENNEU::defaultPeriodText(int index, const rt::Date &today)
{
    const QString year = QString::number(today.year());
    switch (index) {
    case 0:
        return QString::fromStdString(core::periodContaining(core::PeriodKind::Month, today).text());
    case 1:
    case 2:
        return QStringLiteral("1.") + year;
    default:
        return year;
    }
}

void DTASPENDENNEU::SETUP()
{
    fixedDialog(*this);
    m_SPENDERNAME->CAPTION(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString());
    m_MBETRAG->TEXTVALUE(QStringLiteral("150,00"));
    m_DSPENDTAG->VALUE(rt::Value(rt::TODAY()));
    showPeriod(0, defaultPeriodText(0, rt::TODAY()));
}

void DTASPENDENNEU::BUTTONCLICK(CONTROLEVENT &event)
{
    // A negative kind means the click came from some other control and is ignored. The default is
    // worked out anew on each click, so it replaces text typed before.
    if (const int kind = periodOfButton(event.CONTROLNAMESYM()); kind >= 0)
        showPeriod(kind, defaultPeriodText(kind, rt::TODAY()));
}

void DTASPENDENNEU::PSHSAVE()
{
    // Input and donor number are both checked before the table is opened, so a refusal here has
    // nothing to undo.
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        TEXTBOX(this, kNewCaption, problem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return;
    }
    // This number becomes LFD_NR_PER, the link by which the browser finds the donation; zero or
    // less would tie it to no donor.
    const long long person = GETGLOBAL(rt::Symbol("AKTPERNUM")).toNumber().toLongLong();
    if (person <= 0) {
        TEXTBOX(this, kNewCaption, QStringLiteral("Für die Spende ist kein Spender gewählt."),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    // A separate table object, so appending does not move the record pointer of the browser's
    // server.
    SPENDEN donations;
    if (!donations.USED()) {
        ERRORBOX(this, kNotStored + donations.ERRORMESSAGE()).SHOW();
        return;
    }
    const bool appended = donations.APPEND();
    // Taken directly after APPEND, before any field is written, so that takeBackNewRecord can
    // restore the blank state. If APPEND failed, the empty snapshot is not used.
    const framework::RecordSnapshot blank =
        appended ? framework::RecordSnapshot::ofRecord(donations) : framework::RecordSnapshot();
    framework::WriteResult written = appended ? writeDonation(donations) : framework::WriteResult::failedOn(donations);
    // Each step runs only if the one before succeeded, so written keeps the first failure and its
    // reason for the message.
    if (written)
        written = framework::putField(donations, "LFD_NR_PER", rt::Value(person));
    if (written)
        written = framework::commitRecord(donations);
    if (!written) {
        // No half donation stays behind, nor what was typed for it.
        if (appended)
            static_cast<void>(framework::takeBackNewRecord(donations, blank));
        // Unlocked and closed before the message box opens, so no record stays locked while the
        // user reads it.
        static_cast<void>(donations.UNLOCK());
        data::closeRead(donations);
        ERRORBOX(this, kNotStored + written.reason()).SHOW();
        return;
    }
    static_cast<void>(donations.UNLOCK()); // committed
    data::closeRead(donations);
    // Sent only after commit and close, so the browser finds the stored record when it reads
    // again. The browser opens this dialog with its own owner, which is therefore the right place
    // to pass the message on.
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"), {rt::Value(ref()), rt::Value(rt::Symbol("EDITSPENDEN"))});
    ENDWINDOW();
}

void DTASPENDENNEU::PSHCANCEL()
{
    ENDWINDOW();
}

DTASPENDENEDIT::DTASPENDENEDIT(WINDOW *owner, int controlId) : DonationForm(owner, controlId, kEditCaption)
{
    SETMODAL(true);
}

const gui::HandlerTable &DTASPENDENEDIT::handlers() const
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUPEDIT", gui::on(&DTASPENDENEDIT::SETUPEDIT)},
                                             {"BUTTONCLICK", gui::on(&DTASPENDENEDIT::BUTTONCLICK)},
                                             {"PSHSAVE", gui::on(&DTASPENDENEDIT::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTASPENDENEDIT::PSHCANCEL)},
                                         });
    return table;
}

// The record number argument is ignored; the position comes from the server itself.
void DTASPENDENEDIT::SETUPEDIT(const rt::Value &, const rt::Value &server)
{
    fixedDialog(*this);
    // m_given keeps the server object referenced, while m_server is a plain pointer to the same
    // object and is valid only as long as m_given holds it.
    m_given = server.toObject();
    // Gives null for an empty reference as well as for an object that is not a DBSERVER, so both
    // cases end in the same message.
    m_server = dynamic_cast<DBSERVER *>(m_given.get());
    const QString missing = QStringLiteral("Spende nicht gefunden!");
    if (!m_server) {
        TEXTBOX(this, QString::fromUtf8(framework::kLockedCaption), missing, BOXOK | BOXICONEXCLAMATION).SHOW();
        ENDWINDOW();
        return;
    }
    // Remembered because the browser shares this server and its position can change before
    // PSHSAVE.
    m_recno = m_server->RECNO();
    DBSERVER *given = m_server;
    // Keeps the windows attached to this server from reacting while the record is locked and read.
    // Every way out after this line must call RESETNOTIFICATION, as the failure branch and the
    // last line do.
    given->SUSPENDNOTIFICATION();
    if (!framework::lockShownRecord(*this, *given, m_recno, m_lock, missing)) {
        given->RESETNOTIFICATION();
        ENDWINDOW();
        return;
    }
    DBSERVER &s = *given;
    m_SPENDERNAME->CAPTION(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString());
    m_MBETRAG->TEXTVALUE(amountText(s.FIELDGET(rt::Value(rt::Symbol("BETRAG"))).toNumber()));
    m_DSPENDTAG->VALUE(s.FIELDGET(rt::Value(rt::Symbol("SPENDTAG"))));
    // showPeriod blanks the other periods, so if several fields are filled, the one with the
    // highest index remains. If all four are empty, no period is shown.
    for (int i = 0; i < 4; ++i) {
        const QString stored = rt::ALLTRIM(s.FIELDGET(rt::Value(rt::Symbol(kPeriodFields[i]))).toString());
        if (!stored.isEmpty())
            showPeriod(i, stored);
    }
    given->RESETNOTIFICATION();
}

void DTASPENDENEDIT::BUTTONCLICK(CONTROLEVENT &event)
{
    const int kind = periodOfButton(event.CONTROLNAMESYM());
    if (kind < 0 || !m_server || !m_lock.held())
        return;
    // Unlike the new dialog, this offers no default: an empty field shows as an empty period.
    showPeriod(kind, rt::ALLTRIM(m_server->FIELDGET(rt::Value(rt::Symbol(kPeriodFields[kind]))).toString()));
}

void DTASPENDENEDIT::PSHSAVE()
{
    // Without the lock nothing is written; this covers a setup that failed and a window already
    // closed.
    if (!m_server || !m_lock.held())
        return;
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        TEXTBOX(this, kEditCaption, problem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return;
    }
    DBSERVER &s = *m_server;
    // If the shared server has moved on, it is brought back to the locked record first; otherwise
    // the values would land in another donation.
    if (s.RECNO() != m_recno) {
        if (const framework::WriteResult moved = framework::moveToRecord(s, m_recno); !moved) {
            ERRORBOX(this, kNotStored + moved.reason()).SHOW();
            return;
        }
    }
    // The stored values, put back into the buffer when the write is refused, so no later
    // move stores half of it.
    std::vector<std::pair<const char *, rt::Value>> before;
    // The list must cover every field writeDonation changes, or a refused write would leave one
    // altered in the buffer. LFD_NR_PER is missing because this dialog does not put it.
    for (const char *f : {"BETRAG", "SPENDTAG", "MONAT", "VIERTEL", "HALB", "JAHR"})
        before.emplace_back(f, s.FIELDGET(rt::Value(rt::Symbol(f))));
    framework::WriteResult written = writeDonation(s);
    if (written)
        written = framework::commitRecord(s);
    if (!written) {
        for (const auto &[f, v] : before)
            static_cast<void>(s.FIELDPUT(rt::Value(rt::Symbol(f)), v)); // a refused put leaves the stored value anyway
        ERRORBOX(this, kNotStored + written.reason()).SHOW();
        return;
    }
    // No broadcast is needed here, since the change went through the browser's own server.
    ENDWINDOW();
}

void DTASPENDENEDIT::PSHCANCEL()
{
    ENDWINDOW();
}

void DTASPENDENEDIT::CLOSE(EVENT &event)
{
    // The plain pointer is cleared before the reference behind it, so it never outlives the
    // object. A later click then stops at the null test.
    m_server = nullptr;
    m_given.reset();
    DonationForm::CLOSE(event);
}
