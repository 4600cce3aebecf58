// Every print form of every subsystem printed to a PDF file and read back with pdftotext:
// a form with page numbering shows "Seite: n von m" on each page, and no form leaves a
// placeholder ("%s", "%g") of the print layer in its header or footer.
#include "admin/prntransliste.h"
#include "birthdays/jubileelabels.h"
#include "birthdays/prngeblist.h"
#include "data/donationtables.h"
#include "debits/dtausslip.h"
#include "debits/prnsepa01liste.h"
#include "debits/prnsepaliste.h"
#include "donors/prnquitlist01.h"
#include "donors/prnquittung.h"
#include "donors/prnquittung01muster.h"
#include "donors/prnspenderliste01.h"
#include "donors/prnzahllist.h"
#include "dues/dueslistforms.h"
#include "iban/controllists.h"
#include "iban/prnibanlist06.h"
#include "lists/countedlists.h"
#include "lists/datasheets.h"
#include "lists/labelforms.h"
#include "lists/listtest.h"
#include "lists/prnadressen.h"
#include "lists/prnadressen2.h"
#include "lists/prngebzw3490.h"
#include "lists/worktablelists.h"
#include "statistics/prnstatli.h"

#include <functional>

namespace {

using apptest::text;

// Prints a table of forms over one shared set of records and checks the text of every page that
// comes out. An entry holds a name, a closure that prints the form and returns one string per
// page, and a numbering flag; form() and receipt() build the entries, and nothing is printed until
// the test loop calls the closure. someData() has to run before that loop, because it writes the
// records and the title the forms work from. Receipt entries also need three globals, which their
// closure sets right before printing and clears right after.
class PrintFormsTest : public liststest::ListTest
{
protected:
    struct Form
    {
        const char *name;
        // The closures built below capture the fixture's this pointer, so they may be called only
        // while the fixture is alive.
        std::function<QStringList()> print;
        bool numbered; // the footer counts the pages
    };
    // F is named by the caller and Args are deduced. The arguments are taken and captured by
    // value, so an entry keeps its own copy of, for example, the statistics figures.
    template <class F, class... Args> Form form(const char *name, bool numbered, Args... args)
    {
        // Every form built here prints under the same fixed text "Liste"; the extra arguments
        // follow it in the order given.
        return {name, [this, args...] { return pdf<F>(QStringLiteral("Liste"), args...); }, numbered};
    }
    // A receipt form prints the receipts of the year (and club, or the one record) handed over.
    template <class F> Form receipt(const char *name)
    {
        // Receipts carry no page numbers, so the flag is fixed to false at the end of this
        // initialiser.
        return {name,
                [this] {
                    // Set inside the closure and not while the table is built, so the forms
                    // printed earlier in the loop do not see these globals. The year 2025 and the
                    // club "Nord" equal SPEJAHR and VEREIN of the receipt record in someData();
                    // change them on both sides together.
                    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("2025")));
                    SETGLOBAL(rt::Symbol("QUITVEREIN"), rt::Value(QStringLiteral("Nord")));
                    SETGLOBAL(rt::Symbol("STATWERT8"), rt::Value(1));
                    // The pages are fetched into a local first, because the globals must still be
                    // set while the form prints.
                    const QStringList pages = pdf<F>(QStringLiteral("Spendenbescheinigung"));
                    // The names must match the three set above. One left out here would stay set
                    // for the forms that come later in the table.
                    for (const char *handedOver : {"DRUCKAUSWAHL", "QUITVEREIN", "STATWERT8"})
                        SETGLOBAL(rt::Symbol(handedOver), rt::Value());
                    return pages;
                },
                false};
    }
    // Some of everything the forms read: members, donors and the work tables' rows.
    void someData()
    {
        organisation();
        members(3);
        // The donors get LFD_NR_PER 1 and 2. The receipt record below carries number 1 and the
        // name "Spender 1", which ties it to the first of them.
        for (int i = 1; i <= 2; ++i)
            donor({QStringLiteral("Spender %1").arg(i)}, {{"LFD_NR_PER", rt::Value(i)}});
        // The index serves as the month, giving birthdays on 3 January and 3 February 1950. ALTER1
        // is not calculated: 76 is the age both reach in 2026, so it has to be changed along with
        // the birth year.
        for (int i = 1; i <= 2; ++i)
            addPerson<GEBLIST>({QStringLiteral("Geb %1").arg(i)},
                               {{"DAT", rt::Value(rt::Date::fromYmd(1950, i, 3))}, {"ALTER1", rt::Value(76)}});
        addRecord<SPENDENQUITTUNG>({{"LFD_NR_PER", rt::Value(1)},
                                    {"NAME", text("Spender 1")},
                                    {"VORNAME", text("Anna")},
                                    {"VEREIN", text("Nord")},
                                    {"SPEJAHR", text("2025")},
                                    {"SPENUM", text("20250001")},
                                    {"ZUDATUM", rt::Value(rt::Date::fromYmd(2025, 12, 31))},
                                    {"SPEDATUM", rt::Value(rt::Date::fromYmd(2026, 1, 20))},
                                    {"SPEBETRAG", rt::Value(rt::Decimal(60))}});
        // A global and not a record; it is set once and holds for the whole table of forms.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Titel")));
    }
};

