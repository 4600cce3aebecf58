/*
 * Prints address labels for everyone or for one club, on one of three label layouts. Each print
 * button hands the sort and a title over under fixed names and only then starts a print form,
 * picked by the button and by the choice of all or one club. For one club the extract has to
 * succeed first, because the one-club forms work on its result.
 */
#include "lists/dtakundetik.h"

#include "lists/labeldocuments.h"
#include "platform/gui/windowclasses.h"

using framework::handOver;

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTAKUNDETIK>("DTAKUNDETIK");

} // namespace

DTAKUNDETIK::DTAKUNDETIK(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2") {}

const gui::HandlerTable &DTAKUNDETIK::classHandlers()
{
    // Built on the first call and chained to the base table. The strings, not the C++ names, are
    // the keys, so renaming a method must leave its string alone.
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAKUNDETIK::SETUP)},
                                             {"PSHZWECK", gui::on(&DTAKUNDETIK::PSHZWECK)},
                                             {"PSHHERMA", gui::on(&DTAKUNDETIK::PSHHERMA)},
                                             {"PSHDRELO", gui::on(&DTAKUNDETIK::PSHDRELO)},
                                             {"KUNDETIK01", gui::on(&DTAKUNDETIK::KUNDETIK01)},
                                             {"KUNDETIK01V", gui::on(&DTAKUNDETIK::KUNDETIK01V)},
                                             {"KUNDETIK02", gui::on(&DTAKUNDETIK::KUNDETIK02)},
                                             {"KUNDETIK02V", gui::on(&DTAKUNDETIK::KUNDETIK02V)},
                                             {"KUNDETIK12", gui::on(&DTAKUNDETIK::KUNDETIK12)},
                                             {"VEREIN", gui::on(&DTAKUNDETIK::VEREIN)},
                                         });
    return table;
}

void DTAKUNDETIK::SETUP()
{
    CENTER();
    fillSortChoice(*m_CMBINDEX, lists::labelSortTexts());
    setUpClubChoice();
}

void DTAKUNDETIK::PSHZWECK()
{
    printLabels(true);
}

void DTAKUNDETIK::PSHHERMA()
{
    printLabels(false);
}

void DTAKUNDETIK::printLabels(bool zweckform)
{
    // The two choices are tested separately, so nothing is printed when neither holds. With one
    // club chosen, true leads through VEREIN to KUNDETIK01V and false to KUNDETIK02V.
    if (allChosen()) {
        handOver("DRUCKVEREIN", m_CMBINDEX->VALUE().toString());
        handOver("LISTENTITEL", lists::kAllCustomersLabels);
        zweckform ? KUNDETIK01() : KUNDETIK02();
    }
    if (clubChosen()) {
        // The extract runs before any hand-over. If it fails, both values stay as they were and no
        // form starts on an extract that was not made.
        if (!VEREIN())
            return;
        handOver("DRUCKVEREIN", m_CMBINDEX->VALUE().toString());
        handOver("LISTENTITEL", lists::kAllCustomersLabels);
        zweckform ? KUNDETIK01V() : KUNDETIK02V();
    }
}

void DTAKUNDETIK::PSHDRELO()
{
    // Neither allChosen nor clubChosen is asked here, so a chosen club has no effect on this
    // button.
    handOver("DRUCKVEREIN", m_CMBINDEX->VALUE().toString());
    handOver("LISTENTITEL", QStringLiteral("Etiketten aller Mitglieder"));
    KUNDETIK12();
}

void DTAKUNDETIK::KUNDETIK01()
{
    print(QStringLiteral("PRNKUNDETIK01"), lists::kZweckformDocument);
}

void DTAKUNDETIK::KUNDETIK01V()
{
    print(QStringLiteral("PRNKUNDETIK01V"), lists::kZweckformDocument);
}

void DTAKUNDETIK::KUNDETIK02()
{
    print(QStringLiteral("PRNKUNDETIK02"), lists::kHermaDocument);
}

void DTAKUNDETIK::KUNDETIK02V()
{
    print(QStringLiteral("PRNKUNDETIK02V"), lists::kHermaDocument);
}

void DTAKUNDETIK::KUNDETIK12()
{
    print(QStringLiteral("PRNKUNDETIK12"), QStringLiteral("Etiketten Kemsa Drelo"));
}

bool DTAKUNDETIK::VEREIN()
{
    const std::optional<QString> club = chosenClub();
    // Without a club the && stops before the optional is read and the result is false.
    return club && extractClub(*club);
}
