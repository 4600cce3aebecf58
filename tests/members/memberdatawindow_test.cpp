// The member data window over real member tables in a temporary data directory, inside the
// real main window: index choice and search, saving with the change stamp under the record
// lock, the table view and the member menu as the window meets it.
#include "memberstest.h"

#include "data/referencetables.h"
#include "members/dtamitglied.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/dialogwindow.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "support/guifind.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <tuple>

using memberstest::MembersTest;
using memberstest::text;
using testsupport::findControl;

namespace {

// Drives a real member data window against member tables on disk: a test adds records, opens the
// window through open(), acts on it by typing, clicking or choosing menu items, and then compares
// what the form shows with what the table holds. The fixture keeps the latest window in m_window,
// which shown() and chooseMenuItem() use, so open() has to come first. Message boxes are answered
// from replies that must be queued before the action that raises them. A record is addressed by
// the number addMember() returned, because the window itself walks the members in index order.
class MemberDataWindowTest : public MembersTest
{
protected:
    // Today is pinned so that the dates a save stamps can be compared with kToday, whatever day
    // the tests run on.
    void SetUp() override
    {
        MembersTest::SetUp();
        rt::Date::setToday(kToday);
    }
    // Ends a window the test left open before the base class tears down. Liveness is asked first
    // because m_window may still hold the address of a window the test has already ended, and
    // isClosed() may only be called on one that still exists.
    void TearDown() override
    {
        if (gui::isLiveWindow(m_window) && !m_window->isClosed())
            m_window->ENDWINDOW();
        MembersTest::TearDown();
    }
    // Each call overwrites m_window, and TearDown ends just the last one, so a test that opens a
    // window per case has to end it before the next round. The events are processed here so that
    // the caller meets a window that has finished showing.
    DTAMITGLIED *open()
    {
        m_window = DTAMITGLIED::openWithOwnServer(m_shell);
        m_window->SHOW();
        memberstest::processEvents();
        return m_window;
    }
    // Reads the control and not the table, so text typed but not yet saved is included. A control
    // name the window does not know yields an empty string, the same as an empty control; a check
    // for empty text therefore cannot reveal a misspelt name.
    QString shown(const char *control) const
    {
        CONTROL *c = m_window->control(QString::fromLatin1(control));
        return c ? rt::ALLTRIM(c->VALUE().toString()) : QString();
    }
    // Takes off the trailing blanks that pad a fixed-width character field. Leading blanks stay,
    // unlike in shown(), so a value stored with an indent would fail the comparison.
    QString storedText(int recno, const char *field) { return rt::TRIM(stored(recno, field).toString()); }
    // Sends the item with the menu of m_window, whichever child window is active. An item meant
    // for another member window has to be dispatched with that window's own menu, as the test of
    // the menu items does.
    void chooseMenuItem(int id) { m_shell->dispatchMenuItem(m_window->MENU(), id); }

    // Expected in EINTRAG and AENDTAG after a save, and shown by the form as 18.12.2026.
    static inline const rt::Date kToday = rt::Date::fromYmd(2026, 12, 18);
    // Null until open() has run, and not cleared when the window ends.
    DTAMITGLIED *m_window = nullptr;
};

} // namespace

// The lookup is exact and case counts: "Name" yields MINAME but "name" yields an empty tag, as
// does a caption without an index. "Konto" and "Kontonummer" share one tag, and "Interne Nummer"
// has a tag although the window's index list does not offer it.
TEST(MemberIndexTag, CaptionsNameTheirTags)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Name", "MINAME"},
        {"Straße", "MISTRASS"},
        {"Ort", "MIORT"},
        {"Kontonummer", "MIKONTO"},
        {"Konto", "MIKONTO"},
        {"Mitgliedsnummer", "MINUMMER"},
        {"Interne Nummer", "MIPERNUM"},
        {"Telefon", ""},
        {"", ""},
        {"name", ""},
    };
    // The captions are read as UTF-8 because of the ß in "Straße"; the tags are plain ASCII.
    for (const auto &[caption, tag] : cases)
        EXPECT_EQ(members::memberIndexTag(QString::fromUtf8(caption)), QString::fromLatin1(tag)) << caption;
    // A caption added to the offered list without a tag of its own fails here, before a user could
    // choose an index that does not exist.
    for (const QString &caption : members::memberIndexCaptions())
        EXPECT_FALSE(members::memberIndexTag(caption).isEmpty()) << caption.toStdString();
    // The key is upper-cased and loses its trailing blanks, so "mei  " becomes "MEI" and can match
    // the beginning of a longer name.
    EXPECT_EQ(members::memberSearchKey(QStringLiteral("mei  ")), QStringLiteral("MEI"));
    // The ß has to survive. Full Unicode upper-casing would turn it into SS, making "MÜSS" out of
    // "MÜß" and lengthening the key by a character.
    EXPECT_EQ(members::memberSearchKey(QStringLiteral("müß")), QStringLiteral("MÜß"));
}

