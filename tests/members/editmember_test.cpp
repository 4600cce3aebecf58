// The edit-member dialog on real tables under the real main window: filling the form from
// the record, the record lock, saving back, and the IBAN and BIC buttons.
#include "members/dtamitgliededit.h"

#include "data/referencetables.h"
#include "framework/slestandard.h"
#include "memberstest.h"
#include "platform/gui/modalseam.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/windowclasses.h"
#include "shell/mitwindow.h"
#include "support/guifind.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using memberstest::MembersTest;
using memberstest::pressed;
using memberstest::text;
using testsupport::findControl;
using testsupport::ScriptedReplies;

namespace {

// Text of the box the dialog shows when it cannot lock its record. The scripted replies below
// match on it, so it has to equal the dialog's wording.
const QString kLocked = QStringLiteral("Datensatz wird gerade bearbeitet");

// Fixture for the edit dialog: a test stores a member, opens the dialog on its record number,
// works the controls by name, then reads the table back and probes the lock from outside the
// dialog.
class EditMemberTest : public MembersTest
{
protected:
    void SetUp() override
    {
        MembersTest::SetUp();
        // Ages depend on the current date, so it is pinned. With 15 June 2024, the sample's birth
        // date of 16 June 1960 gives 63 and the spouse's of 15 June 1958 gives 66.
        rt::Date::setToday(rt::Date::fromYmd(2024, 6, 15));
    }

    // Opens the dialog as the member browser does; null when it closed while setting up.
    DTAMITGLIEDEDIT *openEdit(long long recno)
    {
        // The record number travels through this global and not as an argument, so it must be set
        // before the dialog is opened.
        SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(recno));
        return openDialogOfClass<DTAMITGLIEDEDIT>("DTAMITGLIEDEDIT");
    }

    // Trims both ends, so it cannot show whether padding or leading blanks were kept. Checks on
    // blanks call stored() directly.
    QString storedText(int recno, const char *field) { return stored(recno, field).toString().trimmed(); }
    // This name hides the template of the base class, hence the qualified call. It is false while
    // a dialog or another table object holds the record.
    bool lockable(int recno) { return MembersTest::lockable<MITGLIED>(recno); }

    // A control that is not found gives an empty text instead of a null dereference, so a
    // comparison with an expected text fails cleanly.
    static QString textOf(const WINDOW &w, const char *name)
    {
        CONTROL *c = findControl<CONTROL>(w, QString::fromLatin1(name));
        return c ? c->TEXTVALUE() : QString();
    }
    // False for a hidden control and also for one that does not exist; only a true result shows
    // that the name was found.
    static bool visible(const WINDOW &w, const char *name)
    {
        CONTROL *c = findControl<CONTROL>(w, QString::fromLatin1(name));
        return c && c->ISVISIBLE();
    }
    static bool enabled(const WINDOW &w, const char *name)
    {
        CONTROL *c = findControl<CONTROL>(w, QString::fromLatin1(name));
        return c && c->ISENABLED();
    }

    // Stores a member whose values each serve a check: blanks around the first name and before the
    // number, a lower-case sex, a monthly amount with both a payment mode and a quarter, and a
    // birthday one day after the pinned date. Returns the record number that openEdit and stored
    // take.
    int addSample()
    {
        return addMember({{"LFD_NR_PER", rt::Value(417)},
                          {"MITNUMMER", text("  124")},
                          {"VORNAME", text(" Anna  ")},
                          {"NAME", text("Meyer")},
                          {"STRASSE", text("Lindenweg 3")},
                          {"PLZ", text("12345")},
                          {"ORT", text("Quendelbach")},
                          {"SEX", text("w")},
                          {"GEBDAT", rt::Value(rt::Date::fromYmd(1960, 6, 16))},
                          {"GEBGAT", rt::Value(rt::Date::fromYmd(1958, 6, 15))},
                          {"BEITEURO", rt::Value(*rt::Decimal::parse("12.5"))},
                          {"BEITFRIS", text("M")},
                          {"ZAHLWEISE", text("2")},
                          {"BEITQUAR", text("1")},
                          {"KASSIERER", text("K01")},
                          {"IBAN", text("DE89370400440532013000")},
                          {"BEMERKUNG", text("erste Zeile\r\nzweite Zeile")},
                          {"BEZAHLT", text("CASH")}});
    }
};

