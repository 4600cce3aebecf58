// The dues list windows driven from the main menu over real tables: choose, search, count,
// print to PDF and leave; the work table is held while a window shows it.
#include "data/duestables.h"
#include "data/geblist.h"
#include "data/referencetables.h"
#include "data/wir.h"
#include "data/worktablelock.h"
#include "dues/dtajahrlist.h"
#include "dues/dtakassmahn.h"
#include "dues/dtamitbank.h"
#include "dues/dtanichtkassiert.h"
#include "dues/kassiererquart.h"
#include "dues/quartetiket.h"
#include "framework/busyguard.h"
#include "framework/worktablerun.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/gui/edits.h"
#include "support/apptest.h"
#include "support/boxwatch.h"
#include "support/printtesting.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using apptest::text;
using testsupport::findControl;

namespace {

// The parse result is dereferenced without a check, so pass only well-formed literals with a
// decimal point, such as "1005.50". The windows and lists show the same amount with a comma, as
// 1005,50.
rt::Value amount(const char *value)
{
    return rt::Value(*rt::Decimal::parse(value));
}

// Shared setting for the tests: a fixed date, two clubs and two cashiers. Each test adds its own
// members or ledger rows, opens a window, presses its buttons, then checks the live rows of the
// work table and the text of the printed PDF.
class DuesListWindowsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The quarter and year fields are preset from today's date. 15 May lies in the second
        // quarter, so the tests can expect "2.2026" and "2026" whenever they run.
        rt::Date::setToday(rt::Date::fromYmd(2026, 5, 15));
        // The tests search without choosing a club or cashier first and expect Nord and ABC to be
        // preset. Both come first in order of entry and in the alphabet, so a new row sorted or
        // added before them could change what the searches find.
        addRecord<VEREINE>({{"NAME", text("Nord")}});
        addRecord<VEREINE>({{"NAME", text("Sued")}});
        // The blanks around Max are deliberate: the cashier list must still print "Max Muster"
        // with a single space.
        addRecord<KASSIERER>({{"KASSIERER", text("ABC")}, {"VORNAME", text(" Max ")}, {"NAME", text("Muster")}});
        addRecord<KASSIERER>({{"KASSIERER", text("XYZ")}, {"VORNAME", text("Ina")}, {"NAME", text("Xaver")}});
    }
    void TearDown() override
    {
        // These globals outlive the window that set them; LISTJAHR, for one, still holds the year
        // after a list is printed. Emptying them keeps one test's title, year or club from
        // reaching the next.
        for (const char *name : {"LISTENTITEL", "LISTJAHR", "DRUCKVEREIN"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        AppTest::TearDown();
    }
    // Adds one open item for the first quarter of 2026. Club and cashier go in exactly as given,
    // so a caller can pass trailing blanks or lower case to test how a search compares them.
    void ledgerRow(const char *name, const char *club, const char *cashier, const char *open)
    {
        addRecord<BEITRAG>({{"NAME", text(name)},
                            {"VORNAME", text("Eva")},
                            {"VEREIN", text(club)},
                            {"KASSIERER", text(cashier)},
                            {"BEITOFFEN", amount(open)},
                            {"KLIENT2", text("Beitrag 1.2026")},
                            {"BEITJAHR", text("Beitr. Januar-Maerz 26")}});
    }
    // Pending events are handled before returning, so controls that a radio button shows or hides
    // have settled when the caller looks at them.
    static void click(const WINDOW &w, const char *radio)
    {
        findControl<RADIOBUTTON>(w, QString::fromLatin1(radio))->CLICK();
        apptest::processEvents();
    }
    static QString caption(const WINDOW &w, const char *fixed)
    {
        return findControl<FIXEDTEXT>(w, QString::fromLatin1(fixed))->CAPTION();
    }
    static bool enabled(const WINDOW &w, const char *button)
    {
        return findControl<PUSHBUTTON>(w, QString::fromLatin1(button))->ISENABLED();
    }
    // Presses a print button with the print dialog answered for a PDF file; answers its pages.
    QStringList printPdf(WINDOW &w, const char *button)
    {
        // The directory and the PDF in it vanish when this method returns, so the pages are read
        // before that and handed back as text.
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("liste.pdf"));
        // The reply must be queued before the button is pressed, because the print dialog takes it
        // during the press. Use this helper only where a dialog will really appear; a refused
        // print would leave the reply unused.
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        testsupport::pressButton(w, QString::fromLatin1(button));
        return printtest::pdfPages(file, true);
    }
    // Holds the queue of dialog replies that printPdf fills. GoogleTest builds a new fixture, and
    // with it a new guard, for each test.
    printtest::UiGuard m_ui;
};

