/*
 * Prints donor lists and donor labels from three dialogs, two of which borrow the member forms and
 * change their texts on construction. The lists pass a chosen club on to the print form as a
 * value, whereas the labels first extract that club's donors and then use the same one-club forms
 * as the member labels. All of them hand values over by name before starting a form. The meaning
 * of a name depends on the form: DRUCKVEREIN carries the sort in one place and the club in
 * another.
 */
#include "lists/dtaspendlist.h"

#include "lists/labeldocuments.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textcontrols.h"
#include "platform/gui/windowclasses.h"

using framework::handOver;

namespace {

// The registrations are chained with &&, so each one runs only if those before it returned true.
const bool kRegistered = gui::registerWindowClassOf<DTASPENDLIST>("DTASPENDLIST") &&
                         gui::registerWindowClassOf<SPENDENWINDOW>("SPENDENWINDOW") &&
                         gui::registerWindowClassOf<DTASPENDETIK>("DTASPENDETIK");

const QString kDonorList = QStringLiteral("Spenderliste");

// The member forms' radio buttons, relabelled for donors.
void relabelForDonors(const framework::ClubChoice &choice)
{
    // Pairs each button with its symbol and text, so that both get the same treatment in the loop.
    // The single caption text feeds the hyperlabel and the visible caption, which keeps the two
    // alike.
    const struct
    {
        CONTROL *control;
        const char *name;
        const char *caption;
    } labels[] = {{choice.allButton, "ALLEBUTTON", "Alle Spender"},
                  {choice.clubButton, "VEREINBUTTON", "Spender eines Vereins"}};
    for (const auto &l : labels) {
        l.control->HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(l.name), QString::fromUtf8(l.caption)));
        l.control->CAPTION(QString::fromUtf8(l.caption));
    }
}

} // namespace

namespace lists {

// The table is a function-local static, so pointers to its entries stay valid after the call;
// SPENDENWINDOW::PSHPRINT relies on that. The club titles end in a blank because the club's name
// is appended directly.
const std::vector<PaymentIntervalChoice> &paymentIntervalChoices()
{
    // The one-club quarterly title keeps its spelling: it is the list's printed heading.
    static const std::vector<PaymentIntervalChoice> choices = {
        {"MONAT", "P", "Adressliste aller Spender mit monatlicher Zahlung",
         "Adressliste aller Spender mit monatlicher Zahlung "},
        {"QUARTAL", "Q", "Adressliste aller Spender mit vierteljährlicher Zahlung",
         "Adressliste aller Spender mit bierteljährlicher Zahlung "},
        {"HALB", "R", "Adressliste aller Spender mit halbjährlicher Zahlung",
         "Adressliste aller Spender mit halbjährlicher Zahlung "},
        {"JAHR", "S", "Adressliste aller Spender mit jährlicher Zahlung",
         "Adressliste aller Spender mit jährlicher Zahlung "},
    };
    return choices;
}

} // namespace lists

// --- DTASPENDLIST

DTASPENDLIST::DTASPENDLIST(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2")
{
    // Needs the form's buttons to exist, so it runs in the constructor body, after the base class
    // is built.
    relabelForDonors(choice());
    CAPTION(QStringLiteral("Liste mit allen Spendern"));
    // Only the texts change. The symbol stays that of the shared member form.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAKUNDLIST"), QStringLiteral("Liste mit allen Spendern")));
}

const gui::HandlerTable &DTASPENDLIST::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTASPENDLIST::SETUP)},
                                             {"PSHPRINT", gui::on(&DTASPENDLIST::PSHPRINT)},
                                             {"SPENDLIST01", gui::on(&DTASPENDLIST::SPENDLIST01)},
                                             {"SPENDLIST01V", gui::on(&DTASPENDLIST::SPENDLIST01V)},
                                         });
    return table;
}

void DTASPENDLIST::SETUP()
{
    CENTER();
    fillSortChoice(*m_CMBINDEX, lists::labelSortTexts());
    setUpClubChoice();
}

