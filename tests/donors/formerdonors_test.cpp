// The former-donors browser and the read-only view of a former donor.
#include "donorstest.h"

#include "donors/dtaexspenderbrowser.h"
#include "donors/dtaexspenderedit.h"

using browsertesting::clickCaption;
using browsertesting::column;
using browsertesting::current;
using donorstest::text;
using testsupport::findControl;

// Works on two former donors whose record order differs from the order shown: Meier is record 1
// and Albers record 2, but the browser opens sorted by name with Albers on top. Tests therefore
// skip one row to reach Meier and still ask for record 1 when they look at locks and stored
// fields.
class FormerDonorsTest : public donorstest::DonorsTest
{
protected:
    void SetUp() override
    {
        DonorsTest::SetUp();
        // The blanks around the first name and the padded number are there on purpose: captions
        // and questions are expected to show "Anna Meier" and "12" without them.
        addRecord<EXSPENDE>({{"NAME", text("Meier")},
                             {"VORNAME", text(" Anna ")},
                             {"MITNUMMER", rt::Value(rt::PADL("12", 13))},
                             {"STDTTEIL", text("Zentrum")},
                             {"VEREIN", text("Ortsverein B")},
                             {"ZAHLWEISE", text("S")},
                             {"KASSIERER", text("BLA")}});
        addRecord<EXSPENDE>({{"NAME", text("Albers")}, {"STDTTEIL", text("Altona")}, {"VEREIN", text("Ortsverein C")}});
    }
    DTAEXSPENDERBROWSER *openBrowser() { return open<DTAEXSPENDERBROWSER>("PSHDTAEXSPENDERBROWSER"); }
};

TEST_F(FormerDonorsTest, BrowsesSortsByDistrictAndHasNoNewButton)
{
    DTAEXSPENDERBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Spenderdaten blättern"));
    EXPECT_FALSE(findControl<CONTROL>(*b, QStringLiteral("PSHNEU"))->ISVISIBLE());
    EXPECT_EQ(findControl<PUSHBUTTON>(*b, QStringLiteral("PSHEDIT"))->CAPTION(), QStringLiteral("  &Ansehen    "));
    BBROWSER &grid = *b->grid();
    ASSERT_EQ(grid.COLUMNCOUNT(), 7);
    EXPECT_EQ(grid.GETCOLUMN(6)->CAPTION(), QStringLiteral("Stadtteil"));
    // Albers comes first although it was added last, so the browser starts in name order.
    EXPECT_EQ(column(grid, 1), (QStringList{"Albers", "Meier"}));
    clickCaption(grid, QStringLiteral("Stadtteil"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*b, "TXTINFO")->CAPTION(), QStringLiteral("Sortiert nach Stadtteil!"));
    // The search follows the column sorted by last: "ze" now finds the district Zentrum, in spite
    // of the small letter, and leaves only Meier in the grid.
    browsertesting::type(*b, QStringLiteral("ze"));
    EXPECT_EQ(column(grid, 1), (QStringList{"Meier"}));
    browsertesting::type(*b, QStringLiteral("x"));
    EXPECT_EQ(status(), QStringLiteral("Mitglied nicht gefunden!"));
    b->ENDWINDOW();
}

TEST_F(FormerDonorsTest, TheViewShowsTheFormerDonorLockedAndWritesNothing)
{
    DTAEXSPENDERBROWSER *b = openBrowser();
    // The browser opens on Albers, the first row by name, so one step leads to Meier.
    ASSERT_TRUE(b->grid()->SERVER()->SKIP(1)); // Meier
    b->PSHEDIT();
    auto *v = lastChild<DTAEXSPENDEREDIT>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->CAPTION(), QStringLiteral("Daten von Anna Meier bearbeiten. ExSpendenummer: 12"));
    EXPECT_FALSE(findControl<CONTROL>(*v, QStringLiteral("PSHSAVE"))->ISVISIBLE());
    // The stored payment code S is shown as the pressed GANZBUTTON.
    EXPECT_TRUE(apptest::pressed(*v, "GANZBUTTON"));
    // SetUp gives no values for these, and the view must show them as empty text.
    for (const char *empty : {"MIBAN", "MBIC", "MMANDATSID"})
        EXPECT_EQ(findControl<CONTROL>(*v, QString::fromLatin1(empty))->TEXTVALUE(), QString()) << empty;
    EXPECT_EQ(findControl<CONTROL>(*v, QStringLiteral("MKASSIERER"))->TEXTVALUE(), QStringLiteral("BLA"));
    // The open view holds the lock on Meier's record, and closing it must free the record again.
    EXPECT_FALSE(lockable<EXSPENDE>(1));
    // The text is changed in the control only; after PSHCANCEL the stored name must still be
    // Meier.
    apptest::setText(*v, "MNAME", QStringLiteral("Anders"));
    v->PSHCANCEL();
    EXPECT_TRUE(v->isClosed());
    EXPECT_TRUE(lockable<EXSPENDE>(1));
    EXPECT_EQ(stored<EXSPENDE>(1, "NAME").toString().trimmed(), QStringLiteral("Meier"));
    b->ENDWINDOW();
}

TEST_F(FormerDonorsTest, DeleteAsksAndARefusedLockDeletesNothing)
{
    DTAEXSPENDERBROWSER *b = openBrowser();
    BBROWSER &grid = *b->grid();
    ASSERT_TRUE(grid.SERVER()->SKIP(1)); // Meier
    {
        // A second table object plays another user who holds the record. The deletion then ends
        // with the message and never reaches the question, for which no reply is scripted here.
        EXSPENDE other;
        ASSERT_TRUE(other.GOTO(1));
        ASSERT_TRUE(other.RLOCK());
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        b->PSHDELETE();
        // The lock is given back before the next steps, as the confirmed deletion needs the record
        // itself.
        EXPECT_TRUE(other.UNLOCK());
        EXPECT_TRUE(other.CLOSE());
    }
    EXPECT_EQ(liveCount<EXSPENDE>(), 2);
    const QString question = QStringLiteral("Mitglied Anna Meier wirklich löschen?");
    {
        testsupport::ScriptedReplies r;
        r.box(question, BOXREPLYNO);
        b->PSHDELETE();
    }
    EXPECT_EQ(liveCount<EXSPENDE>(), 2);
    {
        testsupport::ScriptedReplies r;
        r.box(question, BOXREPLYYES);
        b->PSHDELETE();
    }
    EXPECT_EQ(liveNames<EXSPENDE>(), (QStringList{"Albers"}));
    // After the deletion the browser must stand on the remaining record, not on the deleted one.
    EXPECT_EQ(current(grid, "NAME"), QStringLiteral("Albers"));
    // Deleting a former donor must not put a record into the table of current donors.
    EXPECT_EQ(liveCount<SPENDER>(), 0);
    b->ENDWINDOW();
}