// The four rows probe the filter on club Nord and cashier ABC. Adler matches although the cashier
// is in lower case, and Berg although the club has a trailing blank. Christ drops out by cashier
// and Dorn by club.
TEST_F(DuesListWindowsTest, DunningForACashierSearchesCountsPrintsAndLeavesEmpty)
{
    ledgerRow("Adler", "Nord", "abc", "10.00");
    ledgerRow("Berg", "Nord ", "ABC", "1005.50");
    ledgerRow("Christ", "Nord", "XYZ", "3.00");
    ledgerRow("Dorn", "Sued", "ABC", "4.00");
    auto *w = open<DTAKASSMAHN>("PSHDTAKASSMAHN");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Mahnungen für einen Kassierer"));
    EXPECT_EQ(apptest::comboItems(findControl<COMBOBOX>(*w, "SKASSIERER")), (QStringList{"ABC", "XYZ"}));
    // Listing and counting need rows in the work table, so both buttons stay disabled until a
    // search has filled it. After the search it is the search button that is disabled.
    EXPECT_FALSE(enabled(*w, "PSHLISTE"));
    EXPECT_FALSE(enabled(*w, "PSHCOUNT"));

    testsupport::pressButton(*w, "PSHSUCHEN");
    EXPECT_EQ(liveNames<BEITHILF>(), (QStringList{"Adler", "Berg"}));
    // The window keeps the lock after the search ends, since counting and printing still read the
    // rows it put there.
    EXPECT_TRUE(w->holdsWorkTable());
    EXPECT_FALSE(enabled(*w, "PSHSUCHEN"));
    testsupport::pressButton(*w, "PSHCOUNT");
    EXPECT_EQ(caption(*w, "ANZAHLTEXT"), QStringLiteral("2"));
    // 10.00 + 1005.50 = 1015.50, shown with a decimal comma and no thousands separator.
    EXPECT_EQ(caption(*w, "SCHULDENTEXT"), QStringLiteral("1015,50 €"));

    // Another dunning window finds the work table in use and changes nothing.
    auto *other = open<DTAALLMAHN>("PSHDTAALLMAHN");
    ASSERT_TRUE(other);
    {
        // The box has to be scripted before the press that raises it. The braces limit the script
        // to this one refusal.
        testsupport::ScriptedReplies r;
        r.box(data::workTableInUseText(QStringLiteral("Beithilf.dbf")), BOXREPLYOK);
        testsupport::pressButton(*other, "PSHSUCHEN");
    }
    EXPECT_EQ(liveNames<BEITHILF>(), (QStringList{"Adler", "Berg"}));
    // "Zurück" empties the work table for the window that holds it. This window never got the
    // lock, so its leaving must not remove the rows the first window still shows.
    testsupport::pressButton(*other, "PSHCANCEL");
    apptest::processEvents();
    EXPECT_EQ(liveNames<BEITHILF>(), (QStringList{"Adler", "Berg"}));

    const QStringList pages = printPdf(*w, "PSHLISTE");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Mahnliste für Kassierer ABC")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Berg, Eva")));
    // The pattern accepts any run of white space between label and amount, because the gap in text
    // taken from a PDF depends on the layout.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Gesamtsumme\\s+1015,50 €"))));

    testsupport::pressButton(*w, "PSHCANCEL");
    // Closing finishes through pending events, so they are handled before the table and the lock
    // are checked.
    apptest::processEvents();
    EXPECT_TRUE(liveNames<BEITHILF>().isEmpty());
    // Asks about the lock by the path of the table file. A lock left behind here would make the
    // next search on this table stop with the "in use" box.
    EXPECT_FALSE(data::WorkTableLock::heldElsewhere(dataPath(QStringLiteral("Beithilf.dbf")).toStdString()));
}

