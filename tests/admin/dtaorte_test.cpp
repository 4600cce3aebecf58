// The single-record place and helper dialogs, and the index and delete dialogs that touch
// no table.
#include "admintest.h"

#include "admin/dtaindexdialog.h"
#include "admin/dtaorte.h"
#include "data/referencetables.h"

using apptest::text;

namespace {

using SingleRecordTest = admintest::AdminTest;

// The dialog works on the caller's own server, so the test reads the current record straight from
// places to see where a search or a delete has moved it.
TEST_F(SingleRecordTest, PlaceDialogSearchesEditsAndDeletes)
{
    addRecord<ORTE>({{"PLZ", text("56068")}, {"ORT", text("Koblenz")}});
    addRecord<ORTE>({{"PLZ", text("56130")}, {"ORT", text("Bad Ems")}});
    ORTE places;
    // Under this order 56068 comes before 56130, so GOTOP lands on Koblenz; sorted by town name,
    // Bad Ems would come first.
    ASSERT_TRUE(places.SETORDER(rt::Value(QStringLiteral("Orte"))));
    ASSERT_TRUE(places.GOTOP());
    auto *w = gui::open<DTAORTE>(m_shell, 0, &places);
    ASSERT_NE(w, nullptr);
    w->SHOW();
    EXPECT_EQ(textOf(*w, "ORT").trimmed(), QStringLiteral("Koblenz"));
    // Setting the text is enough to search, no button is pressed. 561 is a prefix of 56130 alone,
    // so the shared server moves from Koblenz to Bad Ems; 569 below matches neither code.
    apptest::setText(*w, "SLESUCHEN", QStringLiteral("561"));
    EXPECT_EQ(apptest::trimmed(places, "ORT"), QStringLiteral("Bad Ems"));
    apptest::setText(*w, "SLESUCHEN", QStringLiteral("569"));
    EXPECT_EQ(apptest::trimmed(places, "ORT"), QStringLiteral("Bad Ems")); // a miss stays

    {
        // The question names the record the search left current. The block limits the scripted
        // answer to this one press, and the Yes below gets its own.
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Ort 56130 Bad Ems wirklich löschen?"), BOXREPLYNO);
        press(*w, "PSHDELETE");
    }
    EXPECT_EQ(liveCount<ORTE>(), 2);
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Ort 56130 Bad Ems wirklich löschen?"), BOXREPLYYES);
        press(*w, "PSHDELETE");
    }
    EXPECT_EQ(liveNames<ORTE>().size(), 1);
    EXPECT_EQ(apptest::trimmed(places, "ORT"), QStringLiteral("Koblenz")); // the record before
    press(*w, "PSHCANCEL");
    EXPECT_TRUE(places.CLOSE());
}

// The place dialog opens in the form view with its browse view prepared: every place, a
// column for each field, on the record the form shows; the record stays where it was.
TEST_F(SingleRecordTest, PlaceDialogOpensInFormViewWithTheBrowseViewPrepared)
{
    addRecord<ORTE>({{"PLZ", text("56068")}, {"ORT", text("Koblenz")}});
    addRecord<ORTE>({{"PLZ", text("56130")}, {"ORT", text("Bad Ems")}});
    ORTE places;
    ASSERT_TRUE(places.SETORDER(rt::Value(QStringLiteral("Orte"))));
    ASSERT_TRUE(places.GOTOP());
    // Start on the second record: a dialog that went back to the top while opening would fail the
    // Bad Ems checks below.
    ASSERT_TRUE(places.SKIP(1));
    auto *w = gui::open<DTAORTE>(m_shell, 0, &places);
    ASSERT_NE(w, nullptr);
    w->SHOW();
    EXPECT_EQ(w->CURRENTVIEW(), rt::Symbol("FORMVIEW"));
    DATABROWSER *browser = w->BROWSER();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(int(browser->columns().size()), places.FCOUNT());
    EXPECT_EQ(browser->rowCount(), 2);
    // The town column is found by its field symbol, so the test fixes the order of the rows but
    // not the position of the column.
    QStringList towns;
    for (int row = 0; row < browser->rowCount(); ++row)
        for (int c = 0; c < int(browser->columns().size()); ++c)
            if (browser->columns()[size_t(c)].NAMESYM() == rt::Symbol("ORT"))
                towns << browser->cellText(row, c);
    EXPECT_EQ(towns, (QStringList{QStringLiteral("Koblenz"), QStringLiteral("Bad Ems")}));
    EXPECT_EQ(textOf(*w, "ORT").trimmed(), QStringLiteral("Bad Ems"));
    EXPECT_EQ(apptest::trimmed(places, "ORT"), QStringLiteral("Bad Ems"));
    press(*w, "PSHCANCEL");
    EXPECT_TRUE(places.CLOSE());
}

