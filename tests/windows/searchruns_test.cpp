// The searches of the open-dues window and of the keyword search, as the user starts them
// over a temporary data directory: the window takes no input while the search runs, every
// box comes over a free window, and the rows and buttons after it are those of the search.
#include "data/duestables.h"
#include "data/membertables.h"
#include "data/referencetables.h"
#include "framework/busyguard.h"
#include "platform/dbf/engine/table.h"
#include "platform/gui/edits.h"
#include "support/apptest.h"
#include "support/boxwatch.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QFile>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using apptest::text;
using testsupport::findControl;
using testsupport::pressButton;

// Opens the two search windows one after the other, runs each search once to a result and once
// into a failure, and compares boxes, buttons and the rows of the work table. SetUp fills the
// tables so that each search has exactly one match, Adler for the dues and Bachmann for the word.
// One list of window descriptions drives the same steps for both, so an entry must name controls
// that its window has. The good search has to come first, because the second half replaces the
// work table with one of wrong fields.
class SearchRunsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // August lies in the third quarter, so the proposed 3.2016 matches the KLIENT2 text of the
        // dues record below.
        rt::Date::setToday(rt::Date::fromYmd(2016, 8, 9)); // the dues window proposes 3.2016
        addRecord<VEREINE>({{"NAME", text("Nord")}});
        addRecord<KASSIERER>({{"KASSIERER", text("K1")}});
        addMember({{"NAME", text("Adler")}, {"VORNAME", text("Axel")}, {"VEREIN", text("Nord")}});
        // Bachmann has no dues record and Adler does not contain the searched word, so a mixed-up
        // result shows in either search.
        addMember({{"NAME", text("Bachmann")}, {"VORNAME", text("Eva")}, {"VEREIN", text("Nord")}});
        addRecord<BEITRAG>({{"NAME", text("Adler")},
                            {"VORNAME", text("Axel")},
                            {"LFD_NR_PER", rt::Value(1)},
                            {"VEREIN", text("Nord")},
                            {"KASSIERER", text("K1")},
                            {"KLIENT2", text("Beitrag 3.2016")},
                            {"BEITOFFEN", rt::Value(*rt::Decimal::parse("7.50"))},
                            {"BEITEURO", rt::Value(*rt::Decimal::parse("2.50"))},
                            {"BEZDAT", rt::Value(rt::Date::fromYmd(2016, 7, 1))}});
    }
    static bool enabled(const WINDOW &w, const char *name)
    {
        // The name must belong to a control of the window, since the pointer is used without a
        // check.
        return findControl<CONTROL>(w, QString::fromLatin1(name))->ISENABLED();
    }
};

