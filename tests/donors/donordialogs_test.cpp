// The new-donor and edit-donor dialogs and the former-donor view, opened as the browsers
// open them, saving into the real tables of a temporary data directory.
#include "donorstest.h"

#include "controls/edits/datesle.h"
#include "data/referencetables.h"
#include "donors/dtaexspenderedit.h"
#include "donors/dtaspenderbrowser.h"
#include "donors/dtaspenderedit.h"
#include "donors/dtaspenderneu.h"
#include "donors/dtaspendquit.h"

#include <QLineEdit>
#include <QTest>

using donorstest::text;
using testsupport::findControl;

namespace {

// Opens the new-donor and edit dialogs, fills their controls, saves, and checks the outcome in the
// donor table and in the counter, town and bank data around it. New donors are read back from the
// last record of the table, edited ones by the record number that adding them returned. The edit
// dialog is reached through the donor browser, whose server it uses, so a test has to end that
// browser as well. Questions and messages are answered by replies scripted before the call that
// raises them.
QString textOf(const WINDOW &w, const char *control)
{
    return findControl<CONTROL>(w, QString::fromLatin1(control))->TEXTVALUE();
}

} // namespace

class DonorDialogsTest : public donorstest::DonorsTest
{
protected:
    // The check is not fatal, because an ASSERT cannot be used in a function that returns a value.
    // The null pointer still reaches the caller, which can stop there.
    DTASPENDERNEU *openNew()
    {
        auto *d = openDialogOfClass<DTASPENDERNEU>("DTASPENDERNEU");
        EXPECT_NE(d, nullptr);
        return d;
    }
    // The edit dialog on the donor browser's own server, standing on record `recno`.
    DTASPENDEREDIT *openEdit(DTASPENDERBROWSER *&browser, int recno)
    {
        // The browser is handed back through the reference, because the caller must end it after
        // the dialog and may press its buttons again.
        browser = open<DTASPENDERBROWSER>("PSHDTASPENDERBROWSER");
        // GOTO takes the record number, so the place of the donor in the name order does not
        // matter.
        EXPECT_TRUE(browser->grid()->SERVER()->GOTO(recno));
        browser->PSHEDIT();
        return lastChild<DTASPENDEREDIT>();
    }
    // Opens the table anew, so the check sees what was written and not a value left in the dialog.
    // New donors are appended, which makes LASTREC() the one just saved. The check must not keep
    // the reference, because the table is closed after it.
    template <class F> void lastDonor(F check)
    {
        SPENDER s;
        ASSERT_TRUE(s.GOTO(s.LASTREC()));
        check(s);
        EXPECT_TRUE(s.CLOSE());
    }
};

// Amounts a window presets stand in German form, as the edit form shows them ("7,50").
TEST_F(DonorDialogsTest, AmountPresetsShowTheDecimalComma)
{
    const struct
    {
        const char *window;
        const char *control;
        const char *shown;
    } cases[] = {
        {"DTASPENDERNEU", "MBEITRAG", "120,00"},
        {"DTASPENDQUIT", "SPENDSUM", "50,00"},
    };
    for (const auto &c : cases) {
        // Adds the window's name to a failure message, since the checks in the loop are the same
        // for both cases.
        SCOPED_TRACE(c.window);
        WINDOW *w = nullptr;
        // Wrapped in QByteArray to compare the characters: == on two char pointers would compare
        // addresses.
        if (QByteArray(c.window) == "DTASPENDERNEU")
            w = openNew();
        else
            w = open<DTASPENDQUIT>("PSHDTASPENDQUIT");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(textOf(*w, c.control), QString::fromLatin1(c.shown));
        w->ENDWINDOW();
        // Lets pending events of the closed window run before the next one opens.
        apptest::processEvents();
    }
}

