// The new-member dialog, opened by class name on the real main window as the member
// browser opens it, saving into real tables of a temporary data directory.
#include "memberstest.h"

#include "controls/edits/datesle.h"
#include "data/numberinglock.h"
#include "data/referencetables.h"
#include "iban/conversion.h"
#include "members/dtamitgliedneu.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/strings.h"
#include "support/guifind.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using memberstest::MembersTest;
using memberstest::setText;
using memberstest::text;
using memberstest::trimmed;
using testsupport::findControl;

namespace {

// Fills in and saves the new-member dialog and checks every table the save touches: the member
// record, the counter, the list of places and the running number shared with the former members.
// The fixture fixes today's date and a counter of 100; a test then opens the dialog, sets its
// controls, scripts the expected boxes and saves. Refusals are checked from both sides: the dialog
// stays open with its input, and neither a live member nor a moved counter remains. Two rule tests
// call the counter arithmetic without any dialog.
const QString kDuplicateCaptionText = QStringLiteral("Mitglied Hans Müller schon eingegeben, trotzdem speichern?");

} // namespace

class NewMemberTest : public MembersTest
{
protected:
    void SetUp() override
    {
        MembersTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2026, 3, 14));
        // The counter is text of 13 characters with the number right-aligned; tests that compare
        // it untrimmed rely on this form.
        setCounter(QStringLiteral("          100"));
    }

    DTAMITGLIEDNEU *openDialog()
    {
        auto *d = openDialogOfClass<DTAMITGLIEDNEU>("DTAMITGLIEDNEU");
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed opening is
        // only recorded here and the null pointer still goes back to the caller.
        EXPECT_NE(d, nullptr);
        return d;
    }
    void click(WINDOW *w, const char *control) { findControl<RADIOBUTTON>(*w, QString::fromLatin1(control))->CLICK(); }
    // Types `text` key by key into the edit (or a combo's edit) as the user does.
    static void typeInto(WINDOW &w, const char *control, const QString &text)
    {
        QWidget *widget = findControl<CONTROL>(w, QString::fromLatin1(control))->widget();
        auto *line = qobject_cast<QLineEdit *>(widget);
        // For a combo box the first cast gives null, because the widget is not itself a line edit;
        // the keys have to go to the edit inside it. A combo that is not editable has none and is
        // caught by the check below.
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            line = combo->lineEdit();
        ASSERT_NE(line, nullptr) << control;
        line->setFocus();
        line->clear();
        // Real key events pass through the edit's own length limit and filters, which matters
        // where a test asks what the edit lets through.
        QTest::keyClicks(line, text);
    }
    long long memberCount() { return liveCount<MITGLIED>(); }
    long long placeCount()
    {
        ORTE o;
        // LASTREC counts deleted records too, which does no harm here as these tests delete no
        // places.
        const long long n = o.LASTREC();
        EXPECT_TRUE(o.CLOSE());
        return n;
    }
    // The last record of Mitglied.dbf, read by `check`.
    template <class F> void lastMember(F check)
    {
        MITGLIED m;
        // New records are appended at the end, so the highest record number is the member saved
        // last.
        ASSERT_TRUE(m.GOTO(m.LASTREC()));
        check(m);
        EXPECT_TRUE(m.CLOSE());
    }
};