// Cashiers ABC and XYZ both appear, so the cashier does not filter here. The club must match as a
// whole: Dorn's "Nordstadt" begins with "Nord" but stays out.
TEST_F(DuesListWindowsTest, DunningForAClubTakesEveryCashier)
{
    ledgerRow("Adler", "Nord", "abc", "10.00");
    ledgerRow("Christ", "Nord", "XYZ", "3.00");
    ledgerRow("Dorn", "Nordstadt", "ABC", "4.00");
    auto *w = open<DTAALLMAHN>("PSHDTAALLMAHN");
    ASSERT_TRUE(w);
    testsupport::pressButton(*w, "PSHSUCHEN");
    EXPECT_EQ(liveNames<BEITHILF>(), (QStringList{"Adler", "Christ"}));
    const QStringList pages = printPdf(*w, "PSHLISTE");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Mahnliste für Verein Nord")));
}

TEST_F(DuesListWindowsTest, CashierListOfAQuarterByNameAndByStreet)
{
    // Members made here differ in name, street and ZAHLWEISE alone. The rest is fixed, so
    // ZAHLWEISE decides who owes something in the chosen quarter.
    auto member = [&](const char *name, const char *street, const char *zahlweise) {
        addMember({{"NAME", text(name)},
                   {"VORNAME", text("Max")},
                   {"STRASSE", text(street)},
                   {"VEREIN", text("Nord")},
                   {"KASSIERER", text("ABC")},
                   {"BEITFRIS", text("M")},
                   {"ZAHLWEISE", text(zahlweise)},
                   {"BEITEURO", amount("5.00")},
                   {"EINTR", rt::Value(rt::Date::fromYmd(2010, 1, 1))},
                   {"BEZAHLT", text("CASH")}});
    };
    member("Zander", "Am Markt 1", "4");
    member("Adler", "Weg 2", "2"); // half-yearly: nothing in quarter 2
    auto *w = open<KASSIERERQUART>("PSHKASSIERERQUART");
    ASSERT_TRUE(w);
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*w, "MONAT")->TEXTVALUE(), QStringLiteral("2.2026"));
    EXPECT_FALSE(enabled(*w, "PSHLISTE"));

    // "5.2026" would do as a month but not as a quarter, which runs from 1 to 4.
    findControl<SINGLELINEEDIT>(*w, "MONAT")->TEXTVALUE(QStringLiteral("5.2026"));
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Bitte geben Sie das Quartal in der Form q.jjjj ein (q von 1 bis 4)."), BOXREPLYOK);
        testsupport::pressButton(*w, "PSHRECHNEN");
    }
    // Refused input must not leave the work table locked, or other windows would be shut out by a
    // search that never ran.
    EXPECT_FALSE(w->holdsWorkTable());

    findControl<SINGLELINEEDIT>(*w, "MONAT")->TEXTVALUE(QStringLiteral("2.2026"));
    testsupport::pressButton(*w, "PSHRECHNEN");
    // Adler pays half-yearly and has nothing due in quarter 2, so Zander alone is taken.
    EXPECT_EQ(liveNames<MITHILF>(), QStringList{"Zander"});
    EXPECT_FALSE(enabled(*w, "PSHRECHNEN"));
    const QStringList byName = printPdf(*w, "PSHLISTE");
    ASSERT_EQ(byName.size(), 1);
    EXPECT_TRUE(byName[0].contains(QStringLiteral("Kassiererliste für Max Muster")));
    // Zander's 5.00 a month makes 3 x 5.00 = 15.00 for the quarter.
    EXPECT_TRUE(byName[0].contains(QRegularExpression(QStringLiteral("Seitensumme:\\s+15,00"))));
    // Both lists print from the same held rows; no second search is needed between them.
    const QStringList byStreet = printPdf(*w, "PSHSTRASSEN");
    ASSERT_EQ(byStreet.size(), 1);
    EXPECT_TRUE(byStreet[0].contains(QStringLiteral("Zander, Max")));

    testsupport::pressButton(*w, "PSHCANCEL");
    apptest::processEvents();
    EXPECT_TRUE(liveNames<MITHILF>().isEmpty());
}