TEST_F(MemberDataWindowTest, SetupListsTheIndexesAndShowsTheFirstByNameInFormView)
{
    // Zander is added first but sorts last. Finding Albers in the form below thus shows that the
    // window starts at the top of the name order and not at the record added first.
    addMember({{"NAME", text("Zander")}, {"VORNAME", text("Ute")}});
    addMember({{"NAME", text("Albers")},
               {"VORNAME", text("Jan")},
               {"BEMERKUNG", text("zahlt bar")},
               {"EINTRAG", rt::Value(rt::Date::fromYmd(2025, 3, 4))}});
    DTAMITGLIED *w = open();

    auto *index = findControl<COMBOBOX>(*w, QStringLiteral("CMBINDEX"));
    ASSERT_NE(index, nullptr);
    const QStringList items = memberstest::comboItems(index);
    EXPECT_EQ(items, (QStringList{"Name", "Straße", "Ort", "Kontonummer", "Mitgliedsnummer"}));
    EXPECT_EQ(w->INDEXITEMS(), items);
    EXPECT_EQ(index->CURRENTTEXT(), QStringLiteral("Name"));
    EXPECT_EQ(w->INDEXOPEN(), QStringLiteral("MINAME"));
    EXPECT_EQ(w->memberServer()->ORDERNAME().toUpper(), QStringLiteral("MINAME"));
    EXPECT_EQ(w->CURRENTVIEW(), rt::Symbol("FORMVIEW"));
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Mitgliedsdaten bearbeiten"));

    EXPECT_EQ(shown("NAME"), QStringLiteral("Albers"));
    EXPECT_EQ(shown("VORNAME"), QStringLiteral("Jan"));
    EXPECT_EQ(shown("MBEMERKUNG"), QStringLiteral("zahlt bar"));
    // Day and month differ, 4 March, so a caption with the two swapped would be noticed.
    EXPECT_EQ(findControl<FIXEDTEXT>(*w, QStringLiteral("EINTRAGTEXT"))->CAPTION(), QStringLiteral("04.03.2025"));
    // The buttons without an action cannot be pressed.
    EXPECT_FALSE(findControl<PUSHBUTTON>(*w, QStringLiteral("PSHDELETE"))->ISENABLED());
    EXPECT_FALSE(findControl<PUSHBUTTON>(*w, QStringLiteral("PSHDATEN"))->ISENABLED());
}

// The street list is drawn from the members themselves, while towns, postcodes, cashiers and clubs
// have tables of their own.
TEST_F(MemberDataWindowTest, ReferenceListsComeFromTheirTables)
{
    addRecord<ORTE>({{"PLZ", text("12345")}, {"ORT", text("Musterstadt")}});
    addRecord<ORTE>({{"PLZ", text("12345")}, {"ORT", text("Beispieldorf")}});
    addRecord<KASSIERER>({{"KASSIERER", text("BLA")}});
    addRecord<VEREINE>({{"NAME", text("Nord")}});
    addMember({{"NAME", text("Albers")}, {"STRASSE", text("Hauptstr. 1")}, {"PLZ", text("12345")}});
    addMember({{"NAME", text("Berg")}, {"STRASSE", text("Hauptstr. 1")}});
    DTAMITGLIED *w = open();
    auto items = [&](const char *name) {
        return memberstest::comboItems(findControl<COMBOBOX>(*w, QString::fromLatin1(name)));
    };
    // Two towns share the postcode 12345, yet the list offers it once.
    EXPECT_EQ(items("PLZ"), QStringList{"12345"});
    // Beispieldorf was added second and comes first: the towns are listed in alphabetical order,
    // not in record order.
    EXPECT_EQ(items("ORT"), (QStringList{"Beispieldorf", "Musterstadt"}));
    // Both members live at the same address, which must give one entry and not two.
    EXPECT_EQ(items("STRASSE"), QStringList{"Hauptstr. 1"});
    EXPECT_EQ(items("KASSIERER"), QStringList{"BLA"});
    EXPECT_EQ(items("VEREIN"), QStringList{"Nord"});
    // The forms of address keep this order, which is not alphabetical, and the partner's combo
    // offers the same three.
    EXPECT_EQ(items("ANREDE"), (QStringList{"Herrn", "Frau", "Firma"}));
    EXPECT_EQ(items("ANREDGAT"), (QStringList{"Herrn", "Frau", "Firma"}));
    // Filling the lists leaves the record's value in the combo.
    EXPECT_EQ(shown("PLZ"), QStringLiteral("12345"));
}

