// The birthday and jubilee windows over the real main window: opened from the menu, their
// presets, a search into GEBLIST, the list and labels printed to PDF and read back, the
// work table's lock, and the closing that re-enables the other windows whichever way.
#include "birthdays/birthdaywindows.h"
#include "birthdays/dtajubilar.h"

#include "birthdaystest.h"
#include "data/membertables.h"
#include "framework/worktablerun.h"
#include "lists/prngebzw3490.h"
#include "platform/gui/textcontrols.h"

#include "data/worktablelock.h"
#include "framework/busyguard.h"
#include "platform/gui/edits.h"
#include "support/boxwatch.h"

#include <QRegularExpression>
#include <QTimer>

#include <functional>

using namespace birthdaystest;
using testsupport::findControl;
using testsupport::pressButton;

namespace {

// Drives the birthday and jubilee windows in the real main window and follows one search from the
// choice of month or year to the printed PDF. A search fills GEBLIST and keeps it locked for its
// window; the print buttons then print from that table, and a new choice or the closing of the
// window gives it up. The tests therefore look at three things together: the rows in GEBLIST, the
// state of the buttons, and whether another run can take the table. Members, clubs and the
// organisation record must be written before a window opens and searches.
class BirthdayWindowsTest : public BirthdaysTest
{
protected:
    COMBOBOX *combo(WINDOW &w, const char *name) { return findControl<COMBOBOX>(w, QString::fromLatin1(name)); }
    bool visible(WINDOW &w, const char *name)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(name))->ISVISIBLE();
    }
    bool enabled(WINDOW &w, const char *name)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(name))->ISENABLED();
    }
    void click(WINDOW &w, const char *radio) { findControl<RADIOBUTTON>(w, QString::fromLatin1(radio))->CLICK(); }
    // Presses a print button and answers the print dialog with a PDF file; its pages.
    QStringList printed(WINDOW &w, const char *button)
    {
        // The running number gives each print its own file, so a second print from the same button
        // can't be mistaken for the first.
        const QString file = m_out.filePath(QStringLiteral("%1%2.pdf").arg(QString::fromLatin1(button)).arg(++m_pdfs));
        // The reply is queued before the button is pressed, because the print dialog comes up
        // during the press and finds its answer waiting.
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        pressButton(w, QString::fromLatin1(button));
        return printtest::pdfPages(file);
    }
    bool isChild(WINDOW *w) const
    {
        // The pointer is only compared and not followed, so the question can also be asked about a
        // window that has already been closed.
        const auto &children = m_shell->GETCHILDWINDOWS();
        return std::find(children.begin(), children.end(), w) != children.end();
    }
    void fixture()
    {
        // The value 8 goes to LIZ34, which makes room for 24 labels on a sheet. The members are
        // chosen so that February gives three rows, two of them from Berg and one from Dorn, while
        // January and March hold one member each for the range and club tests.
        organisation(8);
        addRecord<VEREINE>({{"NAME", text("Nord")}});
        addRecord<VEREINE>({{"NAME", text("Süd")}});
        person(QStringLiteral("Berg"),
               {{"GEBDAT", date(1956, 2, 29)}, {"VORNAMGAT", text("Karl")}, {"GEBGAT", date(1950, 2, 3)}});
        person(QStringLiteral("Cramer"), {{"GEBDAT", date(1960, 3, 15)}}, "Süd");
        person(QStringLiteral("Dorn"), {{"GEBDAT", date(1966, 2, 1)}}, "Süd");
        person(QStringLiteral("Ende"), {{"GEBDAT", date(1976, 1, 20)}});
    }
};