TEST_F(DonorDialogsTest, NewDonorIsPresetNumberedAfterFormerDonorsAndStored)
{
    // The counter is text, right-aligned to 13 characters: as 99 becomes 100 it has one leading
    // blank fewer.
    setCounter(QStringLiteral("           99"));
    // The single town and the single cashier are what the new dialog is expected to propose below.
    addRecord<ORTE>({{"PLZ", text("28195")}, {"ORT", text("Bremen")}});
    addRecord<KASSIERER>({{"KASSIERER", text("BLA")}});
    addDonor({{"LFD_NR_PER", rt::Value(7)}, {"NAME", text("Albers")}});
    // The former donor holds the highest number. The next donor must get 40 + 1 = 41 and not 7 + 1
    // = 8, or a former donor's number could be given out again.
    addRecord<EXSPENDE>({{"LFD_NR_PER", rt::Value(40)}, {"NAME", text("Früher")}});
    // Has to be open before the save, or it would miss the event sent there.
    auto *listener = openListener();

    DTASPENDERNEU *d = openNew();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CAPTION(), QStringLiteral("Neuen Spender eingeben"));
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(textOf(*d, "MNAME"), QStringLiteral("Mustermann"));
    EXPECT_EQ(textOf(*d, "MMITNUMMER").trimmed(), QStringLiteral("99"));
    EXPECT_EQ(textOf(*d, "MBEITRAG"), QStringLiteral("120,00"));
    EXPECT_EQ(textOf(*d, "MORT"), QStringLiteral("Bremen"));
    EXPECT_EQ(textOf(*d, "MKASSIERER"), QStringLiteral("BLA"));
    EXPECT_EQ(apptest::comboItems(findControl<COMBOBOX>(*d, QStringLiteral("MANREDE"))),
              (QStringList{"Herrn", "Frau", "Firma"}));
    for (const char *date : {"MGEBDAT", "MEINTR", "MMANDATAB"})
        EXPECT_EQ(findControl<DATESLE>(*d, QString::fromLatin1(date))->VALUE().toDate(),
                  rt::Date::fromYmd(2026, 8, 14));
    // No interval is proposed. The second save below relies on this and stores a blank ZAHLWEISE.
    for (const char *b : {"MONATBUTTON", "QUARTALBUTTON", "HALBBUTTON", "GANZBUTTON"})
        EXPECT_FALSE(apptest::pressed(*d, b)) << b;
    for (const char *hidden : {"PSHUMSETZ", "PSHUMSETZ1"})
        EXPECT_FALSE(findControl<CONTROL>(*d, QString::fromLatin1(hidden))->ISVISIBLE()) << hidden;
    // The donor BIC takes the eleven characters of a branch's BIC.
    auto *bic = findControl<SINGLELINEEDIT>(*d, QStringLiteral("MBIC"));
    // Twelve characters are typed into the line edit itself, so its limit applies: the final X is
    // dropped and eleven remain.
    testsupport::typeText(bic->lineEdit(), QStringLiteral("DEUTDEDB110X"));
    EXPECT_EQ(bic->TEXTVALUE(), QStringLiteral("DEUTDEDB110"));

    apptest::setText(*d, "MNAME", QStringLiteral("Neumann"));
    apptest::setText(*d, "MVORNAME", QStringLiteral("Nina"));
    apptest::setText(*d, "MPLZ", QStringLiteral("28195"));
    // Postcode 28195 is already stored with Bremen. A different town for it must add a second ORTE
    // record instead of replacing the first.
    apptest::setText(*d, "MORT", QStringLiteral("Bremen-Nord"));
    apptest::setText(*d, "MBEITRAG", QStringLiteral("12,29"));
    // Half-yearly payment is stored as "R" in ZAHLWEISE.
    findControl<RADIOBUTTON>(*d, QStringLiteral("HALBBUTTON"))->CLICK();
    testsupport::pressButton(*d, QStringLiteral("PSHSAVE"));
    EXPECT_TRUE(d->isClosed());

    lastDonor([](SPENDER &s) {
        EXPECT_EQ(apptest::field(s, "LFD_NR_PER").toNumber(), rt::Decimal(41));
        EXPECT_EQ(apptest::trimmed(s, "NAME"), QStringLiteral("Neumann"));
        EXPECT_EQ(apptest::trimmed(s, "ZAHLWEISE"), QStringLiteral("R"));
        EXPECT_EQ(apptest::trimmed(s, "KASSIERER"), QStringLiteral("BLA"));
        EXPECT_EQ(apptest::trimmed(s, "BIC"), QStringLiteral("DEUTDEDB110"));
        EXPECT_EQ(apptest::field(s, "BEITRAG").toNumber(), *rt::Decimal::parse("12.29"));
        EXPECT_EQ(apptest::trimmed(s, "MITNUMMER").trimmed(), QStringLiteral("99"));
    });
    EXPECT_EQ(counter(), QStringLiteral("          100"));
    EXPECT_EQ(recordCount<ORTE>(), 2); // the new town for that postcode
    // Exactly one event per save, and fatal because the next line reads the first entry.
    ASSERT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->received[0], rt::Symbol("SAVEADRESSENNEW"));

    // A donor without interval stores it blank; the first donor of an empty table gets 1
    // when the former donors are empty too (here: after 41).
    DTASPENDERNEU *next = openNew();
    // The proposed number is the counter as the first save left it, one above 99.
    EXPECT_EQ(textOf(*next, "MMITNUMMER").trimmed(), QStringLiteral("100"));
    next->PSHSAVE();
    lastDonor([](SPENDER &s) {
        EXPECT_EQ(apptest::field(s, "LFD_NR_PER").toNumber(), rt::Decimal(42));
        EXPECT_EQ(apptest::trimmed(s, "ZAHLWEISE"), QString());
    });
    // The second donor was saved with the proposed town, so no further town is added.
    EXPECT_EQ(recordCount<ORTE>(), 2);
    listener->ENDWINDOW();
}

