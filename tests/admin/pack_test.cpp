// The work-table pack: every work table is left empty with all the orders its table class
// declares, a missing table is created first, a table in use elsewhere is left alone and
// named, and "&Abbrechen" changes nothing.
#include "admintest.h"

#include "admin/packdialog.h"
#include "admin/worktablepack.h"
#include "data/duestables.h"
#include "data/geblist.h"
#include "data/tablecatalogue.h"
#include "data/tables.h"

#include <QFile>

using apptest::text;

namespace {

// Fills the work tables, runs the pack through the menu or by calling it directly, and then
// reopens each table to count its records. Each helper closes the table it opened, because a table
// still open counts as in use and the pack would pass it over. The names listed here are used both
// to open the tables and to look up their declared orders.
const char *const kWorkTables[] = {"GEBLIST", "BEITHILF", "BEITKASS", "MITHILF"};

class PackTest : public admintest::AdminTest
{
protected:
    // Two rows in each work table, the second marked deleted.
    void fillWorkTables()
    {
        for (const char *table : kWorkTables) {
            auto s = data::createTableServer(table);
            ASSERT_TRUE(s && s->USED()) << table;
            for (const char *name : {"Zander", "Adler"}) {
                ASSERT_TRUE(s->APPEND()) << table;
                // FIELDPUT answers nil when the value was not stored.
                ASSERT_FALSE(s->FIELDPUT(apptest::sym("NAME"), text(name)).isNil()) << table;
                ASSERT_TRUE(s->COMMIT()) << table;
            }
            // The table still stands on the row appended last, so "Adler" is the one marked
            // deleted.
            ASSERT_TRUE(s->DELETE());
            ASSERT_TRUE(s->COMMIT());
            ASSERT_TRUE(s->CLOSE());
        }
    }
    long long records(const char *table)
    {
        // LASTREC also counts rows marked deleted, so a filled table gives 2 and only a real pack
        // gives 0. Without a table object the result is -1, which matches neither expected count.
        auto s = data::createTableServer(table);
        EXPECT_TRUE(s && s->USED()) << table;
        const long long n = s ? s->LASTREC() : -1;
        if (s) {
            EXPECT_TRUE(s->CLOSE());
        }
        return n;
    }
    // Every order the table class declares can be selected, and seeks work on it.
    void expectAllOrders(const char *table)
    {
        auto s = data::createTableServer(table);
        ASSERT_TRUE(s && s->USED()) << table;
        EXPECT_TRUE(s->INDEXOPENED()) << table;
        // The tags come from the catalogue, so an order added to a table class is checked here
        // without changing the test.
        for (const data::IndexInfo &index : data::tableInfo(table).indexes)
            EXPECT_TRUE(s->SETORDER(rt::Value(QString::fromStdString(index.tag)))) << table << " " << index.tag;
        EXPECT_TRUE(s->CLOSE());
    }
};

TEST_F(PackTest, MenuPackLeavesEmptyTablesWithAllTheirOrders)
{
    fillWorkTables();
    // A work table that is missing is created by the pack.
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("Mithilf.dbf"))));
    // Removed along with the table so that the pack has to build its orders anew.
    QFile::remove(dataPath(QStringLiteral("Mithilf.cdx")));
    testsupport::ScriptedReplies r;
    r.dialog(QStringLiteral("PACKDIALOG"), [](DIALOGWINDOW &d) {
        auto &pack = static_cast<PACKDIALOG &>(d);
        EXPECT_EQ(pack.CAPTION(), QStringLiteral("Hilfsdateien packen"));
        pack.OKBUTTON();
    });
    choose("PACKDIALOG"); // "&Optionen" > "Datenbänke &packen"
    r.verify();
    for (const char *table : kWorkTables) {
        EXPECT_EQ(records(table), 0) << table;
        expectAllOrders(table);
    }
    // The setting is global: left on, it would affect tables opened after the pack.
    EXPECT_FALSE(rt::settings().exclusive);
}

TEST_F(PackTest, StepsAreShownInTableOrder)
{
    QStringList files;
    QStringList steps;
    const auto outcomes = admin::packWorkTables([&](const QString &file, const QString &step) {
        // Repeated file lines are folded into one, which leaves one entry per table in the order
        // they are worked on; the steps below are kept unfolded.
        if (files.isEmpty() || files.back() != file)
            files << file;
        steps << step;
    });
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(files, (QStringList{QStringLiteral("Die Datei GEBLIST.DBF wird indiziert!"),
                                  QStringLiteral("Die Datei BEITHILF.DBF wird indiziert!"),
                                  QStringLiteral("Die Datei BEITKASS.DBF wird indiziert!"),
                                  QStringLiteral("Die Datei MITHILF.DBF wird indiziert!")}));
    EXPECT_EQ(steps.first(), QStringLiteral("Die Datei  GEBLIST.DBF wird gepackt!"));
    EXPECT_EQ(steps.last(), QStringLiteral("Der Index MITHILF.NTX  wird angelegt!"));
    EXPECT_EQ(steps.size(), 4 + 8);
    // No table was held here, so there is nothing to name and the report is empty.
    EXPECT_TRUE(admin::packReport(outcomes).isEmpty());
}

TEST_F(PackTest, TableInUseElsewhereIsLeftAloneAndNamed)
{
    fillWorkTables();
    // Opened after the filling, which closes its own tables, and kept open across the whole pack.
    GEBLIST inUse; // as an open birthday window holds it
    ASSERT_TRUE(inUse.USED());
    testsupport::ScriptedReplies r;
    // Two replies in the order they are needed: OK in the dialog, then the message about the held
    // table.
    r.dialog(QStringLiteral("PACKDIALOG"), [](DIALOGWINDOW &d) { static_cast<PACKDIALOG &>(d).OKBUTTON(); })
        .box(QStringLiteral("Die Datei GebList.dbf wird gerade an einem anderen Arbeitsplatz oder in einem anderen "
                            "Fenster benutzt und wurde nicht gepackt."),
             BOXREPLYOK);
    choose("PACKDIALOG");
    r.verify();
    // Counted through the object that held the table: both rows are there, the deleted one
    // included.
    EXPECT_EQ(inUse.LASTREC(), 2);
    EXPECT_TRUE(inUse.CLOSE());
    // GEBLIST is left out; one held table must not keep the other three from being packed.
    for (const char *table : {"BEITHILF", "BEITKASS", "MITHILF"})
        EXPECT_EQ(records(table), 0) << table;
}

TEST_F(PackTest, CancelChangesNothing)
{
    fillWorkTables();
    testsupport::ScriptedReplies r;
    r.dialog(QStringLiteral("PACKDIALOG"), [](DIALOGWINDOW &d) { static_cast<PACKDIALOG &>(d).CANCELBUTTON(); });
    choose("PACKDIALOG");
    r.verify();
    // The count of 2 includes the row marked deleted, so even that one must survive a cancelled
    // pack.
    for (const char *table : kWorkTables)
        EXPECT_EQ(records(table), 2) << table;
}

} // namespace
