// The statistics windows driven from the menu "&Statistik" over a small member and donor
// fixture in a temporary data directory: every item opens its window with its texts and
// presets, each kind computes and shows its figures, and the list buttons print the
// window's own last calculation (PDF read back), never another window's.
#include "statistics/statwindows.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/membertables.h"
#include "data/referencetables.h"
#include "data/wir.h"
#include "framework/progressdialog.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/textcontrols.h"
#include "support/apptest.h"
#include "support/boxwatch.h"
#include "support/printtesting.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using apptest::text;
using testsupport::findControl;

namespace {

rt::Value date(int y, int m, int d)
{
    return rt::Value(rt::Date::fromYmd(y, m, d));
}

rt::Value money(const char *v)
{
    return rt::Value(*rt::Decimal::parse(v));
}

// Fixture for tests that work a window as a user does: open it by its menu item, set its controls,
// press its button and read the captions. Tests add members() or donors() themselves, so the
// expected figures can be worked out from those few records.
class StatWindowsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Fixes today before any window opens, because the key date preset and the printed date
        // follow it. All ages and years expected below are counted to 15.03.2025.
        rt::Date::setToday(rt::Date::fromYmd(2025, 3, 15));
        // The clubs must exist before a window opens to appear in its club list. Nord is item 1
        // there and Süd item 2, the numbers that chooseClub takes.
        addRecord<VEREINE>({{"NAME", text("Nord")}});
        addRecord<VEREINE>({{"NAME", text("Süd")}});
        // The heading of the printed lists is checked against these texts; LIZ3 and LIZ4 come out
        // joined as "Hauptstr. 1, 56130 Bad Ems".
        addRecord<WIR>({{"LIZ1", text("Verein Quendel")},
                        {"LIZ2", text("Kreisverband Nord")},
                        {"LIZ3", text("Hauptstr. 1")},
                        {"LIZ4", text("56130 Bad Ems")}});
    }
    void TearDown() override
    {
        // The STATWERT globals hand a calculation's figures to the list and outlive the window.
        // Emptying them keeps one test from passing on the figures of the one before.
        for (int i = 1; i <= 12; ++i)
            SETGLOBAL(rt::Symbol("STATWERT" + std::to_string(i)), rt::Value());
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
        AppTest::TearDown();
    }
    // A couple in Nord (he 65 at the key date 15.03.2025, she 60), a widow in " Nord "
    // born after her 65th birthday's key date day, a firm without dates in Süd, and a man
    // without birth date whose wife has one, in Süd.
    void members()
    {
        // Both dates of the husband lie exactly on the key date's day: he is 65 and has been a
        // member for 25 years that very day, so a bound of 65 or 25 must just include him. His
        // wife is 60, with 14 full years.
        addRecord<MITGLIED>({{"ANREDE", text("Herrn")},
                             {"ANREDGAT", text("Frau")},
                             {"GEBDAT", date(1960, 3, 15)},
                             {"GEBGAT", date(1965, 1, 1)},
                             {"EINTR", date(2000, 3, 15)},
                             {"EINTRGAT", date(2010, 6, 1)},
                             {"VEREIN", text("Nord")},
                             {"BEITEURO", money("120.00")},
                             {"BEITFRIS", text("J")}});
        // One day later than the husband in both dates, so she is still 64 with 24 years and must
        // fall just below the same bounds. The blanks around the club test that it is trimmed
        // before comparing.
        addRecord<MITGLIED>({{"ANREDE", text("Frau")},
                             {"GEBDAT", date(1960, 3, 16)},
                             {"EINTR", date(2000, 3, 16)},
                             {"VEREIN", text(" Nord ")},
                             {"BEITEURO", money("15.00")},
                             {"BEITFRIS", text("M")}});
        // Neither man nor woman, and without dates or dues: it adds to the number of records but
        // to no count by sex, age, years or dues.
        addRecord<MITGLIED>({{"ANREDE", text("Firma")}, {"VEREIN", text("Süd")}});
        // Tests that member and spouse are taken separately: he has an entry date (0 full years)
        // but no birth date, she a birth date (34 years) but no entry date. Neither dues nor
        // interval is set.
        addRecord<MITGLIED>({{"ANREDE", text("Herrn")},
                             {"ANREDGAT", text("Frau")},
                             {"GEBGAT", date(1990, 7, 1)},
                             {"EINTR", date(2024, 7, 1)},
                             {"VEREIN", text("Süd")}});
    }
    // Two donor records with three persons. The first donor is 75 with 14 years, his wife 70, also
    // with 14 years; the second donor is 44 and has no entry date. The lower case "q" tests that
    // the code is read without regard to case: 30.00 by "q" and 120.00 by "S" both come to 10,00 a
    // month.
    void donors()
    {
        addRecord<SPENDER>({{"ANREDE", text("Herrn")},
                            {"ANREDGAT", text("Frau")},
                            {"GEBDAT", date(1950, 1, 10)},
                            {"GEBGAT", date(1955, 1, 10)},
                            {"EINTR", date(2010, 7, 1)},
                            {"EINTRGAT", date(2011, 1, 1)},
                            {"VEREIN", text("Nord")},
                            {"BEITRAG", money("30.00")},
                            {"ZAHLWEISE", text("q")}});
        addRecord<SPENDER>({{"ANREDE", text("Frau")},
                            {"GEBDAT", date(1980, 5, 1)},
                            {"VEREIN", text("Süd")},
                            {"BEITRAG", money("120.00")},
                            {"ZAHLWEISE", text("S")}});
    }
    // Goes through the menu, whose items are named "PSH" and the window's class name, and answers
    // the child window opened last. Callers check the pointer before use.
    template <class W = WINDOW> W *openStat(const char *className)
    {
        choose((std::string("PSH") + className).c_str());
        return lastChild<W>();
    }
    // Results are compared as the caption text the user sees, leading blanks and decimal comma
    // included, not as numbers.
    static QString shown(const WINDOW &w, const char *control)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(control))->CAPTION();
    }
    static QStringList shownAll(const WINDOW &w, std::initializer_list<const char *> controls)
    {
        QStringList out;
        for (const char *c : controls)
            out << shown(w, c);
        return out;
    }
    // The events are processed here so that whatever the click sets off has run before the test
    // looks at the controls.
    static void click(const WINDOW &w, const char *radio)
    {
        findControl<RADIOBUTTON>(w, QString::fromLatin1(radio))->CLICK();
        apptest::processEvents();
    }
    // Item numbers begin at 1: Nord is 1, Süd is 2. The events are run as after a click, so a
    // window that clears its figures on a new club has done so on return.
    static void chooseClub(const WINDOW &w, int itemNo)
    {
        findControl<COMBOBOX>(w, QStringLiteral("MVEREIN"))->CURRENTITEMNO(itemNo);
        apptest::processEvents();
    }
    static void calculate(WINDOW &w) { testsupport::pressButton(w, QStringLiteral("SHOWBUTTON")); }
    // Presses "&Liste" with the print dialog answered for a PDF file; answers its pages.
    QStringList printPdf(WINDOW &w)
    {
        // The directory goes when this method returns, so the pages are read from the PDF before
        // that and only their texts are handed out.
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("statistik.pdf"));
        // The reply must be queued before the button is pressed, since the print dialog comes up
        // while the press is still being handled.
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        testsupport::pressButton(w, QStringLiteral("PSHPRINT"));
        return printtest::pdfPages(file, true);
    }
    printtest::UiGuard m_ui;
};