TEST_F(MemberDataWindowTest, TypingSeeksUnderTheChosenIndexAndKeepsTheLastMatch)
{
    addMember({{"NAME", text("Albers")}, {"ORT", text("Zell")}});
    addMember({{"NAME", text("Meinhardt")}, {"ORT", text("Aachen")}});
    addMember({{"NAME", text("Meier")}, {"ORT", text("Bonn")}});
    addMember({{"NAME", text("Zander")}, {"ORT", text("Mainz")}});
    DTAMITGLIED *w = open();
    auto *search = findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHE"));
    ASSERT_NE(search, nullptr);

    // Both Meinhardt and Meier begin with the key MEI. Meier is found although it was added later,
    // because MEIE sorts before MEIN in the name index.
    testsupport::typeText(search->lineEdit(), QStringLiteral("mei"));
    EXPECT_EQ(shown("NAME"), QStringLiteral("Meier"));
    // The edit now holds "meix", which matches nobody; a failed seek must leave the last match on
    // display instead of moving to the end of the table.
    testsupport::typeText(search->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(shown("NAME"), QStringLiteral("Meier"));

    // Another index empties the search edit; the member shown stays until typing seeks.
    findControl<COMBOBOX>(*w, QStringLiteral("CMBINDEX"))->CURRENTITEMNO(3);
    EXPECT_EQ(search->TEXTVALUE(), QString());
    EXPECT_EQ(w->memberServer()->ORDERNAME().toUpper(), QStringLiteral("MIORT"));
    EXPECT_EQ(shown("NAME"), QStringLiteral("Meier"));
    // The towns in order are Aachen, Bonn, Mainz and Zell, so "m" leads to Mainz and its member
    // Zander. Under the name order the same letter would have led to Meier, which makes this a
    // proof that the seek follows the new index.
    testsupport::typeText(search->lineEdit(), QStringLiteral("m"));
    EXPECT_EQ(shown("NAME"), QStringLiteral("Zander"));

    // Every entry selects the order its caption names.
    const std::pair<int, const char *> orders[] = {{1, "MINAME"}, {2, "MISTRASS"}, {4, "MIKONTO"}, {5, "MINUMMER"}};
    // Items count from 1. The third, MIORT, is left out because it was checked above.
    for (const auto &[item, tag] : orders) {
        findControl<COMBOBOX>(*w, QStringLiteral("CMBINDEX"))->CURRENTITEMNO(item);
        EXPECT_EQ(w->memberServer()->ORDERNAME().toUpper(), QString::fromLatin1(tag));
    }
}

// Search, navigation and save all run without a current record here, and none of them may raise a
// box or add a member.
TEST_F(MemberDataWindowTest, SearchAndNavigationOnAnEmptyTableDoNothingHarmful)
{
    DTAMITGLIED *w = open();
    testsupport::typeText(findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHE"))->lineEdit(),
                          QStringLiteral("abc"));
    chooseMenuItem(18164);
    chooseMenuItem(18166);
    testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
    memberstest::processEvents();
    // Opened only after the save, so that it sees the table as the window left it. LASTREC counts
    // deleted records too, so even a record appended and deleted again would show.
    MITGLIED s;
    EXPECT_EQ(s.LASTREC(), 0);
    EXPECT_TRUE(s.CLOSE());
}

TEST_F(MemberDataWindowTest, SavingStampsTheRecordAndBlanksTheCodeTheDuesKindDoesNotUse)
{
    struct Case
    {
        const char *frist;
        const char *quarterAfter;
        const char *paymentsAfter;
    };
    // Each case starts with quarter "2" and payments "4". "M" blanks the quarter, "J" blanks the
    // payments, and an empty or unknown kind leaves both as they were.
    const Case cases[] = {{"M", "", "4"}, {"J", "2", ""}, {"", "2", "4"}, {"X", "2", "4"}};
    // One listener serves all the cases, which is why its list is cleared at the end of each
    // round.
    auto *listener = openListener();
    for (const Case &c : cases) {
        const int recno = addMember(
            {{"NAME", text("Albers")}, {"BEITFRIS", text(c.frist)}, {"BEITQUAR", text("2")}, {"ZAHLWEISE", text("4")}});
        DTAMITGLIED *w = open();
        // Every round adds another Albers, so the names no longer tell the records apart and the
        // window has to be sent to the new one by number.
        EXPECT_TRUE(w->memberServer()->GOTO(recno));
        testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
        EXPECT_EQ(storedText(recno, "BEITQUAR"), QString::fromLatin1(c.quarterAfter)) << c.frist;
        EXPECT_EQ(storedText(recno, "ZAHLWEISE"), QString::fromLatin1(c.paymentsAfter)) << c.frist;
        // The stamps are written even though nothing was edited in the form: pressing the button
        // is enough.
        EXPECT_EQ(stored(recno, "EINTRAG").toDate(), kToday) << c.frist;
        EXPECT_EQ(stored(recno, "AENDTAG").toDate(), kToday) << c.frist;
        EXPECT_EQ(storedText(recno, "AEND"), QStringLiteral("EDI")) << c.frist;
        EXPECT_EQ(storedText(recno, "NAME"), QStringLiteral("Albers")) << c.frist;
        // The date caption has to follow the save at once, without the record being left and shown
        // again.
        EXPECT_EQ(findControl<FIXEDTEXT>(*w, QStringLiteral("EINTRAGTEXT"))->CAPTION(), QStringLiteral("18.12.2026"));
        EXPECT_TRUE(w->memberServer()->DBRLOCKLIST().empty()) << "the save releases its lock";
        // Exactly one message per save; a second would make other windows refresh twice.
        ASSERT_EQ(listener->received.size(), 1u) << c.frist;
        EXPECT_EQ(listener->received[0], rt::Symbol("SAVEADRESSEN"));
        listener->received.clear();
        w->ENDWINDOW();
        memberstest::processEvents();
    }
}

TEST_F(MemberDataWindowTest, SavingWritesTheEditedControlsAndOnlyTheFieldsChanged)
{
    // Payments start as "2" and the quarter as "3", so blanking the one and changing the other can
    // both be told from no write at all.
    const int recno = addMember({{"NAME", text("Albers")},
                                 {"TELEFON", text("111")},
                                 {"BEITFRIS", text("M")},
                                 {"BEITQUAR", text("3")},
                                 {"ZAHLWEISE", text("2")}});
    DTAMITGLIED *w = open();
    // Another workstation changes the telephone after the window has read the record.
    {
        // A separate server stands in for the other workstation. It commits and closes before the
        // window saves, so no lock is left in the way.
        MITGLIED other;
        ASSERT_TRUE(other.GOTO(recno));
        ASSERT_FALSE(other.FIELDPUT(rt::Value(rt::Symbol("TELEFON")), text("222")).isNil());
        ASSERT_TRUE(other.COMMIT());
        EXPECT_TRUE(other.CLOSE());
    }
    auto *name = findControl<SINGLELINEEDIT>(*w, QStringLiteral("NAME"));
    name->lineEdit()->selectAll();
    testsupport::typeText(name->lineEdit(), QStringLiteral("Albrecht"));
    auto *remark = findControl<MULTILINEEDIT>(*w, QStringLiteral("MBEMERKUNG"));
    remark->textEdit()->setFocus();
    testsupport::typeText(remark->textEdit(), QStringLiteral("neu"));
    // Choosing yearly dues presses "J"; the pending quarter choice stays, payments are blanked.
    findControl<RADIOBUTTON>(*w, QStringLiteral("JAHR"))->radioButton()->click();
    findControl<RADIOBUTTON>(*w, QStringLiteral("OPTIONSFELD12"))->radioButton()->click();
    testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));

    EXPECT_EQ(storedText(recno, "NAME"), QStringLiteral("Albrecht"));
    // The form still held the old 111 but nobody edited it. Writing back every control would have
    // undone the other workstation's 222.
    EXPECT_EQ(storedText(recno, "TELEFON"), QStringLiteral("222"));
    EXPECT_EQ(storedText(recno, "BEITFRIS"), QStringLiteral("J"));
    // The quarter clicked last is stored as "4", and the yearly dues blank the payments, the same
    // rule the stamp test checks for "J".
    EXPECT_EQ(storedText(recno, "BEITQUAR"), QStringLiteral("4"));
    EXPECT_EQ(storedText(recno, "ZAHLWEISE"), QString());
    EXPECT_EQ(storedText(recno, "BEMERKUNG"), QStringLiteral("neu"));
}