TEST_F(BirthdayWindowsTest, MemberWindowSearchesAMonthAndPrintsListAndLabels)
{
    fixture();
    auto *w = open<MONATSKLIENTENWINDOW>("PSHMONATSKLIENTENWINDOW");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Monatsgeburtstagsliste für Mitglieder erstellen"));
    // The fixture's today is 18.12.2026, so the presets are the current month and the one after
    // it. Taken as a range they cross New Year.
    EXPECT_EQ(combo(*w, "CMBMON1")->CURRENTITEM(), QStringLiteral("Dezember"));
    EXPECT_EQ(combo(*w, "CMBMON2")->CURRENTITEM(), QStringLiteral("Januar")) << "the range runs into the next year";
    EXPECT_EQ(combo(*w, "MJAHR")->CURRENTITEM(), QStringLiteral("2026"));
    EXPECT_EQ(combo(*w, "MJAHR")->ITEMCOUNT(), 21);
    EXPECT_EQ(combo(*w, "CMBMON1")->ITEMCOUNT(), 12);
    EXPECT_TRUE(apptest::pressed(*w, "MONATBUTTON"));
    EXPECT_TRUE(apptest::pressed(*w, "ALLEBUTTON"));
    // The second month already has its preset although it is hidden: it belongs to the range mode,
    // and the club field to the one-club mode. The print buttons wait for a search with a result.
    for (const char *hidden : {"PRINTBUTTON", "ETIKETBUTTON", "CMBMON2", "FESTERTEXT5", "FESTERTEXT6", "MVEREIN"})
        EXPECT_FALSE(visible(*w, hidden)) << hidden;
    EXPECT_TRUE(visible(*w, "FESTERTEXT4"));

    // The months are numbered from 1, so 2 is February. The year stays at its preset 2026, from
    // which the ages 70, 76 and 60 follow.
    combo(*w, "CMBMON1")->CURRENTITEMNO(2);
    pressButton(*w, "SUCHENBUTTON");
    EXPECT_EQ(rows(), (std::vector<Row>{{"Anna", "Berg", "29.02.1956", 70},
                                        {"Karl", "Berg", "03.02.1950", 76},
                                        {"Anna", "Dorn", "01.02.1966", 60}}));
    // The window keeps the lock after the search, since the list and the labels are printed from
    // the same table later.
    EXPECT_TRUE(w->holdsWorkTable());
    EXPECT_TRUE(visible(*w, "PRINTBUTTON"));
    EXPECT_TRUE(visible(*w, "ETIKETBUTTON"));

    const QStringList list = printed(*w, "PRINTBUTTON");
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].contains(QStringLiteral("Monatsgeburtstagsliste Mitglieder für Februar 2026")));
    EXPECT_TRUE(list[0].contains(QStringLiteral("Karl Berg")));
    EXPECT_TRUE(list[0].contains(QStringLiteral("03.02.1950")));
    // The pattern allows for more than one space, because the list pads the number and the gap is
    // followed by "Jahre".
    EXPECT_TRUE(list[0].contains(QRegularExpression(QStringLiteral("76 +Jahre"))));
    // GEBLIST holds the rows by name, with Berg before Dorn, but the list sorts by day: 1 February
    // comes before 3 February.
    EXPECT_LT(list[0].indexOf(QStringLiteral("Anna Dorn")), list[0].indexOf(QStringLiteral("Karl Berg")))
        << "by day of the year";
    EXPECT_TRUE(list[0].contains(QRegularExpression(QStringLiteral("70 +Jahre")))) << "a round birthday";
    const QStringList labels = printed(*w, "ETIKETBUTTON");
    ASSERT_EQ(labels.size(), 1);
    // The sender line stands once on each label, so its count is the number of labels.
    EXPECT_EQ(labels[0].count(QStringLiteral("SoVD, Hauptstr. 1")), 3);
    EXPECT_TRUE(labels[0].contains(QStringLiteral("Anna Dorn")));
    // The labels of this search, in name order across the first row.
    const auto sheets = layout<PRNGEBZW3490>();
    // The text read back from a PDF has no positions, so the form is laid out once more over the
    // same rows to check them.
    ASSERT_EQ(sheets.size(), 1u);
    const auto label = [](const char *first, const char *name) {
        return QString::fromUtf8(first) + QLatin1Char(' ') + rt::PADR(QString::fromUtf8(name), 50);
    };
    // The name line lies 60 below the top of a label, hence 40 + 60 = 100, and the three columns
    // begin at 50, 700 and 1400.
    EXPECT_EQ(at(sheets[0], label("Anna", "Berg")), std::make_pair(50, 100));
    EXPECT_EQ(at(sheets[0], label("Karl", "Berg")), std::make_pair(700, 100));
    EXPECT_EQ(at(sheets[0], label("Anna", "Dorn")), std::make_pair(1400, 100));

    // A new choice discards the result.
    combo(*w, "MJAHR")->CURRENTITEMNO(1);
    // Changing the year is enough, without a new search: rows of the old choice must not be
    // printed under a title naming the new one. The table is emptied, the print button hidden and
    // the lock given back.
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(visible(*w, "PRINTBUTTON"));
    EXPECT_FALSE(w->holdsWorkTable());
    pressButton(*w, "CANCELBUTTON");
}

