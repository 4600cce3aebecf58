// The member form: built from its template on the real main window, its lists from real
// tables, its limits and radio groups, and the shared moves between controls and records.
#include "memberstest.h"

#include "controls/edits/datesle.h"
#include "data/referencetables.h"
#include "members/newmitgliedwindow.h"
#include "platform/runtime/strings.h"
#include "support/guifind.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

using memberstest::comboItems;
using memberstest::field;
using memberstest::MembersTest;
using memberstest::text;
using memberstest::trimmed;
using testsupport::findControl;

namespace {

using TestForm = members::MemberForm;

} // namespace

// Adds to the shared fixture the one step that the form tests here begin with: opening the form.
// The windows belong to the running shell, so each test that opens one closes it again with
// ENDWINDOW.
class MemberFormTest : public MembersTest
{
protected:
    // Opens the form on m_shell and reports every build problem, one per line. The check is an
    // EXPECT because googletest allows ASSERT only in functions returning void. A form with build
    // problems is therefore still handed back, and the test goes on with it.
    TestForm *openForm()
    {
        auto *f = gui::open<TestForm>(m_shell);
        EXPECT_TRUE(f->buildProblems().isEmpty()) << f->buildProblems().join(QLatin1Char('\n')).toStdString();
        return f;
    }
};

TEST_F(MemberFormTest, BuildsEveryControlWithTheTemplateSettings)
{
    TestForm *f = openForm();
    EXPECT_EQ(f->CAPTION(), QStringLiteral("Neues Mitglied eingeben"));
    EXPECT_EQ(f->HYPERLABEL()->DESCRIPTION(), QStringLiteral("Daten eines neuen Mitgliedes eingeben"));
    // 85 ids from 100 to 184 without 167; the radio groups come last.
    const std::vector<CONTROL *> controls = f->CONTROLS();
    // An ASSERT, since the at() calls below would throw on a shorter list. Indexes count from 0,
    // so 80 to 83 are the last four of the 84 controls, where the radio groups sit.
    ASSERT_EQ(controls.size(), 84u);
    EXPECT_EQ(controls.at(80)->NAME(), QStringLiteral("SEX"));
    EXPECT_EQ(controls.at(83)->NAME(), QStringLiteral("MBEITQUAR"));
    f->SHOW();
    for (const char *hidden : {"PSHUMSETZ", "PSHUMSETZ1"})
        EXPECT_FALSE(findControl<CONTROL>(*f, QString::fromLatin1(hidden))->ISVISIBLE()) << hidden;
    EXPECT_TRUE(findControl<CONTROL>(*f, QStringLiteral("PSHSAVE"))->ISVISIBLE());
    EXPECT_EQ(findControl<CONTROL>(*f, QStringLiteral("PSHCANCEL"))->CAPTION(), QStringLiteral("&Zurück"));
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*f, QStringLiteral("MMITNUMMER"))->PICTURE(),
              QStringLiteral("9999999999999"));
    EXPECT_EQ(findControl<CONTROL>(*f, QStringLiteral("SC_KONTONR"))->CAPTION(), QStringLiteral("Kontonmr:"));
    // "Geschlecht" is drawn over the member's frame and under its own buttons.
    const QObjectList stack = findControl<CONTROL>(*f, QStringLiteral("SEX"))->widget()->parentWidget()->children();
    const auto at = [&](const char *name) {
        return stack.indexOf(findControl<CONTROL>(*f, QString::fromLatin1(name))->widget());
    };
    EXPECT_LT(at("GRUPPENFELD1"), at("SEX"));
    EXPECT_LT(at("SEX"), at("MANNBUTTON"));

    const auto *amounts = findControl<COMBOBOX>(*f, QStringLiteral("MBEITEURO"));
    // GETITEM counts from 1, unlike the vector above, so items 1 and 11 are the first and the last
    // of the eleven amounts. The texts carry the comma and two decimals, the same shape that
    // amountText gives.
    ASSERT_EQ(amounts->ITEMCOUNT(), 11);
    EXPECT_EQ(amounts->GETITEM(1), QStringLiteral("5,00"));
    EXPECT_EQ(amounts->GETITEM(11), QStringLiteral("120,00"));
    EXPECT_EQ(comboItems(findControl<COMBOBOX>(*f, QStringLiteral("MANREDE"))),
              (QStringList{QStringLiteral("Herrn"), QStringLiteral("Frau"), QStringLiteral("Firma")}));
    f->ENDWINDOW();
}