TEST_F(DonorDialogsTest, NamesakesAreAskedForOneByOneAndAnyNeinStoresNothing)
{
    // The stored namesakes differ from the typed name in case, umlaut included, and in trailing
    // blanks. Both must still count as "Hans Müller", which gives two questions.
    addDonor({{"NAME", text("MÜLLER")}, {"VORNAME", text("hans")}});
    addDonor({{"NAME", text("Müller   ")}, {"VORNAME", text("Hans")}});
    const QString question = QStringLiteral("Spender Hans Müller schon eingegeben, trotzdem speichern?");
    // The replies to the two questions and whether the donor is then stored. The case that stores
    // has to stay last: it adds a third namesake, and a later round would ask three times.
    const struct
    {
        int first, second;
        bool stored;
    } cases[] = {{BOXREPLYYES, BOXREPLYNO, false}, {BOXREPLYNO, BOXREPLYYES, false}, {BOXREPLYYES, BOXREPLYYES, true}};
    long long expected = 2;
    for (const auto &c : cases) {
        // Reset in each round, so that the counter must read 5 after a refusal and 6 after a save.
        setCounter(QStringLiteral("            5"));
        DTASPENDERNEU *d = openNew();
        apptest::setText(*d, "MNAME", QStringLiteral("Müller "));
        apptest::setText(*d, "MVORNAME", QStringLiteral("Hans"));
        {
            testsupport::ScriptedReplies r;
            // Both replies are scripted even if the first is Nein, since the second namesake is
            // asked about as well.
            r.box(question, c.first).box(question, c.second);
            d->PSHSAVE();
            for (const gui::BoxCall &shown : r.boxesShown()) {
                EXPECT_EQ(shown.caption, QStringLiteral("Achtung! Doppeleintrag!"));
                EXPECT_EQ(shown.style, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
            }
        }
        // The dialog closes after a refusal too, so the input is dropped along with it.
        EXPECT_TRUE(d->isClosed());
        expected += c.stored ? 1 : 0;
        EXPECT_EQ(liveCount<SPENDER>(), expected);
        // A refused save leaves the counter where it was.
        EXPECT_EQ(counter().trimmed(), c.stored ? QStringLiteral("6") : QStringLiteral("5"));
    }
}

TEST_F(DonorDialogsTest, EditHoldsTheLockAndKeepsTheStoredSurnameOnNein)
{
    // Gives the BIC for the bank code of the donor below, for PSHUMSETZ1 to find.
    addRecord<BANKEN>({{"BLZ", text("12030000")}, {"BIC", text("BYLADEM1001")}});
    // Small letters and the hyphen are deliberate: "q" must press the quarter button, "bla" must
    // count as the cashier BLA, and "20-2051" must work as an account number.
    const int recno = addDonor({{"NAME", text("Meier")},
                                {"VORNAME", text("Anna")},
                                {"KASSIERER", text("bla")},
                                {"BLZ", text("12030000")},
                                {"KONTONR", text("20-2051")},
                                {"BEITRAG", donorstest::amount("25.00")},
                                {"ZAHLWEISE", text("q")}});
    DTASPENDERBROWSER *b = nullptr;
    DTASPENDEREDIT *d = openEdit(b, recno);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CAPTION(), QStringLiteral("Spender bearbeiten"));
    EXPECT_EQ(textOf(*d, "MBEITRAG"), QStringLiteral("25,00"));
    EXPECT_TRUE(apptest::pressed(*d, "QUARTALBUTTON"));
    EXPECT_FALSE(lockable<SPENDER>(recno));

    // The hidden bank buttons: the IBAN from bank code and account, the BIC from the bank.
    d->PSHUMSETZ();
    // The button writes to the record at once, before any save. The IBAN is DE, the check digits
    // 02, the bank code 12030000 and the account without its hyphen, filled with zeros to ten
    // digits: 0000202051.
    EXPECT_EQ(stored<SPENDER>(recno, "IBAN").toString(), QStringLiteral("DE02120300000000202051"));
    EXPECT_EQ(textOf(*d, "MIBAN"), QStringLiteral("DE02120300000000202051"));
    d->PSHUMSETZ1();
    EXPECT_EQ(stored<SPENDER>(recno, "BIC").toString(), QStringLiteral("BYLADEM1001"));

    apptest::setText(*d, "MNAME", QStringLiteral("Maier"));
    apptest::setText(*d, "MVORNAME", QStringLiteral("Anne"));
    {
        testsupport::ScriptedReplies r;
        // The changed surname raises this question. Nein keeps the old surname only, and the rest
        // of the input is still saved: Meier stays, while Anna becomes Anne.
        r.box(QStringLiteral("Ja oder Nein auswählen!"), BOXREPLYNO);
        d->PSHSAVE();
    }
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(stored<SPENDER>(recno, "NAME").toString().trimmed(), QStringLiteral("Meier"));
    EXPECT_EQ(stored<SPENDER>(recno, "VORNAME").toString().trimmed(), QStringLiteral("Anne"));
    // The BIC came from the button and not from typing, so the save must not overwrite it with an
    // older value.
    EXPECT_EQ(stored<SPENDER>(recno, "BIC").toString(), QStringLiteral("BYLADEM1001"));
    // Free again after the save, which the second lock below needs.
    EXPECT_TRUE(lockable<SPENDER>(recno));

    // Held at another workstation: the dialog says so and does not stay.
    SPENDER other;
    ASSERT_TRUE(other.GOTO(recno));
    ASSERT_TRUE(other.RLOCK());
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        b->PSHEDIT();
    }
    // The dialog may be missing from the children or still listed but closed. Either way none is
    // left open.
    EXPECT_TRUE(lastChild<DTASPENDEREDIT>() == nullptr || lastChild<DTASPENDEREDIT>()->isClosed());
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.CLOSE());
    b->ENDWINDOW();
}

