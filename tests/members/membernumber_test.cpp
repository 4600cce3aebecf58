// The member-number dialog, opened through the real main menu, editing the counter table
// of a temporary data directory.
#include "memberstest.h"

#include "data/countertables.h"
#include "framework/slestandard.h"
#include "members/dtamitgliedneu.h"
#include "members/editminummerwindow.h"
#include "platform/gui/windowclasses.h"
#include "support/guifind.h"

#include <algorithm>

using memberstest::MembersTest;
using testsupport::findControl;

// Drives the dialog that edits the next member number and checks what reaches the counter table.
// Each test opens it through the menu, types into its edit and leaves it by the OK or the cancel
// method, then reads the counter back through the fixture. The first test also hands the stored
// number on to the new-member dialog, and the last one holds the counter record through a second
// server while the dialog tries to save.
class MemberNumberTest : public MembersTest
{
protected:
    // As the user opens it: "&Optionen" > "&Mitgliedsnummer".
    EDITMINUMMERWINDOW *openFromMenu()
    {
        choose("EDITMINUMMERWINDOW");
        // The window is looked up among the shell's children, and the cast gives null if no such
        // window was opened, hence the null checks in the tests.
        return dynamic_cast<EDITMINUMMERWINDOW *>(m_shell->LASTCHILD(rt::Symbol("EDITMINUMMERWINDOW")));
    }
    void type(EDITMINUMMERWINDOW *w, const QString &text)
    {
        auto *edit = findControl<SLESTANDARD>(*w, QStringLiteral("ZAHL"));
        edit->SETFOCUS();
        // The edit already shows the stored counter; selecting it makes the typed text replace it
        // instead of being inserted into it.
        edit->SELECTALL();
        testsupport::typeText(edit->lineEdit(), text);
    }
};

TEST_F(MemberNumberTest, MenuOpensTheCounterAndTheButtonStoresWhatWasTyped)
{
    setCounter(QStringLiteral("          125"));
    EDITMINUMMERWINDOW *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->buildProblems().isEmpty());
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Mitgliedsnummer bearbeiten"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("SC_ZAHL"))->CAPTION(),
              QStringLiteral("Als nächste zu vergebende Mitgliedsnummer:"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("OKBUTTON"))->CAPTION(), QStringLiteral("          &Zurück"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("ZAHL"))->TEXTVALUE().trimmed(), QStringLiteral("125"));
    // Not a task window of the registry, but a child of the shell.
    const auto &registry = m_shell->GETCHILDWINDOWS();
    EXPECT_EQ(std::find(registry.begin(), registry.end(), w), registry.end());

    type(w, QStringLiteral("500"));
    testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(counter().trimmed(), QStringLiteral("500"));

    // The new-member dialog goes on from there.
    auto *d = dynamic_cast<DTAMITGLIEDNEU *>(gui::makeWindowOfClass(rt::Symbol("DTAMITGLIEDNEU"), m_shell));
    ASSERT_NE(d, nullptr);
    d->SETUP();
    d->SHOW();
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MMITNUMMER"))->TEXTVALUE().trimmed(), QStringLiteral("500"));
    d->PSHSAVE();
    EXPECT_TRUE(d->isClosed());
    // Compared untrimmed: saving member 500 moves the counter to 501, right-aligned with ten
    // blanks to 13 characters.
    EXPECT_EQ(counter(), QStringLiteral("          501"));
}

TEST_F(MemberNumberTest, TakesThirteenCharactersOfAnyKindAndClosingOtherwiseKeepsTheCounter)
{
    setCounter(QStringLiteral("          125"));
    EDITMINUMMERWINDOW *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    // Fourteen characters are typed: the edit keeps "A 12345678901", which is 13, and drops the
    // final x.
    type(w, QStringLiteral("A 12345678901x"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("ZAHL"))->TEXTVALUE(), QStringLiteral("A 12345678901"));
    w->CANCELBUTTON();
    EXPECT_EQ(counter(), QStringLiteral("          125"));

    w = openFromMenu();
    type(w, QStringLiteral("A 12345678901"));
    // Letters are stored as typed, since the dialog does not ask for a number; counterMovesTo in
    // the new-member tests covers such a counter.
    w->OKBUTTON();
    EXPECT_EQ(counter(), QStringLiteral("A 12345678901"));
}

TEST_F(MemberNumberTest, CounterHeldElsewhereIsReportedAndTheValueStaysTyped)
{
    EDITMINUMMERWINDOW *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    type(w, QStringLiteral("700"));
    {
        MITNR other;
        // The lock of this second server stands for another user at the counter record. It has to
        // be taken before OKBUTTON and given back before the second try below.
        ASSERT_TRUE(other.RLOCK());
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("Die Mitgliedsnummer wurde nicht gespeichert."), BOXREPLYOK);
        w->OKBUTTON();
        // The dialog may close only after a successful store, otherwise the typed 700 would be
        // lost.
        EXPECT_FALSE(w->isClosed());
        EXPECT_TRUE(other.UNLOCK());
        EXPECT_TRUE(other.CLOSE());
    }
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("ZAHL"))->TEXTVALUE().trimmed(), QStringLiteral("700"));
    w->OKBUTTON();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(counter().trimmed(), QStringLiteral("700"));
}