TEST_F(MemberFormTest, ReferenceListsAreSortedAndEmptyTablesStillTakeTypedValues)
{
    // The rows go in before the form opens, because opening already fills the lists. They are
    // added in descending order, SCH before BLA and Südstadt before Altstadt, so a list in plain
    // record order would fail.
    addRecord<KASSIERER>({{"KASSIERER", text("SCH")}});
    addRecord<KASSIERER>({{"KASSIERER", text("BLA")}});
    addRecord<VEREINE>({{"NAME", text("Südstadt")}});
    addRecord<VEREINE>({{"NAME", text("Altstadt")}});
    TestForm *f = openForm();
    EXPECT_EQ(comboItems(findControl<COMBOBOX>(*f, QStringLiteral("MKASSIERER"))),
              (QStringList{QStringLiteral("BLA"), QStringLiteral("SCH")}));
    EXPECT_EQ(comboItems(findControl<COMBOBOX>(*f, QStringLiteral("MVEREIN"))),
              (QStringList{QStringLiteral("Altstadt"), QStringLiteral("Südstadt")}));
    // No bank row was added, so this list stays empty. The typed text must still become the value
    // of the control, although no item matches it.
    auto *banks = findControl<COMBOBOX>(*f, QStringLiteral("MBLZ"));
    EXPECT_EQ(banks->ITEMCOUNT(), 0);
    testsupport::typeText(banks->comboBox()->lineEdit(), QStringLiteral("37050198"));
    EXPECT_EQ(banks->TEXTVALUE(), QStringLiteral("37050198"));

    // The six lists of the dialogs, each with its first entry chosen.
    addRecord<ORTE>({{"PLZ", text("50667")}, {"ORT", text("Köln")}});
    addRecord<ORTE>({{"PLZ", text("10115")}, {"ORT", text("Berlin")}});
    // The two places were added after the form had opened, so the lists have to be filled again to
    // show them. Köln was stored first, yet Berlin and 10115 are expected: the chosen entry is the
    // first in sorted order, not the first record. MORT and MGEBORT both show the place names.
    f->fillTableLists();
    EXPECT_EQ(findControl<COMBOBOX>(*f, QStringLiteral("MORT"))->TEXTVALUE(), QStringLiteral("Berlin"));
    EXPECT_EQ(findControl<COMBOBOX>(*f, QStringLiteral("MGEBORT"))->TEXTVALUE(), QStringLiteral("Berlin"));
    EXPECT_EQ(findControl<COMBOBOX>(*f, QStringLiteral("MPLZ"))->TEXTVALUE(), QStringLiteral("10115"));
    EXPECT_EQ(findControl<COMBOBOX>(*f, QStringLiteral("MKASSIERER"))->TEXTVALUE(), QStringLiteral("BLA"));
    f->ENDWINDOW();
}

TEST_F(MemberFormTest, EditsRefuseCharactersPastTheirLimit)
{
    TestForm *f = openForm();
    f->SHOW();
    // Each limit is tried with one character too many. For MBIC twelve letters are typed and
    // eleven must remain, which proves both that the full length is accepted and that the next
    // character is refused.
    const struct
    {
        const char *name;
        int limit;
    } cases[] = {{"MNAME", 30}, {"MVORNAME", 25}, {"MSTRASSE", 30}, {"MBIC", 11}, {"MMANDATSID", 12}};
    for (const auto &c : cases) {
        auto *edit = findControl<SINGLELINEEDIT>(*f, QString::fromLatin1(c.name));
        edit->SETFOCUS();
        // The text is typed into the line edit and not set through TEXTVALUE, because the limit
        // concerns keyboard input. Stored texts may be longer, as the reading test further down
        // shows.
        testsupport::typeText(edit->lineEdit(), QString(c.limit + 1, QLatin1Char('A')));
        EXPECT_EQ(edit->TEXTVALUE().size(), c.limit) << c.name;
    }
    auto *plz = findControl<COMBOBOX>(*f, QStringLiteral("MPLZ"));
    // Seven digits typed, six kept: the limit also holds in the edit part of a combo box.
    testsupport::typeText(plz->comboBox()->lineEdit(), QStringLiteral("1234567"));
    EXPECT_EQ(plz->TEXTVALUE(), QStringLiteral("123456"));
    f->ENDWINDOW();
}

