// The browser base on a form of its own over a real table in a temporary data directory:
// the first column's order after opening, the typed search narrowing the list and a miss
// keeping it, a caption click choosing another order, and a table that did not open.
#include "frameworktest.h"

#include "data/membertables.h"
#include "framework/searchbrowser.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/edits.h"
#include "platform/gui/textbox.h"
#include "platform/gui/textcontrols.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QFile>

using testsupport::findControl;

namespace {

const framework::BrowseColumn kColumns[] = {
    {"Name", "Nachname", 120, "Miname", 1, 1, "Nach Namen"},
    {"Ort", "Wohnort", 100, "MiOrt", 2, 2, "Nach Orten"},
};
const framework::BrowserTexts kTexts{"Geöffnet", "Gefunden", "Nicht gefunden"};

// A browser as a task subsystem writes one: its form, table, columns and texts.
class TownBrowser : public framework::BrowserWindow<DTAWINDOW>
{
public:
    explicit TownBrowser(std::shared_ptr<DBSERVER> server)
        : BrowserWindow(nullptr, fwtest::templatePath("_fwBrowser.json")), m_server(std::move(server))
    {
    }
    bool SETUP()
    {
        return m_browser.open({control<BBROWSER>(QStringLiteral("LISTE")),
                               control<SINGLELINEEDIT>(QStringLiteral("SUCHE")),
                               control<FIXEDTEXT>(QStringLiteral("HINWEIS"))},
                              m_server, {QStringLiteral("NAME"), QStringLiteral("ORT")}, kColumns, kTexts);
    }
    BBROWSER *grid() const { return control<BBROWSER>(QStringLiteral("LISTE")); }
    QString info() const { return control<FIXEDTEXT>(QStringLiteral("HINWEIS"))->CAPTION(); }
    SINGLELINEEDIT *search() const { return control<SINGLELINEEDIT>(QStringLiteral("SUCHE")); }

private:
    std::shared_ptr<DBSERVER> m_server;
};

QStringList column(BBROWSER &grid, int n)
{
    grid.REFRESH();
    QStringList out;
    for (int row = 0; row < grid.visibleRowCount(); ++row)
        out << grid.cellText(row, n).trimmed();
    return out;
}

class SearchBrowserTest : public fwtest::DataDirTest
{
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        // The two orders the columns sort by, in the table's production bag.
        MITGLIED m;
        ASSERT_TRUE(m.CREATEORDER(QStringLiteral("Miname"), {}, QStringLiteral("Upper(Name)+Upper(Vorname)")));
        ASSERT_TRUE(
            m.CREATEORDER(QStringLiteral("MiOrt"), {}, QStringLiteral("Upper(Ort)+Upper(Name)+Upper(Vorname)")));
        EXPECT_TRUE(m.CLOSE());
    }
    void addMember(const char *name, const char *town)
    {
        MITGLIED m;
        ASSERT_TRUE(m.APPEND());
        ASSERT_FALSE(m.FIELDPUT(rt::Value(rt::Symbol("NAME")), rt::Value(QString::fromUtf8(name))).isNil());
        ASSERT_FALSE(m.FIELDPUT(rt::Value(rt::Symbol("ORT")), rt::Value(QString::fromUtf8(town))).isNil());
        ASSERT_TRUE(m.COMMIT());
        EXPECT_TRUE(m.CLOSE());
    }
    void type(TownBrowser &b, const QString &keys)
    {
        testsupport::pressKey(b.search()->widget(), Qt::Key_End);
        testsupport::typeText(b.search()->widget(), keys);
    }
};

TEST_F(SearchBrowserTest, OpensInTheFirstOrderAndNarrowsWhileTyping)
{
    addMember("Meier", "Bremen");
    addMember("Albers", "Hamburg");
    addMember("Meyer", "Aachen");
    TownBrowser b(std::make_shared<MITGLIED>());
    b.SHOW();
    ASSERT_TRUE(b.SETUP());
    fwtest::processEvents();
    EXPECT_EQ(column(*b.grid(), 1),
              (QStringList{QStringLiteral("Albers"), QStringLiteral("Meier"), QStringLiteral("Meyer")}));
    EXPECT_EQ(b.grid()->GETOPENCOLUMN(1)->CAPTION(), QStringLiteral("Nachname"));
    EXPECT_EQ(b.grid()->GETOPENCOLUMN(2)->WIDTH(), 100);
    EXPECT_EQ(b.info(), QStringLiteral("Geöffnet"));
    EXPECT_EQ(b.sortColumn(), &kColumns[0]);

    b.search()->TEXTVALUE(QString());
    type(b, QStringLiteral("me"));
    fwtest::processEvents();
    EXPECT_EQ(b.lastSearch(), QStringLiteral("me"));
    EXPECT_EQ(column(*b.grid(), 1), (QStringList{QStringLiteral("Meier"), QStringLiteral("Meyer")}));
    // A miss keeps the list of the last hit.
    type(b, QStringLiteral("x"));
    fwtest::processEvents();
    EXPECT_EQ(column(*b.grid(), 1), (QStringList{QStringLiteral("Meier"), QStringLiteral("Meyer")}));

    // Another caption: its order over everyone, its info text, the search field empty.
    b.grid()->clickCaption(2);
    fwtest::processEvents();
    EXPECT_EQ(b.sortColumn(), &kColumns[1]);
    EXPECT_EQ(b.info(), QStringLiteral("Nach Orten"));
    EXPECT_EQ(b.search()->TEXTVALUE(), QString());
    EXPECT_EQ(column(*b.grid(), 2),
              (QStringList{QStringLiteral("Aachen"), QStringLiteral("Bremen"), QStringLiteral("Hamburg")}));
}

TEST_F(SearchBrowserTest, ATableThatDidNotOpenIsReportedAndEndsTheWindow)
{
    QFile bad(dataPath(QStringLiteral("Mitglied.dbf")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("kaputt");
    bad.close();
    auto server = std::make_shared<MITGLIED>();
    ASSERT_FALSE(server->USED());
    TownBrowser b(server);
    b.SHOW();
    testsupport::ScriptedReplies replies;
    replies.box(server->ERRORMESSAGE(), BOXREPLYOK);
    EXPECT_FALSE(b.SETUP());
    EXPECT_EQ(replies.remaining(), 0);
    EXPECT_TRUE(b.isClosed());
    EXPECT_EQ(b.lastSearch(), QString());
}

} // namespace