TEST_F(EditMemberTest, SetupShowsTheRecordAndHoldsItsLockUntilCancel)
{
    // Takes record 1, so the sample is not the first record and the lock check further down has a
    // neighbour to compare with.
    addMember({{"NAME", text("Albers")}});
    const int recno = addSample();
    DTAMITGLIEDEDIT *d = openEdit(recno);
    ASSERT_NE(d, nullptr);

    // The caption uses trimmed values: " Anna  " and "  124" appear without their blanks.
    EXPECT_EQ(d->CAPTION(), QStringLiteral("Daten von Anna Meyer bearbeiten. Mitgliednummer: 124"));
    // Opening by record number also publishes the member's LFD_NR_PER in this global; the setup on
    // a given server below leaves it alone.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("AKTPERNUM")).toNumber().toLongLong(), 417);
    EXPECT_EQ(textOf(*d, "MNAME"), QStringLiteral("Meyer"));
    EXPECT_EQ(textOf(*d, "MORT"), QStringLiteral("Quendelbach"));
    // The stored 12.5 is shown with a decimal comma and filled up to two places.
    EXPECT_EQ(textOf(*d, "MBEITEURO"), QStringLiteral("12,50"));
    EXPECT_EQ(textOf(*d, "MBEMERKUNG"), QStringLiteral("erste Zeile\r\nzweite Zeile"));
    // Lower-case "w" presses "weiblich".
    EXPECT_TRUE(pressed(*d, "FRAUBUTTON"));
    EXPECT_FALSE(pressed(*d, "MANNBUTTON"));
    // Monthly amount paid half-yearly: the monthly group with "Halbjährlich", no quarters.
    EXPECT_TRUE(pressed(*d, "MONAT"));
    // The record holds both ZAHLWEISE 2 and BEITQUAR 1; the pressed MONAT decides which group is
    // shown, and the quarter buttons are disabled as well as hidden.
    EXPECT_TRUE(visible(*d, "MZAHLWEISE"));
    EXPECT_TRUE(pressed(*d, "HALBOPTIONSFELD"));
    EXPECT_FALSE(visible(*d, "MBEITQUAR"));
    EXPECT_FALSE(enabled(*d, "QUARTAL1"));
    // Birthday tomorrow: one year less; the spouse's birthday today: the full difference.
    EXPECT_EQ(textOf(*d, "ALTERTEXT"), QStringLiteral("63"));
    EXPECT_EQ(textOf(*d, "ALTERTEXT1"), QStringLiteral("66"));
    EXPECT_TRUE(visible(*d, "ALTERTEXT"));
    EXPECT_TRUE(visible(*d, "PSHSAVE"));
    EXPECT_FALSE(visible(*d, "PSHUMSETZ"));
    EXPECT_FALSE(visible(*d, "PSHUMSETZ1"));
    // Fixed frame without system menu and close box.
    ASSERT_NE(d->subWindow(), nullptr);
    EXPECT_FALSE(d->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d->subWindow()->windowFlags() & Qt::WindowSystemMenuHint);
    // A BIC takes 11 characters.
    auto *bic = findControl<SLESTANDARD>(*d, QStringLiteral("MBIC"));
    // Emptied first, so the length limit alone decides what remains: twelve characters are typed
    // and the final Y is dropped.
    bic->TEXTVALUE(QString());
    testsupport::typeText(bic->widget(), QStringLiteral("COBADEFFXXXY"));
    EXPECT_EQ(bic->TEXTVALUE(), QStringLiteral("COBADEFFXXX"));

    // The lock covers just the record on display: the sample is held while record 1 stays free.
    EXPECT_FALSE(lockable(recno));
    EXPECT_TRUE(lockable(1));

    // Cancel writes nothing, whatever was typed.
    findControl<CONTROL>(*d, QStringLiteral("MSTRASSE"))->TEXTVALUE(QStringLiteral("Neue Straße 1"));
    testsupport::pressButton(*d, QStringLiteral("PSHCANCEL"));
    memberstest::processEvents();
    // Cancel has to release the lock as well as drop the typed street.
    EXPECT_TRUE(lockable(recno));
    EXPECT_EQ(storedText(recno, "STRASSE"), QStringLiteral("Lindenweg 3"));
}