TEST_F(MemberDataWindowTest, ARecordHeldElsewhereIsNotSaved)
{
    const int recno = addMember({{"NAME", text("Albers")}, {"BEITFRIS", text("M")}, {"BEITQUAR", text("1")}});
    DTAMITGLIED *w = open();
    MITGLIED other;
    // RLOCK locks the record the server stands on, so the move has to come first.
    ASSERT_TRUE(other.GOTO(recno));
    ASSERT_TRUE(other.RLOCK());
    auto *name = findControl<SINGLELINEEDIT>(*w, QStringLiteral("NAME"));
    name->lineEdit()->selectAll();
    testsupport::typeText(name->lineEdit(), QStringLiteral("Berg"));
    {
        // The scope ends before the second save below, which must succeed without any box.
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
        ASSERT_EQ(r.boxesShown().size(), 1u);
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Achtung"));
    }
    // The lock is released before the stored values are read and before the second attempt; up to
    // here it was the only thing that kept the save from going through.
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.CLOSE());
    EXPECT_EQ(storedText(recno, "NAME"), QStringLiteral("Albers"));
    EXPECT_EQ(storedText(recno, "AEND"), QString());
    // With monthly dues a save would have blanked the quarter. The "1" still in place, the empty
    // AEND and the empty EINTRAG together show that not even part of the save was written.
    EXPECT_EQ(storedText(recno, "BEITQUAR"), QStringLiteral("1"));
    EXPECT_TRUE(stored(recno, "EINTRAG").toDate().isEmpty());
    // The typed name is still there to be saved once the record is free.
    EXPECT_EQ(shown("NAME"), QStringLiteral("Berg"));
    testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
    EXPECT_EQ(storedText(recno, "NAME"), QStringLiteral("Berg"));
}

