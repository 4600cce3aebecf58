/*
 * Prints address labels starting at a chosen place on the sheet, for everyone or for one club, on
 * two label stocks. The place is checked before anything is handed over; then place, sort and
 * title are set, and the print form is picked by stock and by the choice of all or one club. One
 * club also needs a successful extract before its form starts.
 */
#include "lists/dtaplatzetik.h"

#include "lists/labeldocuments.h"
#include "lists/labelforms.h"
#include "platform/gui/windowclasses.h"

using framework::handOver;

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTAPLATZETIK>("DTAPLATZETIK");

} // namespace

DTAPLATZETIK::DTAPLATZETIK(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2") {}

const gui::HandlerTable &DTAPLATZETIK::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAPLATZETIK::SETUP)},
                                             {"PSHZWECK", gui::on(&DTAPLATZETIK::PSHZWECK)},
                                             {"PSHHERMA", gui::on(&DTAPLATZETIK::PSHHERMA)},
                                             {"KUNDETIK03", gui::on(&DTAPLATZETIK::KUNDETIK03)},
                                             {"KUNDETIK03V", gui::on(&DTAPLATZETIK::KUNDETIK03V)},
                                             {"KUNDETIK04", gui::on(&DTAPLATZETIK::KUNDETIK04)},
                                             {"KUNDETIK04V", gui::on(&DTAPLATZETIK::KUNDETIK04V)},
                                             {"VEREIN", gui::on(&DTAPLATZETIK::VEREIN)},
                                         });
    return table;
}

void DTAPLATZETIK::SETUP()
{
    m_POSITION->VALUE(rt::Value(QStringLiteral("1")));
    CENTER();
    // The row setting must be the same one printLabels checks against. If the two differed, a
    // place could be offered here and refused there, or the other way round.
    lists::offerLabelPlaces(*this, lists::placeDialogRows(false));
    fillSortChoice(*m_CMBINDEX, lists::labelSortTexts());
    setUpClubChoice();
}

void DTAPLATZETIK::PSHZWECK()
{
    printLabels(true);
}

void DTAPLATZETIK::PSHHERMA()
{
    printLabels(false);
}

void DTAPLATZETIK::printLabels(bool zweckform)
{
    // A refused place ends the print here, with the values of an earlier print left as they were.
    if (!lists::placeOnSheet(*this, m_POSITION->VALUE().toString(), lists::placeDialogRows(false)))
        return;
    handOver("ETIKSTART", m_POSITION->VALUE().toString());
    handOver("DRUCKVEREIN", m_CMBINDEX->VALUE().toString());
    handOver("LISTENTITEL", lists::kAllCustomersLabels);
    if (allChosen())
        zweckform ? KUNDETIK03() : KUNDETIK04();
    // VEREIN runs only when one club is chosen, and a failed extract starts no form. By then the
    // three values are already handed over and stay so. With place 1, one club and Herma,
    // ETIKSTART is "1" and KUNDETIK04V prints.
    if (clubChosen() && VEREIN())
        zweckform ? KUNDETIK03V() : KUNDETIK04V();
}

void DTAPLATZETIK::KUNDETIK03()
{
    print(QStringLiteral("PRNKUNDETIK03"), lists::kZweckformDocument);
}

void DTAPLATZETIK::KUNDETIK03V()
{
    print(QStringLiteral("PRNKUNDETIK03V"), lists::kZweckformDocument);
}

void DTAPLATZETIK::KUNDETIK04()
{
    print(QStringLiteral("PRNKUNDETIK04"), lists::kHermaDocument);
}

void DTAPLATZETIK::KUNDETIK04V()
{
    print(QStringLiteral("PRNKUNDETIK04V"), lists::kHermaDocument);
}

bool DTAPLATZETIK::VEREIN()
{
    const std::optional<QString> club = chosenClub();
    // The && guards the read of the optional, so no extract is tried without a club.
    return club && extractClub(*club);
}