TEST_F(EditMemberTest, SecondEditOfTheSameMemberGetsTheLockMessage)
{
    const int recno = addSample();
    // A window opened beforehand, to show later that a refused dialog enables it again.
    auto *browser = openListener();
    // Another table object (another workstation) holds the record.
    {
        MITGLIED other;
        ASSERT_TRUE(other.GOTO(recno));
        // RLOCK works on the current record, so the GOTO has to come first.
        ASSERT_TRUE(other.RLOCK());
        // The message comes up during setup, inside openEdit, so the reply must be scripted before
        // that call.
        ScriptedReplies r;
        r.box(kLocked, BOXREPLYOK);
        EXPECT_EQ(openEdit(recno), nullptr);
        EXPECT_EQ(r.boxesShown().back().caption, QStringLiteral("Achtung"));
        EXPECT_EQ(r.boxesShown().back().style, BOXOK);
        // Without this release the first dialog further down would be refused too.
        EXPECT_TRUE(other.UNLOCK());
    }
    memberstest::processEvents();
    EXPECT_TRUE(browser->ISENABLED()); // the refused dialog does not leave the others disabled
    // A first dialog holds it: the second one reports and closes, the first keeps the lock.
    DTAMITGLIEDEDIT *first = openEdit(recno);
    ASSERT_NE(first, nullptr);
    {
        ScriptedReplies r;
        r.box(kLocked, BOXREPLYOK);
        EXPECT_EQ(openEdit(recno), nullptr);
    }
    memberstest::processEvents();
    // The refused dialog must not release a lock that it did not obtain; the first dialog still
    // holds the record here.
    EXPECT_FALSE(lockable(recno));
    first->PSHCANCEL();
    memberstest::processEvents();
    EXPECT_TRUE(lockable(recno));
    EXPECT_EQ(storedText(recno, "NAME"), QStringLiteral("Meyer"));
}

// While the lock message of a refused edit is up, no window shows the new-member caption
// of the form the edit dialog is made on.
TEST_F(EditMemberTest, ARefusedEditShowsNoWindowWithTheNewMemberCaption)
{
    // Stands in for the user at modal boxes. answerBox runs at the moment the message is up, which
    // is the one point where a half-built window could be seen, so it collects the titles of the
    // visible windows there.
    struct CaptionWatch : gui::ModalResponder
    {
        // Must be set before the responder is installed, because answerBox dereferences it.
        MITWINDOW *shell = nullptr;
        QStringList seen;
        int boxes = 0;
        int answerBox(const gui::BoxCall &) override
        {
            ++boxes;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    seen << w->windowTitle();
            // MDI sub-windows are children of the MDI area and do not appear among the top-level
            // widgets, so they are gathered separately.
            for (QMdiSubWindow *sub : shell->mdiArea()->subWindowList())
                if (sub->isVisible())
                    seen << sub->windowTitle();
            return BOXREPLYOK;
        }
        void runDialog(DIALOGWINDOW &) override { ADD_FAILURE() << "no dialog expected"; }
        QString answerFileDialog(const gui::FileDialogCall &) override { return {}; }
    };
    const int recno = addSample();
    MITGLIED other;
    ASSERT_TRUE(other.GOTO(recno));
    ASSERT_TRUE(other.RLOCK());
    CaptionWatch watch;
    watch.shell = m_shell;
    // The responder is a local object installed by pointer. The previous one is put back before
    // the checks, so no pointer to it outlives the test.
    gui::ModalResponder *previous = gui::setModalResponder(&watch);
    EXPECT_EQ(openEdit(recno), nullptr);
    memberstest::processEvents();
    gui::setModalResponder(previous);
    // Exactly one box proves that titles were collected at all; without a box the loop below would
    // have nothing to check and would pass.
    EXPECT_EQ(watch.boxes, 1);
    for (const QString &caption : watch.seen)
        EXPECT_FALSE(caption.contains(QStringLiteral("Neues Mitglied eingeben"))) << caption.toStdString();
    EXPECT_TRUE(other.UNLOCK());
}