TEST_F(NewMemberTest, OpensWithThePresetsAndTheCounterNumber)
{
    setCounter(QStringLiteral("          124"));
    // With a single place in the table, the town field can be expected to open with it.
    addRecord<ORTE>({{"PLZ", text("50667")}, {"ORT", text("Köln")}});
    DTAMITGLIEDNEU *d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CAPTION(), QStringLiteral("Neues Mitglied eingeben"));
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MNAME"))->TEXTVALUE(), QStringLiteral("Mustermann"));
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MMITNUMMER"))->TEXTVALUE().trimmed(), QStringLiteral("124"));
    for (const char *date : {"MGEBDAT", "MEINTR", "MMANDATAB"})
        EXPECT_EQ(findControl<DATESLE>(*d, QString::fromLatin1(date))->VALUE().toDate(), rt::Date::fromYmd(2026, 3, 14))
            << date;
    // The partner's date of birth stays empty, unlike the three dates above that start with today.
    EXPECT_TRUE(findControl<DATESLE>(*d, QStringLiteral("MGEBGAT"))->VALUE().toDate().isEmpty());
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MBEITEURO"))->TEXTVALUE(), QStringLiteral("5,00"));
    EXPECT_EQ(
        apptest::comboItems(findControl<COMBOBOX>(*d, QStringLiteral("MBEITEURO"))),
        (QStringList{"5,00", "6,00", "8,00", "10,00", "15,00", "20,00", "30,00", "60,00", "72,00", "96,00", "120,00"}))
        << "the amounts as the edit form shows them";
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MANREDE"))->TEXTVALUE(), QString());
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MORT"))->TEXTVALUE(), QStringLiteral("Köln"));
    EXPECT_TRUE(findControl<RADIOBUTTON>(*d, QStringLiteral("MANNBUTTON"))->PRESSED());
    for (const char *b : {"MONAT", "JAHR", "JAHROPTIONSFELD", "HALBOPTIONSFELD", "VIERTELOPTIONSFELD", "QUARTAL1",
                          "QUARTAL2", "QUARTAL3", "QUARTAL4"})
        EXPECT_FALSE(findControl<RADIOBUTTON>(*d, QString::fromLatin1(b))->PRESSED()) << b;
    for (const char *hidden : {"FIXEDTEXT26", "FIXEDTEXT27", "ALTERTEXT", "ALTERTEXT1", "PSHUMSETZ", "PSHUMSETZ1"})
        EXPECT_FALSE(findControl<CONTROL>(*d, QString::fromLatin1(hidden))->ISVISIBLE()) << hidden;
    for (const char *shown : {"MZAHLWEISE", "MBEITQUAR", "JAHROPTIONSFELD", "QUARTAL4"}) {
        EXPECT_TRUE(findControl<CONTROL>(*d, QString::fromLatin1(shown))->ISVISIBLE()) << shown;
        EXPECT_TRUE(findControl<CONTROL>(*d, QString::fromLatin1(shown))->ISENABLED()) << shown;
    }
    auto *bic = findControl<SINGLELINEEDIT>(*d, QStringLiteral("MBIC"));
    // Twelve characters are typed and the twelfth is dropped, since a BIC has at most 11.
    testsupport::typeText(bic->lineEdit(), QStringLiteral("DEUTDEDB110X"));
    EXPECT_EQ(bic->TEXTVALUE(), QStringLiteral("DEUTDEDB110"));
    EXPECT_TRUE(d->isModal());
    // With no close, minimise or maximise button on the frame, the dialog is left through its own
    // buttons.
    for (Qt::WindowType button :
         {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(d->subWindow()->windowFlags() & button) << button;
    d->PSHCANCEL();
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(memberCount(), 0);
}

TEST_F(NewMemberTest, SavesTheMemberWaitingForDuesNumberedAfterFormerMembers)
{
    addMember({{"LFD_NR_PER", rt::Value(7)}, {"NAME", text("Albers")}});
    // The former member's 50 is higher than the 7 of the living one, so the new member has to get
    // 51. Numbering from the member table alone would give 8 and could later meet a number already
    // used.
    addRecord<AUST>({{"LFD_NR_PER", rt::Value(50)}, {"NAME", text("Früher")}});
    setCounter(QStringLiteral("          124"));
    auto *listener = openListener();

    DTAMITGLIEDNEU *d = openDialog();
    setText(*d, "MNAME", QStringLiteral("Neumann"));
    setText(*d, "MVORNAME", QStringLiteral("Nina"));
    setText(*d, "MBEITEURO", QStringLiteral("12,50"));
    click(d, "FRAUBUTTON");
    testsupport::pressButton(*d, QStringLiteral("PSHSAVE"));
    EXPECT_TRUE(d->isClosed());

    lastMember([](MITGLIED &m) {
        EXPECT_EQ(m.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong(), 51);
        EXPECT_EQ(trimmed(m, "NAME"), QStringLiteral("Neumann"));
        EXPECT_EQ(trimmed(m, "BEZAHLT"), QStringLiteral("SOLL"));
        EXPECT_EQ(trimmed(m, "SEX"), QStringLiteral("W"));
        // Kind never touched: yearly; frequency and quarter stay blank.
        EXPECT_EQ(trimmed(m, "BEITFRIS"), QStringLiteral("J"));
        EXPECT_EQ(trimmed(m, "ZAHLWEISE"), QString());
        EXPECT_EQ(trimmed(m, "BEITQUAR"), QString());
        EXPECT_EQ(m.FIELDGET(rt::Value(rt::Symbol("BEITEURO"))).toNumber(), *rt::Decimal::parse("12.50"));
        EXPECT_EQ(trimmed(m, "MITNUMMER").trimmed(), QStringLiteral("124"));
        EXPECT_EQ(m.FIELDGET(rt::Value(rt::Symbol("EINTR"))).toDate(), rt::Date::fromYmd(2026, 3, 14));
    });
    EXPECT_EQ(counter(), QStringLiteral("          125"));
    // One message for one save: the listener stands for an open window that has to learn of the
    // new member.
    ASSERT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->received[0], rt::Symbol("SAVEADRESSENNEW"));

    // The next dialog proposes the advanced counter and numbers after the new maximum.
    DTAMITGLIEDNEU *next = openDialog();
    EXPECT_EQ(findControl<CONTROL>(*next, QStringLiteral("MMITNUMMER"))->TEXTVALUE().trimmed(), QStringLiteral("125"));
    // Saved with its presets alone. The highest running number is now the 51 just stored, so this
    // member gets 52.
    next->PSHSAVE();
    lastMember(
        [](MITGLIED &m) { EXPECT_EQ(m.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong(), 52); });
    listener->ENDWINDOW();
}

