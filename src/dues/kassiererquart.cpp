/*
 * Computes the dues of one cashier's members for a quarter into a work table and prints lists from
 * it. PSHRECHNEN checks the inputs and fills the table through m_view; only a successful run
 * enables the two print buttons. These first store the list title with handOver, and KASSLI04 and
 * KASSLI02 read it back, so the title has to be set before they print. KASSIERERNEU is the same
 * window limited to new members.
 */
#include "dues/kassiererquart.h"

#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "dues/beitberech.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

using framework::handOver;

namespace {

// The initializer runs at program start and registers both classes by name. Because of the &&, the
// second is registered only if the first registration returned true.
const bool kRegistered = gui::registerWindowClassOf<KASSIERERQUART>("KASSIERERQUART") &&
                         gui::registerWindowClassOf<KASSIERERNEU>("KASSIERERNEU");

const framework::BrowseColumn kColumns[] = {
    {"NAME", "Nachname", 100, nullptr, 0, 0, nullptr},
    {"VORNAME", "Vorname", 100, nullptr, 0, 0, nullptr},
    {"STRASSE", "Strasse", 80, nullptr, 0, 0, nullptr},
    {"PLZ", "Plz", 50, nullptr, 0, 0, nullptr},
    {"ORT", "Ort", 80, nullptr, 0, 0, nullptr},
    {"EINTR", "Eintritt", 50, nullptr, 0, 0, nullptr},
    {"ZAHLWEISE", "Zahlweise", 80, nullptr, 0, 0, nullptr},
    {"BEITRAG", "Summe", 80, nullptr, 0, 0, nullptr},
};

const QString kProgressCaption = QStringLiteral("Beitrag berechnen für einen Kassierer ");

} // namespace

KASSIERERQUART::KASSIERERQUART(WINDOW *owner, int, DBSERVER *server) : KASSIERERQUART(owner, server, false) {}

// The lambda only tells m_view how to create its MITHILF server; nothing is opened in this
// initializer.
KASSIERERQUART::KASSIERERQUART(WINDOW *owner, DBSERVER *server, bool newMembersOnly)
    : ListDialogOf(owner, server, nullptr), m_newMembersOnly(newMembersOnly),
      m_view(*this, [] { return std::make_shared<MITHILF>(); })
{
    const QString caption = QStringLiteral("Beiträge für einen Kassierer ");
    CAPTION(caption);
    // The leading :: is needed because inside the class HYPERLABEL names the method and not the
    // type.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_KASSIERERQUART"), caption,
                                              QStringLiteral("Beiträge für einen Kassierer errechnen")));
    CENTER();
}

KASSIERERNEU::KASSIERERNEU(WINDOW *owner, int, DBSERVER *server) : KASSIERERQUART(owner, server, true) {}

const gui::HandlerTable &KASSIERERQUART::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&KASSIERERQUART::SETUP)},
                                             {"PSHRECHNEN", gui::on(&KASSIERERQUART::PSHRECHNEN)},
                                             {"BEITBERECH", gui::on(&KASSIERERQUART::BEITBERECH)},
                                             {"PSHLISTE", gui::on(&KASSIERERQUART::PSHLISTE)},
                                             {"PSHSTRASSEN", gui::on(&KASSIERERQUART::PSHSTRASSEN)},
                                             {"KASSLI04", gui::on(&KASSIERERQUART::KASSLI04)},
                                             {"KASSLI02", gui::on(&KASSIERERQUART::KASSLI02)},
                                             {"LISTBOXSELECT", gui::on(&KASSIERERQUART::LISTBOXSELECT)},
                                             {"PSHCANCEL", gui::on(&KASSIERERQUART::PSHCANCEL)},
                                         });
    return table;
}

void KASSIERERQUART::SETUP()
{
    CENTER();
    if (!m_view.open(*m_KASSIERERQUARTBBROWSER, kColumns, QStringLiteral("Mithilf"))) {
        ENDWINDOW();
        return;
    }
    m_MONAT->TEXTVALUE(dues::currentQuarterText());
    dues::fillCashiers(*m_SKASSIERER);
    setUpClubChoice();
    m_MVEREIN->SHOW(); // the club is always chosen here
    m_PSHLISTE->DISABLE();
    m_PSHSTRASSEN->DISABLE();
}