// Moving on saves pending changes first, so a record locked elsewhere has to hold the window back
// whether the user leaves by menu or by typing a search.
TEST_F(MemberDataWindowTest, ChangesToARecordHeldElsewhereKeepTheWindowOnIt)
{
    const int albers = addMember({{"NAME", text("Albers")}});
    addMember({{"NAME", text("Berg")}});
    DTAMITGLIED *w = open();
    MITGLIED other;
    ASSERT_TRUE(other.GOTO(albers));
    ASSERT_TRUE(other.RLOCK());
    auto *name = findControl<SINGLELINEEDIT>(*w, QStringLiteral("NAME"));
    name->lineEdit()->selectAll();
    // This pending edit is what turns leaving the record into a write that needs the lock.
    testsupport::typeText(name->lineEdit(), QStringLiteral("Adam"));
    auto *search = findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHE"));
    for (int step = 0; step < 2; ++step) {
        // Each way of leaving gets its own script, so each has to raise the box by itself.
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        if (step == 0)
            chooseMenuItem(18164); // next
        else
            testsupport::typeText(search->lineEdit(), QStringLiteral("b"));
        // Without the lock, both the next item and the search for "b" would have reached Berg.
        EXPECT_EQ(w->memberServer()->RECNO(), albers) << step;
        EXPECT_EQ(shown("NAME"), QStringLiteral("Adam")) << step;
    }
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.CLOSE());
    EXPECT_EQ(storedText(albers, "NAME"), QStringLiteral("Albers"));
}

TEST_F(MemberDataWindowTest, TableViewShowsTheMembersAndKeepsTheRecord)
{
    addMember({{"NAME", text("Zander")}});
    const int albers = addMember({{"NAME", text("Albers")}});
    addMember({{"NAME", text("Meier")}});
    DTAMITGLIED *w = open();
    ::MENU *menu = w->MENU();
    ASSERT_NE(menu, nullptr);
    // Albers was added second but leads the name order, so it is the starting point.
    ASSERT_EQ(w->memberServer()->RECNO(), albers);

    w->VIEWTOGGLE();
    EXPECT_EQ(w->CURRENTVIEW(), rt::Symbol("BROWSEVIEW"));
    // VIEWTOGGLE changes three things together: the view, the state of the button and the check
    // marks in the menu. The menu items further down change the view alone.
    EXPECT_TRUE(w->tableButtonPressed());
    EXPECT_TRUE(menu->ISCHECKED(DTAMITGLIED::kTableViewItem));
    EXPECT_FALSE(menu->ISCHECKED(DTAMITGLIED::kFormViewItem));
    ASSERT_NE(w->BROWSER(), nullptr);
    // The rows follow the name order: Albers, Meier, Zander. Row numbers count from 0, so row 1,
    // chosen below, is Meier.
    ASSERT_EQ(w->BROWSER()->rowCount(), 3);
    EXPECT_EQ(w->BROWSER()->cellText(0, 0), QStringLiteral("Albers"));
    EXPECT_EQ(w->BROWSER()->cellText(2, 0), QStringLiteral("Zander"));
    // Switching to the table must not move the server, or the form would come back with a
    // different member.
    EXPECT_EQ(w->memberServer()->RECNO(), albers);
    EXPECT_EQ(shown("NAME"), QStringLiteral("Albers"));

    // A row chosen in the table is the member the form shows.
    static_cast<QTableWidget *>(w->BROWSER()->widget())->setCurrentCell(1, 0);
    // The form and the table work on the same server, so the choice is visible in the form's
    // controls even while the table view is on.
    EXPECT_EQ(shown("NAME"), QStringLiteral("Meier"));

    w->VIEWTOGGLE();
    EXPECT_EQ(w->CURRENTVIEW(), rt::Symbol("FORMVIEW"));
    EXPECT_FALSE(w->tableButtonPressed());
    EXPECT_TRUE(menu->ISCHECKED(DTAMITGLIED::kFormViewItem));
    EXPECT_FALSE(menu->ISCHECKED(DTAMITGLIED::kTableViewItem));

    // The menu's view items switch the view without moving the check marks.
    chooseMenuItem(DTAMITGLIED::kTableViewItem);
    EXPECT_EQ(w->CURRENTVIEW(), rt::Symbol("BROWSEVIEW"));
    // The table is showing but the form item keeps its mark, because only VIEWTOGGLE moves it.
    EXPECT_TRUE(menu->ISCHECKED(DTAMITGLIED::kFormViewItem));
    chooseMenuItem(DTAMITGLIED::kFormViewItem);
    EXPECT_EQ(w->CURRENTVIEW(), rt::Symbol("FORMVIEW"));
}