// A frame's header and footer on one empty page of its own: the dues frames lay out none.
template <class Frame> class OnAPage : public Frame
{
public:
    bool DEFINIERESEITEN() override
    {
        // The frame's own layout runs first and its result is dropped, so anything it lays out
        // comes ahead of the added page.
        Frame::DEFINIERESEITEN();
        // The base class depends on the template parameter, so the call needs this->; without it
        // the compiler would not look for the name in Frame.
        this->SEITE_NEUE_SEITE();
        return true;
    }
};

// One test covers the whole table, so a new form needs just an entry with the right flag. The page
// total is taken from the printed result itself, which means the footer is compared with the
// number of pages that really came out.
TEST_F(PrintFormsTest, EveryFormNumbersItsPagesAndLeavesNoPlaceholder)
{
    someData();
    statistics::SheetFigures figures;
    // The figures become 1, 2, 3 and so on, so none is zero and no two are equal.
    for (size_t i = 0; i < figures.size(); ++i)
        figures[i] = rt::Decimal(int(i) + 1);
    // Not here: the frames that lay out no page and cannot be given one (PRNDATEN01,
    // PRNADRESSEN4, PRNADRESSEN6), the stamp list PRNMARKLI01 and the label geometry
    // PRNAUFSTETIK3490, which print nothing.
    const Form forms[] = {
        form<PRNTRANSLISTE>("PRNTRANSLISTE", true),
        form<PRNSEPA01LISTE>("PRNSEPA01LISTE", true),
        form<PRNBEIZETTEL>("PRNBEIZETTEL", false),
        form<PRNBEILISTE>("PRNBEILISTE", true),
        form<PRNAUFSTLIST01>("PRNAUFSTLIST01", true),
        form<PRNSEPALISTE>("PRNSEPALISTE", true),
        form<PRNSEPALISTEB>("PRNSEPALISTEB", true),
        form<PRNSEPALISTES>("PRNSEPALISTES", true),
        form<PRNSEPALISTESB>("PRNSEPALISTESB", true),
        form<PRNSTATLI01>("PRNSTATLI01", false, figures),
        form<PRNSTATLI02>("PRNSTATLI02", false, figures),
        form<PRNSTATLI03>("PRNSTATLI03", false, figures),
        form<PRNSTATLI04>("PRNSTATLI04", false, figures),
        form<PRNRUNDZW3490>("PRNRUNDZW3490", false),
        form<PRNETIKET>("PRNETIKET", false),
        form<PRNGEBLIST>("PRNGEBLIST", true),
        form<PRNGEBLIST2>("PRNGEBLIST2", true),
        form<PRNGEBLIST3>("PRNGEBLIST3", true),
        form<PRNGEBLIST4>("PRNGEBLIST4", true),
        form<PRNDATEN02>("PRNDATEN02", true),
        form<PRNDATEN02V>("PRNDATEN02V", true),
        form<PRNADRESSEN3>("PRNADRESSEN3", true),
        form<PRNADRESSEN3V>("PRNADRESSEN3V", true),
        form<PRNGEBZW3490>("PRNGEBZW3490", false),
        form<PRNKUNDLIST01>("PRNKUNDLIST01", true),
        form<PRNKUNDLIST01V>("PRNKUNDLIST01V", true),
        form<PRNTELEFON01>("PRNTELEFON01", true),
        form<PRNTELEFON02>("PRNTELEFON02", true),
        form<PRNTELEFON01V>("PRNTELEFON01V", true),
        form<PRNTELEFON02V>("PRNTELEFON02V", true),
        form<PRNBANKLIST01>("PRNBANKLIST01", true),
        form<PRNBANKLIST02>("PRNBANKLIST02", true),
        form<PRNBANKLIST01V>("PRNBANKLIST01V", true),
        form<PRNBANKLIST02V>("PRNBANKLIST02V", true),
        form<PRNSPENDLIST01>("PRNSPENDLIST01", true),
        form<PRNSPENDLIST01V>("PRNSPENDLIST01V", true),
        form<PRNADRESSEN>("PRNADRESSEN", true),
        form<PRNADRESSENV>("PRNADRESSENV", true),
        form<PRNADRESSEN1>("PRNADRESSEN1", true),
        form<PRNADRESSEN1V>("PRNADRESSEN1V", true),
        form<PRNADRESSEN5>("PRNADRESSEN5", true),
        form<PRNADRESSEN5V>("PRNADRESSEN5V", true),
        form<PRNADRESSENSP1>("PRNADRESSENSP1", true),
        form<PRNADRESSENSP1V>("PRNADRESSENSP1V", true),
        form<PRNKUNDETIK01>("PRNKUNDETIK01", false),
        form<PRNKUNDETIK02>("PRNKUNDETIK02", false),
        form<PRNKUNDETIK12>("PRNKUNDETIK12", false),
        form<PRNKUNDETIK01V>("PRNKUNDETIK01V", false),
        form<PRNKUNDETIK02V>("PRNKUNDETIK02V", false),
        form<PRNMIZW3490>("PRNMIZW3490", false),
        form<PRNMIHIZW3490>("PRNMIHIZW3490", false),
        form<PRNKUNDETIK03>("PRNKUNDETIK03", false),
        form<PRNKUNDETIK04>("PRNKUNDETIK04", false),
        form<PRNKUNDETIK03V>("PRNKUNDETIK03V", false),
        form<PRNKUNDETIK04V>("PRNKUNDETIK04V", false),
        form<PRNKUNDETIK05>("PRNKUNDETIK05", false),
        form<PRNKUNDETIK06>("PRNKUNDETIK06", false),
        form<PRNSPENDETIK01>("PRNSPENDETIK01", false),
        form<PRNSPENDETIK02>("PRNSPENDETIK02", false),
        form<PRNADRESSEN2>("PRNADRESSEN2", true),
        form<lists::YearsList>("YearsList", true),
        form<lists::ArrearsList>("ArrearsList", true),
        form<PRNIBANLIST06>("PRNIBANLIST06", false),
        form<PRNSPENDIBANLIST06>("PRNSPENDIBANLIST06", false),
        form<PRNIBANLIST01>("PRNIBANLIST01", true),
        form<PRNIBANLIST02>("PRNIBANLIST02", true),
        form<PRNIBANLIST03>("PRNIBANLIST03", true),
        form<PRNIBANLIST04>("PRNIBANLIST04", true),
        form<PRNIBANLIST05>("PRNIBANLIST05", true),
        form<PRNIBANLIST15>("PRNIBANLIST15", true),
        form<PRNBICLIST01>("PRNBICLIST01", true),
        form<PRNBICLIST02>("PRNBICLIST02", true),
        form<PRNBICLIST03>("PRNBICLIST03", true),
        form<PRNBICLIST04>("PRNBICLIST04", true),
        form<PRNBICLIST05>("PRNBICLIST05", true),
        form<PRNBICLIST15>("PRNBICLIST15", true),
        form<PRNSPENDIBANLIST01>("PRNSPENDIBANLIST01", true),
        form<PRNSPENDIBANLIST02>("PRNSPENDIBANLIST02", true),
        form<PRNSPENDIBANLIST03>("PRNSPENDIBANLIST03", true),
        form<PRNSPENDIBANLIST04>("PRNSPENDIBANLIST04", true),
        form<PRNSPENDIBANLIST05>("PRNSPENDIBANLIST05", true),
        form<PRNSPENDIBANLIST15>("PRNSPENDIBANLIST15", true),
        form<PRNSPENDBICLIST01>("PRNSPENDBICLIST01", true),
        form<PRNSPENDBICLIST02>("PRNSPENDBICLIST02", true),
        form<PRNSPENDBICLIST03>("PRNSPENDBICLIST03", true),
        form<PRNSPENDBICLIST04>("PRNSPENDBICLIST04", true),
        form<PRNSPENDBICLIST05>("PRNSPENDBICLIST05", true),
        form<PRNSPENDBICLIST15>("PRNSPENDBICLIST15", true),
        form<PRNMAHNLISTE>("PRNMAHNLISTE", true),
        form<PRNKASSLI04>("PRNKASSLI04", true),
        form<PRNKASSLI02>("PRNKASSLI02", true),
        form<PRNKASSLI01>("PRNKASSLI01", true),
        form<PRNBEITLIST01>("PRNBEITLIST01", true),
        form<PRNBEITLIST01V>("PRNBEITLIST01V", true),
        form<PRNBEITLIST02>("PRNBEITLIST02", true),
        form<PRNBEITLIST02V>("PRNBEITLIST02V", true),
        form<PRNBEITLIST04>("PRNBEITLIST04", true),
        form<PRNBEITLIST03>("PRNBEITLIST03", true),
        form<PRNBEITLIST03V>("PRNBEITLIST03V", true),
        form<OnAPage<PRNBEITLIST05>>("PRNBEITLIST05", true),
        form<OnAPage<PRNBEITLIST06>>("PRNBEITLIST06", true),
        form<PRNQUARTETIK3490>("PRNQUARTETIK3490", false),
        form<PRNQUITLIST01>("PRNQUITLIST01", true),
        form<PRNQUITLIST01V>("PRNQUITLIST01V", true),
        receipt<PRNQUITTUNG01>("PRNQUITTUNG01"),
        receipt<PRNQUITTUNG01V>("PRNQUITTUNG01V"),
        receipt<PRNQUITTUNG02>("PRNQUITTUNG02"),
        form<PRNQUITTUNG01MUSTER>("PRNQUITTUNG01MUSTER", false),
        form<PRNZAHLLIST01>("PRNZAHLLIST01", true),
        form<PRNZAHLLIST02>("PRNZAHLLIST02", true),
        form<PRNZAHLLIST03>("PRNZAHLLIST03", true),
        form<PRNZAHLLIST04>("PRNZAHLLIST04", true),
        form<PRNZAHLLIST05>("PRNZAHLLIST05", true),
        form<PRNZAHLLIST01V>("PRNZAHLLIST01V", true),
        form<PRNZAHLLIST02V>("PRNZAHLLIST02V", true),
        form<PRNZAHLLIST03V>("PRNZAHLLIST03V", true),
        form<PRNZAHLLIST04V>("PRNZAHLLIST04V", true),
        form<PRNZAHLLIST05V>("PRNZAHLLIST05V", true),
        form<PRNSPENDERLISTE01>("PRNSPENDERLISTE01", true),
    };
    // The forms print in table order from the same records; one that altered them would affect
    // those after it.
    for (const Form &f : forms) {
        // Adds the form's name to every failure reported in this pass, since the checks below do
        // not name it.
        SCOPED_TRACE(f.name);
        const QStringList pages = f.print();
        // Without this, a form that printed nothing would pass, because the page loop would have
        // nothing to look at. ASSERT leaves the test, so the forms after the failing one are not
        // printed.
        ASSERT_FALSE(pages.isEmpty());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The search covers the whole page text, rows included, so test data must not contain
            // "%s" or "%g" either.
            EXPECT_FALSE(pages[i].contains(QStringLiteral("%s")) || pages[i].contains(QStringLiteral("%g")))
                << "page " << i + 1 << ":\n"
                << pages[i].toStdString();
            // The second page of three has to contain "Seite: 2 von 3". A form without numbering
            // must not contain the word "Seite" anywhere, which also rules it out for the titles
            // and the records in someData().
            if (f.numbered)
                EXPECT_TRUE(pages[i].contains(QStringLiteral("Seite: %1 von %2").arg(i + 1).arg(pages.size())))
                    << "page " << i + 1 << ":\n"
                    << pages[i].toStdString();
            else
                EXPECT_FALSE(pages[i].contains(QStringLiteral("Seite"))) << "page " << i + 1 << ":\n"
                                                                         << pages[i].toStdString();
        }
    }
}

} // namespace