void DTASPENDLIST::PSHPRINT()
{
    std::optional<QString> club;
    // Stops before any hand-over when one club is chosen but chosenClub gives none. If all donors
    // are chosen, chosenClub is not called and the optional stays empty, which skips the club part
    // below.
    if (clubChosen() && !(club = chosenClub()))
        return;
    const QString sort = m_CMBINDEX->VALUE().toString();
    handOver("DRUCKVEREIN", sort);
    if (allChosen()) {
        handOver("LISTENTITEL", QStringLiteral("Liste aller Spender"));
        handOver("DRUCKVEREIN", sort);
        SPENDLIST01();
    }
    if (club) {
        // Here the club travels in DRUCKAUSWAHL and the sort in DRUCKVEREIN. SPENDENWINDOW uses
        // the same two names differently, so the hand-over code cannot be copied between them.
        handOver("DRUCKAUSWAHL", *club);
        handOver("DRUCKVEREIN", sort);
        handOver("LISTENTITEL", QStringLiteral("Liste aller Spender ") + *club);
        SPENDLIST01V();
    }
}

void DTASPENDLIST::SPENDLIST01()
{
    print(QStringLiteral("PRNSPENDLIST01"), kDonorList);
}

void DTASPENDLIST::SPENDLIST01V()
{
    print(QStringLiteral("PRNSPENDLIST01V"), kDonorList);
}

// --- SPENDENWINDOW

SPENDENWINDOW::SPENDENWINDOW(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2") {}

const gui::HandlerTable &SPENDENWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&SPENDENWINDOW::SETUP)},
                                             {"PSHPRINT", gui::on(&SPENDENWINDOW::PSHPRINT)},
                                             {"ADRESSENSP1", gui::on(&SPENDENWINDOW::ADRESSENSP1)},
                                             {"ADRESSENSP1V", gui::on(&SPENDENWINDOW::ADRESSENSP1V)},
                                         });
    return table;
}

void SPENDENWINDOW::SETUP()
{
    CENTER();
    // This is the value of the radio group, not a payment code. PSHPRINT goes by the name of the
    // pressed button and takes the code from the table.
    m_SUCHFRIST->VALUE(rt::Value(QStringLiteral("M")));
    setUpClubChoice();
}

void SPENDENWINDOW::PSHPRINT()
{
    // The result may be null when no button is pressed, hence the test inside the loop. The names
    // in the table differ, so at most one entry matches: QUARTAL gives code "Q" and the quarterly
    // titles.
    const RADIOBUTTON *pressedInterval = m_SUCHFRIST->pressedButton();
    const lists::PaymentIntervalChoice *interval = nullptr;
    for (const auto &c : lists::paymentIntervalChoices())
        if (pressedInterval && pressedInterval->NAMESYM().name() == c.button)
            interval = &c;
    // Covers both no pressed button and a button whose name is not in the table. The print ends
    // without a message, so a new interval button needs its own table entry.
    if (!interval)
        return;
    std::optional<QString> club;
    if (clubChosen() && !(club = chosenClub()))
        return;
    if (allChosen()) {
        handOver("DRUCKAUSWAHL", QString::fromLatin1(interval->code));
        handOver("LISTENTITEL", QString::fromUtf8(interval->allTitle));
        ADRESSENSP1();
    }
    if (club) {
        // In this dialog DRUCKVEREIN is the club and DRUCKAUSWAHL the payment code. For MONAT and
        // club "X" the form gets "X", "P" and the title "Adressliste aller Spender mit monatlicher
        // Zahlung X".
        handOver("DRUCKVEREIN", *club);
        handOver("DRUCKAUSWAHL", QString::fromLatin1(interval->code));
        handOver("LISTENTITEL", QString::fromUtf8(interval->clubTitle) + *club);
        ADRESSENSP1V();
    }
}

void SPENDENWINDOW::ADRESSENSP1()
{
    // The list title doubles as the document name. It is read back from the hand-over, so PSHPRINT
    // must set LISTENTITEL before calling this.
    print(QStringLiteral("PRNADRESSENSP1"), framework::handedOver("LISTENTITEL").toString());
}

void SPENDENWINDOW::ADRESSENSP1V()
{
    print(QStringLiteral("PRNADRESSENSP1V"), framework::handedOver("LISTENTITEL").toString());
}