TEST_F(MemberDataWindowTest, MenuItemsAsTheWindowMeetsThem)
{
    addMember({{"NAME", text("Albers")}});
    addMember({{"NAME", text("Berg")}});
    DTAMITGLIED *w = open();

    chooseMenuItem(18164); // next
    EXPECT_EQ(shown("NAME"), QStringLiteral("Berg"));
    chooseMenuItem(18165); // first
    EXPECT_EQ(shown("NAME"), QStringLiteral("Albers"));

    // Neither item has an operation behind it, so both end in the same box, whose text carries the
    // name of the event that was asked for.
    for (int id : {18158, 18175}) {
        testsupport::ScriptedReplies r;
        const QString event = id == 18158 ? QStringLiteral("NEWMITGLIEDWINDOW") : QStringLiteral("HELPCOMMANDS");
        r.box(QStringLiteral("DatenWindow-Option ") + event + QStringLiteral(" noch nicht implementiert."), BOXREPLYOK);
        chooseMenuItem(id);
        ASSERT_EQ(r.boxesShown().size(), 1u);
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Verazaradororuzireda"));
    }

    {
        testsupport::ScriptedReplies r;
        // The callback receives the dialog once it is open and cancels it, so that the call that
        // chose the item can return.
        r.dialog(QStringLiteral("HELPABOUT"), [](DIALOGWINDOW &d) { d.CANCELCOMMAND(); });
        chooseMenuItem(18178);
    }
    chooseMenuItem(18171); // cascade: the main window's operation, no box
    EXPECT_FALSE(w->isClosed());

    // "Ö&ffnen": a further member window of its own, in the main window.
    chooseMenuItem(18159);
    memberstest::processEvents();
    // The cast yields null if the active child is not a member window, which the next line catches
    // before anything is read from it.
    auto *further = dynamic_cast<DTAMITGLIED *>(m_shell->activeChild());
    ASSERT_NE(further, nullptr);
    EXPECT_NE(further, w);
    // With a server of its own the new window starts at the first name, Albers, and moving in one
    // window does not move the other.
    EXPECT_NE(further->memberServer(), w->memberServer());
    // Read directly from the new window, because shown() would ask the first one.
    EXPECT_EQ(rt::ALLTRIM(further->control(QStringLiteral("NAME"))->VALUE().toString()), QStringLiteral("Albers"));

    // "&Beenden" closes the active member window, not the program.
    m_shell->dispatchMenuItem(further->MENU(), 18161);
    memberstest::processEvents();
    // A closed window may already have been destroyed, so either outcome counts as gone, and
    // isClosed() is asked only while the window is still alive.
    EXPECT_FALSE(gui::isLiveWindow(further) && !further->isClosed());
    EXPECT_FALSE(m_shell->isClosed());
    EXPECT_FALSE(w->isClosed());

    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    memberstest::processEvents();
    EXPECT_FALSE(gui::isLiveWindow(w) && !w->isClosed());
}