// The two dialogs differ after a successful save: the place dialog closes, while the helper dialog
// stays open for the next entry.
TEST_F(SingleRecordTest, NewPlaceIsCheckedAndNewHelpersAreAddedEachPress)
{
    auto *place = openDialogOfClass<DTAORTENEW>("DTAORTENEW", "SETUP");
    ASSERT_NE(place, nullptr);
    apptest::setText(*place, "MPLZ", QStringLiteral("56a"));
    press(*place, "PSHSPEICHERN");
    EXPECT_FALSE(place->isClosed()); // the check stopped it
    // The refusal appears in the shell's status bar, not in a message box, so no scripted reply is
    // needed. The same dialog then takes the corrected postcode.
    EXPECT_EQ(m_shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Die Postleitzahl darf nur Ziffern enthalten."));
    EXPECT_EQ(liveCount<ORTE>(), 0);
    apptest::setText(*place, "MPLZ", QStringLiteral("56410"));
    apptest::setText(*place, "MORT", QStringLiteral("Montabaur"));
    press(*place, "PSHSPEICHERN");
    EXPECT_TRUE(place->isClosed());
    EXPECT_EQ(liveNames<ORTE>().size(), 1);
    EXPECT_TRUE(admin::VALIDATECONTROLS(*m_shell, {}));

    auto *helper = openDialogOfClass<DTAHELFERNEW>("DTAHELFERNEW", "SETUP");
    ASSERT_NE(helper, nullptr);
    // An untouched field holds blanks to its full width, here 25, rather than an empty string.
    EXPECT_EQ(textOf(*helper, "MVORNAME"), QString(25, QLatin1Char(' ')));
    apptest::setText(*helper, "MHELFER", QStringLiteral("HK"));
    apptest::setText(*helper, "MNAME", QStringLiteral("Klein"));
    press(*helper, "PSHSPEICHERN");
    // Nothing is retyped between the presses: the fields keep their text after a save, and the
    // second press appends an equal record without a duplicate check.
    press(*helper, "PSHSPEICHERN");
    EXPECT_FALSE(helper->isClosed());
    EXPECT_EQ(liveNames<HELFER>(), (QStringList{QStringLiteral("Klein"), QStringLiteral("Klein")}));
    press(*helper, "PSHCANCEL");
    EXPECT_TRUE(helper->isClosed());
}

TEST_F(SingleRecordTest, IndexAndDeleteDialogsOnlyClose)
{
    const struct
    {
        const char *cls;
        const char *caption;
    } dialogs[] = {{"DTAINDEXDIALOG", "Indexe neu anlegen"}, {"DTADELETEDIALOG", "Vorgemerkte Mitglieder löschen"}};
    addMember({{"NAME", text("Adler")}});
    for (const auto &d : dialogs) {
        // Both classes are handled through a DTAINDEXDIALOG pointer; the table supplies the class
        // name to open and the caption expected.
        auto *w = openDialogOfClass<DTAINDEXDIALOG>(d.cls, "SETUP");
        ASSERT_NE(w, nullptr) << d.cls;
        EXPECT_EQ(w->CAPTION(), QString::fromUtf8(d.caption));
        press(*w, "PSHOK");
        EXPECT_TRUE(w->isClosed());
        EXPECT_TRUE(ctl(*w, "PSHCANCEL")->ISENABLED());
    }
    // The member added before the loop is still there after OK in both dialogs, including the one
    // whose caption speaks of deleting members.
    EXPECT_EQ(liveCount<MITGLIED>(), 1);
}

} // namespace