TEST_F(MemberFormTest, RadioGroupsAnswerTheCodesOfTheirButtons)
{
    TestForm *f = openForm();
    f->SHOW();
    auto *sex = findControl<RADIOBUTTONGROUP>(*f, QStringLiteral("SEX"));
    // Two clicks in a row show that the group follows the latest one: its value goes from N to W,
    // and the button pressed first is released.
    findControl<RADIOBUTTON>(*f, QStringLiteral("NEUTRALBUTTON"))->CLICK();
    EXPECT_EQ(sex->VALUE(), rt::Value(QStringLiteral("N")));
    findControl<RADIOBUTTON>(*f, QStringLiteral("FRAUBUTTON"))->CLICK();
    EXPECT_EQ(sex->VALUE(), rt::Value(QStringLiteral("W")));
    EXPECT_FALSE(findControl<RADIOBUTTON>(*f, QStringLiteral("NEUTRALBUTTON"))->PRESSED());

    // The other direction: giving the group a code presses the button that carries it, here 4 for
    // VIERTELOPTIONSFELD. The two clicks after it go from button to code again.
    findControl<RADIOBUTTONGROUP>(*f, QStringLiteral("MZAHLWEISE"))->VALUE(rt::Value(QStringLiteral("4")));
    EXPECT_TRUE(findControl<RADIOBUTTON>(*f, QStringLiteral("VIERTELOPTIONSFELD"))->PRESSED());
    findControl<RADIOBUTTON>(*f, QStringLiteral("QUARTAL3"))->CLICK();
    EXPECT_EQ(findControl<RADIOBUTTONGROUP>(*f, QStringLiteral("MBEITQUAR"))->VALUE(), rt::Value(QStringLiteral("3")));
    findControl<RADIOBUTTON>(*f, QStringLiteral("JAHR"))->CLICK();
    EXPECT_EQ(findControl<RADIOBUTTONGROUP>(*f, QStringLiteral("MBEITFRIS"))->VALUE(), rt::Value(QStringLiteral("J")));
    f->ENDWINDOW();
}

// Needs neither window nor tables, hence a plain TEST without the fixture. The parser reads a
// point, the shown text has a comma and is padded to two decimals.
TEST(MemberAmount, ShowsTwoDecimalsWithTheComma)
{
    EXPECT_EQ(members::amountText(*rt::Decimal::parse("12.5")), QStringLiteral("12,50"));
}