TEST_F(MemberDataWindowTest, BankEditsTakeOnlyTheCharactersTheirFieldsMean)
{
    const int recno = addMember({{"NAME", text("Albers")}});
    DTAMITGLIED *w = open();
    // The third entry is the noise typed after every expected character.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"IBAN", "DE12500105170648489890", " -"},
        {"BIC", "INGDDEFFXXX", " -"},
        {"KONTONR", "0648489890", "x-"},
        {"BLZ", "50010517", "x/"},
    };
    for (const auto &[field, expected, noise] : cases) {
        auto *edit = findControl<SINGLELINEEDIT>(*w, QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->lineEdit()->setFocus();
        // Blanks, dashes and a character past the field are refused as typed; the account
        // number and the bank code refuse letters as well.
        QString typed;
        // For the bank code this makes "5x/0x/0x/" and so on, so that the refused characters are
        // tried at every position and not just at the end.
        for (QChar c : QString::fromLatin1(expected))
            typed += c + QString::fromLatin1(noise);
        testsupport::typeText(edit->lineEdit(), typed + QStringLiteral("9"));
        EXPECT_EQ(edit->lineEdit()->text(), QString::fromLatin1(expected)) << field;
    }
    // An IBAN pasted in its printed form keeps all its characters.
    auto *iban = findControl<SINGLELINEEDIT>(*w, QStringLiteral("IBAN"));
    iban->lineEdit()->setFocus();
    iban->lineEdit()->selectAll();
    // The printed form has 27 characters, 22 of them significant. The blanks have to go before the
    // length is limited: cutting at 22 first would leave "DE89 3704 0044 0532 01" and lose the
    // last four digits.
    QApplication::clipboard()->setText(QStringLiteral("DE89 3704 0044 0532 0130 00"));
    testsupport::pressKey(iban->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(iban->lineEdit()->text(), QStringLiteral("DE89370400440532013000"));
    // One save stores the pasted IBAN together with the three values typed in the loop above.
    testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
    EXPECT_EQ(storedText(recno, "IBAN"), QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(storedText(recno, "BIC"), QStringLiteral("INGDDEFFXXX"));
    EXPECT_EQ(storedText(recno, "KONTONR"), QStringLiteral("0648489890"));
    EXPECT_EQ(storedText(recno, "BLZ"), QStringLiteral("50010517"));

    // Typed in small letters, IBAN and BIC are stored in capitals.
    for (const auto &[field, typed] : {std::pair{"IBAN", "de89370400440532013000"}, {"BIC", "cobadeffxxx"}}) {
        auto *edit = findControl<SINGLELINEEDIT>(*w, QString::fromLatin1(field));
        edit->lineEdit()->setFocus();
        // The old text has to be removed first, since a full field would refuse the new
        // characters.
        edit->lineEdit()->clear();
        testsupport::typeText(edit->lineEdit(), QString::fromLatin1(typed));
    }
    testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
    EXPECT_EQ(storedText(recno, "IBAN"), QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(storedText(recno, "BIC"), QStringLiteral("COBADEFFXXX"));
}

TEST_F(MemberDataWindowTest, InputThatCannotBeStoredIsNamedAndNothingIsWritten)
{
    struct Case
    {
        const char *control;
        const char *typed;
        const char *message;
    };
    // The dates are typed as bare digits and the edit supplies the points, so the message quotes
    // "31021960" as 31.02.1960. Neither that day nor 30 February exists.
    const Case cases[] = {
        {"GEBDAT", "31021960", "Das Geburtsdatum „31.02.1960“ ist kein gültiges Datum."},
        {"GEBGAT", "30021962", "Das Geburtsdatum des Partners „30.02.1962“ ist kein gültiges Datum."},
        {"IBAN", "DE00500105170648489890",
         "Die IBAN „DE00500105170648489890“ ist nicht gültig. Bitte die IBAN prüfen."},
        // Passes mod-97 but is too short: the member form refuses it, so the data window does.
        {"IBAN", "DE5212345678", "Die IBAN „DE5212345678“ ist nicht gültig. Bitte die IBAN prüfen."},
    };
    for (const Case &c : cases) {
        // The stored dates and the IBAN are valid and differ from what is typed, so a write of any
        // of them would be noticed below.
        const int recno = addMember({{"NAME", text("Albers")},
                                     {"GEBDAT", rt::Value(rt::Date::fromYmd(1960, 5, 17))},
                                     {"GEBGAT", rt::Value(rt::Date::fromYmd(1962, 1, 2))},
                                     {"IBAN", text("DE89370400440532013000")}});
        // Gives the next item somewhere to go; with no member after this one, an unchanged record
        // number would prove nothing.
        addMember({{"NAME", text("Berg")}});
        DTAMITGLIED *w = open();
        EXPECT_TRUE(w->memberServer()->GOTO(recno));
        // A valid change waits beside the invalid one. It must not be stored by itself, since the
        // form is written as a whole or not at all.
        auto *name = findControl<SINGLELINEEDIT>(*w, QStringLiteral("NAME"));
        name->lineEdit()->selectAll();
        testsupport::typeText(name->lineEdit(), QStringLiteral("Adam"));
        auto *edit = findControl<SINGLELINEEDIT>(*w, QString::fromLatin1(c.control));
        edit->lineEdit()->setFocus();
        edit->lineEdit()->selectAll();
        testsupport::typeText(edit->lineEdit(), QString::fromLatin1(c.typed));
        // Neither saving nor moving on writes the form.
        for (int step = 0; step < 2; ++step) {
            testsupport::ScriptedReplies r;
            r.box(QString::fromUtf8(c.message), BOXREPLYOK);
            if (step == 0)
                testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
            else
                chooseMenuItem(18164);
            EXPECT_EQ(r.boxesShown().size(), 1u) << c.control << step;
            EXPECT_EQ(w->memberServer()->RECNO(), recno) << c.control << step;
        }
        EXPECT_EQ(storedText(recno, "NAME"), QStringLiteral("Albers")) << c.control;
        // AEND still empty shows that the change stamp was not written ahead of the check.
        EXPECT_EQ(storedText(recno, "AEND"), QString()) << c.control;
        EXPECT_EQ(stored(recno, "GEBDAT").toDate(), rt::Date::fromYmd(1960, 5, 17)) << c.control;
        EXPECT_EQ(stored(recno, "GEBGAT").toDate(), rt::Date::fromYmd(1962, 1, 2)) << c.control;
        EXPECT_EQ(storedText(recno, "IBAN"), QStringLiteral("DE89370400440532013000")) << c.control;
        // What was typed stays in the form, so the user can correct the one bad entry without
        // repeating the others.
        EXPECT_EQ(shown("NAME"), QStringLiteral("Adam")) << c.control;
        w->ENDWINDOW();
        memberstest::processEvents();
    }
}

TEST_F(MemberDataWindowTest, TextsTypedIntoTheCombosAreSavedAsShown)
{
    addRecord<KASSIERER>({{"KASSIERER", text("BLA")}});
    // K01 is in the list and is typed in place of the stored BLA, so the text in the edit part has
    // to win over the entry chosen before.
    addRecord<KASSIERER>({{"KASSIERER", text("K01")}});
    const int recno = addMember(
        {{"NAME", text("Albers")}, {"KASSIERER", text("BLA")}, {"ORT", text("Bonn")}, {"PLZ", text("53111")}});
    DTAMITGLIED *w = open();
    // 53 characters for a field of 50: the last three are refused, and the kept text ends in "am
    // B".
    const QString longTown = QStringLiteral("Neustadt an der Weinstrasse, Ortsteil Hambach am Berg");
    const std::tuple<const char *, QString, QString> cases[] = {
        {"KASSIERER", QStringLiteral("K01"), QStringLiteral("K01")},
        {"ORT", longTown, longTown.left(50)},
        {"PLZ", QStringLiteral("1234567"), QStringLiteral("123456")},
        {"VEREIN", QStringLiteral("Neuer Verein"), QStringLiteral("Neuer Verein")},
    };
    // "Neuer Verein" is in no club record of this test and is still accepted: the lists suggest
    // values but do not restrict them.
    for (const auto &[control, typed, kept] : cases) {
        auto *combo = findControl<COMBOBOX>(*w, QString::fromLatin1(control));
        ASSERT_NE(combo, nullptr) << control;
        combo->comboBox()->lineEdit()->setFocus();
        combo->comboBox()->lineEdit()->selectAll();
        testsupport::typeText(combo->comboBox()->lineEdit(), typed);
        // The limit applies during typing, so the user sees before saving exactly what will be
        // stored; seven digits of a postcode already stand as "123456" here.
        EXPECT_EQ(combo->comboBox()->currentText(), kept) << control;
    }
    testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
    for (const auto &[control, typed, kept] : cases)
        EXPECT_EQ(storedText(recno, control), kept) << control;
}

TEST_F(MemberDataWindowTest, AMemberTableThatCannotBeOpenedIsReportedAndTheWindowGoes)
{
    addMember({{"NAME", text("Albers")}});
    DTAMITGLIED *w = open();
    // Points the data directory at a folder that does not exist. This comes after open(), so the
    // first window has its tables already and only the next one fails.
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QStringLiteral("/fehlt/")));
    {
        testsupport::ScriptedReplies r;
        // Matches part of the text, so the box may say more than this sentence.
        r.boxContaining(QStringLiteral("Die Mitgliederdatei Mitglied.dbf kann nicht geöffnet werden."), BOXREPLYOK);
        chooseMenuItem(18159); // "Ö&ffnen"
        memberstest::processEvents();
        ASSERT_EQ(r.boxesShown().size(), 1u);
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Fehler"));
    }
    // The window that failed to open has gone from the main window, and the earlier one is active
    // again and still usable.
    EXPECT_EQ(m_shell->activeChild(), w);
    EXPECT_FALSE(w->isClosed());
}

namespace {

// The dues are typed as German text and read whole: the point of "1.234,5" is a thousands
// point, and an amount beyond the form's 999,99 (or with a third decimal) is refused with a
// message, never cut to another amount.
TEST_F(MemberDataWindowTest, DuesAreReadAsGermanAmountsAndWhatDoesNotFitIsRefused)
{
    // A null expectation marks input that has to be refused. The point in "12.5" is taken as a
    // decimal point, whereas "1.234,5" means 1234.5 and exceeds the limit.
    const std::tuple<const char *, const char *> cases[] = {
        {"12,5", "12.50"}, {"12.5", "12.50"},    {"7", "7.00"},       {"999,99", "999.99"},
        {"", "0.00"},      {"1.234,5", nullptr}, {"12,505", nullptr}, {"zwölf", nullptr},
    };
    for (const auto &[typed, expected] : cases) {
        // Starts at 3 so that a refused amount can be recognised by the stored value staying 3.00.
        const int recno = addMember({{"NAME", text("Albers")}, {"BEITEURO", rt::Value(*rt::Decimal::parse("3"))}});
        DTAMITGLIED *w = open();
        EXPECT_TRUE(w->memberServer()->GOTO(recno));
        auto *edit = findControl<SINGLELINEEDIT>(*w, QStringLiteral("BEITEURO"));
        EXPECT_EQ(edit->lineEdit()->text(), QStringLiteral("3,00"));
        edit->lineEdit()->setFocus();
        edit->lineEdit()->selectAll();
        // Typing an empty text would send no key and leave the selected "3,00" in place, so the
        // empty case deletes the selection instead.
        if (*typed)
            testsupport::typeText(edit->lineEdit(), QString::fromUtf8(typed));
        else
            testsupport::pressKey(edit->lineEdit(), Qt::Key_Delete);
        // The edit takes even "zwölf" as typed; the amount is judged only when the form is saved.
        EXPECT_EQ(edit->lineEdit()->text(), QString::fromUtf8(typed)) << typed;
        // Declared outside the condition so that the count below also covers the valid amounts,
        // for which no box may appear.
        testsupport::ScriptedReplies r;
        if (!expected)
            r.box(QStringLiteral("Der Beitrag „%1“ ist kein Betrag, den das Feld aufnehmen kann (höchstens 999,99).")
                      .arg(QString::fromUtf8(typed)),
                  BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
        EXPECT_EQ(r.boxesShown().size(), expected ? 0u : 1u) << typed;
        EXPECT_EQ(stored(recno, "BEITEURO").toNumber().toString(2), expected ? expected : "3.00") << typed;
        w->ENDWINDOW();
        memberstest::processEvents();
    }
}

} // namespace