// pdftotext spaces words as the layout places them: compare with single blanks.
bool holds(const QString &page, const QString &text)
{
    // The expected text is simplified too, so double blanks in it, as in "ab  65", do not count
    // here. Where they matter, the test compares the global LISTENTITEL as a whole.
    return page.simplified().contains(text.simplified());
}

// What a timer saw of the run each time the run let events through: its progress dialog
// (caption, steps, percent) and whether the window was blocked with its button off.
struct RunSight
{
    QString caption;
    long long steps = 0;
    QString percent;
    bool busy = false;
    bool buttonOff = false;
};

// Looks into a calculation from within. The calculation holds the test's own call until it ends,
// so a zero timer takes a sight whenever the run processes events. Create it directly before the
// calculation: a timer that finds no visible progress dialog is not set again, and the watch then
// sees nothing more.
class RunWatch
{
public:
    explicit RunWatch(WINDOW &w) : m_window(w) { arm(); }
    std::vector<RunSight> sights;

private:
    void arm()
    {
        // m_context is the timer's receiver, so Qt drops a waiting call when the watch is
        // destroyed. Without it the lambda could run with a dangling this.
        QTimer::singleShot(0, &m_context, [this] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = dynamic_cast<PROGRESSDIALOG *>(gui::windowOf(top));
                // Other top-level windows and a progress dialog not yet or no longer visible are
                // passed over.
                if (!dialog || !top->isVisible())
                    continue;
                // Dialog and window are read in the same moment; that is what proves the window
                // blocked while the dialog stands.
                sights.push_back({dialog->CAPTION(), dialog->count(), dialog->percentText(),
                                  framework::isBusy(&m_window),
                                  !findControl<CONTROL>(m_window, QStringLiteral("SHOWBUTTON"))->ISENABLED()});
                arm(); // again at the run's next pass over the events
            }
        });
    }
    WINDOW &m_window;
    QObject m_context; // a timer left waiting goes with the watch
};

