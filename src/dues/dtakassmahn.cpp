/*
 * Collects open dues from the ledger into the work table BEITHILF, shows them in a grid, totals
 * them and prints them. One template serves both windows: the form with a cashier box searches by
 * cashier and club, the other by club alone. SETUP opens the grid, PSHSUCHEN fills the table, and
 * only after a successful search are PSHCOUNT and PSHLISTE enabled. m_view stands between the
 * window and the work table, and the two reading commands ask it first whether they may read.
 */
#include "dues/dtakassmahn.h"

#include "data/duestables.h"
#include "data/records.h"
#include "dues/dueslistforms.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "shell/resourceclasses.h"

namespace {

// The initialiser runs for its effect, so that the windows can be created by class name. The
// second class is registered only if the first call returned true.
const bool kRegistered =
    gui::registerWindowClassOf<DTAKASSMAHN>("DTAKASSMAHN") && gui::registerWindowClassOf<DTAALLMAHN>("DTAALLMAHN");

const framework::BrowseColumn kColumns[] = {
    {"NAME", "Nachname", 90, nullptr, 0, 0, nullptr},       {"VORNAME", "Vorname", 90, nullptr, 0, 0, nullptr},
    {"BEITEURO", "Beitrag", 60, nullptr, 0, 0, nullptr},    {"KASSIERER", "Kassierer ", 50, nullptr, 0, 0, nullptr},
    {"BEITOFFEN", "Offen", 80, nullptr, 0, 0, nullptr},     {"BEITBEZ", "Bezahlt", 50, nullptr, 0, 0, nullptr},
    {"BEZDAT", "Am", 80, nullptr, 0, 0, nullptr},           {"BEITJAHR", "Für", 80, nullptr, 0, 0, nullptr},
    {"ZAHLWEISE", "Zahlweise", 56, nullptr, 0, 0, nullptr},
};

} // namespace

template <class Form>
DunningWindowOf<Form>::DunningWindowOf(WINDOW *owner, DBSERVER *server)
    : framework::ListDialogOf<Form>(owner, server, nullptr), m_view(*this, [] { return std::make_shared<BEITHILF>(); })
{
    // The base class depends on Form, so its members are found only through "this->" here and in
    // the methods below.
    this->CENTER();
    this->ICON(std::make_shared<MAHNUNGICON>());
}

template <class Form> const gui::HandlerTable &DunningWindowOf<Form>::classHandlers()
{
    static const gui::HandlerTable table(&framework::ListDialogOf<Form>::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DunningWindowOf::SETUP)},
                                             {"PSHSUCHEN", gui::on(&DunningWindowOf::PSHSUCHEN)},
                                             {"PSHCOUNT", gui::on(&DunningWindowOf::PSHCOUNT)},
                                             {"PSHLISTE", gui::on(&DunningWindowOf::PSHLISTE)},
                                             {"MAHNLISTE", gui::on(&DunningWindowOf::MAHNLISTE)},
                                             {"PSHCANCEL", gui::on(&DunningWindowOf::PSHCANCEL)},
                                             {"LISTBOXSELECT", gui::on(&DunningWindowOf::LISTBOXSELECT)},
                                         });
    return table;
}

template <class Form> void DunningWindowOf<Form>::SETUP()
{
    this->CENTER();
    // Without the work table nothing else here is of use, so the window ends before the choices
    // are filled.
    if (!m_view.open(*this->m_OFFENBEITBBROWSER, kColumns, QStringLiteral("Beithilf"))) {
        this->ENDWINDOW();
        return;
    }
    // The test is made at compile time for each form: where the form has no m_SKASSIERER the
    // branch is dropped, so the missing member is no error.
    if constexpr (requires { this->m_SKASSIERER; })
        dues::fillCashiers(*this->m_SKASSIERER);
    this->setUpClubChoice();
    this->m_MVEREIN->SHOW(); // the club is always chosen here
    this->m_PSHLISTE->DISABLE();
    this->m_PSHCOUNT->DISABLE();
}