TEST_F(MemberFormTest, ControlsGoIntoARecordAndComeBack)
{
    // The number and the mark are preset because the form must not write them. If saving touched
    // fields outside its controls, these two would lose their values.
    const int recno = addMember({{"LFD_NR_PER", rt::Value(7)}, {"BEZAHLT", text("CASH")}});
    TestForm *f = openForm();
    f->SHOW();
    const rt::Date birth = rt::Date::fromYmd(1961, 4, 30);
    findControl<CONTROL>(*f, QStringLiteral("MNAME"))->TEXTVALUE(QStringLiteral("Müller"));
    findControl<CONTROL>(*f, QStringLiteral("MVORNAME"))->TEXTVALUE(QStringLiteral("Jürgen"));
    findControl<CONTROL>(*f, QStringLiteral("MPLZ"))->TEXTVALUE(QStringLiteral("50667"));
    findControl<CONTROL>(*f, QStringLiteral("MORT"))->TEXTVALUE(QStringLiteral("Köln"));
    findControl<CONTROL>(*f, QStringLiteral("MBEITEURO"))->TEXTVALUE(QStringLiteral("12,50"));
    findControl<CONTROL>(*f, QStringLiteral("MIBAN"))->TEXTVALUE(QStringLiteral("DE89370400440532013000"));
    findControl<CONTROL>(*f, QStringLiteral("MBEMERKUNG"))->TEXTVALUE(QStringLiteral("Zeile 1\r\nZeile 2"));
    findControl<DATESLE>(*f, QStringLiteral("MGEBDAT"))->VALUE(rt::Value(birth));
    findControl<RADIOBUTTON>(*f, QStringLiteral("FRAUBUTTON"))->CLICK();
    findControl<RADIOBUTTON>(*f, QStringLiteral("MONAT"))->CLICK();
    findControl<RADIOBUTTON>(*f, QStringLiteral("HALBOPTIONSFELD"))->CLICK();
    // Saving starts from input without problems; the ASSERT stops the test before anything is
    // written otherwise.
    ASSERT_EQ(f->inputProblem(), QString());

    {
        // The block gives the writing its own table object, closed before the second form reads
        // the record through another one. What is read later thus comes from the table.
        MITGLIED m;
        ASSERT_TRUE(m.GOTO(recno));
        ASSERT_TRUE(m.RLOCK());
        // writeMemberFields only moves values into the current record. Positioning, locking before
        // it, and committing and unlocking after it are the caller's part.
        ASSERT_TRUE(f->writeMemberFields(m));
        ASSERT_TRUE(m.COMMIT());
        EXPECT_TRUE(m.UNLOCK());
        EXPECT_EQ(trimmed(m, "NAME"), QStringLiteral("Müller"));
        EXPECT_EQ(trimmed(m, "ORT"), QStringLiteral("Köln"));
        // The control held the text 12,50; the field holds the number 12.5. The radio groups below
        // arrive as the codes of their pressed buttons: W, M and 2.
        EXPECT_EQ(field(m, "BEITEURO").toNumber(), *rt::Decimal::parse("12.5"));
        EXPECT_EQ(field(m, "GEBDAT").toDate(), birth);
        EXPECT_EQ(trimmed(m, "SEX"), QStringLiteral("W"));
        EXPECT_EQ(trimmed(m, "BEITFRIS"), QStringLiteral("M"));
        EXPECT_EQ(trimmed(m, "ZAHLWEISE"), QStringLiteral("2"));
        // No quarter pressed: the field keeps what it had; never touched: number and mark.
        EXPECT_EQ(trimmed(m, "BEITQUAR"), QString());
        EXPECT_EQ(field(m, "LFD_NR_PER").toNumber().toLongLong(), 7);
        EXPECT_EQ(trimmed(m, "BEZAHLT"), QStringLiteral("CASH"));
        EXPECT_EQ(field(m, "BEMERKUNG").toString(), QStringLiteral("Zeile 1\r\nZeile 2"));
        EXPECT_TRUE(m.CLOSE());
    }

    // A second form, opened while the first stays open, starts with untouched controls. Whatever
    // it shows after reading came from the record, and the first form still holds the entered
    // texts to compare with.
    TestForm *g = openForm();
    MITGLIED m;
    ASSERT_TRUE(m.GOTO(recno));
    g->readMemberFields(m);
    // The table is closed before the controls are looked at, so the form must have taken the
    // values over and cannot depend on the open record.
    EXPECT_TRUE(m.CLOSE());
    for (const char *name : {"MNAME", "MVORNAME", "MPLZ", "MORT", "MIBAN", "MBEMERKUNG"})
        EXPECT_EQ(findControl<CONTROL>(*g, QString::fromLatin1(name))->TEXTVALUE(),
                  findControl<CONTROL>(*f, QString::fromLatin1(name))->TEXTVALUE())
            << name;
    EXPECT_EQ(findControl<CONTROL>(*g, QStringLiteral("MBEITEURO"))->TEXTVALUE(), QStringLiteral("12,50"));
    EXPECT_EQ(findControl<DATESLE>(*g, QStringLiteral("MGEBDAT"))->VALUE().toDate(), birth);
    EXPECT_TRUE(findControl<RADIOBUTTON>(*g, QStringLiteral("HALBOPTIONSFELD"))->PRESSED());
    EXPECT_TRUE(findControl<RADIOBUTTON>(*g, QStringLiteral("MONAT"))->PRESSED());
    // The sex buttons are the dialogs' own business.
    EXPECT_FALSE(findControl<RADIOBUTTON>(*g, QStringLiteral("FRAUBUTTON"))->PRESSED());
    g->ENDWINDOW();
    f->ENDWINDOW();
}