// The second way into the dialog: the caller hands over an open, positioned table object with
// SETUPEDIT, where openEdit goes through the global record number. The dialog then works on the
// caller's server and must leave it open.
TEST_F(EditMemberTest, SetupOnAGivenServerLocksItsRecordAndLeavesAktpernum)
{
    const int recno = addSample();
    // A value other than the sample's 417, so that an overwrite by the setup would show.
    SETGLOBAL(rt::Symbol("AKTPERNUM"), rt::Value(5));
    auto server = std::make_shared<MITGLIED>();
    EXPECT_TRUE(server->GOTO(recno));
    WINDOW *w = gui::makeWindowOfClass(rt::Symbol("DTAMITGLIEDEDIT"), m_shell);
    ASSERT_NE(w, nullptr);
    // The server is passed as a shared reference next to the record number, so the test still owns
    // it after the dialog has closed.
    w->sendIfAnswered(rt::Symbol("SETUPEDIT"), {rt::Value(recno), rt::Value(rt::ObjectRef(server))});
    auto *d = dynamic_cast<DTAMITGLIEDEDIT *>(w);
    ASSERT_TRUE(d && !d->isClosed());
    // Zero means that each suspension of notifications during setup was lifted again; otherwise
    // the caller's server would stay silent.
    EXPECT_EQ(server->notificationSuspension(), 0);
    EXPECT_EQ(d->CAPTION(), QStringLiteral("Daten von Anna Meyer bearbeiten. Mitgliednummer: 124"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("AKTPERNUM")).toNumber().toLongLong(), 5);
    EXPECT_EQ(textOf(*d, "ALTERTEXT"), QStringLiteral("63"));
    // On this path the spouse's age stays empty although GEBGAT is filled, while the member's own
    // age is shown.
    EXPECT_EQ(textOf(*d, "ALTERTEXT1"), QString());
    EXPECT_FALSE(lockable(recno));
    d->PSHSAVE();
    memberstest::processEvents();
    EXPECT_TRUE(lockable(recno));
    // Saving releases the lock but does not close the server, which belongs to the caller.
    EXPECT_TRUE(server->USED());
    EXPECT_EQ(storedText(recno, "SEX"), QStringLiteral("w")); // no sex button was pressed
}

// With a single record in the table, 0 lies below and 7 above the valid numbers. Both must end in
// the message and a closed dialog.
TEST_F(EditMemberTest, ANumberThatNamesNoMemberIsReported)
{
    addSample();
    for (long long recno : {0LL, 7LL}) {
        ScriptedReplies r;
        r.box(QStringLiteral("Mitglied nicht gefunden!"), BOXREPLYOK);
        EXPECT_EQ(openEdit(recno), nullptr) << recno;
    }
    MITGLIED s;
    // Still one record: the failed openings did not append any.
    EXPECT_EQ(s.LASTREC(), 1);
}