TEST_F(BirthdayWindowsTest, MemberWindowSearchesARangeOverTheYearsEndAndOneClub)
{
    fixture();
    // Fink is the only one with a birthday in the first calendar year of the range, so both halves
    // of it are covered.
    person(QStringLiteral("Fink"), {{"GEBDAT", date(1950, 11, 30)}});
    auto *w = open<MONATSKLIENTENWINDOW>("PSHMONATSKLIENTENWINDOW");
    ASSERT_NE(w, nullptr);
    // The range mode shows the second month with its label and hides FESTERTEXT4, which belongs to
    // the single month.
    click(*w, "ZEITRAUMBUTTON");
    EXPECT_TRUE(visible(*w, "CMBMON2"));
    EXPECT_TRUE(visible(*w, "FESTERTEXT6"));
    EXPECT_FALSE(visible(*w, "FESTERTEXT4"));
    combo(*w, "CMBMON1")->CURRENTITEMNO(11);
    combo(*w, "CMBMON2")->CURRENTITEMNO(2);
    pressButton(*w, "SUCHENBUTTON");
    // The rows come by name, and the age depends on the half of the range: Fink in November has
    // 2026 - 1950 = 76, while Karl Berg in February has 2027 - 1950 = 77. Cramer in March lies
    // outside.
    EXPECT_EQ(rows(), (std::vector<Row>{{"Anna", "Berg", "29.02.1956", 71},
                                        {"Karl", "Berg", "03.02.1950", 77},
                                        {"Anna", "Dorn", "01.02.1966", 61},
                                        {"Anna", "Ende", "20.01.1976", 51},
                                        {"Anna", "Fink", "30.11.1950", 76}}));
    QStringList list = printed(*w, "PRINTBUTTON");
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].contains(QStringLiteral("Geburtstagsliste für die Monate November 2026 bis Februar 2027")))
        << list[0].toStdString();
    // The months in the order of the range: November, then January and February.
    const qsizetype fink = list[0].indexOf(QStringLiteral("Anna Fink"));
    const qsizetype ende = list[0].indexOf(QStringLiteral("Anna Ende"));
    const qsizetype dorn = list[0].indexOf(QStringLiteral("Anna Dorn"));
    // indexOf gives -1 for a missing text. Without the first condition a missing Fink would pass
    // as standing before Ende; a missing Ende or Dorn already fails the comparison.
    EXPECT_TRUE(fink >= 0 && fink < ende && ende < dorn) << list[0].toStdString();
    EXPECT_TRUE(list[0].contains(QStringLiteral("Seite: 1 von 1")));

    click(*w, "VEREINBUTTON");
    EXPECT_TRUE(visible(*w, "MVEREIN"));
    EXPECT_TRUE(rows().empty()) << "a mode switch empties the list";
    // Only the club is new; the months from before stay chosen. Of the two members in Süd, Dorn in
    // February is in the range and Cramer in March is not.
    combo(*w, "MVEREIN")->VALUE(text("Süd"));
    pressButton(*w, "SUCHENBUTTON");
    EXPECT_EQ(rows(), (std::vector<Row>{{"Anna", "Dorn", "01.02.1966", 61}}));
    const auto sheets = layout<PRNGEBZW3490>();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(at(sheets[0], QStringLiteral("Anna ") + rt::PADR(QStringLiteral("Dorn"), 50)), std::make_pair(50, 100));
    // The town line lies 210 below the top of the label: 40 + 210 = 250.
    EXPECT_EQ(at(sheets[0], QStringLiteral("56130  ") + rt::PADR(QStringLiteral("Bad Ems"), 50)),
              std::make_pair(50, 250));
    list = printed(*w, "PRINTBUTTON");
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].contains(QStringLiteral("Geburtstagsliste für die Monate November 2026 bis Februar 2027 Süd")));
    pressButton(*w, "CANCELBUTTON");
}

