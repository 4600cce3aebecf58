// Moving a member to the former members from the member browser: the copy in Aust.dbf,
// the question, the answer No, a record locked elsewhere, a damaged former-members table,
// a member deleted meanwhile, and where the cursor lands.
#include "browserfixture.h"

#include "members/dtaaustrittbrowser.h"
#include "members/movetoformer.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

#include <QFile>

namespace {

using browsertest::BrowserTest;
using browsertest::text;
using memberstest::sym;

// Deletes members from the member browser and checks that each one ends up in the former-members
// table, or stays where it was when the move is refused. A test adds members, opens the browser,
// scripts the replies to the expected boxes and presses the delete button; it then compares both
// tables and the grid. The replies have to be scripted before the button is pressed, because the
// boxes come up during the press. Separate table servers play the other users who lock or delete a
// record in the meantime.
class MoveToFormerTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // A fixed today gives the exit date written by the move a known value to compare with.
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
    }
    DTAMITGLIEDBROWSER *openBrowser() { return open<DTAMITGLIEDBROWSER>("PSHDTAMITGLIEDBROWSER"); }
    void answerMove(testsupport::ScriptedReplies &r, const char *question, int reply)
    {
        r.box(QString::fromUtf8(question), reply);
    }
    static void pressDelete(WINDOW &browser) { testsupport::pressButton(browser, "PSHDELETE"); }
};