TEST_F(StatWindowsTest, EveryStatisticsItemOpensItsWindowSetUp)
{
    const struct
    {
        const char *className;
        const char *caption;
        const char *allText;
        const char *clubText;
        const char *presets; // ALTER or ALTER1/ALTER2
        bool keyDate;
        bool zeros; // results cleared by SETUP
        bool list;
    } cases[] = {
        {"MITZAHLWINDOW", "Anzahl der Mitglieder zeigen", "Alle Mitglieder", "Mitglieder eines Vereins", "", false,
         true, false},
        {"ABALTWINDOW", "Mitglieder ab einem bestimmten Alter ermitteln", "Alle Mitglieder", "Mitglieder eines Vereins",
         "25", true, true, true},
        {"BISALTWINDOW", "Mitglieder ab einem bestimmten Alter ermitteln", "Alle Mitglieder",
         "Mitglieder eines Vereins", "65", true, true, true},
        {"VONBISALTWINDOW", "Mitglieder für eine Altersspanne zählen", "Alle Mitglieder", "Mitglieder eines Vereins",
         "25/50", true, true, true},
        {"ABMITWINDOW", "Mitglieder ab einem bestimmten Alter ermitteln", "Alle Mitglieder", "Mitglieder eines Vereins",
         "25", true, true, true},
        {"BISMITWINDOW", "Mitglieder ab einem bestimmten Alter ermitteln", "Alle Mitglieder",
         "Mitglieder eines Vereins", "65", true, true, true},
        {"VONBISMITWINDOW", "Mitglieder für eine Altersspanne zählen", "Alle Mitglieder", "Mitglieder eines Vereins",
         "25/50", true, true, true},
        {"DURCHALTWINDOW", "Durchschnittsalter  ermitteln", "Alle Mitglieder", "Mitglieder eines Vereins", "", true,
         true, true},
        {"DURCHMITWINDOW", "Durchschnittsalter  ermitteln", "Alle Mitglieder", "Mitglieder eines Vereins", "", true,
         false, true},
        {"DURCHBEITWINDOW", "Durchschnittsbeitrag berechnen", "Alle Mitglieder", "Mitglieder eines Vereins", "", false,
         false, false},
        {"SPENDZAHLWINDOW", "Anzahl der Spender zeigen", "Alle Spendder", "Spender eines Vereins", "", false, true,
         false},
        {"SPABALTWINDOW", "Spender ab einem bestimmten Alter ermitteln", "Alle Spender", "Spender eines Vereins", "25",
         true, true, true},
        {"SPBISALTWINDOW", "Spender bis zu einem bestimmten Alter ermitteln", "Alle Spender", "Spender eines Vereins",
         "65", true, true, true},
        {"SPVONBISALTWINDOW", "Spender für eine Altersspanne zählen", "Alle Spender", "Spender eines Vereins", "25/50",
         true, true, true},
        {"ABSPENDWINDOW", "Mitglieder ab einem bestimmten Alter ermitteln", "Alle Mitglieder",
         "Mitglieder eines Vereins", "25", true, true, true},
        {"BISSPENDWINDOW", "Mitglieder ab einem bestimmten Alter ermitteln", "Alle Mitglieder",
         "Mitglieder eines Vereins", "65", true, true, true},
        {"VONBISSPENDWINDOW", "Mitglieder für eine Altersspanne zählen", "Alle Mitglieder", "Mitglieder eines Vereins",
         "25/50", true, true, true},
        {"SPALTWINDOW", "Durchschnittsalter  ermitteln", "Alle Spender", "Soender eines Vereins", "", true, true, true},
        {"SPMITWINDOW", "Durchschnittsalter  ermitteln", "Alle Spender", "Soender eines Vereins", "", true, false,
         true},
        {"SPBEITWINDOW", "Durchschnittsspende berechnen", "Alle Spender", "Soender eines Vereins", "", false, false,
         false},
    };
    // Ties the table to the program's own list of windows: a variant added there fails here until
    // it has a row.
    ASSERT_EQ(std::size(cases), statistics::windowVariants().size());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        auto *w = openStat<DTAWINDOW>(c.className);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->className(), QString::fromLatin1(c.className));
        EXPECT_EQ(w->CAPTION(), QString::fromUtf8(c.caption));
        EXPECT_EQ(findControl<RADIOBUTTON>(*w, QStringLiteral("ALLEBUTTON"))->CAPTION(), QString::fromUtf8(c.allText));
        EXPECT_EQ(findControl<RADIOBUTTON>(*w, QStringLiteral("VEREINBUTTON"))->CAPTION(),
                  QString::fromUtf8(c.clubText));
        EXPECT_TRUE(apptest::pressed(*w, "ALLEBUTTON"));
        auto *clubs = findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN"));
        // isVisibleTo asks whether the club list itself is hidden, whether or not the window is on
        // the screen at the moment.
        EXPECT_FALSE(clubs->widget()->isVisibleTo(w->widget()));
        EXPECT_EQ(clubs->CURRENTITEMNO(), 1);
        EXPECT_EQ(apptest::comboItems(clubs), (QStringList{QStringLiteral("Nord"), QStringLiteral("Süd")}));
        const QString presets = QString::fromLatin1(c.presets);
        // The preset text also tells which controls to expect: "25/50" means ALTER1 with 25 and
        // ALTER2 with 50, a single "65" means ALTER, and an empty text means that no threshold is
        // checked.
        if (presets.contains(QLatin1Char('/'))) {
            EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("ALTER1"))->TEXTVALUE(), presets.section('/', 0, 0));
            EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("ALTER2"))->TEXTVALUE(), presets.section('/', 1, 1));
        } else if (!presets.isEmpty()) {
            EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("ALTER"))->TEXTVALUE(), presets);
        }
        if (c.keyDate) {
            EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("DATUM1"))->VALUE().toDate(),
                      rt::Date::fromYmd(2025, 3, 15));
        }
        // Checked both ways: a window without a list must not have the button at all.
        EXPECT_EQ(w->control(QStringLiteral("PSHPRINT")) != nullptr, c.list);
        // The first result control differs by kind: HERRZAHL in the counts, MANN in the bands,
        // DALTER in the averages. The order of the tests picks the one the window has.
        const QString firstResult = shown(*w, w->control(QStringLiteral("HERRZAHL")) ? "HERRZAHL"
                                              : w->control(QStringLiteral("MANN"))   ? "MANN"
                                                                                     : "DALTER");
        // Compares two truths, so a window that does not clear its results must show something
        // other than "0", not merely be allowed to.
        EXPECT_EQ(firstResult == QStringLiteral("0"), c.zeros) << firstResult.toStdString();
        // Another club clears the figures, except in the monthly windows.
        click(*w, "VEREINBUTTON");
        EXPECT_TRUE(clubs->widget()->isVisibleTo(w->widget()));
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
        apptest::processEvents();
        // Closed, and gone once its deletion ran.
        EXPECT_FALSE(gui::isLiveWindow(w) && !w->isClosed());
    }
}