TEST_F(SearchRunsTest, SearchesRunBlockedAndTellOverAFreeWindow)
{
    const struct
    {
        const char *kind;
        const char *menuEvent;
        const char *searchButton;
        const char *resultButton; // enabled once rows were found
        const char *closeButton;
        bool closeOffWhileRunning; // besides the input block
        QString workFile;
        // Called anew at each check, so it reads the work table as it stands then.
        std::function<QStringList()> rows;
        QStringList found;
        // A work table that refuses the copy of the first match: a field missing, or a date
        // field that holds text.
        std::vector<dbf::TableField> brokenWork;
        QString failure;
    } windows[] = {
        {"open dues",
         "PSHDTAOFFENBEIT",
         "SCHULDBUTTON",
         "CASHBUTTON",
         "CLOSEBUTTON",
         true,
         QStringLiteral("Beithilf"),
         [] { return liveNames<BEITHILF>(); },
         QStringList{QStringLiteral("Adler")},
         {{"NAME", 'C', 30}, {"VORNAME", 'C', 30}},
         QStringLiteral("Das Feld LFD_NR_PER gibt es in der Tabelle Beithilf.dbf nicht.")},
        {"keyword",
         "PSHEINSUCHBROWSER",
         "SUCHENBUTTON",
         "PSHPRINT",
         "PSHCANCEL",
         false,
         QStringLiteral("Mithilf"),
         [] { return liveNames<MITHILF>(); },
         QStringList{QStringLiteral("Bachmann")},
         {{"NAME", 'C', 50}, {"VORNAME", 'C', 50}, {"GEBDAT", 'C', 8}},
         QStringLiteral("Der Wert für das Feld GEBDAT der Tabelle Mithilf.dbf ist ungültig.")},
    };
    for (const auto &c : windows) {
        SCOPED_TRACE(c.kind);
        auto *w = open<DTAWINDOW>(c.menuEvent);
        ASSERT_NE(w, nullptr);
        // Only a window with a SWORT1 field gets the word; lower case is enough to find Bachmann.
        if (auto *word = w->control<SINGLELINEEDIT>(QStringLiteral("SWORT1")))
            word->TEXTVALUE(QStringLiteral("bach"));
        bool blocked = false;
        bool hourglass = false;
        bool buttonOff = false;
        // Queued before the button press, this runs when the search lets events through. The flags
        // start as false, so a search that never does so fails the checks below.
        QTimer::singleShot(0, [&, w] {
            blocked = gui::isLiveWindow(w) && framework::isBusy(w);
            hourglass = gui::isLiveWindow(w) && w->widget()->cursor().shape() == Qt::WaitCursor;
            // For the dues window closeOffWhileRunning is true, so the close button must be off;
            // for the keyword window it is false and the button must stay on.
            buttonOff = gui::isLiveWindow(w) && !enabled(*w, c.searchButton) &&
                        enabled(*w, c.closeButton) != c.closeOffWhileRunning;
        });
        {
            testsupport::BoxWatch watch(*w);
            pressButton(*w, QString::fromLatin1(c.searchButton));
            EXPECT_TRUE(watch.shown.isEmpty()) << watch.shown.join(u'|').toStdString();
        }
        EXPECT_TRUE(blocked) << "the window takes no input while the search runs";
        EXPECT_TRUE(hourglass);
        EXPECT_NE(w->widget()->cursor().shape(), Qt::WaitCursor);
        EXPECT_TRUE(buttonOff) << "the buttons are off as before while the search runs";
        EXPECT_FALSE(framework::isBusy(w));
        EXPECT_EQ(c.rows(), c.found);
        EXPECT_FALSE(enabled(*w, c.searchButton));
        EXPECT_TRUE(enabled(*w, c.resultButton));
        EXPECT_TRUE(enabled(*w, c.closeButton));
        pressButton(*w, QString::fromLatin1(c.closeButton));
        // Closing has to leave the work table empty, as its files are deleted next and rows found
        // later must come from the second search.
        ASSERT_TRUE(c.rows().isEmpty());

        // A failed search is told over a free window and leaves no half list.
        for (const char *suffix : {".dbf", ".cdx"})
            QFile::remove(dataPath(c.workFile + QString::fromLatin1(suffix)));
        ASSERT_TRUE(dbf::Table::create(dataPath(c.workFile + QStringLiteral(".dbf")).toStdString(), c.brokenWork));
        // Opened again only after the swap, so that the window works on the replaced table.
        w = open<DTAWINDOW>(c.menuEvent);
        ASSERT_NE(w, nullptr);
        if (auto *word = w->control<SINGLELINEEDIT>(QStringLiteral("SWORT1")))
            word->TEXTVALUE(QStringLiteral("bach"));
        {
            testsupport::ScriptedReplies replies;
            replies.box(c.failure, BOXREPLYOK);
            testsupport::BoxWatch watch(*w);
            pressButton(*w, QString::fromLatin1(c.searchButton));
            // Shown texts are joined, so a second box would also break the equality.
            EXPECT_EQ(watch.shown.join(u'|').toStdString(), c.failure.toStdString());
            EXPECT_TRUE(watch.overBusyWindow.isEmpty()) << watch.overBusyWindow.join(u'|').toStdString();
        }
        EXPECT_TRUE(c.rows().isEmpty());
        // The search button is on again after a failure, unlike after a successful search, where
        // it stays off.
        EXPECT_TRUE(enabled(*w, c.searchButton));
        EXPECT_FALSE(enabled(*w, c.resultButton));
        EXPECT_TRUE(enabled(*w, c.closeButton));
        pressButton(*w, QString::fromLatin1(c.closeButton));
    }
}

} // namespace
