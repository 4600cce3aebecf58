/*
 * Turns the choices in two modal dialogs into hand-over variables and starts the matching print
 * form. DTAZAHLTAG works with one booking day, DTAZAHLMONAT with a month, quarter, half-year or
 * year, and both offer all donors or one club. PSHPRINT stores the variables first and then calls
 * a ZAHLLIST method, which goes through runList to print. That order matters, because runList
 * reads the title back from LISTENTITEL. No list data is read here.
 */
#include "donors/dtazahltag.h"

#include "core/globalstore.h"
#include "donors/periodchoice.h"
#include "donors/prnzahllist.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"

namespace {

// Both window classes are registered during static initialisation, each under its own name.
const bool kRegisteredDay = gui::registerWindowClassOf<DTAZAHLTAG>("DTAZAHLTAG");
const bool kRegisteredPeriod = gui::registerWindowClassOf<DTAZAHLMONAT>("DTAZAHLMONAT");

void setGlobal(const char *name, const rt::Value &value)
{
    SETGLOBAL(rt::Symbol(name), value);
}

// The caller must have stored LISTENTITEL before this runs. The form is attached to the dialog's
// owner rather than to the dialog.
template <class Form> void runList(WINDOW *owner)
{
    printForm<Form>(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), owner);
}

} // namespace

DTAZAHLTAG::DTAZAHLTAG(WINDOW *owner, int controlId) : form::DTAZAHLTAG(owner, controlId)
{
    CAPTION(QStringLiteral("Zahlungen eines Buchungstages"));
    WINDOWS_XP_LOOK(true);
    SETMODAL(true);
}

// Built on first use and linked to the DTAWINDOW table. The ZAHLLIST methods are listed too, so
// they can be started by name as well as from PSHPRINT; they then print with the variables as last
// stored.
const gui::HandlerTable &DTAZAHLTAG::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAZAHLTAG::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTAZAHLTAG::BUTTONCLICK)},
                                             {"PSHPRINT", gui::on(&DTAZAHLTAG::PSHPRINT)},
                                             {"ZAHLLIST01", gui::on(&DTAZAHLTAG::ZAHLLIST01)},
                                             {"ZAHLLIST01V", gui::on(&DTAZAHLTAG::ZAHLLIST01V)},
                                             {"PSHCANCEL", gui::on(&DTAZAHLTAG::PSHCANCEL)},
                                         });
    return table;
}

// The day starts as today's date, so the list of the current day needs no typing.
void DTAZAHLTAG::SETUP()
{
    clubChoice().setUp();
    m_DSUCHTAG->VALUE(rt::Value(rt::Date::today()));
}

// The result of showFor is not needed: this dialog shows no list that a changed choice would have
// to empty.
void DTAZAHLTAG::BUTTONCLICK(CONTROLEVENT &event)
{
    clubChoice().showFor(event);
}

// LISTDATUM receives the day as a date value, while the title carries it as text from DTOC. With
// neither club radio pressed nothing is stored or printed.
void DTAZAHLTAG::PSHPRINT()
{
    const rt::Date day = m_DSUCHTAG->VALUE().toDate();
    const QString title = QStringLiteral("Liste der Buchungen am ") + rt::DTOC(day);
    if (m_ALLEBUTTON->PRESSED()) {
        setGlobal("LISTDATUM", rt::Value(day));
        setGlobal("LISTENTITEL", rt::Value(title));
        ZAHLLIST01();
    } else if (m_VEREINBUTTON->PRESSED()) {
        // The club goes both into DRUCKAUSWAHL and behind the title. The branch for all donors
        // does not touch DRUCKAUSWAHL, so an earlier club can still stand there; ZAHLLIST01 must
        // not be taken to clear it.
        const QString club = clubChoice().club();
        setGlobal("DRUCKAUSWAHL", rt::Value(club));
        setGlobal("LISTDATUM", rt::Value(day));
        setGlobal("LISTENTITEL", rt::Value(title + QStringLiteral(" ") + club));
        ZAHLLIST01V();
    }
}

void DTAZAHLTAG::ZAHLLIST01()
{
    runList<PRNZAHLLIST01>(OWNER());
}

void DTAZAHLTAG::ZAHLLIST01V()
{
    runList<PRNZAHLLIST01V>(OWNER());
}

void DTAZAHLTAG::PSHCANCEL()
{
    ENDWINDOW();
}

DTAZAHLMONAT::DTAZAHLMONAT(WINDOW *owner, int controlId) : form::DTAZAHLMONAT(owner, controlId)
{
    CAPTION(QStringLiteral("Liste der Zahlungen eines Zeitpunktes"));
    WINDOWS_XP_LOOK(true);
    SETMODAL(true);
}

