/*
 * Presents a modal form for a new donor and hands the finished input to the framework for storing.
 * SETUP fills the controls with presets and keeps the proposed number in m_proposedNumber. PSHSAVE
 * passes the controls, the donor-specific texts and that number to framework::saveNewPerson and
 * acts on the end it reports: stay open, tell the owner and close, or just close. SETUP therefore
 * has to run before PSHSAVE, or the save would be given an empty proposal.
 */
#include "donors/dtaspenderneu.h"

#include "controls/edits/datesle.h"
#include "data/donortables.h"
#include "framework/persondialog.h"
#include "framework/personrecords.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"

namespace {

const QString kCaption = QStringLiteral("Neuen Spender eingeben");
const bool kRegistered = gui::registerWindowClassOf<DTASPENDERNEU>("DTASPENDERNEU");

} // namespace

DTASPENDERNEU::DTASPENDERNEU(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : DonorForm(owner, controlId, server, extra)
{
    fillTableLists();
    SETMODAL(true);
}

const gui::HandlerTable &DTASPENDERNEU::handlers() const
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTASPENDERNEU::SETUP)},
                                             {"PSHSAVE", gui::on(&DTASPENDERNEU::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTASPENDERNEU::PSHCANCEL)},
                                         });
    return table;
}

void DTASPENDERNEU::SETUP()
{
    CENTER();
    framework::fixedFrameWithoutSystemMenu(*this);

    const QString counter = framework::counterProposal();
    m_MMITNUMMER->TEXTVALUE(counter);
    // The control holds whatever the user makes of the number; this copy stays as proposed, so the
    // save receives both.
    m_proposedNumber = counter;

    m_MNAME->TEXTVALUE(QStringLiteral("Mustermann"));
    // The casts give the braced list one element type, which the range loop needs for controls of
    // different classes.
    for (CONTROL *c :
         {static_cast<CONTROL *>(m_MVORNAME), static_cast<CONTROL *>(m_MSTRASSE), static_cast<CONTROL *>(m_MTELEFON),
          static_cast<CONTROL *>(m_MANREDE), static_cast<CONTROL *>(m_MKONTONR), static_cast<CONTROL *>(m_MIBAN),
          static_cast<CONTROL *>(m_MBIC), static_cast<CONTROL *>(m_MMANDATSID)})
        c->TEXTVALUE(QString());
    const rt::Date today = rt::TODAY();
    // The day is read once, so the three fields agree even if midnight passes meanwhile.
    for (DATESLE *d : {m_MGEBDAT, m_MEINTR, m_MMANDATAB})
        d->VALUE(rt::Value(today));
    m_MBEITRAG->TEXTVALUE(QStringLiteral("120,00"));
    m_MZAHLWEISE->VALUE(rt::Value(QStringLiteral(" ")));
    fillTableLists();
}

void DTASPENDERNEU::PSHCANCEL()
{
    ENDWINDOW();
}

void DTASPENDERNEU::PSHSAVE()
{
    // Built at the first save and shared by every later dialog, so nothing in it may depend on one
    // window. The entries are positional and many are strings: two swapped texts would still
    // compile and appear in the wrong situation.
    static const framework::NewPersonSide side{
        data::PersonKind::Donor,
        [] { return std::make_unique<SPENDER>(); },
        QStringLiteral("Spname"),
        &donors::donorBinding(),
        {},
        kCaption,
        QStringLiteral("Der Spender wurde nicht gespeichert.\n"),
        QStringLiteral("Spender %1 %2 schon eingegeben, trotzdem speichern?"),
        QStringLiteral("Die Nummer %1 wurde inzwischen an einem anderen Arbeitsplatz vergeben. "
                       "Der Spender erhält die Nummer %2."),
        QStringLiteral("Der Spender wurde ohne Nummer gespeichert. Die nächste vorgeschlagene Nummer bleibt "
                       "unverändert."),
        QStringLiteral("Die Nummer „%1“ kann nicht weitergezählt werden. Der Spender wurde gespeichert; die "
                       "nächste vorgeschlagene Nummer bleibt unverändert."),
        QStringLiteral("Die nächste Nummer konnte nicht gespeichert werden.\n"),
        "donor record not written",
    };
    const framework::NewPersonEnd end = framework::saveNewPerson(
        *this, {m_MMITNUMMER, m_MNAME, m_MVORNAME, m_MPLZ, m_MORT, m_PSHSAVE}, side, m_proposedNumber, inputProblem());
    // The window and m_proposedNumber stay as they are, so the next click tries again from the
    // same proposal.
    if (end == framework::NewPersonEnd::KeptOpen)
        return;
    // Sent before ENDWINDOW, while this window can still name itself as the sender.
    if (end == framework::NewPersonEnd::Stored)
        if (WINDOW *owner = OWNER())
            owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                                  {rt::Value(ref()), rt::Value(rt::Symbol("SAVEADRESSENNEW"))});
    ENDWINDOW();
}