TEST_F(NewMemberTest, PaymentCodesFollowThePressedButtonsEvenWhenDisabled)
{
    DTAMITGLIEDNEU *d = openDialog();
    // The yearly option is pressed first because JAHR then disables it and hides its frame. The
    // press survives that, and the save still stores the "1" belonging to it.
    click(d, "JAHROPTIONSFELD");
    click(d, "JAHR");
    EXPECT_FALSE(findControl<CONTROL>(*d, QStringLiteral("MZAHLWEISE"))->ISVISIBLE());
    EXPECT_FALSE(findControl<CONTROL>(*d, QStringLiteral("JAHROPTIONSFELD"))->ISENABLED());
    click(d, "QUARTAL2");
    d->PSHSAVE();
    lastMember([](MITGLIED &m) {
        // With no members and no former members the numbering starts at 1.
        EXPECT_EQ(m.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong(), 1);
        EXPECT_EQ(trimmed(m, "ZAHLWEISE"), QStringLiteral("1"));
        EXPECT_EQ(trimmed(m, "BEITFRIS"), QStringLiteral("J"));
        EXPECT_EQ(trimmed(m, "BEITQUAR"), QStringLiteral("2"));
        EXPECT_EQ(trimmed(m, "SEX"), QStringLiteral("M"));
    });
}