TEST_F(EditMemberTest, SaveWritesTheFormBackAndLeavesOtherFieldsAlone)
{
    const int recno = addSample();
    DTAMITGLIEDEDIT *d = openEdit(recno);
    ASSERT_NE(d, nullptr);
    findControl<CONTROL>(*d, QStringLiteral("MSTRASSE"))->TEXTVALUE(QStringLiteral("Neue Straße 1"));
    // Typed with a decimal comma and stored as the number 15.75, which is compared as a decimal,
    // not as text.
    findControl<CONTROL>(*d, QStringLiteral("MBEITEURO"))->TEXTVALUE(QStringLiteral("15,75"));
    // An empty IBAN passes the save and clears the stored one.
    findControl<CONTROL>(*d, QStringLiteral("MIBAN"))->TEXTVALUE(QString());
    // Switch the monthly member to a yearly amount in the third quarter.
    findControl<RADIOBUTTON>(*d, QStringLiteral("JAHR"))->CLICK();
    // Choosing the yearly amount swaps the groups at once: the payment mode is hidden and
    // disabled, the quarters appear.
    EXPECT_FALSE(visible(*d, "MZAHLWEISE"));
    EXPECT_TRUE(visible(*d, "MBEITQUAR"));
    EXPECT_FALSE(enabled(*d, "HALBOPTIONSFELD"));
    findControl<RADIOBUTTON>(*d, QStringLiteral("QUARTAL3"))->CLICK();
    testsupport::pressButton(*d, QStringLiteral("PSHSAVE"));
    memberstest::processEvents();

    EXPECT_TRUE(lockable(recno));
    EXPECT_EQ(storedText(recno, "STRASSE"), QStringLiteral("Neue Straße 1"));
    EXPECT_EQ(stored(recno, "BEITEURO").toNumber(), *rt::Decimal::parse("15.75"));
    EXPECT_EQ(storedText(recno, "IBAN"), QString());
    EXPECT_EQ(storedText(recno, "BEITFRIS"), QStringLiteral("J"));
    EXPECT_EQ(storedText(recno, "BEITQUAR"), QStringLiteral("3"));
    EXPECT_EQ(storedText(recno, "ZAHLWEISE"), QStringLiteral("2")); // its button stays pressed
    // The record held "w". Setup pressed the button for it, and the save writes the button's
    // capital letter.
    EXPECT_EQ(storedText(recno, "SEX"), QStringLiteral("W"));
    EXPECT_EQ(storedText(recno, "VORNAME"), QStringLiteral("Anna"));
    // Untouched texts keep their leading blanks (the number order sorts by them).
    EXPECT_EQ(stored(recno, "MITNUMMER").toString(), QStringLiteral("  124        "));
    // Five characters are the leading blank plus "Anna", so the blank survived the save.
    EXPECT_EQ(stored(recno, "VORNAME").toString().left(5), QStringLiteral(" Anna"));
    EXPECT_EQ(stored(recno, "GEBDAT").toDate(), rt::Date::fromYmd(1960, 6, 16));
    EXPECT_EQ(storedText(recno, "BEMERKUNG"), QStringLiteral("erste Zeile\r\nzweite Zeile"));
    // Fields outside the form keep what they held.
    EXPECT_EQ(stored(recno, "LFD_NR_PER").toNumber().toLongLong(), 417);
    // BEZAHLT has no part in the form; a save that rebuilt the whole record would lose it.
    EXPECT_EQ(storedText(recno, "BEZAHLT"), QStringLiteral("CASH"));
}

TEST_F(EditMemberTest, SaveTellsTheOtherWindowsWhichAreDisabledMeanwhile)
{
    const int recno = addSample();
    // Has to be open before the dialog, which disables it and later sends it the save message.
    auto *note = openListener();
    DTAMITGLIEDEDIT *d = openEdit(recno);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(note->ISENABLED());
    d->PSHSAVE();
    memberstest::processEvents();
    // Exactly one message for one save; the assertion also guards the index access below.
    ASSERT_EQ(note->received.size(), 1u);
    EXPECT_EQ(note->received[0], rt::Symbol("SAVEADRESSEN"));
    EXPECT_TRUE(note->ISENABLED());
}

TEST_F(EditMemberTest, BlankSexIsNotWrittenAndNoButtonIsPressed)
{
    // SEX is left out and BEITFRIS is blank, so setup finds no value that could press a button.
    const int recno = addMember({{"NAME", text("Ohne")}, {"BEITFRIS", text(" ")}});
    DTAMITGLIEDEDIT *d = openEdit(recno);
    ASSERT_NE(d, nullptr);
    for (const char *b : {"MANNBUTTON", "FRAUBUTTON", "NEUTRALBUTTON", "MONAT", "JAHR"})
        EXPECT_FALSE(pressed(*d, b)) << b;
    // No payment kind: both groups stay visible and enabled.
    for (const char *c : {"MZAHLWEISE", "MBEITQUAR"})
        EXPECT_TRUE(visible(*d, c)) << c;
    for (const char *c : {"JAHROPTIONSFELD", "QUARTAL4"})
        EXPECT_TRUE(enabled(*d, c)) << c;
    d->PSHSAVE();
    memberstest::processEvents();
    EXPECT_EQ(storedText(recno, "SEX"), QString());
    // The two blank choices are saved differently: sex stays empty, but with neither MONAT nor
    // JAHR pressed the payment kind is stored as "J".
    EXPECT_EQ(storedText(recno, "BEITFRIS"), QStringLiteral("J"));
}