TEST_F(BirthdayWindowsTest, DonorWindowSearchesOneMonthOfDonors)
{
    organisation(8);
    // Spät is written before Früh, so neither the rows nor the list can show the right order
    // merely by keeping the order of entry.
    donor({QStringLiteral("Spät")}, {{"GEBDAT", date(1950, 3, 28)}});
    donor({QStringLiteral("Früh")}, {{"GEBDAT", date(1990, 3, 5)}});
    donor({QStringLiteral("Ohne")}, {});
    auto *w = open<MONATSSPENDERWINDOW>("PSHMONATSSPENDERWINDOW");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Monatsgeburtstagsliste für Spender erstellen"));
    EXPECT_EQ(findControl<RADIOBUTTON>(*w, QStringLiteral("ALLEBUTTON"))->CAPTION(), QStringLiteral("Alle Spender"));
    EXPECT_FALSE(visible(*w, "ZEITRAUMBUTTON")) << "one month only";
    combo(*w, "CMBMON1")->CURRENTITEMNO(3);
    // The item is looked up by its text, so the test doesn't depend on where 2016 stands in the
    // list of years.
    combo(*w, "MJAHR")->CURRENTITEMNO(combo(*w, "MJAHR")->FINDITEM(QStringLiteral("2016")));
    pressButton(*w, "SUCHENBUTTON");
    EXPECT_EQ(rows(), (std::vector<Row>{{"Anna", "Früh", "05.03.1990", 26}, {"Anna", "Spät", "28.03.1950", 66}}))
        << "in the order the donors open with";
    const QStringList list = printed(*w, "PRINTBUTTON");
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].contains(QStringLiteral("Monatsgeburtstagsliste Spender für März 2016")));
    EXPECT_LT(list[0].indexOf(QStringLiteral("Anna Früh")), list[0].indexOf(QStringLiteral("Anna Spät")))
        << "by day of the month";
    pressButton(*w, "CANCELBUTTON");
}

TEST_F(BirthdayWindowsTest, ClosingEmptiesTheListAndEnablesTheOtherWindowsWhicheverWay)
{
    fixture();
    // Both ways of closing must have the same effect, so the same steps run once with the button
    // and once with the close box.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Zurück");
        // A second window is opened first, since only a window that exists beforehand can show
        // that it is disabled and enabled again.
        auto *other = openListener();
        auto *w = open<MONATSKLIENTENWINDOW>("PSHMONATSKLIENTENWINDOW");
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(other->subWindow()->isEnabled()) << "modal among the shell's children";
        combo(*w, "CMBMON1")->CURRENTITEMNO(2);
        pressButton(*w, "SUCHENBUTTON");
        // The rows are counted before closing, so that the empty table afterwards is known to come
        // from the closing.
        EXPECT_EQ(rows().size(), 3u);
        if (closeBox)
            w->subWindow()->close();
        else
            pressButton(*w, "CANCELBUTTON");
        // Closing may leave work in the event queue, which has to run before the result is
        // checked.
        apptest::processEvents();
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(other->subWindow()->isEnabled());
        EXPECT_FALSE(isChild(w));
        // The table is free again: another run takes it.
        framework::WorkTableRun run;
        GEBLIST work;
        // begin() succeeds only if no one holds the table, which makes it the test for the
        // returned lock. leave() then gives it back, or the next round's search would be refused.
        EXPECT_TRUE(run.begin(work).isOk());
        static_cast<void>(run.leave(work));
        EXPECT_TRUE(work.CLOSE());
        other->ENDWINDOW();
    }
}

TEST_F(BirthdayWindowsTest, ASearchLeavesATableInUseElsewhereAlone)
{
    fixture();
    addPerson<GEBLIST>({QStringLiteral("Fremd")});
    framework::WorkTableRun elsewhere;
    GEBLIST held;
    // Beginning a run empties the table, so the row written before it is gone. The one written
    // after it belongs to the holder, and this single row must survive everything the window does.
    ASSERT_TRUE(elsewhere.begin(held).isOk());
    addPerson<GEBLIST>({QStringLiteral("Fremd")});
    auto *w = open<MONATSKLIENTENWINDOW>("PSHMONATSKLIENTENWINDOW");
    ASSERT_NE(w, nullptr);
    combo(*w, "CMBMON1")->CURRENTITEMNO(2);
    {
        ScriptedReplies replies;
        // The refused search reports itself in a box, and the scripted reply answers it; without a
        // reply prepared the press would have no answer to go on with.
        replies.boxContaining(QStringLiteral("GebList.dbf wird gerade in einem anderen Fenster"), BOXREPLYOK);
        pressButton(*w, "SUCHENBUTTON");
    }
    EXPECT_EQ(rows().size(), 1u) << "the other window's rows stay";
    EXPECT_FALSE(visible(*w, "PRINTBUTTON"));
    // After the refusal the window must be usable again, so that the search can be repeated once
    // the table is free.
    EXPECT_TRUE(enabled(*w, "SUCHENBUTTON"));
    // This window never got the table, so closing it must not empty it either, unlike a window
    // that holds its own result.
    pressButton(*w, "CANCELBUTTON");
    EXPECT_EQ(rows().size(), 1u);
    static_cast<void>(elsewhere.leave(held));
    EXPECT_TRUE(held.CLOSE());
}