const gui::HandlerTable &DTAZAHLMONAT::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAZAHLMONAT::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTAZAHLMONAT::BUTTONCLICK)},
                                             {"PSHPRINT", gui::on(&DTAZAHLMONAT::PSHPRINT)},
                                             {"ZAHLLIST02", gui::on(&DTAZAHLMONAT::ZAHLLIST02)},
                                             {"ZAHLLIST03", gui::on(&DTAZAHLMONAT::ZAHLLIST03)},
                                             {"ZAHLLIST04", gui::on(&DTAZAHLMONAT::ZAHLLIST04)},
                                             {"ZAHLLIST05", gui::on(&DTAZAHLMONAT::ZAHLLIST05)},
                                             {"ZAHLLIST02V", gui::on(&DTAZAHLMONAT::ZAHLLIST02V)},
                                             {"ZAHLLIST03V", gui::on(&DTAZAHLMONAT::ZAHLLIST03V)},
                                             {"ZAHLLIST04V", gui::on(&DTAZAHLMONAT::ZAHLLIST04V)},
                                             {"ZAHLLIST05V", gui::on(&DTAZAHLMONAT::ZAHLLIST05V)},
                                             {"PSHCANCEL", gui::on(&DTAZAHLMONAT::PSHCANCEL)},
                                         });
    return table;
}

void DTAZAHLMONAT::SETUP()
{
    CENTER();
    clubChoice().setUp();
    periodChoice().setUp();
}

// A period radio is dealt with first; only an event that is none of these goes on to the club
// radios.
void DTAZAHLMONAT::BUTTONCLICK(CONTROLEVENT &event)
{
    if (!periodChoice().chooseFor(event))
        clubChoice().showFor(event);
}

// Finds the pressed period in a table instead of a chain of branches. For the quarter and one club
// it takes the second row, stores DRUCKAUSWAHL, LISTZEITRAUM and LISTENTITEL, and calls
// ZAHLLIST03V.
void DTAZAHLMONAT::PSHPRINT()
{
    // One row ties a period radio to its edit, its title and its two list methods. The rows are
    // filled by position, so a new member has to be added at the same place in each row.
    struct Choice
    {
        RADIOBUTTON *radio;
        SINGLELINEEDIT *edit;
        const char *title;
        void (DTAZAHLMONAT::*all)();
        void (DTAZAHLMONAT::*club)();
    };
    // The rows hold this window's control pointers, so the array must stay local to the call; a
    // static one would keep the controls of the first window.
    const Choice choices[] = {
        {m_MONATBUTTON, m_MONAT, "Liste der Buchungen für den Monat ", &DTAZAHLMONAT::ZAHLLIST02,
         &DTAZAHLMONAT::ZAHLLIST02V},
        {m_QUARTALBUTTON, m_QUARTAL, "Liste der Buchungen für das Quartal ", &DTAZAHLMONAT::ZAHLLIST03,
         &DTAZAHLMONAT::ZAHLLIST03V},
        {m_HALBBUTTON, m_HALBJAHR, "Liste der Buchungen für das Halbjahr ", &DTAZAHLMONAT::ZAHLLIST04,
         &DTAZAHLMONAT::ZAHLLIST04V},
        {m_JAHRBUTTON, m_JAHR, "Liste der Buchungen für das Jahr ", &DTAZAHLMONAT::ZAHLLIST05,
         &DTAZAHLMONAT::ZAHLLIST05V},
    };
    const bool oneClub = m_VEREINBUTTON->PRESSED();
    if (!oneClub && !m_ALLEBUTTON->PRESSED())
        return;
    // The first pressed radio decides and the loop ends with it. If none is pressed, the method
    // finishes without storing anything.
    for (const Choice &c : choices) {
        if (!c.radio->PRESSED())
            continue;
        // The same text goes into the title and into LISTZEITRAUM, so the heading names the period
        // that is handed over.
        const QString period = c.edit->TEXTVALUE();
        QString title = QString::fromUtf8(c.title) + period;
        if (oneClub) {
            const QString club = clubChoice().club();
            setGlobal("DRUCKAUSWAHL", rt::Value(club));
            title += QStringLiteral(" ") + club;
        }
        setGlobal("LISTZEITRAUM", rt::Value(period));
        // All variables are in place at this point; the method called next starts the print form
        // at once.
        setGlobal("LISTENTITEL", rt::Value(title));
        (this->*(oneClub ? c.club : c.all))();
        return;
    }
}

// The numbers 02 to 05 stand for month, quarter, half-year and year, and the V methods are their
// counterparts for one club, as the table in PSHPRINT pairs them.
void DTAZAHLMONAT::ZAHLLIST02()
{
    runList<PRNZAHLLIST02>(OWNER());
}
void DTAZAHLMONAT::ZAHLLIST03()
{
    runList<PRNZAHLLIST03>(OWNER());
}
void DTAZAHLMONAT::ZAHLLIST04()
{
    runList<PRNZAHLLIST04>(OWNER());
}
void DTAZAHLMONAT::ZAHLLIST05()
{
    runList<PRNZAHLLIST05>(OWNER());
}
void DTAZAHLMONAT::ZAHLLIST02V()
{
    runList<PRNZAHLLIST02V>(OWNER());
}
void DTAZAHLMONAT::ZAHLLIST03V()
{
    runList<PRNZAHLLIST03V>(OWNER());
}
void DTAZAHLMONAT::ZAHLLIST04V()
{
    runList<PRNZAHLLIST04V>(OWNER());
}
void DTAZAHLMONAT::ZAHLLIST05V()
{
    runList<PRNZAHLLIST05V>(OWNER());
}

void DTAZAHLMONAT::PSHCANCEL()
{
    ENDWINDOW();
}