TEST_F(NewMemberTest, NamesakesAreAskedForOneByOne)
{
    // Upper and lower case and trailing blanks make no difference, so this record and the next
    // both count as namesakes of "Müller" "Hans", and each brings up a question of its own.
    addMember({{"NAME", text("MÜLLER")}, {"VORNAME", text("hans")}});
    addMember({{"NAME", text("Müller   ")}, {"VORNAME", text("Hans")}});
    addMember({{"NAME", text(" Müller")}, {"VORNAME", text("Hans")}}); // a leading blank counts
    // The row that stores comes last on purpose: its member is a further namesake, and any row
    // after it would face three questions instead of two. A No to either question is enough to
    // prevent the save, whatever the other answer is.
    const struct
    {
        int first, second;
        bool stored;
    } cases[] = {{BOXREPLYYES, BOXREPLYNO, false}, {BOXREPLYNO, BOXREPLYYES, false}, {BOXREPLYYES, BOXREPLYYES, true}};
    long long expected = 3;
    for (const auto &c : cases) {
        DTAMITGLIEDNEU *d = openDialog();
        setText(*d, "MNAME", QStringLiteral("Müller  "));
        setText(*d, "MVORNAME", QStringLiteral("Hans"));
        {
            testsupport::ScriptedReplies r;
            r.box(kDuplicateCaptionText, c.first).box(kDuplicateCaptionText, c.second);
            d->PSHSAVE();
            // A question that defaults to "Nein".
            for (const gui::BoxCall &shown : r.boxesShown()) {
                EXPECT_EQ(shown.caption, QStringLiteral("Achtung! Doppeleintrag!"));
                EXPECT_EQ(shown.style, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
            }
        }
        // The dialog closes after a No as well; declining a double entry ends the input instead of
        // returning to it.
        EXPECT_TRUE(d->isClosed());
        expected += c.stored ? 1 : 0;
        EXPECT_EQ(memberCount(), expected) << c.first << " " << c.second;
    }
}

TEST_F(NewMemberTest, PlacesAreAddedOnlyWhenTheTableLacksThem)
{
    addRecord<ORTE>({{"PLZ", text("50667")}, {"ORT", text("Köln")}});
    // The rows depend on their order, as each one meets the places added by those before it. Three
    // of the nine add a place.
    const struct
    {
        const char *plz;
        const char *ort;
        bool added;
    } cases[] = {
        {"50667", "KÖLN ", false},                               // other case and blanks: known
        {"50668", "Köln", true},                                 // the town under another postcode
        {"50668", "Köln", false},                                // now known
        {"", "Köln", false},                                     // no postcode: no place
        {"12345", "", false},                                    // no town: no place
        {"D-123", "Basel", true},                                // not a number, still a place
        {"97616", "Bad Neustadt an der Saale-Herschfeld", true}, // longer than ORTE keeps
        {"97616", "Bad Neustadt an der Saale-Herschfeld", false},
        {"D-123", "Basel", false},
    };
    long long places = placeCount();
    int i = 0;
    for (const auto &c : cases) {
        DTAMITGLIEDNEU *d = openDialog();
        // A different name for each row keeps the question about namesakes from coming up.
        setText(*d, "MNAME", QStringLiteral("Ortmann %1").arg(++i));
        setText(*d, "MPLZ", QString::fromUtf8(c.plz));
        setText(*d, "MORT", QString::fromUtf8(c.ort));
        d->PSHSAVE();
        places += c.added ? 1 : 0;
        EXPECT_EQ(placeCount(), places) << c.plz << " " << c.ort;
    }
    ORTE o;
    ASSERT_TRUE(o.GOTO(o.LASTREC()));
    EXPECT_EQ(trimmed(o, "PLZ"), QStringLiteral("97616"));
    // The field keeps 27 characters of the town. The look-up has to compare the cut form, because
    // the full name would not match the stored one and the place would be added again with each
    // member.
    EXPECT_EQ(trimmed(o, "ORT"), QStringLiteral("Bad Neustadt an der Saale-H"));
    EXPECT_TRUE(o.CLOSE());
}

TEST_F(NewMemberTest, CounterMovesOnlyFromANumber)
{
    // Each row starts from the counter left by the row before. The row of thirteen nines cannot go
    // on, as its successor needs 14 digits in a field of 13. 2147483648 lies just above the
    // largest signed 32-bit number, so the arithmetic has to be wider than that.
    const struct
    {
        const char *typed;
        const char *counterAfter;
        const char *note; // null: no box
    } cases[] = {
        {"124", "          125", nullptr},
        {"", "          125",
         "Das Mitglied wurde ohne Mitgliedsnummer gespeichert. Die nächste vorgeschlagene Mitgliedsnummer bleibt "
         "unverändert."},
        {"9999999999999", "          125",
         "Die Mitgliedsnummer „9999999999999“ kann nicht weitergezählt werden. Das Mitglied wurde gespeichert; die "
         "nächste vorgeschlagene Mitgliedsnummer bleibt unverändert."},
        {"2147483648", "   2147483649", nullptr},
        // Numbered by hand below the counter: the counter does not go back onto given numbers.
        {"50", "   2147483649", nullptr},
    };
    long long members = 0;
    for (const auto &c : cases) {
        DTAMITGLIEDNEU *d = openDialog();
        setText(*d, "MNAME", QStringLiteral("Zählmann %1").arg(members));
        setText(*d, "MMITNUMMER", QString::fromUtf8(c.typed));
        {
            testsupport::ScriptedReplies r;
            // A box is scripted only where one is expected; the other rows have to save without a
            // note.
            if (c.note)
                r.box(QString::fromUtf8(c.note), BOXREPLYOK);
            d->PSHSAVE();
        }
        // The member is stored in every row, even without a number: a counter that cannot move
        // does not hold up the save.
        EXPECT_EQ(memberCount(), ++members) << c.typed;
        EXPECT_EQ(counter(), QString::fromUtf8(c.counterAfter)) << c.typed;
    }
}

TEST(NewMemberRules, NextMemberNumberText)
{
    // Blanks around the number are ignored and leading zeros are dropped, so "0000000000009"
    // becomes 10 padded to 13 characters. Signs, letters and inner blanks make the text no number.
    const struct
    {
        const char *saved;
        const char *next; // null: the counter stays
    } cases[] = {
        {"124", "          125"},
        {"  0 ", "            1"},
        {"0000000000009", "           10"},
        {"", nullptr},
        {"12a", nullptr},
        {"9999999999999", nullptr},
        {"-5", nullptr},
        {"1 2", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> got = members::nextMemberNumberText(QString::fromLatin1(c.saved));
        if (c.next)
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.next)) << c.saved;
        else
            EXPECT_FALSE(got) << c.saved;
    }
}