TEST_F(EditMemberTest, ChangedSurnameIsAskedAndNeinKeepsTheStoredOne)
{
    // One typed surname with the expected question, the answer to it and the surname stored
    // afterwards. The reply is used only where asked is true.
    struct Case
    {
        const char *typed;
        bool asked;
        int reply;
        const char *surname;
    };
    const Case cases[] = {
        {"  Meyer ", false, 0, "Meyer"},        // blanks around: no question
        {"MEYER", true, BOXREPLYYES, "MEYER"},  // letter case counts
        {"Schulze", true, BOXREPLYNO, "Meyer"}, // "Nein": the rest is saved, the surname kept
        {"Schulze", true, BOXREPLYYES, "Schulze"},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh record, since the surname saved by one case would change whether
        // the next one is asked.
        const int recno = addSample();
        DTAMITGLIEDEDIT *d = openEdit(recno);
        ASSERT_NE(d, nullptr);
        findControl<CONTROL>(*d, QStringLiteral("MNAME"))->TEXTVALUE(QString::fromLatin1(c.typed));
        findControl<CONTROL>(*d, QStringLiteral("MTELEFON"))->TEXTVALUE(QStringLiteral("0711 4711"));
        {
            ScriptedReplies r;
            if (c.asked)
                r.box(QStringLiteral("Ja oder Nein auswählen!"), c.reply);
            d->PSHSAVE();
            if (c.asked) {
                EXPECT_EQ(r.boxesShown().back().caption,
                          QStringLiteral("Sollen die Adressdaten wirklich geändert werden?"));
                EXPECT_EQ(r.boxesShown().back().style, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT1);
            }
        }
        memberstest::processEvents();
        EXPECT_EQ(storedText(recno, "NAME"), QString::fromLatin1(c.surname)) << c.typed;
        // The phone number is written in all four cases, which shows that "Nein" holds back the
        // surname and does not cancel the save.
        EXPECT_EQ(storedText(recno, "TELEFON"), QStringLiteral("0711 4711")) << c.typed;
        EXPECT_TRUE(lockable(recno)) << c.typed;
    }
}

// Three refusals in a row on one dialog: an amount that is not a number, an IBAN with wrong check
// digits, and a text the table cannot store. After each, the dialog stays open with its lock, and
// the record must read as before.
TEST_F(EditMemberTest, BadInputKeepsTheDialogOpenAndTheRecordAsStored)
{
    const int recno = addSample();
    DTAMITGLIEDEDIT *d = openEdit(recno);
    ASSERT_NE(d, nullptr);
    // A valid change made alongside the bad input, so that a partial write would show in the
    // stored street.
    findControl<CONTROL>(*d, QStringLiteral("MSTRASSE"))->TEXTVALUE(QStringLiteral("Neue Straße 1"));

    findControl<CONTROL>(*d, QStringLiteral("MBEITEURO"))->TEXTVALUE(QStringLiteral("zwölf"));
    {
        ScriptedReplies r;
        r.boxContaining(QStringLiteral("kein gültiger Betrag"), BOXREPLYOK);
        d->PSHSAVE();
    }
    // The amount is made valid again so that the next save is refused for the IBAN alone.
    findControl<CONTROL>(*d, QStringLiteral("MBEITEURO"))->TEXTVALUE(QStringLiteral("12,50"));
    // The sample's IBAN with check digits 88 in place of 89; the rest is unchanged, so only the
    // checksum can reject it.
    findControl<CONTROL>(*d, QStringLiteral("MIBAN"))->TEXTVALUE(QStringLiteral("DE88370400440532013000"));
    {
        ScriptedReplies r;
        r.boxContaining(QStringLiteral("ist nicht gültig"), BOXREPLYOK);
        d->PSHSAVE();
    }
    memberstest::processEvents();
    // Checked before the pointer is used again, because a closed dialog may already be gone after
    // the events have run.
    ASSERT_TRUE(gui::isLiveWindow(d));
    EXPECT_FALSE(d->isClosed());
    EXPECT_FALSE(lockable(recno));
    EXPECT_EQ(storedText(recno, "STRASSE"), QStringLiteral("Lindenweg 3"));

    // A text the table cannot store is refused; the fields written before it are put back,
    // so the record stays as stored even after the dialog is left.
    findControl<CONTROL>(*d, QStringLiteral("MIBAN"))->TEXTVALUE(QStringLiteral("DE89370400440532013000"));
    // The first name is the field written before the street fails; finding "Anna" and not "Hans"
    // afterwards proves that it was put back.
    findControl<CONTROL>(*d, QStringLiteral("MVORNAME"))->TEXTVALUE(QStringLiteral("Hans"));
    findControl<CONTROL>(*d, QStringLiteral("MSTRASSE"))->TEXTVALUE(QStringLiteral("Łódź 5"));
    {
        ScriptedReplies r;
        r.boxContaining(QStringLiteral("Feld STRASSE"), BOXREPLYOK);
        d->PSHSAVE();
    }
    EXPECT_FALSE(d->isClosed());
    d->PSHCANCEL();
    memberstest::processEvents();
    EXPECT_EQ(storedText(recno, "STRASSE"), QStringLiteral("Lindenweg 3"));
    EXPECT_EQ(storedText(recno, "VORNAME"), QStringLiteral("Anna"));
    EXPECT_TRUE(lockable(recno));
}

