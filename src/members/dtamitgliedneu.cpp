/*
 * Presets the form for a new member and leaves the storing to the framework's shared routine for
 * new persons. The free functions pass their arguments straight on to framework functions of the
 * same purpose, so the rules for names and numbers are kept there. SETUP has to run before
 * PSHSAVE, because it fills m_proposedNumber, which the save passes on beside the number control.
 * The end that saveNewPerson reports then decides whether the dialog stays open, tells the shell
 * or just closes.
 */
#include "members/dtamitgliedneu.h"

#include "controls/edits/datesle.h"
#include "data/membertables.h"
#include "framework/persondialog.h"
#include "framework/personrecords.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "shell/mitwindow.h"
#include "shell/startup.h"

namespace members {

bool sameMemberName(const QString &storedName, const QString &storedFirstName, const QString &name,
                    const QString &firstName)
{
    return framework::sameName(storedName, storedFirstName, name, firstName);
}

std::optional<QString> nextMemberNumberText(const QString &saved)
{
    return framework::nextNumberText(saved);
}

bool counterMovesTo(const QString &storedCounter, const QString &next)
{
    return framework::counterMovesTo(storedCounter, next);
}

} // namespace members

namespace {

const QString kCaption = QStringLiteral("Neues Mitglied eingeben");

// Registered by name: the member browser opens the dialog with the shell as owner.
const bool kRegistered = gui::registerWindowClassOf<DTAMITGLIEDNEU>("DTAMITGLIEDNEU");

} // namespace

DTAMITGLIEDNEU::DTAMITGLIEDNEU(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : MemberForm(owner, controlId, server, extra)
{
    fillTableLists();
    SETMODAL(true);
}

// The table is built on the first call and shared by all dialogs of this class. It is chained to
// DTAWINDOW's table, and a further button or event method needs its own entry here.
const gui::HandlerTable &DTAMITGLIEDNEU::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAMITGLIEDNEU::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTAMITGLIEDNEU::BUTTONCLICK)},
                                             {"PSHSAVE", gui::on(&DTAMITGLIEDNEU::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTAMITGLIEDNEU::PSHCANCEL)},
                                         });
    return table;
}

void DTAMITGLIEDNEU::SETUP()
{
    CENTER();
    fixedFrameWithoutSystemMenu();

    const QString counter = framework::counterProposal();
    m_MMITNUMMER->TEXTVALUE(counter);
    // Kept apart from the control, because the user may overtype the number there; the save gets
    // both.
    m_proposedNumber = counter;

    m_MNAME->TEXTVALUE(QStringLiteral("Mustermann"));
    // The casts bring the different control classes to one pointer type, which the braced list
    // needs.
    for (CONTROL *c :
         {static_cast<CONTROL *>(m_MVORNAME), static_cast<CONTROL *>(m_MSTRASSE), static_cast<CONTROL *>(m_MSTDTTEIL),
          static_cast<CONTROL *>(m_MANREDE), static_cast<CONTROL *>(m_MTELEFON), static_cast<CONTROL *>(m_MFUNKTION),
          static_cast<CONTROL *>(m_MKONTONR), static_cast<CONTROL *>(m_MIBAN), static_cast<CONTROL *>(m_MBIC),
          static_cast<CONTROL *>(m_MMANDATSID), static_cast<CONTROL *>(m_MNAMEGAT),
          static_cast<CONTROL *>(m_MVORNAMGAT), static_cast<CONTROL *>(m_MANREDGAT),
          static_cast<CONTROL *>(m_MBEMERKUNG)})
        c->TEXTVALUE(QString());
    // Read once, so the three dates agree even when the dialog opens around midnight.
    const rt::Date today = rt::TODAY();
    for (DATESLE *d : {m_MGEBDAT, m_MEINTR, m_MMANDATAB})
        d->VALUE(rt::Value(today));
    for (DATESLE *d : {m_MGEBGAT, m_MEINTRGAT})
        d->VALUE(rt::Value(rt::Date()));
    // The dialog offers the amounts as the edit form shows them ("5,00"), the first one chosen.
    std::vector<gui::ListItem> amounts;
    // Each entry pairs the shown text with the Decimal itself, so the chosen amount need not be
    // read back from its text.
    for (const rt::Decimal &amount : shell::BEITRAGSBETRAEGE())
        amounts.push_back({members::amountText(amount), rt::Value(amount)});
    m_MBEITEURO->FILLUSING(amounts);
    // Has to follow the filling, since there is no first entry before it; positions count from 1.
    m_MBEITEURO->CURRENTITEMNO(1);
    for (RADIOBUTTONGROUP *g : {m_MZAHLWEISE, m_MBEITFRIS, m_MBEITQUAR})
        g->VALUE(rt::Value());
    m_SEX->VALUE(rt::Value(QStringLiteral("M")));

    fillTableLists();
    // These texts belong to the shared member form, but this dialog does not show them.
    for (CONTROL *c : {static_cast<CONTROL *>(m_FIXEDTEXT26), static_cast<CONTROL *>(m_FIXEDTEXT27),
                       static_cast<CONTROL *>(m_ALTERTEXT), static_cast<CONTROL *>(m_ALTERTEXT1)})
        c->HIDE();
}