TEST_F(StatWindowsTest, CountsBySexForAllMembersAndOneClub)
{
    members();
    auto *w = openStat("MITZAHLWINDOW");
    ASSERT_TRUE(w);
    calculate(*w);
    // Four records; men: two members, women: a widow and two wives; a firm is neither.
    const std::initializer_list<const char *> results = {"HERRZAHL", "HERRPROZ", "FRAUZAHL", "FRAUPROZ",
                                                         "SUMMZAHL", "SUMMPROZ", "MITTOTAL"};
    // Over all members the base is the four records, so 2 men are 50,00 and 3 women 75,00. Persons
    // are counted against records, which is why the two shares add up to more than 100.
    EXPECT_EQ(shownAll(*w, results), (QStringList{"2", "50,00", "3", "75,00", "5", "      100,00", "4"}));
    // One club: the base is the persons with an entry date; " Nord " belongs to Nord.
    click(*w, "VEREINBUTTON");
    // Changing to one club empties the old figures at once, before a new calculation.
    EXPECT_EQ(shown(*w, "HERRZAHL"), QStringLiteral("0"));
    calculate(*w);
    // In Nord the husband, his wife and the widow all have an entry date, so the base is 3: one
    // man is 33,33 and two women are 66,67.
    EXPECT_EQ(shownAll(*w, results), (QStringList{"1", "33,33", "2", "66,67", "3", "      100,00", "3"}));
    // A club without persons: nothing divides by zero.
    chooseClub(*w, 2);
    calculate(*w);
    // In Süd only the man has an entry date, so the base is 1. His wife is counted among the women
    // but not in the base, which gives 1 of 1 and 100,00 for both; the firm adds nothing.
    EXPECT_EQ(shownAll(*w, results), (QStringList{"1", "100,00", "1", "100,00", "2", "      100,00", "1"}));
}