TEST(NewMemberRules, CounterMovesOnlyForward)
{
    // The values are compared as numbers. As text, "0000000000125" would sort after "
    // 126" because a zero is greater than a blank, and the counter would stand still. Equal values
    // do not count as forward.
    const struct
    {
        const char *stored;
        const char *next;
        bool moves;
    } cases[] = {
        {"          100", "          101", true},
        {"          125", "           51", false},
        {"          125", "          125", false},
        {"           99", "          100", true},
        {"0000000000125", "          126", true},
        {"A 12345678901", "           51", true}, // no number: replaced
        {"", "            1", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(members::counterMovesTo(QString::fromLatin1(c.stored), QString::fromLatin1(c.next)), c.moves)
            << c.stored << " -> " << c.next;
}

TEST_F(NewMemberTest, TwoWorkstationsProposingTheSameNumberStoreTwoNumbers)
{
    // Both dialogs open before either saves, each with servers of its own.
    DTAMITGLIEDNEU *first = openDialog();
    // Opening a dialog only proposes a number and reserves nothing, which is why both show 100.
    DTAMITGLIEDNEU *second = openDialog();
    for (DTAMITGLIEDNEU *d : {first, second})
        EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MMITNUMMER"))->TEXTVALUE().trimmed(), QStringLiteral("100"));
    setText(*first, "MNAME", QStringLiteral("Erster"));
    setText(*second, "MNAME", QStringLiteral("Zweiter"));
    first->PSHSAVE();
    EXPECT_TRUE(first->isClosed());
    EXPECT_EQ(counter(), QStringLiteral("          101"));
    {
        testsupport::ScriptedReplies r;
        // The second save has to read the counter again: 100 is taken by now, so the member gets
        // 101 and the counter goes on to 102. The user is told, because the number differs from
        // the one shown.
        r.box(QStringLiteral("Die Mitgliedsnummer 100 wurde inzwischen an einem anderen Arbeitsplatz vergeben. Das "
                             "Mitglied erhält die Nummer 101."),
              BOXREPLYOK);
        second->PSHSAVE();
    }
    EXPECT_TRUE(second->isClosed());
    EXPECT_EQ(counter(), QStringLiteral("          102"));
    QStringList numbers;
    MITGLIED m;
    ASSERT_TRUE(m.GOTOP());
    while (!m.EOF_()) {
        numbers << trimmed(m, "NAME") + QLatin1Char('=') + trimmed(m, "MITNUMMER").trimmed();
        ASSERT_TRUE(m.SKIP(1));
    }
    EXPECT_TRUE(m.CLOSE());
    // Sorting by name makes the comparison independent of the order in which the table is walked.
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({QStringLiteral("Erster=100"), QStringLiteral("Zweiter=101")}));
}

TEST_F(NewMemberTest, LocksHeldElsewhereGiveTheLockMessageAndStoreNothing)
{
    DTAMITGLIEDNEU *d = openDialog();
    setText(*d, "MNAME", QStringLiteral("Neumann"));
    {
        // Another workstation holds the member table.
        MITGLIED other;
        // A lock on the whole file, which keeps others from appending to the member table. Each of
        // the two blocks gives its lock back before the next try.
        ASSERT_TRUE(other.FLOCK());
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Das Mitglied wurde nicht gespeichert.\nDie Tabelle Mitglied.dbf ist von einem anderen "
                             "Benutzer gesperrt."),
              BOXREPLYOK);
        d->PSHSAVE();
        EXPECT_TRUE(other.UNLOCK());
        EXPECT_TRUE(other.CLOSE());
    }
    EXPECT_FALSE(d->isClosed());
    {
        // Another workstation is moving the counter on.
        MITNR other;
        ASSERT_TRUE(other.RLOCK());
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Das Mitglied wurde nicht gespeichert.\nDer Datensatz 1 der Tabelle MitNr.dbf wird "
                             "gerade von einem anderen Benutzer bearbeitet."),
              BOXREPLYOK);
        d->PSHSAVE();
        EXPECT_TRUE(other.UNLOCK());
        EXPECT_TRUE(other.CLOSE());
    }
    EXPECT_FALSE(d->isClosed());
    // The second refusal came from the counter, not from the member table, and still must not
    // leave a member behind whose number was never counted.
    EXPECT_EQ(memberCount(), 0);
    EXPECT_EQ(counter(), QStringLiteral("          100"));
    // The save button has to be usable again after a refusal, or the user could only give up the
    // input.
    EXPECT_TRUE(findControl<CONTROL>(*d, QStringLiteral("PSHSAVE"))->ISENABLED());
    d->PSHSAVE();
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(memberCount(), 1);
    EXPECT_EQ(counter(), QStringLiteral("          101"));
}