// --- DTASPENDETIK

DTASPENDETIK::DTASPENDETIK(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2")
{
    // The form's own texts speak of members; the buttons, caption and hyperlabel are replaced
    // before SETUP fills the choices.
    relabelForDonors(choice());
    CAPTION(QStringLiteral("Etiketten mit allen Spendern"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAKUNDETIK"),
                                              QStringLiteral("Etiketten mit allen Spendern"),
                                              QStringLiteral("Etiketten mit allen Spendern drucken")));
}

const gui::HandlerTable &DTASPENDETIK::classHandlers()
{
    // There is no PSHDRELO entry of this class, which fits the button that SETUP disables.
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTASPENDETIK::SETUP)},
                                             {"PSHZWECK", gui::on(&DTASPENDETIK::PSHZWECK)},
                                             {"PSHHERMA", gui::on(&DTASPENDETIK::PSHHERMA)},
                                             {"SPENDETIK01", gui::on(&DTASPENDETIK::SPENDETIK01)},
                                             {"SPENDETIK02", gui::on(&DTASPENDETIK::SPENDETIK02)},
                                             {"KUNDETIK01V", gui::on(&DTASPENDETIK::KUNDETIK01V)},
                                             {"KUNDETIK02V", gui::on(&DTASPENDETIK::KUNDETIK02V)},
                                             {"VEREIN", gui::on(&DTASPENDETIK::VEREIN)},
                                         });
    return table;
}

void DTASPENDETIK::SETUP()
{
    CENTER();
    fillSortChoice(*m_CMBINDEX, lists::labelSortTexts());
    setUpClubChoice();
    // No donor form prints the third stock: the button is greyed rather than doing nothing.
    m_PSHDRELO->DISABLE();
}

void DTASPENDETIK::PSHZWECK()
{
    printLabels(true);
}

void DTASPENDETIK::PSHHERMA()
{
    printLabels(false);
}

void DTASPENDETIK::printLabels(bool zweckform)
{
    // All donors print on the SPENDETIK forms without an extract, while one club goes through
    // VEREIN to the KUNDETIK forms. With zweckform false that means SPENDETIK02 or KUNDETIK02V.
    if (allChosen()) {
        handOver("DRUCKVEREIN", m_CMBINDEX->VALUE().toString());
        // For all donors the title depends on the stock; for one club it is the same on both.
        handOver("LISTENTITEL", zweckform ? lists::kAllCustomersLabels : QStringLiteral("Etiketten aller Spenden"));
        zweckform ? SPENDETIK01() : SPENDETIK02();
    }
    if (clubChosen()) {
        // Must come before the form, which reads the extract. On failure nothing is handed over
        // for the club and nothing prints.
        if (!VEREIN())
            return;
        handOver("DRUCKVEREIN", m_CMBINDEX->VALUE().toString());
        handOver("LISTENTITEL", lists::kAllCustomersLabels);
        zweckform ? KUNDETIK01V() : KUNDETIK02V();
    }
}

void DTASPENDETIK::SPENDETIK01()
{
    print(QStringLiteral("PRNSPENDETIK01"), lists::kZweckformDocument);
}

void DTASPENDETIK::SPENDETIK02()
{
    print(QStringLiteral("PRNSPENDETIK02"), lists::kHermaDocument);
}

void DTASPENDETIK::KUNDETIK01V()
{
    // The member label dialog starts this same form for its own club extract, so a change to the
    // form affects both dialogs. The one-club Herma form is shared in the same way.
    print(QStringLiteral("PRNKUNDETIK01V"), lists::kZweckformDocument);
}

void DTASPENDETIK::KUNDETIK02V()
{
    print(QStringLiteral("PRNKUNDETIK02V"), lists::kHermaDocument);
}

bool DTASPENDETIK::VEREIN()
{
    const std::optional<QString> club = chosenClub();
    // The second argument is what sets this extract apart from the member one: it takes the club's
    // people from the donor table. Dropping it would still compile but would make the same call as
    // the member dialogs.
    return club && extractClub(*club, true);
}