void DTAMITGLIEDNEU::BUTTONCLICK(CONTROLEVENT &event)
{
    switchPaymentGroups(event);
}

void DTAMITGLIEDNEU::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAMITGLIEDNEU::PSHSAVE()
{
    // The initialisers go by position. Several neighbours are plain texts, so two swapped ones
    // would still compile and show the wrong message.
    static const framework::NewPersonSide side{
        data::PersonKind::Member,
        [] { return std::make_unique<MITGLIED>(); },
        QStringLiteral("MiName"),
        &members::memberBinding(),
        // A new member waits for his first dues booking.
        {{"BEZAHLT", QStringLiteral("SOLL")}},
        kCaption,
        QStringLiteral("Das Mitglied wurde nicht gespeichert.\n"),
        QStringLiteral("Mitglied %1 %2 schon eingegeben, trotzdem speichern?"),
        QStringLiteral("Die Mitgliedsnummer %1 wurde inzwischen an einem anderen Arbeitsplatz vergeben. "
                       "Das Mitglied erhält die Nummer %2."),
        QStringLiteral("Das Mitglied wurde ohne Mitgliedsnummer gespeichert. Die nächste vorgeschlagene "
                       "Mitgliedsnummer bleibt unverändert."),
        QStringLiteral("Die Mitgliedsnummer „%1“ kann nicht weitergezählt werden. Das Mitglied wurde "
                       "gespeichert; die nächste vorgeschlagene Mitgliedsnummer bleibt unverändert."),
        QStringLiteral("Die nächste Mitgliedsnummer konnte nicht gespeichert werden.\n"),
        "member record not written",
    };
    // inputProblem() is evaluated before saveNewPerson starts, so its result describes the form as
    // it stood at the click.
    const framework::NewPersonEnd end = framework::saveNewPerson(
        *this, {m_MMITNUMMER, m_MNAME, m_MVORNAME, m_MPLZ, m_MORT, m_PSHSAVE}, side, m_proposedNumber, inputProblem());
    if (end == framework::NewPersonEnd::KeptOpen)
        return;
    // Only a stored member is announced; an end that is neither Stored nor KeptOpen closes the
    // dialog silently. With an owner that is not the shell the cast gives null and no message goes
    // out. The broadcast names this dialog as sender, so it comes before ENDWINDOW.
    if (end == framework::NewPersonEnd::Stored)
        if (auto *shell = dynamic_cast<MITWINDOW *>(OWNER()))
            shell->BROADCASTMESSAGE(this, rt::Symbol("SAVEADRESSENNEW"));
    ENDWINDOW();
}