TEST_F(NewMemberTest, InputThatCannotBeStoredKeepsTheDialogOpen)
{
    DTAMITGLIEDNEU *d = openDialog();
    setText(*d, "MNAME", QStringLiteral("Neumann"));
    // A word instead of an amount is refused with the typed text quoted, before any member is
    // stored.
    setText(*d, "MBEITEURO", QStringLiteral("zwölf"));
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("„zwölf“ ist kein gültiger Betrag"), BOXREPLYOK);
        d->PSHSAVE();
    }
    EXPECT_FALSE(d->isClosed());
    EXPECT_TRUE(findControl<CONTROL>(*d, QStringLiteral("PSHSAVE"))->ISENABLED());
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MNAME"))->TEXTVALUE(), QStringLiteral("Neumann"));
    EXPECT_EQ(memberCount(), 0);

    // Another workstation numbering at the same time: nothing stored, the input stays.
    setText(*d, "MBEITEURO", QStringLiteral("6,00"));
    {
        // The lock belongs to the path of the member table and lasts until the end of this block;
        // the save after the block succeeds because it has been released.
        auto lock = data::NumberingLock::acquire(dataPath(QStringLiteral("Mitglied.dbf")).toStdString());
        ASSERT_TRUE(lock);
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("Das Mitglied wurde nicht gespeichert."), BOXREPLYOK);
        d->PSHSAVE();
    }
    EXPECT_FALSE(d->isClosed());
    EXPECT_EQ(memberCount(), 0);
    EXPECT_EQ(counter().trimmed(), QStringLiteral("100"));
    d->PSHSAVE();
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(memberCount(), 1);
}