// All inputs are checked before a button or table is touched, so a refused one leaves the window
// as it was. Each check has shown its own message by the time it returns nothing.
void KASSIERERQUART::PSHRECHNEN()
{
    const auto quarter = dues::typedQuarter(*this, m_MONAT->TEXTVALUE());
    if (!quarter)
        return;
    const auto cashier = dues::chosenCashier(*this, *m_SKASSIERER);
    if (!cashier)
        return;
    const auto club = chosenClub();
    if (!club)
        return;
    // A typed "2.2024" arrives here as year 2024 and number 2.
    const dues::CashierChoice choice{*club, *cashier, quarter->year, quarter->number, m_newMembersOnly};
    // Both buttons are off during the run, so it can neither be started twice nor have its table
    // emptied by PSHCANCEL halfway through.
    m_PSHRECHNEN->DISABLE();
    m_PSHCANCEL->DISABLE();
    MITGLIED members;
    // Stays false when the member table cannot be opened, so that case takes the same way out as a
    // failed run.
    bool ok = false;
    if (!members.USED()) {
        ERRORBOX(this, members.ERRORMESSAGE()).SHOW();
    } else {
        // Without the tag (a bag not yet built) the members come in record order.
        static_cast<void>(members.SETORDER(rt::Value(QStringLiteral("Miname"))));
        ok = m_view.run(kProgressCaption, members.LASTREC(),
                        [&](DBSERVER &work, const framework::WorkTableView::Step &step) {
                            return dues::computeCashierList(members, work, choice, step);
                        });
    }
    data::closeRead(members);
    m_PSHCANCEL->ENABLE();
    // After a failure the calculation can be tried again at once. After a success its button stays
    // off until LISTBOXSELECT sees a new club or cashier.
    if (!ok) {
        m_PSHRECHNEN->ENABLE();
        return;
    }
    m_PSHLISTE->ENABLE();
    m_PSHSTRASSEN->ENABLE();
}

// The dues:: qualifier selects the free function; without it the method would call itself.
void KASSIERERQUART::BEITBERECH()
{
    dues::BEITBERECH();
}

// Looks up the cashier's name by reading the table from the top until the code matches. If the
// table cannot be opened or no code matches, the name stays empty and the title ends after "für ".
void KASSIERERQUART::setListTitle()
{
    const QString code = dues::comboChoice(*m_SKASSIERER);
    QString name;
    KASSIERER cashiers;
    if (cashiers.USED() && cashiers.GOTOP()) {
        while (!cashiers.EOF_()) {
            if (dues::sameCashier(cashiers.FIELDGET(rt::Value(rt::Symbol("KASSIERER"))).toString(), code)) {
                name = rt::ALLTRIM(cashiers.FIELDGET(rt::Value(rt::Symbol("VORNAME"))).toString()) + QLatin1Char(' ') +
                       rt::ALLTRIM(cashiers.FIELDGET(rt::Value(rt::Symbol("NAME"))).toString());
                break;
            }
            // A failed SKIP ends the search; otherwise the loop could keep testing the same record
            // without reaching the end.
            if (!cashiers.SKIP(1))
                break;
        }
    }
    data::closeRead(cashiers);
    handOver("LISTENTITEL", QStringLiteral("Kassiererliste für ") + name);
}

void KASSIERERQUART::PSHLISTE()
{
    // Tested before the title is set, so a refusal leaves the title handed over earlier unchanged.
    if (!m_view.mayRead())
        return;
    setListTitle();
    KASSLI04();
}

void KASSIERERQUART::PSHSTRASSEN()
{
    if (!m_view.mayRead())
        return;
    setListTitle();
    KASSLI02();
}

// Also registered as a handler of its own. Called that way it prints with whatever title was
// handed over last.
void KASSIERERQUART::KASSLI04()
{
    print(QStringLiteral("PRNKASSLI04"), framework::handedOver("LISTENTITEL").toString());
}

void KASSIERERQUART::KASSLI02()
{
    print(QStringLiteral("PRNKASSLI02"), framework::handedOver("LISTENTITEL").toString());
}

void KASSIERERQUART::LISTBOXSELECT(CONTROLEVENT &event)
{
    const CONTROL *from = event.CONTROL();
    if (from && (from == m_MVEREIN || from == m_SKASSIERER))
        m_PSHRECHNEN->ENABLE();
}

void KASSIERERQUART::PSHCANCEL()
{
    // Has to come before ENDWINDOW, so that the request to empty the table is in place when the
    // window closes.
    m_view.emptyOnClose();
    ENDWINDOW();
}