// The two members differ in name and BEZAHLT alone, so that field decides: "soll" is taken and
// "CASH" is left out. Their BEITQUAR of 2 matches the quarter of the fixed date, which the window
// presets.
TEST_F(DuesListWindowsTest, NewMembersCashierListTakesOnlyUnbookedMembers)
{
    addMember({{"NAME", text("Neu")},
               {"VEREIN", text("Nord")},
               {"KASSIERER", text("ABC")},
               {"BEITFRIS", text("J")},
               {"BEITQUAR", text("2")},
               {"BEITEURO", amount("60")},
               {"BEZAHLT", text("soll")}});
    addMember({{"NAME", text("Alt")},
               {"VEREIN", text("Nord")},
               {"KASSIERER", text("ABC")},
               {"BEITFRIS", text("J")},
               {"BEITQUAR", text("2")},
               {"BEITEURO", amount("60")},
               {"BEZAHLT", text("CASH")}});
    auto *w = open<KASSIERERNEU>("PSHKASSIERERNEU");
    ASSERT_TRUE(w);
    testsupport::pressButton(*w, "PSHRECHNEN");
    EXPECT_EQ(liveNames<MITHILF>(), QStringList{"Neu"});
}

// The cashier code BLA marks a member as paying by bank debit, in upper or lower case: Adler and
// Berg count, Christ does not. Berg belongs to the other club, which tells the list for all from
// the list for one.
TEST_F(DuesListWindowsTest, BankDebitListsForAllOrOneClub)
{
    addMember({{"NAME", text("Adler")}, {"VEREIN", text("Nord")}, {"KASSIERER", text("BLA")}});
    addMember({{"NAME", text("Berg")}, {"VEREIN", text("Sued")}, {"KASSIERER", text("bla")}});
    addMember({{"NAME", text("Christ")}, {"VEREIN", text("Nord")}, {"KASSIERER", text("ABC")}});
    auto *with = open<DTAMITBANK>("PSHDTAMITBANK");
    ASSERT_TRUE(with);
    EXPECT_EQ(with->CAPTION(), QStringLiteral("Mitglieder mit Banklastschrift "));
    EXPECT_TRUE(apptest::pressed(*with, "ALLEBUTTON"));
    // With all clubs chosen the club combo has no use and is hidden.
    EXPECT_FALSE(findControl<COMBOBOX>(*with, "MVEREIN")->ISVISIBLE());
    QStringList pages = printPdf(*with, "PSHPRINT");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Mitglieder mit Banklast")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Adler")) && pages[0].contains(QStringLiteral("Berg")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Christ")));
    // Switching to one club takes the preset Nord, so Berg of Sued drops out and the title gains
    // the club's name.
    click(*with, "VEREINBUTTON");
    pages = printPdf(*with, "PSHPRINT");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Mitglieder mit Banklast Nord")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Berg")));
    testsupport::pressButton(*with, "PSHCANCEL");

    // The counterpart list takes the members the first one left out: Christ appears and Adler does
    // not.
    auto *without = open<DTAOHNEBANK>("PSHDTAOHNEBANK");
    ASSERT_TRUE(without);
    EXPECT_EQ(without->CAPTION(), QStringLiteral("Mitglieder ohne Banklastschrift "));
    pages = printPdf(*without, "PSHPRINT");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Christ")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Adler")));
}