TEST_F(MemberFormTest, ReadingKeepsLongStoredTextsWholeAndSkipsFieldsTheTableLacks)
{
    // 37 characters, seven more than the 30 that can be typed into MNAME. Reading must not cut it,
    // or the next save would shorten the stored name.
    const QString longName = QStringLiteral("Graf von Hohenlohe-Langenburg-Waldenb");
    {
        AUST a;
        ASSERT_TRUE(a.APPEND());
        ASSERT_FALSE(a.FIELDPUT(rt::Value(rt::Symbol("NAME")), rt::Value(longName)).isNil());
        ASSERT_FALSE(a.FIELDPUT(rt::Value(rt::Symbol("BEITFRIS")), rt::Value(QStringLiteral("J"))).isNil());
        ASSERT_FALSE(a.FIELDPUT(rt::Value(rt::Symbol("BEITQUAR")), rt::Value(QStringLiteral("3"))).isNil());
        ASSERT_TRUE(a.COMMIT());
        EXPECT_TRUE(a.CLOSE());
    }
    TestForm *f = openForm();
    // A marker text: AUST has no field for this control, so reading must leave the text alone
    // instead of emptying it.
    findControl<CONTROL>(*f, QStringLiteral("MNAMEGAT"))->TEXTVALUE(QStringLiteral("unberührt"));
    AUST a;
    ASSERT_TRUE(a.GOTOP());
    f->readMemberFields(a);
    EXPECT_TRUE(a.CLOSE());
    EXPECT_EQ(findControl<CONTROL>(*f, QStringLiteral("MNAME"))->TEXTVALUE(), longName);
    EXPECT_EQ(findControl<CONTROL>(*f, QStringLiteral("MNAMEGAT"))->TEXTVALUE(), QStringLiteral("unberührt"));
    EXPECT_TRUE(findControl<RADIOBUTTON>(*f, QStringLiteral("QUARTAL3"))->PRESSED());
    f->ENDWINDOW();
}

TEST_F(MemberFormTest, PaymentKindOfARecordSwitchesTheGroups)
{
    TestForm *f = openForm();
    f->SHOW();
    auto *monthly = findControl<CONTROL>(*f, QStringLiteral("MZAHLWEISE"));
    auto *yearly = findControl<CONTROL>(*f, QStringLiteral("MBEITQUAR"));
    // Lower case switches like upper case and presses the kind, so saving keeps it.
    f->showPaymentKind(QStringLiteral("m"), QStringLiteral("2"), QStringLiteral("3"));
    EXPECT_TRUE(monthly->ISVISIBLE());
    EXPECT_FALSE(yearly->ISVISIBLE());
    // The group that does not apply is hidden and its buttons are disabled too. The quarter 3
    // passed along is not pressed, because the kind m uses the second argument, whose code 2
    // presses HALBOPTIONSFELD.
    EXPECT_FALSE(findControl<CONTROL>(*f, QStringLiteral("QUARTAL1"))->ISENABLED());
    EXPECT_TRUE(findControl<RADIOBUTTON>(*f, QStringLiteral("HALBOPTIONSFELD"))->PRESSED());
    EXPECT_TRUE(findControl<RADIOBUTTON>(*f, QStringLiteral("MONAT"))->PRESSED());
    EXPECT_FALSE(findControl<RADIOBUTTON>(*f, QStringLiteral("QUARTAL3"))->PRESSED());

    // The click switch neither presses nor releases.
    findControl<RADIOBUTTON>(*f, QStringLiteral("JAHR"))->CLICK();
    // The event is built by hand so that the switch can be called directly; it carries the clicked
    // button as its control.
    CONTROLEVENT click(rt::Symbol("BUTTONCLICK"), findControl<CONTROL>(*f, QStringLiteral("JAHR")));
    EXPECT_TRUE(f->switchPaymentGroups(click));
    EXPECT_FALSE(monthly->ISVISIBLE());
    EXPECT_TRUE(yearly->ISVISIBLE());
    EXPECT_FALSE(findControl<CONTROL>(*f, QStringLiteral("HALBOPTIONSFELD"))->ISENABLED());
    // Still pressed from the monthly case above, although its group is now hidden and the button
    // disabled.
    EXPECT_TRUE(findControl<RADIOBUTTON>(*f, QStringLiteral("HALBOPTIONSFELD"))->PRESSED());

    // Another code leaves the groups as they are.
    f->showPaymentKind(QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("1"));
    // A blank kind matches neither group, so the yearly one from the click stays visible and the
    // quarter code 1 presses nothing.
    EXPECT_TRUE(yearly->ISVISIBLE());
    EXPECT_FALSE(findControl<RADIOBUTTON>(*f, QStringLiteral("QUARTAL1"))->PRESSED());
    f->ENDWINDOW();
}