class MemberBankTest : public EditMemberTest
{
protected:
    // Adds a member with a valid IBAN and the BIC "ALTBIC", both unrelated to the bank code passed
    // in, so a replaced value can be told from an untouched one.
    int addDebitMember(const char *kassierer, const char *blz, const char *konto)
    {
        return addMember({{"NAME", text("Konto")},
                          {"KASSIERER", text(kassierer)},
                          {"BLZ", text(blz)},
                          {"KONTONR", text(konto)},
                          {"IBAN", text("DE04500105170000012345")},
                          {"BIC", text("ALTBIC")}});
    }
};

TEST_F(MemberBankTest, IbanIsFormedFromTheStoredBankDataAndStaysAfterCancelOrSave)
{
    for (bool save : {false, true}) {
        // The cashier code counts in lower case too. The account "53-2013 00" loses its separators
        // and is filled to ten digits, 0053201300. Bank code, account and 131400 (DE as 1314, then
        // 00) leave remainder 57 modulo 97, and 98 - 57 gives the check digits 41.
        const int recno = addDebitMember("bla", "37040044", "53-2013 00");
        DTAMITGLIEDEDIT *d = openEdit(recno);
        ASSERT_NE(d, nullptr);
        // What is typed but not saved does not count.
        findControl<CONTROL>(*d, QStringLiteral("MBLZ"))->TEXTVALUE(QStringLiteral("50010517"));
        d->PSHUMSETZ();
        EXPECT_EQ(textOf(*d, "MIBAN"), QStringLiteral("DE41370400440053201300"));
        EXPECT_TRUE(enabled(*d, "PSHCANCEL"));
        // The button writes to the table at once, which is why a later cancel does not take the
        // IBAN back.
        EXPECT_EQ(storedText(recno, "IBAN"), QStringLiteral("DE41370400440053201300"));
        EXPECT_FALSE(lockable(recno)); // committed, still locked
        testsupport::pressButton(*d, save ? QStringLiteral("PSHSAVE") : QStringLiteral("PSHCANCEL"));
        memberstest::processEvents();
        EXPECT_TRUE(lockable(recno)) << save;
        EXPECT_EQ(storedText(recno, "IBAN"), QStringLiteral("DE41370400440053201300")) << save;
        // A save stores the typed bank code together with the IBAN of the stored one.
        EXPECT_EQ(storedText(recno, "BLZ"), save ? QStringLiteral("50010517") : QStringLiteral("37040044"));
    }
}

// Covers what the IBAN button does when it cannot or must not compute: a bank code of seven digits
// or none gives the marker, and a cashier other than BLA leaves the IBAN as it is.
TEST_F(MemberBankTest, IbanMarkerAndOtherCashiers)
{
    struct Case
    {
        const char *kassierer;
        const char *blz;
        // The IBAN stored before the button is pressed; iban is the one expected after it and
        // again after the save.
        const char *before;
        const char *iban;
    };
    const char *valid = "DE04500105170000012345";
    const Case cases[] = {
        {"BLA", "3704004", "ALT", "DEXXXXXXXXXX"},
        {"BLA", "", "", "DEXXXXXXXXXX"},
        {"K01", "37040044", valid, valid},
        // The placeholder never replaces a valid IBAN.
        {"BLA", "3704004", valid, valid},
        {"BLA", "", valid, valid},
    };
    for (const Case &c : cases) {
        const int recno = addMember({{"NAME", text("Konto")},
                                     {"KASSIERER", text(c.kassierer)},
                                     {"BLZ", text(c.blz)},
                                     {"KONTONR", text("532013000")},
                                     {"IBAN", text(c.before)}});
        DTAMITGLIEDEDIT *d = openEdit(recno);
        ASSERT_NE(d, nullptr);
        d->PSHUMSETZ();
        EXPECT_EQ(storedText(recno, "IBAN"), QString::fromLatin1(c.iban)) << c.kassierer << c.blz;
        // A following save keeps what the computation stored.
        d->PSHSAVE();
        memberstest::processEvents();
        EXPECT_EQ(storedText(recno, "IBAN"), QString::fromLatin1(c.iban)) << c.kassierer << c.blz;
    }
}

