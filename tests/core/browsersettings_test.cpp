// Browser layout entries: which key each column goes to, what its entry holds, and when
// the browser asks and writes at all.
#include "core/browsersettings.h"
#include "core/inifile.h"

#include "inifixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Columns in GETCOLUMN order with their widths and visual positions.
class FakeColumns : public BrowserColumns
{
public:
    struct Column
    {
        // The width comes first in the braces: {150, 3} is a column 150 wide in third place.
        int width;
        int visualPos;
    };
    explicit FakeColumns(std::vector<Column> columns) : m_columns(std::move(columns)) {}
    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    // Columns count from 1, the vector from 0; at() makes a call with 0 or a number past the end
    // throw instead of reading a wrong column.
    int columnWidth(int n) const override { return m_columns.at(n - 1).width; }
    int columnVisualPos(int n) const override { return m_columns.at(n - 1).visualPos; }

private:
    std::vector<Column> m_columns;
};

using BrowserSettingsTest = IniFileTest;

TEST_F(BrowserSettingsTest, EmptySectionGetsTheWidthAsSecondToken)
{
    BrowserIniSettings browser;
    browser.noteColumnResized();
    ASSERT_TRUE(browser.SAVESETTINGS(FakeColumns({{100, 1}, {80, 2}, {60, 3}}), path("BRW.INI"), "Mitglieder"));
    // The stored width is two less than the column's, 100 giving 98. Without an earlier entry the
    // first token stays empty, hence the leading comma.
    EXPECT_EQ(readBytes("BRW.INI"), QByteArray("[Mitglieder]\r\nSpalte1=, 98\r\nSpalte2=, 78\r\nSpalte3=, 58\r\n"));
    // A successful save clears the changed flag set by noteColumnResized.
    EXPECT_FALSE(browser.SAVESETTING());
}

TEST_F(BrowserSettingsTest, ExistingEntriesKeepTheirOtherTokensAndFollowTheVisualOrder)
{
    writeBytes("BRW.INI", "[Liste]\r\n"
                          "Spalte1=NAME ,Name,  120 ,links\r\n"
                          "Spalte2=ORT,Ort,50\r\n"
                          "Spalte3=PLZ,PLZ\r\n");
    // Column 1 has been moved to the third place; the others moved up.
    const FakeColumns columns({{150, 3}, {90, 1}, {40, 2}});
    BrowserIniSettings browser;
    // Saves although no change was noted: the flag steers the question, not the writing.
    ASSERT_TRUE(browser.SAVESETTINGS(columns, path("BRW.INI"), "Liste"));
    const INIFILE ini(path("BRW.INI"));
    // Column 2 now stands first, so its tokens from Spalte2 move to Spalte1 with 90 - 2 = 88. Only
    // the third token is replaced or, as for PLZ, added; "links" travels along with NAME. Tokens
    // are trimmed and joined with a comma and a blank.
    EXPECT_EQ(ini.GETSTRING("Liste", "Spalte1"), "ORT, Ort, 88");
    EXPECT_EQ(ini.GETSTRING("Liste", "Spalte2"), "PLZ, PLZ, 38");
    EXPECT_EQ(ini.GETSTRING("Liste", "Spalte3"), "NAME, Name, 148, links");
}

TEST_F(BrowserSettingsTest, GapsInTheVisualPositionsGetEmptyEntries)
{
    BrowserIniSettings browser;
    // The highest position, 4, sets the number of entries. Places 1 to 3 have no column and stay
    // empty, and the column at position 0 is not written at all.
    ASSERT_TRUE(browser.SAVESETTINGS(FakeColumns({{30, 4}, {20, 0}}), path("BRW.INI"), "S"));
    EXPECT_EQ(readBytes("BRW.INI"), QByteArray("[S]\r\nSpalte1=\r\nSpalte2=\r\nSpalte3=\r\nSpalte4=, 28\r\n"));
}

TEST_F(BrowserSettingsTest, AsksOnlyAfterAChangeWithTheFileAndSectionInCapitals)
{
    BrowserIniSettings browser;
    browser.INIFILE("mitglied");
    browser.INISECTION("Browser-Liste");
    // Naming the file and section does not count as a change.
    EXPECT_FALSE(browser.SAVESETTING());
    EXPECT_FALSE(browser.needsSaveQuestion());
    browser.noteColumnMoved();
    EXPECT_TRUE(browser.needsSaveQuestion());
    // Only builds the caption and text; the check at the end shows that no file is made.
    const BrowserSaveQuestion question = browser.DESTROYQUESTION();
    EXPECT_EQ(question.caption, "Browser in MITGLIED");
    EXPECT_EQ(question.text, "Browser-Konfiguration in Sektion [BROWSER-LISTE] sichern?");
    EXPECT_TRUE(fileNames().isEmpty());
}

TEST_F(BrowserSettingsTest, FailedSaveKeepsTheChangedFlagAndSaysWhy)
{
    BrowserIniSettings browser;
    browser.noteColumnResized();
    QString error;
    EXPECT_FALSE(browser.SAVESETTINGS(FakeColumns({{100, 1}}), path("fehlt/BRW.INI"), "S", &error));
    // The flag must survive a failed save, otherwise the change would no longer be asked about.
    EXPECT_TRUE(browser.SAVESETTING());
    EXPECT_TRUE(error.contains("kann nicht geschrieben werden")) << error.toStdString();
}

} // namespace