TEST_F(DonorDialogsTest, BicLookUpWithoutBankSaysSoAndOtherCashiersGetNothing)
{
    // The bank donor has the cashier that allows the look-up but a bank code without a bank
    // record. The cash donor has a different cashier, KAS, for whom the buttons must do nothing.
    const int bank = addDonor({{"NAME", text("Bank")}, {"KASSIERER", text("BLA")}, {"BLZ", text("99999999")}});
    const int cash = addDonor({{"NAME", text("Kasse")}, {"KASSIERER", text("KAS")}, {"BLZ", text("12030000")}});
    DTASPENDERBROWSER *b = nullptr;
    DTASPENDEREDIT *d = openEdit(b, bank);
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Bitte Bankdaten bearbeiten und BIC nachtragen!"), BOXREPLYOK);
        d->PSHUMSETZ1();
    }
    EXPECT_EQ(stored<SPENDER>(bank, "BIC").toString().trimmed(), QString());
    // Dialog and browser are ended before openEdit sets b to a new browser, since the first could
    // not be reached through it afterwards.
    d->PSHCANCEL();
    b->ENDWINDOW();
    d = openEdit(b, cash);
    // No reply is scripted here: for this cashier the buttons neither show a message nor write to
    // the record.
    d->PSHUMSETZ();
    d->PSHUMSETZ1();
    EXPECT_EQ(stored<SPENDER>(cash, "IBAN").toString().trimmed(), QString());
    EXPECT_EQ(stored<SPENDER>(cash, "BIC").toString().trimmed(), QString());
    d->PSHCANCEL();
    b->ENDWINDOW();
}

