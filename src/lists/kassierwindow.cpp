/*
 * Fills work tables with selected members or open dues and prints them as lists or labels. In each
 * window a search button passes a fill function to runFill, which supplies the work table; the
 * print buttons go through printFilled and so depend on an earlier search. Titles reach the street
 * list through the hand-over value LISTENTITEL, which must be written before the form is started.
 * The cashier and street windows share the print helpers and the member reader below, while the
 * dues window opens its own source table.
 */
#include "lists/kassierwindow.h"

#include "data/duestables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "framework/listdialog.h"
#include "lists/labeldocuments.h"
#include "lists/reportruns.h"
#include "lists/worktablelists.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"

using framework::handOver;

namespace {

const bool kRegistered = gui::registerWindowClassOf<KASSIERWINDOW>("KASSIERWINDOW") &&
                         gui::registerWindowClassOf<STRASSENWINDOW>("STRASSENWINDOW") &&
                         gui::registerWindowClassOf<SCHULDENWINDOW>("SCHULDENWINDOW");

// The members of the member table through `fill`, closed afterwards.
dbf::Status fromMembers(const std::function<dbf::Status(DBSERVER &members)> &fill)
{
    // The source table lives only for this call. If it cannot be opened, its status is returned
    // and `fill` is not called.
    MITGLIED members;
    if (!members.USED())
        return members.STATUS();
    // The fill's status is saved before the table is closed, so it is the fill's result that the
    // caller gets.
    const dbf::Status s = fill(members);
    data::closeRead(members);
    return s;
}

// Takes its document name from LISTENTITEL rather than from a parameter, so the caller has to hand
// the title over first; otherwise the value of an earlier list would be used.
void printStreetList(WINDOW *owner)
{
    framework::runPrintForm(QStringLiteral("PRNADRESSEN2"), framework::handedOver("LISTENTITEL").toString(), owner);
}

// Writes its own title, so unlike printStreetList it needs no preparation by the caller. The
// document name is the label stock, not the title.
void printStreetLabels(WINDOW *owner)
{
    handOver("LISTENTITEL", lists::kAllCustomersLabels);
    framework::runPrintForm(QStringLiteral("PRNMIHIZW3490"), lists::kZweckformDocument, owner);
}

} // namespace

// --- KASSIERWINDOW

KASSIERWINDOW::KASSIERWINDOW(WINDOW *owner, int, DBSERVER *server)
    : ReportWindowOf(owner, server, {lists::WorkTable::MitHilf})
{
    ICON(std::make_shared<KASSIERNICON>());
    {
        // The block limits the cashier table to the filling of the list. If the table does not
        // open, the list is left unfilled and the window still comes up.
        KASSIERER cashiers;
        if (cashiers.USED())
            m_SKASSIERER->FILLUSING(cashiers, rt::Symbol("KASSIERER"), rt::Symbol("KASSIERER"));
        data::closeRead(cashiers);
    }
    // Preselects bank direct debit once the list has been filled, so the field does not start out
    // blank.
    m_SKASSIERER->VALUE(rt::Value(QStringLiteral("BLA")));
}

const gui::HandlerTable &KASSIERWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&ReportWindowOf::classHandlers(),
                                         {
                                             {"BERICHTBUTTON", gui::on(&KASSIERWINDOW::BERICHTBUTTON)},
                                             {"ADRESSBUTTON", gui::on(&KASSIERWINDOW::ADRESSBUTTON)},
                                             {"ADRESSEN2", gui::on(&KASSIERWINDOW::ADRESSEN2)},
                                             {"ETIKETBUTTON", gui::on(&KASSIERWINDOW::ETIKETBUTTON)},
                                         });
    return table;
}

void KASSIERWINDOW::BERICHTBUTTON()
{
    // Trimmed before the test, so a value of blanks alone counts as no choice. The trimmed code is
    // also what the search and the later title use.
    const QString code = rt::ALLTRIM(m_SKASSIERER->VALUE().toString());
    if (code.isEmpty()) {
        WARNINGBOX(this, QStringLiteral("Achtung"), QStringLiteral("Bitte wählen Sie einen Kassierer aus.")).SHOW();
        return;
    }
    // Two nested callbacks: runFill supplies the work table, fromMembers the member table, and
    // fillByCashier gets both. m_code changes only after a successful run; after a failed one it
    // keeps the earlier code.
    if (runFill([&](DBSERVER &work) {
            return fromMembers([&](DBSERVER &members) { return lists::fillByCashier(members, work, code); });
        }))
        m_code = code;
}

