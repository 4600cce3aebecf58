// The remembered column layout: what a save writes, and when closing asks.
#include "framework/brwinifile.h"

#include "core/inifile.h"
#include "frameworktest.h"
#include "platform/gui/textbox.h"
#include "support/scriptedreplies.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// Drives a real BRWINIFILE with three columns and compares the entries it writes to a temporary
// ini file with the widths and order on its Qt header. makeBrowser() leaves a browser that counts
// as unchanged; tests then move or resize header sections and either call SAVESETTINGS themselves
// or destroy the browser, whose destructor asks whether to save.
class BrwIniFileTest : public fwtest::FrameworkTest
{
protected:
    // A browser of three columns 100, 80 and 60 pixels wide.
    std::unique_ptr<BRWINIFILE> makeBrowser()
    {
        auto b = std::make_unique<BRWINIFILE>(&m_owner);
        for (const char *f : {"NAME", "VORNAME", "ORT"})
            b->ADDCOLUMN(COLSTANDARD(rt::Symbol(f), 10));
        auto *table = qobject_cast<QTableWidget *>(b->widget());
        const int widths[] = {100, 80, 60};
        for (int i = 0; i < 3; ++i)
            table->setColumnWidth(i, widths[i]);
        // Has to follow the width calls, because a changed section width marks the layout as
        // changed and closing would then ask.
        b->SAVESETTING(false); // the widths above stand for the layout as opened
        b->INIFILE(iniPath());
        b->INISECTION(QStringLiteral("Browser"));
        return b;
    }
    QHeaderView *header(BRWINIFILE &b) { return qobject_cast<QTableWidget *>(b.widget())->horizontalHeader(); }
    QString iniPath() const { return m_dir.filePath(QStringLiteral("LAYOUT.INI")); }
    QString entry(int n)
    {
        // Opens the ini file anew for each read, so the test sees what was written and not what
        // the browser holds.
        return ::INIFILE(iniPath()).GETSTRING(QStringLiteral("Browser"), QStringLiteral("Spalte%1").arg(n));
    }

    DATAWINDOW m_owner{nullptr};
    QTemporaryDir m_dir;
};

TEST_F(BrwIniFileTest, SaveWritesWidthLessTwoPerVisualPosition)
{
    auto b = makeBrowser();
    b->SAVESETTINGS(iniPath(), QStringLiteral("Browser"));
    // 100 - 2 gives 98; the part before the comma is empty because no earlier entry supplied a
    // name.
    EXPECT_EQ(entry(1), QStringLiteral(", 98"));
    EXPECT_EQ(entry(2), QStringLiteral(", 78"));
    EXPECT_EQ(entry(3), QStringLiteral(", 58"));
    EXPECT_FALSE(b->SAVESETTING());
}

TEST_F(BrwIniFileTest, MovedColumnTakesItsEntryToItsNewPosition)
{
    ::INIFILE(iniPath()).WRITESTRING(QStringLiteral("Browser"), QStringLiteral("Spalte1"),
                                     QStringLiteral("Name, x, 10, y"));
    auto b = makeBrowser();
    header(*b)->moveSection(0, 2); // column 1 is now seen third
    EXPECT_TRUE(b->SAVESETTING());
    EXPECT_EQ(b->VISUALPOS(1), 3);
    b->SAVESETTINGS(iniPath(), QStringLiteral("Browser"));
    // The old entry moves from Spalte1 to Spalte3 with its column; only the third part is
    // replaced, 10 by 100 - 2 = 98, while the name, x and y are kept.
    EXPECT_EQ(entry(3), QStringLiteral("Name, x, 98, y"));
}

TEST_F(BrwIniFileTest, ClosingAsksOnlyAfterAChange)
{
    {
        auto b = makeBrowser();
    } // unchanged: the strict guard fails the test if anything is asked
    EXPECT_FALSE(QFileInfo::exists(iniPath()));

    {
        auto b = makeBrowser();
        header(*b)->resizeSection(1, 120);
        testsupport::ScriptedReplies replies;
        // The prompt shows the section in capitals although it was set as Browser. The reply must
        // be queued before reset(), which destroys the browser and so asks.
        replies.box(QStringLiteral("Browser-Konfiguration in Sektion [BROWSER] sichern?"), BOXREPLYNO);
        b.reset();
    }
    EXPECT_FALSE(QFileInfo::exists(iniPath()));

    {
        auto b = makeBrowser();
        header(*b)->resizeSection(1, 120);
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Browser-Konfiguration in Sektion [BROWSER] sichern?"), BOXREPLYYES);
        b.reset();
    }
    // Section 1 is the second column, so its 120 - 2 = 118 lands in Spalte2.
    EXPECT_EQ(entry(2), QStringLiteral(", 118"));
}

} // namespace