TEST_F(MemberFormTest, InputProblemsNameTheBadValue)
{
    TestForm *f = openForm();
    f->SHOW();
    auto *amount = findControl<CONTROL>(*f, QStringLiteral("MBEITEURO"));
    amount->TEXTVALUE(QStringLiteral("zwölf"));
    EXPECT_EQ(f->inputProblem(),
              QStringLiteral("Der Beitrag „zwölf“ ist kein gültiger Betrag. Bitte einen Betrag wie 12,50 eingeben."));
    // Each bad value is put right before the next is tried, so the answer can only come from the
    // field under test.
    amount->TEXTVALUE(QStringLiteral("12,50"));
    auto *iban = findControl<CONTROL>(*f, QStringLiteral("MIBAN"));
    // Differs from the valid number used below in the last digit alone, so the length and the form
    // are right and the check digits no longer fit.
    iban->TEXTVALUE(QStringLiteral("DE89370400440532013001"));
    EXPECT_EQ(f->inputProblem(),
              QStringLiteral("Die IBAN „DE89370400440532013001“ ist nicht gültig. Bitte die IBAN prüfen."));
    // A digit of another script is no IBAN digit: the table could not keep it.
    iban->TEXTVALUE(QStringLiteral("DE8937040044053201300") + QChar(0xFF10));
    // With an ordinary 0 in the last place this would be the valid number; the full-width zero
    // alone makes it a problem.
    EXPECT_FALSE(f->inputProblem().isEmpty());
    // Accepted are an empty field, a masked number without digits, lower case, and the shorter
    // Austrian length. The last one leaves a valid value behind for the date checks.
    for (const char *fine :
         {"", "DEXXXXXXXXXX", "DE89370400440532013000", "de89370400440532013000", "AT611904300234573201"}) {
        iban->TEXTVALUE(QString::fromLatin1(fine));
        EXPECT_EQ(f->inputProblem(), QString()) << fine;
    }

    auto *birth = findControl<DATESLE>(*f, QStringLiteral("MGEBDAT"));
    birth->SETFOCUS();
    // Eight digits are typed and the control shows them with points. February 2024 has 29 days, so
    // the 31st is refused, and the message quotes the text as it stands in the control.
    testsupport::typeText(birth->lineEdit(), QStringLiteral("31022024"));
    EXPECT_EQ(f->inputProblem(), QStringLiteral("Das Geburtsdatum „31.02.2024“ ist kein gültiges Datum."))
        << birth->TEXTVALUE().toStdString();
    // An empty date clears the bad input, and a missing birth date is no problem.
    birth->VALUE(rt::Value(rt::Date()));
    EXPECT_EQ(f->inputProblem(), QString());
    f->ENDWINDOW();
}