TEST_F(DuesListWindowsTest, DuesPaidInAYearRefusesAYearNotOfFourDigits)
{
    addRecord<BEITRAG>({{"NAME", text("Adler")},
                        {"VEREIN", text("Nord")},
                        {"KLIENT2", text("Beitrag 1.2026")},
                        {"BEITJAHR", text("Beitr. Januar-Maerz 26")},
                        {"BEITBEZ", amount("22.50")}});
    auto *w = open<DTAJAHRLIST>("PSHDTAJAHRLIST");
    ASSERT_TRUE(w);
    auto *year = findControl<SINGLELINEEDIT>(*w, "MJAHR");
    EXPECT_EQ(year->TEXTVALUE(), QStringLiteral("2026"));
    // A two-digit year must be refused even though it could be read as 2026.
    year->TEXTVALUE(QStringLiteral("26"));
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Bitte geben Sie das Jahr vierstellig ein (jjjj)."), BOXREPLYOK);
        // Pressed directly rather than through printPdf, because the refusal comes before any
        // print dialog and a queued reply would be left over.
        testsupport::pressButton(*w, "PSHPRINT");
    }
    year->TEXTVALUE(QStringLiteral("2026"));
    click(*w, "VEREINBUTTON");
    const QStringList pages = printPdf(*w, "PSHPRINT");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Gezahlte Beiträge des Jahres 2026 Nord")));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Seitensumme\\s+22,50 €"))));
    // The year is handed to the list through this global and is still there after printing, which
    // is why TearDown clears it.
    EXPECT_EQ(framework::handedOver("LISTJAHR").toString(), QStringLiteral("2026"));
}

// Adler has a ledger row for 2026 and Berg has none, so the search for members without a
// collection finds Berg alone.
TEST_F(DuesListWindowsTest, MembersNotCollectedAreFoundShownAndPrinted)
{
    addMember({{"NAME", text("Adler")}, {"LFD_NR_PER", rt::Value(1)}, {"VEREIN", text("Nord")}});
    addMember({{"NAME", text("Berg")}, {"LFD_NR_PER", rt::Value(2)}, {"VEREIN", text("Nord")}});
    addRecord<BEITRAG>({{"NAME", text("Adler")},
                        {"LFD_NR_PER", rt::Value(1)},
                        {"KLIENT2", text("Beitrag 1.2026")},
                        {"BEITJAHR", text("Beitr. Januar-Maerz 26")}});
    auto *w = open<DTANICHTKASSIERT>("PSHDTANICHTKASSIERT");
    ASSERT_TRUE(w);
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*w, "MJAHR")->TEXTVALUE(), QStringLiteral("2026"));
    testsupport::pressButton(*w, "PSHSUCHEN");
    EXPECT_EQ(liveNames<MITHILF>(), QStringList{"Berg"});
    EXPECT_TRUE(caption(*w, "MITGLIEDTEXT").isEmpty());
    const QStringList pages = printPdf(*w, "PSHPRINT");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Mitglieder ohne Kassierung")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Berg")));
    testsupport::pressButton(*w, "PSHCANCEL");
    apptest::processEvents();
    EXPECT_TRUE(liveNames<MITHILF>().isEmpty());
}

// Adler meets the conditions for a label: debit code BLA and a quarterly payment, due in the
// preset quarter 2.2026. The label prints the first name before the surname, unlike the "Berg,
// Eva" of the dunning list.
TEST_F(DuesListWindowsTest, QuarterDebitLabelsSearchAndPrint)
{
    addMember({{"NAME", text("Adler")},
               {"VORNAME", text("Ida")},
               {"VEREIN", text("Nord")},
               {"KASSIERER", text("BLA")},
               {"BEITFRIS", text("M")},
               {"ZAHLWEISE", text("4")},
               {"BEITEURO", amount("5")},
               {"STRASSE", text("Weg 1")},
               {"PLZ", text("56130")},
               {"ORT", text("Bad Ems")}});
    // The text in LIZ6 is printed on the label along with the member's name, as the check on the
    // page shows.
    addRecord<WIR>({{"LIZ6", text("KV Nord, Hauptstr. 1")}, {"LIZ34", rt::Value(7)}});
    // No menu item opens this window; the shell's command does.
    auto *labels = openDialogOfClass<QUARTETIKET>("QUARTETIKET");
    ASSERT_TRUE(labels);
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*labels, "MONAT")->TEXTVALUE(), QStringLiteral("2.2026"));
    EXPECT_FALSE(enabled(*labels, "PSHPRINT"));
    testsupport::pressButton(*labels, "PSHSUCHEN");
    EXPECT_EQ(liveNames<GEBLIST>(), QStringList{"Adler"});
    const QStringList pages = printPdf(*labels, "PSHPRINT");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Ida Adler")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("KV Nord, Hauptstr. 1")));
    testsupport::pressButton(*labels, "PSHCANCEL");
    apptest::processEvents();
    EXPECT_TRUE(liveNames<GEBLIST>().isEmpty());
}

