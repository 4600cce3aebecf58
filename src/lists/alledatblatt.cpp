/*
 * Prints member data sheets for all members or one club and shows beforehand how many there are.
 * Choosing "all" or a club opens the member table and counts afresh. The print button hands over
 * the title, and for one club its name, before it starts the form, so the hand-over must stay
 * ahead of the print call.
 */
#include "lists/alledatblatt.h"

#include "data/membertables.h"
#include "data/records.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

using framework::handOver;

namespace {

const bool kRegistered = gui::registerWindowClassOf<ALLEDATBLATT>("ALLEDATBLATT");

const QString kTitle = QStringLiteral("Datenblatt ");
const QString kDocument = QStringLiteral("Datenblatt");

} // namespace

namespace lists {

// Both sides are trimmed, so padding in VEREIN does not matter, but case does. A GOTOP that fails
// at the end of the file means an empty table and gives 0, not nullopt.
std::optional<long long> countDataSheets(MITGLIED &members, const std::optional<QString> &club)
{
    const std::optional<QString> wanted = club ? std::optional<QString>(rt::ALLTRIM(*club)) : std::nullopt;
    long long count = 0;
    // Record order: a count needs no index walk.
    if (!members.SETORDER(rt::Value(0)) || (!members.GOTOP() && !members.EOF_()))
        return std::nullopt;
    while (!members.EOF_()) {
        if (!wanted || rt::ALLTRIM(members.FIELDGET(rt::Value(rt::Symbol("VEREIN"))).toString()) == *wanted)
            ++count;
        // A false SKIP at the end of the file is the normal finish; a failure short of it drops
        // the partial count.
        if (!members.SKIP(1) && !members.EOF_())
            return std::nullopt;
    }
    return count;
}

} // namespace lists

ALLEDATBLATT::ALLEDATBLATT(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT3") {}

const gui::HandlerTable &ALLEDATBLATT::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&ALLEDATBLATT::SETUP)},
                                             {"BUTTONCLICK", gui::on(&ALLEDATBLATT::BUTTONCLICK)},
                                             {"LISTBOXSELECT", gui::on(&ALLEDATBLATT::LISTBOXSELECT)},
                                             {"PSHPRINT", gui::on(&ALLEDATBLATT::PSHPRINT)},
                                             {"DATEN02", gui::on(&ALLEDATBLATT::DATEN02)},
                                             {"DATEN02V", gui::on(&ALLEDATBLATT::DATEN02V)},
                                         });
    return table;
}

void ALLEDATBLATT::SETUP()
{
    CENTER();
    // Keeps LISTBOXSELECT from counting for a selection raised while the club list is being set
    // up; the count of all follows once the flag is down.
    m_settingUp = true;
    setUpClubChoice();
    m_settingUp = false;
    showCount(std::nullopt);
}

void ALLEDATBLATT::BUTTONCLICK(CONTROLEVENT &event)
{
    const CONTROL *clicked = event.CONTROL();
    if (clicked == m_ALLEBUTTON)
        showCount(std::nullopt);
    showClubChoiceFor(event);
}

void ALLEDATBLATT::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (m_settingUp || event.CONTROL() != m_MVEREIN)
        return;
    // Even an empty value goes on as a club, not as "all": it would count the members whose VEREIN
    // is blank.
    showCount(m_MVEREIN->VALUE().toString());
}

void ALLEDATBLATT::showCount(const std::optional<QString> &club)
{
    MITGLIED members;
    const std::optional<long long> count = members.USED() ? lists::countDataSheets(members, club) : std::nullopt;
    data::closeRead(members);
    // An unreadable table gives no number rather than a wrong one.
    m_BLATTZAHLTEXT->CAPTION(count ? QString::number(*count) : QString());
}

void ALLEDATBLATT::PSHPRINT()
{
    std::optional<QString> club;
    // Nothing is handed over when a club is wanted but none is given. Afterwards club holds a
    // value only for a one-club run, which the later test relies on.
    if (clubChosen() && !(club = chosenClub()))
        return;
    handOver("LISTENTITEL", kTitle);
    if (allChosen()) {
        handOver("LISTENTITEL", kTitle);
        DATEN02();
    }
    if (club) {
        handOver("DRUCKVEREIN", *club);
        handOver("LISTENTITEL", kTitle + *club);
        DATEN02V();
    }
}

void ALLEDATBLATT::DATEN02()
{
    print(QStringLiteral("PRNDATEN02"), kDocument);
}

void ALLEDATBLATT::DATEN02V()
{
    print(QStringLiteral("PRNDATEN02V"), kDocument);
}