template <class Form> void DunningWindowOf<Form>::PSHSUCHEN()
{
    dues::DunningChoice choice;
    if constexpr (requires { this->m_SKASSIERER; }) {
        const auto cashier = dues::chosenCashier(*this, *this->m_SKASSIERER);
        if (!cashier)
            return;
        choice.cashier = *cashier;
    }
    const auto club = this->chosenClub();
    if (!club)
        return;
    choice.club = *club;
    // The choice is complete by now; a refused cashier or club returned earlier and left the
    // buttons as they were. Cancel is disabled too, so that the window is not closed from its
    // button in the middle of the run.
    for (CONTROL *b : {static_cast<CONTROL *>(this->m_PSHSUCHEN), static_cast<CONTROL *>(this->m_PSHLISTE),
                       static_cast<CONTROL *>(this->m_PSHCANCEL), static_cast<CONTROL *>(this->m_PSHCOUNT)})
        b->DISABLE();
    BEITRAG ledger;
    // Stays false when the ledger cannot be opened, so that case and a failed run take the same
    // way out below.
    bool ok = false;
    if (!ledger.USED()) {
        ERRORBOX(this, ledger.ERRORMESSAGE()).SHOW();
    } else {
        ok = m_view.run(dues::kDunningProgressCaption, ledger.LASTREC(),
                        [&](DBSERVER &work, const framework::WorkTableView::Step &step) {
                            return dues::collectOpenDues(ledger, work, choice, step);
                        });
    }
    data::closeRead(ledger);
    this->m_PSHCANCEL->ENABLE();
    // After a failure the same choice can be searched again, while list and count stay disabled.
    // After a success the search button stays disabled until LISTBOXSELECT sees a new choice.
    if (!ok) {
        this->m_PSHSUCHEN->ENABLE();
        return;
    }
    this->m_PSHLISTE->ENABLE();
    this->m_PSHCOUNT->ENABLE();
}

template <class Form> void DunningWindowOf<Form>::PSHCOUNT()
{
    if (!m_view.mayRead())
        return;
    this->POINTER(std::make_shared<UHRCURSOR>());
    BEITHILF work;
    // A table that cannot be opened becomes a failed result, so the one check below covers both
    // opening and adding up. Table and mouse pointer are put back before that check, hence also
    // before an error box.
    const auto total = work.USED() ? dues::totalOpenDues(work) : dbf::Result<dues::OpenDuesTotal>(work.STATUS());
    data::closeRead(work);
    this->POINTER(std::make_shared<::POINTER>(PointerKind::Arrow));
    if (!total.isOk()) {
        ERRORBOX(this, dbf::germanMessage(total.status())).SHOW();
        return;
    }
    this->m_ANZAHLTEXT->CAPTION(QString::number(total->count));
    this->m_SCHULDENTEXT->CAPTION(print::trimmedAmount(total->sum) + QStringLiteral(" €"));
}

template <class Form> QString DunningWindowOf<Form>::listTitle() const
{
    // The title names the cashier where the form has one and otherwise the club, for example
    // "Mahnliste für Verein Nord".
    if constexpr (requires { this->m_SKASSIERER; })
        return QStringLiteral("Mahnliste für Kassierer ") + dues::comboChoice(*this->m_SKASSIERER);
    else
        return QStringLiteral("Mahnliste für Verein ") + dues::comboChoice(*this->m_MVEREIN);
}

template <class Form> void DunningWindowOf<Form>::PSHLISTE()
{
    if (!m_view.mayRead())
        return;
    framework::handOver("LISTENTITEL", listTitle());
    MAHNLISTE();
}

template <class Form> void DunningWindowOf<Form>::MAHNLISTE()
{
    // Reads the title back from the hand-over, so PSHLISTE has to store it first.
    this->print(QStringLiteral("PRNMAHNLISTE"), framework::handedOver("LISTENTITEL").toString());
}

template <class Form> void DunningWindowOf<Form>::PSHCANCEL()
{
    // The work table is emptied while the window and its view still exist.
    m_view.emptyOnClose();
    this->ENDWINDOW();
}

template <class Form> void DunningWindowOf<Form>::LISTBOXSELECT(CONTROLEVENT &event)
{
    const CONTROL *from = event.CONTROL();
    if (!from)
        return;
    // Compares names instead of members, since m_SKASSIERER does not exist in both forms. Events
    // from other controls change nothing.
    const std::string &name = from->NAMESYM().name();
    if (name == "MVEREIN" || name == "SKASSIERER") {
        this->m_PSHSUCHEN->ENABLE();
        this->m_PSHCOUNT->DISABLE();
    }
}

DTAKASSMAHN::DTAKASSMAHN(WINDOW *owner, int, DBSERVER *server) : DunningWindowOf(owner, server)
{
    CAPTION(QStringLiteral("Mahnungen für einen Kassierer"));
}

DTAALLMAHN::DTAALLMAHN(WINDOW *owner, int, DBSERVER *server) : DunningWindowOf(owner, server)
{
    CAPTION(QStringLiteral("Mahnungen für alle Mitglieder eines Vereins suchen"));
}

// The template's methods are defined in this file, so other files can link only to the forms
// instantiated here. A further form needs its own line.
template class DunningWindowOf<form::DTAKASSMAHN>;
template class DunningWindowOf<form::DTAALLMAHN>;