// The list windows search through the run step and hold their work table until they
// close: no input while the search runs, every box over a free window, the rows kept by a
// close through the frame and emptied by "Zurück", the lock given back either way.
TEST_F(DuesListWindowsTest, SearchesRunThroughTheRunStepAndHoldTheTableUntilTheWindowCloses)
{
    // Each window in the loop needs at least one row to find, or the later comparisons would hold
    // for empty lists too. Adler serves the dunning window, Zander the cashier list and Berg, with
    // code BLA, the debit labels.
    ledgerRow("Adler", "Nord", "ABC", "10.00");
    addMember({{"NAME", text("Zander")},
               {"VORNAME", text("Max")},
               {"VEREIN", text("Nord")},
               {"KASSIERER", text("ABC")},
               {"BEITFRIS", text("M")},
               {"ZAHLWEISE", text("4")},
               {"BEITEURO", amount("5.00")},
               {"EINTR", rt::Value(rt::Date::fromYmd(2010, 1, 1))},
               {"BEZAHLT", text("CASH")}});
    addMember({{"NAME", text("Berg")},
               {"VORNAME", text("Ida")},
               {"VEREIN", text("Nord")},
               {"KASSIERER", text("BLA")},
               {"BEITFRIS", text("M")},
               {"ZAHLWEISE", text("4")},
               {"BEITEURO", amount("5")}});
    using Names = std::function<QStringList()>;
    // One row per window: how to open it, its search button, a function that reads the names in
    // its work table, and that table's file. The names are read anew at each call, so the same
    // entry serves before and after a close.
    const struct
    {
        const char *kind;
        std::function<DATAWINDOW *()> open;
        const char *search;
        Names names;
        const char *file;
    } windows[] = {
        {"dunning", [this]() -> DATAWINDOW * { return open<DTAKASSMAHN>("PSHDTAKASSMAHN"); }, "PSHSUCHEN",
         [] { return liveNames<BEITHILF>(); }, "Beithilf.dbf"},
        {"cashier list", [this]() -> DATAWINDOW * { return open<KASSIERERQUART>("PSHKASSIERERQUART"); }, "PSHRECHNEN",
         [] { return liveNames<MITHILF>(); }, "Mithilf.dbf"},
        {"debit labels", [this]() -> DATAWINDOW * { return openDialogOfClass<QUARTETIKET>("QUARTETIKET"); },
         "PSHSUCHEN", [] { return liveNames<GEBLIST>(); }, "GebList.dbf"},
    };
    for (const auto &kind : windows) {
        SCOPED_TRACE(kind.kind);
        // The same path is used to take the lock from outside and later to ask whether it has been
        // given back.
        const std::string path = dataPath(QString::fromLatin1(kind.file)).toStdString();
        DATAWINDOW *w = kind.open();
        ASSERT_TRUE(w);
        {
            // A table held elsewhere is told over a free window and left alone.
            data::WorkTableLock elsewhere = std::move(data::WorkTableLock::acquire(path).value());
            // Locals are destroyed in reverse order, so the watch and the script end before the
            // outside lock is released. It must be free by the closing brace, or the real search
            // below would be refused as well.
            testsupport::ScriptedReplies r;
            r.box(data::workTableInUseText(QString::fromLatin1(kind.file)), BOXREPLYOK);
            testsupport::BoxWatch watch(*w);
            testsupport::pressButton(*w, kind.search);
            // Exactly one box is expected, and the next check makes sure the window was not still
            // blocked when it appeared; a user could otherwise face a box over a window stuck in
            // its busy state.
            EXPECT_EQ(watch.shown.size(), 1);
            EXPECT_TRUE(watch.overBusyWindow.isEmpty()) << watch.overBusyWindow.join(u'|').toStdString();
        }
        bool blocked = false;
        // The timer must be set before the press. It fires when events are next handled, and the
        // test passes only if that happens while the search has the window busy. If the search
        // handled no events, the timer would fire afterwards and blocked would stay false. The
        // live check comes first so that a closed window is not asked.
        QTimer::singleShot(0, [&blocked, w] { blocked = gui::isLiveWindow(w) && framework::isBusy(w); });
        {
            // A search that succeeds must show no box at all, so nothing is scripted here.
            testsupport::BoxWatch watch(*w);
            testsupport::pressButton(*w, kind.search);
            EXPECT_TRUE(watch.shown.isEmpty()) << watch.shown.join(u'|').toStdString();
        }
        EXPECT_TRUE(blocked) << "the window takes no input while the search runs";
        EXPECT_FALSE(framework::isBusy(w));
        // Kept as the yardstick for both the close through the frame and the repeated search.
        const QStringList found = kind.names();
        EXPECT_FALSE(found.isEmpty());

        // Closes the frame instead of pressing "Zurück", so the rows stay but the lock is given
        // back. The window pointer is not used again until it is set by the next opening.
        w->subWindow()->close();
        apptest::processEvents();
        EXPECT_EQ(kind.names(), found) << "a close through the frame leaves the rows for the next run";
        EXPECT_FALSE(data::WorkTableLock::heldElsewhere(path));

        w = kind.open();
        ASSERT_TRUE(w);
        // The rows of the first run are still in the table at this point. If the search merely
        // added to them, Adler would be listed twice and the comparison would fail.
        testsupport::pressButton(*w, kind.search);
        EXPECT_EQ(kind.names(), found) << "the next search starts from an empty table";
        testsupport::pressButton(*w, "PSHCANCEL");
        apptest::processEvents();
        EXPECT_TRUE(kind.names().isEmpty()) << "\"Zurück\" empties the table";
        EXPECT_FALSE(data::WorkTableLock::heldElsewhere(path));
    }
}

} // namespace