// Personal data the table cannot store: every such field is named at once, and the refused
// record keeps none of what was typed (what stays is deleted and blank).
TEST_F(NewMemberTest, ARefusedNewMemberLeavesNoTypedDataBehind)
{
    DTAMITGLIEDNEU *d = openDialog();
    // The letters ı and ş are what the table cannot store here. The street below is harmless by
    // itself but has to vanish with the rest of the refused record.
    setText(*d, "MNAME", QString::fromUtf8("Yılmaz"));
    setText(*d, "MVORNAME", QString::fromUtf8("Ayşe"));
    setText(*d, "MSTRASSE", QStringLiteral("Lindenweg 3"));
    setText(*d, "MBEITEURO", QStringLiteral("6,00"));
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("Das Mitglied wurde nicht gespeichert."), BOXREPLYOK);
        d->PSHSAVE();
        // One box names both fields, so the user does not have to find them one save at a time.
        ASSERT_EQ(r.boxesShown().size(), 1u);
        const QString shown = r.boxesShown()[0].text;
        EXPECT_TRUE(shown.contains(QStringLiteral("Feld NAME "), Qt::CaseInsensitive)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Feld VORNAME "), Qt::CaseInsensitive)) << shown.toStdString();
    }
    EXPECT_FALSE(d->isClosed());
    EXPECT_EQ(memberCount(), 0);
    MITGLIED m;
    // Walks every physical record, deleted ones included, because memberCount sees live members
    // only and would miss typed data left in a deleted record.
    for (long long recno = 1; recno <= m.LASTREC(); ++recno) {
        ASSERT_TRUE(m.GOTO(recno));
        EXPECT_TRUE(m.DELETED());
        for (const char *field : {"NAME", "VORNAME", "STRASSE"})
            EXPECT_EQ(trimmed(m, field), QString()) << field;
    }
    EXPECT_TRUE(m.CLOSE());
}

// An account typed with its separators is the account of its digits: the edit takes them
// all, the record gets the digits, and the conversion forms the IBAN of that account.
TEST_F(NewMemberTest, AnAccountTypedWithSeparatorsIsStoredAsItsDigits)
{
    DTAMITGLIEDNEU *d = openDialog();
    ASSERT_NE(d, nullptr);
    setText(*d, "MNAME", QStringLiteral("Adler"));
    typeInto(*d, "MKASSIERER", QStringLiteral("BLA"));
    typeInto(*d, "MBLZ", QStringLiteral("37040044"));
    // Eleven characters for nine digits: an edit limited to the 10 digits of an account would cut
    // off the last zero.
    typeInto(*d, "MKONTONR", QStringLiteral("532-013 000"));
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MKONTONR"))->TEXTVALUE(), QStringLiteral("532-013 000"));
    testsupport::pressButton(*d, QStringLiteral("PSHSAVE"));
    EXPECT_TRUE(d->isClosed());
    lastMember([](MITGLIED &m) {
        // The nine digits are stored without a leading zero; the padding to ten happens when the
        // IBAN is formed.
        EXPECT_EQ(trimmed(m, "KONTONR"), QStringLiteral("532013000"));
        EXPECT_EQ(trimmed(m, "BLZ"), QStringLiteral("37040044"));
    });

    MITGLIED members;
    const iban::ConversionResult r =
        iban::convertTable(members, QStringLiteral("Miname"), iban::Target::Iban, nullptr, QString());
    EXPECT_TRUE(r.status.isOk()) << r.status.toString();
    EXPECT_EQ(r.converted, 1);
    EXPECT_TRUE(members.CLOSE());
    lastMember([](MITGLIED &m) { EXPECT_EQ(trimmed(m, "IBAN"), QStringLiteral("DE89370400440532013000")); });
}