TEST_F(StatWindowsTest, AgeBandComputesShowsAndPrintsItsOwnFigures)
{
    members();
    auto *w = openStat("ABALTWINDOW");
    ASSERT_TRUE(w);
    // Printing before a calculation says so and prints nothing.
    {
        // The reply stands ready before the press, because the message box waits for its answer
        // inside pressButton.
        testsupport::ScriptedReplies r;
        r.box(statistics::notCalculatedMessage(), BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHPRINT"));
    }
    apptest::setText(*w, "ALTER", QStringLiteral("65"));
    calculate(*w);
    // Three persons with a birth date; only the husband is 65 on the key date.
    const std::initializer_list<const char *> results = {"MANN", "MANNPROZ", "FRAU", "FRAUPROZ",
                                                         "A",    "APROZ",    "ATOT", "ATOTPROZ"};
    // The base ATOT is the four persons with a birth date: 65, 60, 64 and 34 years old. The firm
    // and the man in Süd have none. One of four reaches 65, hence 25,00.
    EXPECT_EQ(shownAll(*w, results), (QStringList{"1", "25,00", "0", "0,00", "1", "25,00", "4", "   100,00"}));
    // The figures also go into the STATWERT globals for the list; the seventh holds the total.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("STATWERT7")).toNumber().toLongLong(), 4);

    // Another statistics window overwrites the hand-over; this window's list keeps its own.
    auto *other = openStat("DURCHALTWINDOW");
    ASSERT_TRUE(other);
    calculate(*other);
    // Proves that the other window really has overwritten the shared globals. Without this the
    // print below would show nothing about each window keeping its own figures.
    EXPECT_NE(GETGLOBAL(rt::Symbol("STATWERT1")).toNumber().toLongLong(), 1);
    testsupport::pressButton(*other, QStringLiteral("PSHCANCEL"));
    apptest::processEvents();

    // A changed threshold after the calculation does not change the printed title.
    apptest::setText(*w, "ALTER", QStringLiteral("30"));
    // The field now says 30 but the title must say 65: the list belongs to the calculation made,
    // not to what the controls hold when it is printed.
    const QStringList pages = printPdf(*w);
    ASSERT_EQ(pages.size(), 1);
    const QString &page = pages[0];
    EXPECT_TRUE(holds(page, QStringLiteral("Ausdruck aus der Mitgliederstatistik"))) << page.toStdString();
    EXPECT_TRUE(holds(page, QStringLiteral("gedruckt am: 15.03.2025")));
    EXPECT_TRUE(holds(page, QStringLiteral("Verein Quendel")));
    EXPECT_TRUE(holds(page, QStringLiteral("Hauptstr. 1, 56130 Bad Ems")));
    EXPECT_TRUE(holds(page, QStringLiteral("Mitglieder ab  65 Jahre und älter zum Stichtag 15.03.2025")));
    EXPECT_TRUE(holds(page, QStringLiteral("Mitglieder insgesamt")));
    EXPECT_TRUE(holds(page, QStringLiteral("25,00")));
    EXPECT_TRUE(holds(page, QStringLiteral("100,00")));
    // Compared as a whole, unlike the page texts, so the double blank before the age is checked
    // here.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(),
              QStringLiteral("Mitglieder ab  65 Jahre und älter zum Stichtag 15.03.2025"));

    // A club run names the club; a cleared window has nothing to print again.
    click(*w, "VEREINBUTTON");
    {
        testsupport::ScriptedReplies r;
        r.box(statistics::notCalculatedMessage(), BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHPRINT"));
    }
    apptest::setText(*w, "ALTER", QStringLiteral("0"));
    calculate(*w);
    // A threshold of 0 takes all in Nord who have a birth date: one man and two women, 3 of 3. The
    // man in Süd's wife is outside the club, so the base falls from 4 to 3.
    EXPECT_EQ(shownAll(*w, results), (QStringList{"1", "33,33", "2", "66,67", "3", "100,00", "3", "   100,00"}));
    const QStringList club = printPdf(*w);
    ASSERT_EQ(club.size(), 1);
    EXPECT_TRUE(holds(club[0], QStringLiteral("Mitglieder ab  0 Jahre und älter zum Stichtag 15.03.2025 Nord")));
    // Another club clears the figures; a changed threshold does not.
    apptest::setText(*w, "ALTER", QStringLiteral("1"));
    // Figures stay when the age is edited, because they still belong to the last calculation; the
    // club chosen next clears them.
    EXPECT_EQ(shown(*w, "A"), QStringLiteral("3"));
    chooseClub(*w, 2);
    EXPECT_EQ(shown(*w, "A"), QStringLiteral("0"));
}

TEST_F(StatWindowsTest, BandsOfYearsAndBetweenTwoBounds)
{
    members();
    donors();
    // Both bounds are inclusive. From 25 years takes the husband alone; up to 24 takes the widow
    // (24), the wife (14) and the man in Süd (0); 14 to 24 takes the two women. ATOT stays the
    // same whatever the band, since it counts all who have the date in question.
    const struct
    {
        const char *className;
        const char *lower; // ALTER or ALTER1
        const char *upper; // ALTER2, or null
        QStringList shown; // MANN, FRAU, A, ATOT
    } cases[] = {
        // Entries: 15.03.2000 (25 years), 16.03.2000 (24), 01.06.2010 (14), 01.07.2024 (0).
        {"ABMITWINDOW", "25", nullptr, {"1", "0", "1", "4"}},
        {"BISMITWINDOW", "24", nullptr, {"1", "2", "3", "4"}},
        {"VONBISMITWINDOW", "14", "24", {"0", "2", "2", "4"}},
        // Ages 65, 60, 64, 34; the lower bound above the upper one counts nobody.
        {"VONBISALTWINDOW", "60", "64", {"0", "2", "2", "4"}},
        {"VONBISALTWINDOW", "50", "25", {"0", "0", "0", "4"}},
        // Donors count the donor alone: ages 75 and 44, years 14 and none.
        {"SPBISALTWINDOW", "65", nullptr, {"0", "1", "1", "2"}},
        {"SPVONBISALTWINDOW", "40", "80", {"1", "1", "2", "2"}},
        {"ABSPENDWINDOW", "14", nullptr, {"1", "0", "1", "1"}},
        {"VONBISSPENDWINDOW", "0", "13", {"0", "0", "0", "1"}},
    };
    // The donor rows show that the second person is left out: from 40 to 80 the wife of 70 would
    // make FRAU 2, and from 14 years her own 14 would make it 1 instead of 0. With years, ATOT is
    // 1 because the second donor has no entry date.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        auto *w = openStat(c.className);
        ASSERT_TRUE(w);
        // A row without an upper bound belongs to a window with the single field ALTER; with one,
        // the fields are ALTER1 and ALTER2.
        apptest::setText(*w, c.upper ? "ALTER1" : "ALTER", QString::fromLatin1(c.lower));
        if (c.upper)
            apptest::setText(*w, "ALTER2", QString::fromLatin1(c.upper));
        calculate(*w);
        EXPECT_EQ(shownAll(*w, {"MANN", "FRAU", "A", "ATOT"}), c.shown);
        // Windows with two bounds pad the total's percentage with six blanks, those with one bound
        // with three. The captions are compared whole, so the difference counts.
        EXPECT_EQ(shown(*w, "ATOTPROZ"), c.upper ? QStringLiteral("      100,00") : QStringLiteral("   100,00"));
        // Closed before the next case, as the same kind of window may come twice in a row and must
        // start from its presets again.
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
        apptest::processEvents();
    }
}