TEST_F(BirthdayWindowsTest, JubileeWindowSearchesPrintsAndEmptiesOnlyByZurueck)
{
    organisation(6);
    addRecord<VEREINE>({{"NAME", text("Nord")}});
    // For 2026 and 25 years the entry year is 2001. Zander's 31 December still counts, while Neu,
    // who joined one day later on 1 January 2002, has only 24 years.
    person(QStringLiteral("Zander"),
           {{"EINTR", date(2001, 12, 31)}, {"VORNAMGAT", text("Karl")}, {"EINTRGAT", date(2001, 3, 1)}});
    person(QStringLiteral("Adler"), {{"EINTR", date(2001, 5, 5)}});
    person(QStringLiteral("Neu"), {{"EINTR", date(2002, 1, 1)}});
    auto *other = openListener();
    auto *w = open<DTAJUBILAR>("PSHDTAJUBILAR");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Jubilare eines Jahres suchen"));
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*w, QStringLiteral("SDATUM1"))->TEXTVALUE(), QStringLiteral("2026"));
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*w, QStringLiteral("SDATUM2"))->TEXTVALUE().trimmed(), QStringLiteral("25"));
    EXPECT_FALSE(other->subWindow()->isEnabled());
    pressButton(*w, "SUCHENBUTTON");
    // The rows come by name, although Zander was written first, and the member stands before the
    // spouse in spite of Karl's earlier date.
    EXPECT_EQ(rows(), (std::vector<Row>{{"Anna", "Adler", "05.05.2001", 25},
                                        {"Anna", "Zander", "31.12.2001", 25},
                                        {"Karl", "Zander", "01.03.2001", 25}}));
    EXPECT_TRUE(enabled(*w, "ADRESSBUTTON"));
    const QStringList list = printed(*w, "ADRESSBUTTON");
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].contains(QStringLiteral("Jahresliste der Jubilare")));
    EXPECT_TRUE(list[0].contains(QStringLiteral("Eintrittsdatum")));
    EXPECT_LT(list[0].indexOf(QStringLiteral("Anna Adler")), list[0].indexOf(QStringLiteral("Karl Zander")))
        << "alphabetical";
    const QStringList labels = printed(*w, "ETIKETBUTTON");
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].count(QStringLiteral("SoVD, Hauptstr. 1")), 3);

    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Jahr mit vier Ziffern"), BOXREPLYOK);
        // An empty year is refused with a box before the table is touched, so the rows of the last
        // search and their number stay as they were.
        findControl<SINGLELINEEDIT>(*w, QStringLiteral("SDATUM1"))->TEXTVALUE(QString());
        pressButton(*w, "SUCHENBUTTON");
    }
    EXPECT_EQ(rows().size(), 3u) << "a refused input changes nothing";

    // The close box leaves the rows for the next run, and the other windows are usable.
    w->subWindow()->close();
    apptest::processEvents();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(other->subWindow()->isEnabled());

    auto *again = open<DTAJUBILAR>("PSHDTAJUBILAR");
    ASSERT_NE(again, nullptr);
    pressButton(*again, "SUCHENBUTTON");
    // Three rows and not six: the rows left by the closed window are removed before the new ones
    // are written.
    EXPECT_EQ(rows().size(), 3u) << "the next search starts from an empty table";
    // Entering the jubilee discards the result.
    EDITFOCUSCHANGEEVENT entered(findControl<SINGLELINEEDIT>(*again, QStringLiteral("SDATUM2")), true);
    // The event is handed straight to the window's handler, with true for gaining the focus, so
    // the test doesn't need the real keyboard focus. Merely entering the field discards the
    // result, even if the number stays the same.
    again->EDITFOCUSCHANGE(entered);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(enabled(*again, "ADRESSBUTTON"));
    EXPECT_FALSE(enabled(*again, "ETIKETBUTTON"));
    // The table was given up with the result, so a new search must be able to take and fill it
    // again.
    pressButton(*again, "SUCHENBUTTON");
    EXPECT_EQ(rows().size(), 3u);
    pressButton(*again, "PSHCANCEL");
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(other->subWindow()->isEnabled());
    other->ENDWINDOW();
}

