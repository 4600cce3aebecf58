/*
 * Collects the members of one club with a debit due in the typed quarter into a work table and
 * prints labels from it. A search checks the quarter and the club first, then passes over the
 * members and fills the table through the window's view. Printing and closing go through the same
 * view, so it carries the state from one button to the next. Print is enabled only after a search
 * that succeeded.
 */
#include "dues/quartetiket.h"

#include "data/geblist.h"
#include "data/membertables.h"
#include "data/records.h"
#include "dues/dueslistruns.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

namespace {

// Initialised for its side effect: the class is registered under this name during static
// initialisation.
const bool kRegistered = gui::registerWindowClassOf<QUARTETIKET>("QUARTETIKET");

} // namespace

// The view is given a factory for GEBLIST instead of an open table, so constructing the window
// needs no table yet.
QUARTETIKET::QUARTETIKET(WINDOW *owner, int, DBSERVER *server)
    : ListDialogOf(owner, server, nullptr), m_view(*this, [] { return std::make_shared<GEBLIST>(); })
{
    const QString caption = QStringLiteral("Etiketten drucken");
    CAPTION(caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_QUARTETIKET"), caption,
                                              QStringLiteral("Etiketten für Banklastschriften drucken")));
    ICON(std::make_shared<BEITRAGICON>());
}

const gui::HandlerTable &QUARTETIKET::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&QUARTETIKET::SETUP)},
                                             {"PSHSUCHEN", gui::on(&QUARTETIKET::PSHSUCHEN)},
                                             {"PSHPRINT", gui::on(&QUARTETIKET::PSHPRINT)},
                                             {"PSHCANCEL", gui::on(&QUARTETIKET::PSHCANCEL)},
                                         });
    return table;
}

void QUARTETIKET::SETUP()
{
    CENTER();
    m_MONAT->TEXTVALUE(dues::currentQuarterText());
    setUpClubChoice();
    m_MVEREIN->SHOW(); // the club is always chosen here
    m_PSHPRINT->DISABLE();
}

void QUARTETIKET::PSHSUCHEN()
{
    // Both inputs are checked before a button is disabled, so an early return leaves the window as
    // it was.
    const auto quarter = dues::typedQuarter(*this, m_MONAT->TEXTVALUE());
    if (!quarter)
        return;
    const auto club = chosenClub();
    if (!club)
        return;
    // Print goes off as well: if a second search fails, the success of the first one must not
    // leave it enabled.
    for (CONTROL *b :
         {static_cast<CONTROL *>(m_PSHSUCHEN), static_cast<CONTROL *>(m_PSHCANCEL), static_cast<CONTROL *>(m_PSHPRINT)})
        b->DISABLE();
    MITGLIED members;
    bool ok = false;
    if (!members.USED()) {
        ERRORBOX(this, members.ERRORMESSAGE()).SHOW();
    } else {
        static_cast<void>(members.SETORDER(rt::Value(QStringLiteral("Miname")))); // record order without the tag
        ok = m_view.run(QStringLiteral("Mitglieder mit Banklast suchen"), members.LASTREC(),
                        [&](DBSERVER &work, const framework::WorkTableView::Step &step) {
                            return dues::findQuarterDebitMembers(members, work, *club, quarter->year, quarter->number,
                                                                 step);
                        });
    }
    // Reached on both paths, also when the member table could not be opened; `ok` is still false
    // then, so search and close come back but print stays off.
    data::closeRead(members);
    m_PSHSUCHEN->ENABLE();
    m_PSHCANCEL->ENABLE();
    if (ok)
        m_PSHPRINT->ENABLE();
}

void QUARTETIKET::PSHPRINT()
{
    if (!m_view.mayRead())
        return;
    print(QStringLiteral("PRNQUARTETIK3490"), QStringLiteral("Etikett Zweckform 3490"));
}

void QUARTETIKET::PSHCANCEL()
{
    // The view is a member of this window, so its table is emptied before the window is told to
    // end.
    m_view.emptyOnClose();
    ENDWINDOW();
}