TEST_F(NewMemberTest, AnAccountOfMoreThanTenDigitsIsRefused)
{
    DTAMITGLIEDNEU *d = openDialog();
    ASSERT_NE(d, nullptr);
    setText(*d, "MNAME", QStringLiteral("Adler"));
    typeInto(*d, "MKONTONR", QStringLiteral("532-013 000 12"));
    {
        testsupport::ScriptedReplies r;
        // The digits are counted without the separators, 3 + 3 + 3 + 2 = 11, while the message
        // quotes the account as it was typed.
        r.box(QStringLiteral("Die Kontonummer „532-013 000 12“ hat 11 Ziffern; eine Kontonummer hat höchstens 10 "
                             "Ziffern. Bitte die Kontonummer prüfen."),
              BOXREPLYOK);
        testsupport::pressButton(*d, QStringLiteral("PSHSAVE"));
    }
    EXPECT_FALSE(d->isClosed());
    EXPECT_EQ(memberCount(), 0);
    // The refusal comes before the numbering takes effect, so the proposed 100 is still free.
    EXPECT_EQ(counter(), QStringLiteral("          100"));
    d->PSHCANCEL();
}

// IBAN and BIC as typed, in any case and in groups: stored as the debit runs take them.
TEST_F(NewMemberTest, TypedIbanAndBicAreStoredInTheFormTheRunsTake)
{
    // Blanks are removed and letters raised to capitals. A BIC of 8 characters is not filled up to
    // 11, an Austrian IBAN keeps its 20 characters, and the placeholders of the last row are
    // stored unchanged without a question.
    const struct
    {
        const char *name;
        const char *iban;
        const char *bic;
        const char *storedIban;
        const char *storedBic;
    } cases[] = {
        {"Adler", "de89370400440532013000", "cobadeffxxx", "DE89370400440532013000", "COBADEFFXXX"},
        {"Berger", "DE89 3704 0044 0532 0130 00", "COBADEFF", "DE89370400440532013000", "COBADEFF"},
        {"Cramer", "at61 1904 3002 3457 3201", " bkauatww", "AT611904300234573201", "BKAUATWW"},
        {"Dorn", "DEXXXXXXXXXX", "XXXXXXXX", "DEXXXXXXXXXX", "XXXXXXXX"},
    };
    for (const auto &c : cases) {
        DTAMITGLIEDNEU *d = openDialog();
        ASSERT_NE(d, nullptr);
        setText(*d, "MNAME", QString::fromLatin1(c.name));
        // The grouped German IBAN has 27 characters with its blanks, so the edit has to take more
        // than the 22 that are stored.
        typeInto(*d, "MIBAN", QString::fromLatin1(c.iban));
        typeInto(*d, "MBIC", QString::fromLatin1(c.bic));
        testsupport::pressButton(*d, QStringLiteral("PSHSAVE"));
        // Fatal on purpose: if the save failed, lastMember would read the record of the row before
        // and report misleading differences.
        ASSERT_TRUE(d->isClosed()) << c.name;
        lastMember([&](MITGLIED &m) {
            EXPECT_EQ(trimmed(m, "NAME"), QString::fromLatin1(c.name));
            EXPECT_EQ(trimmed(m, "IBAN"), QString::fromLatin1(c.storedIban)) << c.iban;
            EXPECT_EQ(trimmed(m, "BIC"), QString::fromLatin1(c.storedBic)) << c.bic;
        });
    }
}