// Where the club is always chosen, the club combo and every caption of the window stay in
// view: the choice hides only the controls the window names as its own.
TEST_F(DuesListWindowsTest, WindowsWithTheClubAlwaysChosenKeepTheirCaptions)
{
    // The windows differ in how they open and in the caption text, but share the control name
    // FESTERTEXT2. That makes it easy for a rule meant for one window to hide the caption of
    // another.
    const struct
    {
        const char *menu; // or null: opened by class
        const char *klass;
        const char *label; // the caption that must stay visible
        const char *text;
    } cases[] = {
        {"PSHDTAKASSMAHN", "DTAKASSMAHN", "FESTERTEXT2", "Offene Posten:"},
        {"PSHDTAALLMAHN", "DTAALLMAHN", "FESTERTEXT2", "Offene Posten:"},
        {"PSHKASSIERERQUART", "KASSIERERQUART", "FESTERTEXT2", "Kassierer:"},
        {"PSHKASSIERERNEU", "KASSIERERNEU", "FESTERTEXT2", "Kassierer:"},
        {nullptr, "QUARTETIKET", "FESTERTEXT2", "Drucken für Verein:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.klass);
        // Entries with a menu item are opened through it, the one without by its class. WINDOW is
        // enough as the type, since the checks use nothing specific to one window.
        WINDOW *w = c.menu ? open<WINDOW>(c.menu) : openDialogOfClass<WINDOW>(c.klass);
        ASSERT_NE(w, nullptr);
        apptest::processEvents();
        auto *label = findControl<FIXEDTEXT>(*w, QString::fromLatin1(c.label));
        // The caption goes through fromUtf8 because "Drucken für Verein:" holds an umlaut; the
        // control names are plain ASCII, for which fromLatin1 does.
        EXPECT_EQ(label->CAPTION(), QString::fromUtf8(c.text));
        EXPECT_TRUE(label->ISVISIBLE());
        // Looked up as a plain CONTROL because visibility is all that matters. The bank debit
        // window hides its control of the same name while all clubs are chosen.
        EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("MVEREIN"))->ISVISIBLE());
        // Each window is closed and its events handled before the next one opens, so the cases do
        // not affect each other.
        w->ENDWINDOW();
        apptest::processEvents();
    }
}