TEST_F(MoveToFormerTest, CopiesTheMemberWithTodayAsExitDateAndDeletesIt)
{
    addMember({{"NAME", text("Albers")}, {"VORNAME", text("Anna")}});
    const rt::Date born = rt::Date::fromYmd(1950, 4, 3);
    const rt::Date entered = rt::Date::fromYmd(2001, 1, 1);
    // The record number is kept because the row leaves the grid after the move, while the deleted
    // record can still be reached by its number.
    const int recno = addMember({
        {"MITNUMMER", rt::Value(QStringLiteral("           42"))},
        {"LFD_NR_PER", rt::Value(4711)},
        {"NAME", text("  Bauer  ")},
        {"VORNAME", text(" Berta ")},
        {"STRASSE", text("Am Markt 5")},
        {"STDTTEIL", text("Mitte")},
        {"ORT", text("Bremen")},
        {"ANREDE", text("Frau")},
        {"TELEFON", text("0421 12345")},
        {"PLZ", text("28195")},
        {"GEBDAT", rt::Value(born)},
        {"EINTR", rt::Value(entered)},
        {"AUSTR", rt::Value(rt::Date::fromYmd(1999, 1, 1))},
        {"FUNKTION", text("Kassenwart")},
        {"VEREIN", text("Ortsverein Mitte")},
        {"BEITEURO", rt::Value(*rt::Decimal::parse("12.29"))},
        {"KASSIERER", text("BLA")},
        {"BLZ", text("29050101")},
        {"KONTONR", text("1234567890")},
        {"GEBORT", text("Verden")},
        {"ZAHLWEISE", text("4")},
        {"BEITFRIS", text("M")},
        {"BEITQUAR", text("2")},
        {"SEX", text("W")},
        {"AUSGRUND", text("Umzug")},
        {"NAMEGAT", text("Bauer")},
        {"IBAN", text("DE02290501011234567890")},
        {"MANDATSID", text("M-42")},
        {"BEZAHLT", text("CASH")},
    });
    addMember({{"NAME", text("Cordes")}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    b->grid()->clickRow(0); // the leading blanks sort first
    ASSERT_EQ(b->grid()->CURRENTRECNO(), recno);
    {
        testsupport::ScriptedReplies r;
        // The question shows the names trimmed, "  Bauer  " and " Berta " as "Berta Bauer",
        // although the copy keeps the blanks of the field.
        answerMove(r, "Mitglied Berta Bauer wirklich löschen?", BOXREPLYYES);
        pressDelete(*b);
        ASSERT_EQ(r.boxesShown().size(), 1u);
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Datensatz löschen"));
        // "Nein" is the default button, so a hasty Enter does not delete the member.
        EXPECT_EQ(r.boxesShown()[0].style, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    }
    EXPECT_EQ(liveNames<MITGLIED>(), (QStringList{"Albers", "Cordes"}));
    EXPECT_EQ(column(*b->grid(), 1), (QStringList{"Albers", "Cordes"}));
    EXPECT_EQ(current(*b->grid(), "NAME"), QStringLiteral("Albers")) << "the new first row";
    EXPECT_TRUE(testsupport::findControl<HOVERBUTTON>(*b, "PSHDELETE")->ISENABLED());

    AUST aust;
    // Order 0 is the plain record order, so the position does not depend on an index.
    ASSERT_TRUE(aust.SETORDER(rt::Value(0)));
    ASSERT_TRUE(aust.GOTOP());
    ASSERT_EQ(aust.LASTREC(), 1);
    MITGLIED source;
    // Deletion only marks the record, so its fields can still be read here and compared with the
    // copy one by one.
    ASSERT_TRUE(source.GOTO(recno));
    ASSERT_TRUE(source.DELETED());
    for (const char *name : members::kFormerMemberFields)
        EXPECT_EQ(aust.FIELDGET(sym(name)), source.FIELDGET(sym(name))) << name;
    EXPECT_EQ(aust.FIELDGET(sym("NAME")).toString(), rt::PADR(QStringLiteral("  Bauer  "), 50)) << "untrimmed";
    // The member carried an exit date of 1999; the move replaces it with today's date instead of
    // keeping the old one.
    EXPECT_EQ(aust.FIELDGET(sym("AUSTR")).toDate(), rt::Date::fromYmd(2026, 12, 18));
    EXPECT_EQ(aust.FIELDGET(sym("BEITEURO")).toNumber(), *rt::Decimal::parse("12.29"));
    // These three fields exist in the former-members table, but the member's values "W", "Umzug"
    // and "CASH" are not carried over.
    for (const char *empty : {"SEX", "AUSGRUND", "BEZAHLT"})
        EXPECT_EQ(aust.FIELDGET(sym(empty)).toString().trimmed(), QString()) << empty;
    // A field position of 0 means that the table has no such field, so the member's IBAN and
    // mandate have no place in the copy.
    for (const char *absent : {"NAMEGAT", "IBAN", "MANDATSID", "BEMERKUNG"})
        EXPECT_EQ(aust.FIELDPOS(sym(absent)), 0) << absent;
    EXPECT_TRUE(aust.DBRLOCKLIST().empty());
    // A second server can lock a record only if the browser has let go of it; a leftover lock
    // would make this fail.
    EXPECT_TRUE(source.RLOCK()) << "the member's lock is released";
}

TEST_F(MoveToFormerTest, AnswerNoLeavesBothTablesAsTheyWere)
{
    addMember({{"NAME", text("Albers")}, {"VORNAME", text("Anna")}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    {
        testsupport::ScriptedReplies r;
        answerMove(r, "Mitglied Anna Albers wirklich löschen?", BOXREPLYNO);
        pressDelete(*b);
    }
    EXPECT_EQ(liveNames<MITGLIED>(), QStringList{QStringLiteral("Albers")});
    // LASTREC also counts deleted records, so 0 proves that nothing was appended, not even a copy
    // that was taken back.
    EXPECT_EQ(AUST().LASTREC(), 0);
    EXPECT_TRUE(testsupport::findControl<HOVERBUTTON>(*b, "PSHDELETE")->ISENABLED());
}

TEST_F(MoveToFormerTest, AMemberLockedElsewhereIsNotMoved)
{
    const int recno = addMember({{"NAME", text("Albers")}, {"VORNAME", text("Anna")}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    MITGLIED editor; // an edit dialog holding the record
    ASSERT_TRUE(editor.GOTO(recno));
    ASSERT_TRUE(editor.RLOCK());
    {
        testsupport::ScriptedReplies r;
        // The question comes before the attempt to lock, so the user answers Yes first and then
        // learns that the record is being edited.
        answerMove(r, "Mitglied Anna Albers wirklich löschen?", BOXREPLYYES);
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        pressDelete(*b);
        ASSERT_EQ(r.boxesShown().size(), 2u);
        EXPECT_EQ(r.boxesShown()[1].caption, QStringLiteral("Achtung"));
        EXPECT_EQ(r.boxesShown()[1].style, BOXOK);
    }
    EXPECT_EQ(liveNames<MITGLIED>(), QStringList{QStringLiteral("Albers")});
    // The lock on the member has to be won before anything is copied; otherwise each refused try
    // would leave a copy among the former members.
    EXPECT_EQ(AUST().LASTREC(), 0);
    EXPECT_TRUE(editor.UNLOCK());
    {
        testsupport::ScriptedReplies r;
        answerMove(r, "Mitglied Anna Albers wirklich löschen?", BOXREPLYYES);
        // The same browser tries again once the lock is free, which shows that the refusal left it
        // usable.
        pressDelete(*b);
    }
    EXPECT_EQ(liveNames<AUST>(), QStringList{QStringLiteral("Albers")});
}

TEST_F(MoveToFormerTest, ADamagedFormerMembersTableKeepsTheMember)
{
    addMember({{"NAME", text("Albers")}, {"VORNAME", text("Anna")}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    {
        QFile f(dataPath(QStringLiteral("Aust.dbf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Six bytes are fewer than the 32 a dBASE file header starts with, so this cannot be read
        // as a table.
        f.write("kaputt");
    }
    {
        testsupport::ScriptedReplies r;
        answerMove(r, "Mitglied Anna Albers wirklich löschen?", BOXREPLYYES);
        r.boxContaining(QStringLiteral("nicht zu den ehemaligen Mitgliedern verschoben"), BOXREPLYOK);
        pressDelete(*b);
    }
    // The copy has to succeed before the member is deleted. With the order turned round, a damaged
    // target would cost the member's data.
    EXPECT_EQ(liveNames<MITGLIED>(), QStringList{QStringLiteral("Albers")});
    EXPECT_EQ(column(*b->grid(), 1), QStringList{QStringLiteral("Albers")});
    MITGLIED again;
    EXPECT_TRUE(again.RLOCK()) << "the member's lock is released";
}

TEST_F(MoveToFormerTest, AMemberDeletedMeanwhileIsNotCopied)
{
    const int recno = addMember({{"NAME", text("Albers")}, {"VORNAME", text("Anna")}});
    addMember({{"NAME", text("Bauer")}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    deleteElsewhere<MITGLIED>(recno);
    {
        testsupport::ScriptedReplies r;
        // The grid still shows the row it read earlier, so the question names Albers although his
        // record is already deleted.
        answerMove(r, "Mitglied Anna Albers wirklich löschen?", BOXREPLYYES);
        r.boxContaining(QStringLiteral("inzwischen"), BOXREPLYOK);
        pressDelete(*b);
    }
    EXPECT_EQ(AUST().LASTREC(), 0);
    // After the refusal the cursor stands on the remaining member and not on the vanished row.
    EXPECT_EQ(current(*b->grid(), "NAME"), QStringLiteral("Bauer"));
}

TEST_F(MoveToFormerTest, TheCursorLandsOnTheRowAboveOrTheNewFirstRow)
{
    for (const char *name : {"Albers", "Bauer", "Cordes"})
        addMember({{"NAME", text(name)}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    struct Step
    {
        int row;
        const char *question;
        const char *after;
        QStringList left;
    };
    // The steps build on each other. Deleting row 2 of three lands on Bauer in the row above;
    // deleting row 0 has no row above and lands on the new first row, again Bauer; deleting the
    // last member leaves no current name. The two blanks in each question come from the empty
    // first name.
    const Step steps[] = {
        {2, "Mitglied  Cordes wirklich löschen?", "Bauer", {"Albers", "Bauer"}},
        {0, "Mitglied  Albers wirklich löschen?", "Bauer", {"Bauer"}},
        {0, "Mitglied  Bauer wirklich löschen?", "", {}},
    };
    for (const Step &s : steps) {
        b->grid()->clickRow(s.row);
        testsupport::ScriptedReplies r;
        answerMove(r, s.question, BOXREPLYYES);
        pressDelete(*b);
        EXPECT_EQ(column(*b->grid(), 1), s.left) << s.question;
        EXPECT_EQ(current(*b->grid(), "NAME"), QString::fromUtf8(s.after)) << s.question;
    }
    // The list is empty now: the button asks nothing and moves nothing.
    pressDelete(*b);
    // The names come in the order of the moves, Cordes first, and there are three of them: the
    // press on the empty list added none.
    EXPECT_EQ(liveNames<AUST>(), (QStringList{"Cordes", "Albers", "Bauer"}));
}

TEST_F(MoveToFormerTest, TheMovedMemberIsListedInTheFormerMembersBrowser)
{
    addMember({{"NAME", text("Albers")}, {"VORNAME", text("Anna")}, {"ORT", text("Bremen")}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    {
        testsupport::ScriptedReplies r;
        answerMove(r, "Mitglied Anna Albers wirklich löschen?", BOXREPLYYES);
        pressDelete(*b);
    }
    auto *former = open<DTAAUSTRITTBROWSER>("PSHDTAAUSTRITTBROWSER");
    ASSERT_NE(former, nullptr);
    // Column 1 holds the name and column 5 the town, so the copy is checked as the user sees it
    // and not only in the table.
    EXPECT_EQ(column(*former->grid(), 1), QStringList{QStringLiteral("Albers")});
    EXPECT_EQ(column(*former->grid(), 5), QStringList{QStringLiteral("Bremen")});
}

} // namespace