void KASSIERWINDOW::ADRESSBUTTON()
{
    // The title names the cashier whose members the table holds, not a later choice.
    printFilled([this] {
        // With m_code "BLA" the title ends in "für Kassierer BLA", even if another cashier has
        // been picked in the field since the search.
        handOver("LISTENTITEL", QStringLiteral("Adressliste nach Strassen sortiert für Kassierer ") + m_code);
        ADRESSEN2();
    });
}

// Also registered as a handler of its own. Called that way it sets no title and prints under
// whatever LISTENTITEL holds at that moment.
void KASSIERWINDOW::ADRESSEN2()
{
    printStreetList(OWNER());
}

void KASSIERWINDOW::ETIKETBUTTON()
{
    printFilled([this] { printStreetLabels(OWNER()); });
}

// --- STRASSENWINDOW

STRASSENWINDOW::STRASSENWINDOW(WINDOW *owner, int, DBSERVER *server)
    : ReportWindowOf(owner, server, {lists::WorkTable::MitHilf, false})
{
    ICON(std::make_shared<PASSWORDICON>());
}

const gui::HandlerTable &STRASSENWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&ReportWindowOf::classHandlers(),
                                         {
                                             {"BERICHTBUTTON", gui::on(&STRASSENWINDOW::BERICHTBUTTON)},
                                             {"ADRESSBUTTON", gui::on(&STRASSENWINDOW::ADRESSBUTTON)},
                                             {"ADRESSEN2", gui::on(&STRASSENWINDOW::ADRESSEN2)},
                                             {"ETIKETBUTTON", gui::on(&STRASSENWINDOW::ETIKETBUTTON)},
                                         });
    return table;
}

// The result of runFill is not needed here: the selection has no parameter, so there is nothing to
// remember for the title.
void STRASSENWINDOW::BERICHTBUTTON()
{
    runFill([](DBSERVER &work) {
        return fromMembers([&](DBSERVER &members) { return lists::fillByStreet(members, work); });
    });
}

void STRASSENWINDOW::ADRESSBUTTON()
{
    printFilled([this] {
        // Has to come before ADRESSEN2(), which reads the title back from LISTENTITEL.
        handOver("LISTENTITEL", QStringLiteral("Adressliste nach Strassen sortiert"));
        ADRESSEN2();
    });
}

void STRASSENWINDOW::ADRESSEN2()
{
    printStreetList(OWNER());
}

void STRASSENWINDOW::ETIKETBUTTON()
{
    printFilled([this] { printStreetLabels(OWNER()); });
}

// --- SCHULDENWINDOW

SCHULDENWINDOW::SCHULDENWINDOW(WINDOW *owner, int, DBSERVER *server)
    : ReportWindowOf(owner, server, {lists::WorkTable::BeitHilf})
{
    ICON(std::make_shared<MAHNUNGICON>());
    // ETIKETBUTTON has no entry in this class's handler table; SCHULDENBUTTON disables the button
    // once more after each successful run.
    m_ETIKETBUTTON->DISABLE();
}

const gui::HandlerTable &SCHULDENWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&ReportWindowOf::classHandlers(),
                                         {
                                             {"SCHULDENBUTTON", gui::on(&SCHULDENWINDOW::SCHULDENBUTTON)},
                                             {"ADRESSBUTTON", gui::on(&SCHULDENWINDOW::ADRESSBUTTON)},
                                         });
    return table;
}

void SCHULDENWINDOW::SCHULDENBUTTON()
{
    // Same pattern as fromMembers, but over the dues table: an open failure is returned as the
    // status, and the fill's status is saved before the table is closed.
    if (runFill([](DBSERVER &work) {
            BEITRAG dues;
            if (!dues.USED())
                return dues.STATUS();
            const dbf::Status s = lists::fillArrears(dues, work);
            data::closeRead(dues);
            return s;
        }))
        m_ETIKETBUTTON->DISABLE();
}

void SCHULDENWINDOW::ADRESSBUTTON()
{
    // One string serves as both the handed-over title and the first argument of printForm, so the
    // two cannot differ.
    printFilled([this] {
        const QString title = QStringLiteral("Liste der offenen Beiträge");
        handOver("LISTENTITEL", title);
        printForm<lists::ArrearsList>(title, OWNER());
    });
}