// Each kind of window searches through the run step: no input while it runs, every box
// over a free window, a table held elsewhere told and left alone; the member window empties
// the table whichever way it closes, the jubilee window by "Zurück" only.
TEST_F(BirthdayWindowsTest, SearchesRunThroughTheRunStepAndHoldTheTableUntilTheWindowCloses)
{
    fixture();
    // Zander serves both kinds of window: the birthday in February for the member window, and the
    // entry in 2001 for the jubilee window's presets of 2026 and 25 years.
    person(QStringLiteral("Zander"), {{"EINTR", date(2001, 5, 5)}, {"GEBDAT", date(1970, 2, 2)}});
    // Each entry opens its window ready to search, names its "Zurück" button and tells whether
    // closing by the frame leaves the rows in the table.
    const struct
    {
        const char *kind;
        std::function<DATAWINDOW *()> open;
        const char *zurueck;
        bool frameCloseKeepsRows;
    } windows[] = {
        {"member birthdays",
         [this]() -> DATAWINDOW * {
             auto *w = open<MONATSKLIENTENWINDOW>("PSHMONATSKLIENTENWINDOW");
             // A window that failed to open is passed on as null, so the check in the loop reports
             // it instead of a crash here.
             if (w)
                 combo(*w, "CMBMON1")->CURRENTITEMNO(2);
             return w;
         },
         "CANCELBUTTON", false},
        {"jubilees", [this]() -> DATAWINDOW * { return open<DTAJUBILAR>("PSHDTAJUBILAR"); }, "PSHCANCEL", true},
    };
    for (const auto &kind : windows) {
        SCOPED_TRACE(kind.kind);
        DATAWINDOW *w = kind.open();
        ASSERT_NE(w, nullptr);
        {
            // The table is held for this block only. One box must tell of it, and by then the
            // window must no longer be busy, or the user would face a box over a blocked window.
            framework::WorkTableRun elsewhere;
            GEBLIST held;
            ASSERT_TRUE(elsewhere.begin(held).isOk());
            ScriptedReplies replies;
            replies.boxContaining(QStringLiteral("GebList.dbf wird gerade"), BOXREPLYOK);
            testsupport::BoxWatch watch(*w);
            pressButton(*w, "SUCHENBUTTON");
            EXPECT_EQ(watch.shown.size(), 1);
            EXPECT_TRUE(watch.overBusyWindow.isEmpty()) << watch.overBusyWindow.join(u'|').toStdString();
            // The holder lets go here, so that the same window's next search can succeed.
            static_cast<void>(elsewhere.leave(held));
            EXPECT_TRUE(held.CLOSE());
        }
        bool blocked = false;
        // A zero timer fires as soon as events are processed, which is during the search if the
        // search lets events through. It then records whether the window was blocked. Should it
        // fire later, the window is no longer busy and the check below fails; isLiveWindow()
        // covers a window already gone.
        QTimer::singleShot(0, [&blocked, w] { blocked = gui::isLiveWindow(w) && framework::isBusy(w); });
        {
            testsupport::BoxWatch watch(*w);
            pressButton(*w, "SUCHENBUTTON");
            // With the table free, the search must end without a box.
            EXPECT_TRUE(watch.shown.isEmpty()) << watch.shown.join(u'|').toStdString();
        }
        EXPECT_TRUE(blocked) << "the window takes no input while the search runs";
        EXPECT_FALSE(framework::isBusy(w));
        EXPECT_FALSE(rows().empty());

        w->subWindow()->close();
        apptest::processEvents();
        // The comparison covers both kinds: the member window must leave no rows, the jubilee
        // window must leave some.
        EXPECT_EQ(!rows().empty(), kind.frameCloseKeepsRows);
        framework::WorkTableRun next;
        GEBLIST work;
        // The lock goes back even where the rows stay, so leftover rows don't keep the next run
        // out.
        EXPECT_TRUE(next.begin(work).isOk()) << "a closed window gives the table back";
        // The table must be free again before the reopened window searches, or that search would
        // be refused like the first one.
        next.release();
        EXPECT_TRUE(work.CLOSE());

        w = kind.open();
        ASSERT_NE(w, nullptr);
        pressButton(*w, "SUCHENBUTTON");
        EXPECT_FALSE(rows().empty());
        pressButton(*w, kind.zurueck);
        apptest::processEvents();
        // Here both kinds behave alike, whatever they do when closed by the frame.
        EXPECT_TRUE(rows().empty()) << "\"Zurück\" empties the table";
        framework::WorkTableRun after;
        GEBLIST again;
        // The last check is that the button, too, gives the lock back; the next kind of window
        // then starts with a free table.
        EXPECT_TRUE(after.begin(again).isOk());
        after.release();
        EXPECT_TRUE(again.CLOSE());
    }
}

} // namespace