// The account edit takes the ten digits of a German account number (nine would cut the
// last digit off every ten-digit account an edit saves).
TEST_F(DonorDialogsTest, ATenDigitAccountSurvivesTheEdit)
{
    const int recno = addDonor({{"NAME", text("Konto")}, {"KONTONR", text("1234567890")}});
    DTASPENDERBROWSER *b = nullptr;
    DTASPENDEREDIT *d = openEdit(b, recno);
    // Checked on loading and again after saving, because a digit could be lost at either step.
    EXPECT_EQ(textOf(*d, "MKONTONR"), QStringLiteral("1234567890"));
    d->PSHSAVE();
    EXPECT_EQ(stored<SPENDER>(recno, "KONTONR").toString(), QStringLiteral("1234567890"));
    b->ENDWINDOW();
}

// IBAN, BIC and account as typed, key by key: stored as the debit runs take them.
TEST_F(DonorDialogsTest, TypedBankDataIsStoredInTheFormTheRunsTake)
{
    setCounter(QStringLiteral("           99"));
    // Typed form first, stored form after it: small letters become capitals, and blanks and
    // hyphens disappear. Berger's IBAN has 27 characters as typed, 22 plus five blanks, so the
    // control must accept more than it stores. The names differ, so no save asks about a namesake.
    const struct
    {
        const char *name;
        const char *iban;
        const char *bic;
        const char *konto;
        const char *storedIban;
        const char *storedBic;
        const char *storedKonto;
    } cases[] = {
        {"Adler", "de89370400440532013000", "cobadeff", "532013000", "DE89370400440532013000", "COBADEFF", "532013000"},
        {"Berger", "DE89 3704 0044 0532 0130 00", "COBADEFF", "532-013 000", "DE89370400440532013000", "COBADEFF",
         "532013000"},
        {"Cramer", " at61 1904 3002 3457 3201", "bkauatww ", "1234567890", "AT611904300234573201", "BKAUATWW",
         "1234567890"},
    };
    for (const auto &c : cases) {
        DTASPENDERNEU *d = openNew();
        ASSERT_NE(d, nullptr);
        apptest::setText(*d, "MNAME", QString::fromLatin1(c.name));
        // Only the first pair states its type, and the braces after it take that type over.
        for (const auto &[control, typed] : {std::pair{"MIBAN", c.iban}, {"MBIC", c.bic}, {"MKONTONR", c.konto}}) {
            auto *line = qobject_cast<QLineEdit *>(findControl<CONTROL>(*d, QString::fromLatin1(control))->widget());
            ASSERT_NE(line, nullptr) << control;
            line->setFocus();
            // Removes any preset text first, so the field holds just the typed keys. Single key
            // clicks send the text through the control's input handling, as a user would.
            line->clear();
            QTest::keyClicks(line, QString::fromLatin1(typed));
        }
        testsupport::pressButton(*d, QStringLiteral("PSHSAVE"));
        // A refused save would leave the dialog open, and the last donor would then be the one
        // from the round before.
        ASSERT_TRUE(d->isClosed()) << c.name;
        lastDonor([&](SPENDER &s) {
            EXPECT_EQ(apptest::trimmed(s, "NAME"), QString::fromLatin1(c.name));
            EXPECT_EQ(apptest::trimmed(s, "IBAN"), QString::fromLatin1(c.storedIban)) << c.iban;
            EXPECT_EQ(apptest::trimmed(s, "BIC"), QString::fromLatin1(c.storedBic)) << c.bic;
            EXPECT_EQ(apptest::trimmed(s, "KONTONR"), QString::fromLatin1(c.storedKonto)) << c.konto;
        });
    }
}