// The BIC button looks up the member's bank code in BANKEN. The three members stand for a hit, a
// bank code without a row, and a cashier other than BLA.
TEST_F(MemberBankTest, BicComesFromTheBankTableOrAWarning)
{
    addRecord<BANKEN>({{"BLZ", text("37040044")}, {"BIC", text("COBADEFFXXX")}});
    const int found = addDebitMember("BLA", "37040044", "1");
    const int missing = addDebitMember("BLA", "12345678", "1");
    const int cashier = addDebitMember("K01", "37040044", "1");

    DTAMITGLIEDEDIT *d = openEdit(found);
    ASSERT_NE(d, nullptr);
    d->PSHUMSETZ1();
    EXPECT_EQ(textOf(*d, "MBIC"), QStringLiteral("COBADEFFXXX"));
    // Stored before any save, as with the IBAN button.
    EXPECT_EQ(storedText(found, "BIC"), QStringLiteral("COBADEFFXXX"));
    d->PSHSAVE(); // the 11 characters survive the form
    memberstest::processEvents();
    EXPECT_EQ(storedText(found, "BIC"), QStringLiteral("COBADEFFXXX"));

    d = openEdit(missing);
    ASSERT_NE(d, nullptr);
    {
        ScriptedReplies r;
        r.box(QStringLiteral("Bitte Bankdaten bearbeiten und BIC nachtragen!"), BOXREPLYOK);
        d->PSHUMSETZ1();
        EXPECT_EQ(r.boxesShown().back().caption, QStringLiteral("Achtung! Suche erfolglos!"));
        EXPECT_EQ(r.boxesShown().back().style, BOXOK | BOXICONEXCLAMATION);
    }
    // A failed lookup only warns; the old BIC is neither cleared nor replaced.
    EXPECT_EQ(storedText(missing, "BIC"), QStringLiteral("ALTBIC"));
    d->PSHCANCEL();

    d = openEdit(cashier);
    ASSERT_NE(d, nullptr);
    d->PSHUMSETZ1();
    // The bank row for this code exists, so the cashier alone is the reason that the BIC stays.
    EXPECT_EQ(storedText(cashier, "BIC"), QStringLiteral("ALTBIC"));
    d->PSHCANCEL();
    memberstest::processEvents();
}

// Runs without the fixture, because ageInYears gets both dates as arguments and needs neither
// tables nor a window.
TEST(MemberAge, CompletedYears)
{
    struct Case
    {
        rt::Date birth;
        // No value stands for "no age", which is different from 0, the age of somebody born today.
        std::optional<int> age;
    };
    const rt::Date today = rt::Date::fromYmd(2024, 6, 15);
    // The difference in years is reduced by one while this year's birthday is still to come: 2024
    // - 1960 is 64 for 15 June and 31 May, but 63 for 16 June and 1 July. An empty birth date and
    // one after today give no age.
    const Case cases[] = {
        {rt::Date::fromYmd(1960, 6, 15), 64}, {rt::Date::fromYmd(1960, 6, 16), 63},
        {rt::Date::fromYmd(1960, 7, 1), 63},  {rt::Date::fromYmd(1960, 5, 31), 64},
        {rt::Date::fromYmd(2024, 6, 15), 0},  {rt::Date::fromYmd(2000, 2, 29), 24},
        {rt::Date(), std::nullopt},           {rt::Date::fromYmd(2024, 6, 16), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(members::ageInYears(c.birth, today), c.age) << c.birth.year() << "-" << c.birth.month();
}

} // namespace