TEST_F(StatWindowsTest, AnEmptyKeyDateIsRefusedAndNothingIsShown)
{
    members();
    auto *w = openStat("BISALTWINDOW");
    ASSERT_TRUE(w);
    findControl<CONTROL>(*w, QStringLiteral("DATUM1"))->VALUE(rt::Value(rt::Date()));
    {
        testsupport::ScriptedReplies r;
        r.box(statistics::missingKeyDateMessage(), BOXREPLYOK);
        testsupport::BoxWatch boxes(*w);
        RunWatch run(*w);
        calculate(*w);
        // Lets the watch's timer fire even though the refused calculation may not have processed
        // events. Otherwise the empty list of sights would prove nothing.
        apptest::processEvents();
        EXPECT_EQ(boxes.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_TRUE(run.sights.empty()) << "told before anything is read";
    }
    // Still the zero from setting the window up: a refused calculation leaves the results as they
    // were.
    EXPECT_EQ(shown(*w, "A"), QStringLiteral("0"));
}

TEST_F(StatWindowsTest, AveragesOfAgeAndYearsShowAndPrint)
{
    members();
    donors();
    auto *w = openStat("DURCHALTWINDOW");
    ASSERT_TRUE(w);
    calculate(*w);
    // All members: the member alone, with a birth date: the husband 65 and the widow 64.
    const std::initializer_list<const char *> results = {
        "DALTERM", "AMANNMAX", "AMANNMIN", "C", "DALTERF", "AFRAUMAX", "AFRAUMIN", "B", "DALTER", "AMAX", "AMIN", "A"};
    // C, B and A are the numbers of men, women and both. The mean of 65 and 64 is 64.5, and it is
    // shown in whole years as 64. The wives of 60 and 34 are not in this run.
    EXPECT_EQ(shownAll(*w, results),
              (QStringList{"65", "65", "65", "1", "64", "64", "64", "1", "64", "65", "64", "2"}));
    const QStringList pages = printPdf(*w);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(holds(pages[0], QStringLiteral("Durchschnittsalter der Mitglieder zum Stichtag 15.03.2025")));
    EXPECT_TRUE(holds(pages[0], QStringLiteral("Niedriegstes")));
    EXPECT_TRUE(holds(pages[0], QStringLiteral("Höchstes")));
    // One club also takes the spouses: the wife of Nord is 60.
    click(*w, "VEREINBUTTON");
    calculate(*w);
    // With the wife of 60 the women's mean is (64 + 60) / 2 = 62 and that of all (65 + 64 + 60) /
    // 3 = 63; the lowest age drops to 60.
    EXPECT_EQ(shownAll(*w, results),
              (QStringList{"65", "65", "65", "1", "62", "64", "60", "2", "63", "65", "60", "3"}));

    // Donors: the age takes donor and second person; years as a donor the donor alone.
    auto *age = openStat("SPALTWINDOW");
    ASSERT_TRUE(age);
    calculate(*age);
    // Donor, wife and second donor: (75 + 70 + 44) / 3 = 63. Three persons from two records show
    // that the second person is taken.
    EXPECT_EQ(shownAll(*age, {"DALTER", "AMAX", "AMIN", "A"}), (QStringList{"63", "75", "44", "3"}));
    auto *years = openStat("SPMITWINDOW");
    ASSERT_TRUE(years);
    // This window starts with a blank instead of "0", so the blank also tells that nothing was
    // calculated yet.
    EXPECT_EQ(shown(*years, "DALTER"), QStringLiteral(" "));
    calculate(*years);
    // The second person has 14 years too, so mean and bounds could not tell whether she was taken.
    // The number 1 does: it is the first donor alone, as the second has no entry date.
    EXPECT_EQ(shownAll(*years, {"DALTER", "AMAX", "AMIN", "A"}), (QStringList{"14", "14", "14", "1"}));
    const QStringList donorPages = printPdf(*years);
    ASSERT_EQ(donorPages.size(), 1);
    EXPECT_TRUE(holds(donorPages[0], QStringLiteral("Durchschnittsdauer der Spenderschaft zum Stichtag 15.03.2025")));
    EXPECT_TRUE(holds(donorPages[0], QStringLiteral("Niedriegste")));
    // "Niedriegste" is also found inside "Niedriegstes", the word of the age list. This line makes
    // sure that the list of years uses its own, shorter form.
    EXPECT_FALSE(holds(donorPages[0], QStringLiteral("Niedriegstes")));
}

TEST_F(StatWindowsTest, MonthlyDuesAndDonationsKeepTheirFiguresOnAClubChoice)
{
    members();
    donors();
    auto *w = openStat("DURCHBEITWINDOW");
    ASSERT_TRUE(w);
    calculate(*w);
    // 120,00 a year is 10,00 a month; 15,00 a month.
    EXPECT_EQ(shownAll(*w, {"DALTER", "AMAX", "AMIN", "A"}), (QStringList{"12,50", "15,00", "10,00", "2"}));
    click(*w, "VEREINBUTTON");
    // The change from all members to one club does clear this window, unlike the choice of another
    // club tested at the end.
    EXPECT_EQ(shown(*w, "A"), QStringLiteral("0"));
    chooseClub(*w, 2);
    calculate(*w);
    // Süd has two records but no dues, so there is nothing to average: the results are zeros and
    // the run ends normally.
    EXPECT_EQ(shownAll(*w, {"DALTER", "AMAX", "AMIN", "A"}), (QStringList{"0,00", "0,00", "0,00", "0"}));
    chooseClub(*w, 1);
    calculate(*w);
    EXPECT_EQ(shownAll(*w, {"DALTER", "AMAX", "AMIN", "A"}), (QStringList{"12,50", "15,00", "10,00", "2"}));
    chooseClub(*w, 2);
    // Nord's figure stands although Süd is now chosen. In the band windows the same choice sets
    // the figures back to 0.
    EXPECT_EQ(shown(*w, "A"), QStringLiteral("2"));

    auto *donation = openStat("SPBEITWINDOW");
    ASSERT_TRUE(donation);
    // Read before any calculation, so these are the texts the window is opened with, worded for
    // donations and not for dues.
    EXPECT_EQ(shown(*donation, "FIXEDTEXT9"), QStringLiteral("Durchschnittliche Spende pro Monat berechnen."));
    EXPECT_EQ(shownAll(*donation, {"FESTERTEXT2", "FESTERTEXT3", "FESTERTEXT4"}),
              (QStringList{"Höchste :", "Niedrigste:", "Spender:"}));
    calculate(*donation);
    // 30.00 by "q" and 120.00 by "S" give the same monthly amount, so mean, highest and lowest
    // agree. A code read wrongly would pull them apart.
    EXPECT_EQ(shownAll(*donation, {"DALTER", "AMAX", "AMIN", "A"}), (QStringList{"10,00", "10,00", "10,00", "2"}));
}

TEST_F(StatWindowsTest, DonorCountsTakeTheSecondPersonIntoTheBaseOnly)
{
    donors();
    auto *w = openStat("SPENDZAHLWINDOW");
    ASSERT_TRUE(w);
    EXPECT_EQ(shown(*w, "GRUPPENFELD1"), QStringLiteral("Spenderstatistik"));
    EXPECT_EQ(shown(*w, "FESTERTEXT1"), QStringLiteral("Spender:"));
    calculate(*w);
    // Each donor counts once, one man and one woman, 1 of 2 each. The first donor's wife would
    // make FRAUZAHL 2, but she is in none of these figures, and the base over all donors is the
    // two records.
    EXPECT_EQ(shownAll(*w, {"HERRZAHL", "HERRPROZ", "FRAUZAHL", "FRAUPROZ", "SUMMZAHL", "MITTOTAL"}),
              (QStringList{"1", "50,00", "1", "50,00", "2", "2"}));
}

// Each statistic reads under the presenter: its progress dialog stands while it reads,
// steps once for every record the scan passes (a club run too) up to 100 %, the window
// takes no input meanwhile, and afterwards all is free again and the figure is shown.
TEST_F(StatWindowsTest, AStatisticReadsUnderItsProgressDialogWithTheWindowBlocked)
{
    members();
    donors();
    // The club row separates steps from results: the scan passes all 4 member records, while the
    // figure is the 3 persons in Nord with an entry date.
    const struct
    {
        const char *className;
        bool club;
        const char *caption;
        long long records;
        const char *control;
        const char *figure;
    } cases[] = {
        {"MITZAHLWINDOW", false, "Mitgliederstatistik wird erstellt", 4, "MITTOTAL", "4"},
        {"DURCHMITWINDOW", true, "Mitgliederstatistik wird erstellt", 4, "A", "3"},
        {"SPBEITWINDOW", false, "Spenderstatistik wird erstellt", 2, "A", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        auto *w = openStat(c.className);
        ASSERT_TRUE(w);
        if (c.club) {
            click(*w, "VEREINBUTTON");
            chooseClub(*w, 1);
        }
        // Filled inside the block and checked after it. By then the watch is gone, so no timer of
        // it can fire during the later checks.
        std::vector<RunSight> sights;
        {
            testsupport::BoxWatch boxes(*w);
            RunWatch watch(*w);
            calculate(*w);
            // A message box during the run would be an error told to the user; the joined text
            // names it if the test fails.
            EXPECT_EQ(boxes.shown.join(QLatin1Char('\n')).toStdString(), "");
            sights = watch.sights;
        }
        // Must stop the test when it fails, since front() and back() on an empty vector are
        // undefined.
        ASSERT_GE(sights.size(), 2U) << "the dialog shows the first step and the last";
        // The first sight is taken after one record, so the dialog is up from the start and not
        // just at the end.
        EXPECT_EQ(sights.front().steps, 1);
        EXPECT_EQ(sights.back().steps, c.records);
        EXPECT_EQ(sights.back().percent, QStringLiteral("100 %"));
        for (const RunSight &sight : sights) {
            EXPECT_EQ(sight.caption, QString::fromUtf8(c.caption));
            EXPECT_TRUE(sight.busy) << "input blocked while it reads";
            EXPECT_TRUE(sight.buttonOff);
        }
        // The reverse of the sights: the block, the button and the cursor must all be back once
        // the calculation returns.
        EXPECT_FALSE(framework::isBusy(w));
        EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("SHOWBUTTON"))->ISENABLED());
        EXPECT_EQ(w->widget()->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(shown(*w, c.control), QString::fromLatin1(c.figure));
    }
}

// A member table that cannot be read is one error box, shown over a window that is free
// again (no block, no hourglass, enabled), and no figure is shown.
TEST_F(StatWindowsTest, ATableThatCannotBeReadIsOneBoxOverAFreeWindow)
{
    members();
    // Opened while the table is still whole, so the failure comes from the calculation and not
    // from opening the window.
    auto *w = openStat("MITZAHLWINDOW");
    ASSERT_TRUE(w);
    {
        QFile f(dataPath(QStringLiteral("Mitglied.dbf")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A dBase file begins with 32 bytes of header, followed by 32 for each field. Cut to 40
        // bytes it ends within the first field's description, so the table's structure cannot be
        // read. The file object closes with its block, before the scan opens the table.
        ASSERT_TRUE(f.resize(40));
    }
    {
        testsupport::ScriptedReplies r;
        // Any box whose text holds the file name is answered, so the test does not depend on the
        // full wording of the message.
        r.boxContaining(QStringLiteral("Mitglied.dbf"), BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        calculate(*w);
        // Exactly one box, and the test stops otherwise, as the next line takes the first element.
        ASSERT_EQ(watch.shown.size(), 1);
        EXPECT_TRUE(watch.shown[0].contains(QStringLiteral("Mitglied.dbf"))) << watch.shown[0].toStdString();
        // The watch notes boxes that stand over a blocked window. None may be noted: the block has
        // to be lifted before the error is told.
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("SHOWBUTTON"))->ISENABLED());
    EXPECT_EQ(w->widget()->cursor().shape(), Qt::ArrowCursor);
    // The zero from the opening, not a result: a failed scan must not put figures on show from the
    // part it may have read.
    EXPECT_EQ(shown(*w, "MITTOTAL"), QStringLiteral("0"));
}

} // namespace
