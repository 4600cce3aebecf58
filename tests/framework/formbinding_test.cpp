// The declared binding of a form on real tables in a temporary data directory: limits from
// the table class's field list, a record into the controls and back, the snapshot a
// refused write restores, and the table's own reason when a write is refused.
#include "frameworktest.h"

#include "data/membertables.h"
#include "framework/dtawindow.h"
#include "framework/formbinding.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/numbers.h"
#include "support/guifind.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

using testsupport::findControl;

namespace {

// Amounts typed with the decimal comma; anything else is no amount.
const framework::FieldFormat kAmount{
    [](const QString &text) {
        // Outer blanks go first, then the comma becomes a point for the parser: " 12,50" is parsed
        // as "12.50".
        QString t = text.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        const std::optional<rt::Decimal> d = rt::Decimal::parse(t.toStdString());
        // Nil is how the format says that a text is no amount. For "zwölf" the write then fails
        // with a reason that names BEITEURO.
        return d ? rt::Value(*d) : rt::Value();
    },
    [](const rt::Value &value) { return rt::ntrimDisplay(value.toNumber(), 2); },
};

// Pairs control names with MITGLIED's fields; where given, the fourth entry is the text format and
// the fifth the value stored when no button is pressed. Row order matters to the tests below: NAME
// stands before BEITEURO, so a new name is already in the buffer when a bad amount is met. The
// static is built on first use and then shared, which is fine because it is const.
const framework::FormBinding &binding()
{
    static const framework::FormBinding b("MITGLIED", {
                                                          {"ENAME", "NAME"},
                                                          {"EPLZ", "PLZ"},
                                                          {"EBEITRAG", "BEITEURO", nullptr, &kAmount},
                                                          {"EGEBDAT", "GEBDAT"},
                                                          {"SEX", "SEX"},
                                                          {"FRIST", "BEITFRIS", nullptr, nullptr, "J"},
                                                          {"EBEM", "BEMERKUNG"},
                                                      });
    return b;
}

rt::Value sym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

// Character fields come back padded with blanks to their width, so the text is trimmed before
// comparing. Leading blanks go too, so this cannot show whether one was stored.
QString stored(DBSERVER &s, const char *field)
{
    return s.FIELDGET(sym(field)).toString().trimmed();
}

class FormBindingTest : public fwtest::DataDirTest
{
protected:
    // A template that fails to build is reported here, but the window is still returned. The
    // limits are set on every form made, so the tests see controls already narrowed to the field
    // widths.
    std::unique_ptr<DTAWINDOW> makeForm()
    {
        auto w = std::make_unique<DTAWINDOW>(nullptr, fwtest::templatePath("_fwBinding.json"));
        EXPECT_TRUE(w->buildProblems().isEmpty()) << w->buildProblems().join(QLatin1Char('\n')).toStdString();
        binding().applyLimits(*w);
        return w;
    }
    // Uses a table object of its own and closes it, so the caller can lock the record through
    // another one. FIELDPUT answers nil when it fails, hence the checks. The record number is
    // taken before CLOSE and is what callers use to find the record again.
    long long addMember(const char *name)
    {
        MITGLIED m;
        EXPECT_TRUE(m.APPEND());
        EXPECT_FALSE(m.FIELDPUT(sym("NAME"), rt::Value(QString::fromUtf8(name))).isNil());
        // The template has no button for "N", so a form that writes this record back must leave
        // the code alone.
        EXPECT_FALSE(m.FIELDPUT(sym("SEX"), rt::Value(QStringLiteral("N"))).isNil());
        EXPECT_TRUE(m.COMMIT());
        const long long recno = m.RECNO();
        EXPECT_TRUE(m.CLOSE());
        return recno;
    }
};

// The smaller of the template's limit and the field's width wins: for NAME that is 30 out of 30
// and 50.
TEST_F(FormBindingTest, LimitsComeFromTheFieldWidthsUnlessTheTemplateIsTighter)
{
    auto w = makeForm();
    // NAME is C50, the template says 30; PLZ is C6; BEITEURO is N10.2.
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*w, "ENAME")->TEXTLIMIT(), 30);
    // The limit of a combo box sits on the line edit inside it, so it is read there.
    EXPECT_EQ(findControl<COMBOBOX>(*w, "EPLZ")->comboBox()->lineEdit()->maxLength(), 6);
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*w, "EBEITRAG")->TEXTLIMIT(), 13);
}

// One form writes the record and a second, fresh form reads it, so a value found in the second can
// only have come through the table.
TEST_F(FormBindingTest, ControlsGoIntoTheRecordAndComeBackThroughTheSameTable)
{
    const long long recno = addMember("Alt");
    auto w = makeForm();
    const rt::Date birth = rt::Date::fromYmd(1961, 4, 30);
    findControl<CONTROL>(*w, "ENAME")->TEXTVALUE(QStringLiteral("Müller"));
    findControl<CONTROL>(*w, "EPLZ")->TEXTVALUE(QStringLiteral("50667"));
    findControl<CONTROL>(*w, "EBEITRAG")->TEXTVALUE(QStringLiteral("12,50"));
    findControl<CONTROL>(*w, "EGEBDAT")->VALUE(rt::Value(birth));
    findControl<CONTROL>(*w, "EBEM")->TEXTVALUE(QStringLiteral("Zeile 1\r\nZeile 2"));
    {
        MITGLIED m;
        ASSERT_TRUE(m.GOTO(recno));
        // The write needs the record lock; without it the result is a refusal, as the test of the
        // refused write shows.
        ASSERT_TRUE(m.RLOCK());
        const framework::WriteResult r = binding().write(*w, m);
        ASSERT_TRUE(r.isOk()) << r.reason().toStdString();
        ASSERT_TRUE(m.COMMIT());
        EXPECT_EQ(stored(m, "NAME"), QStringLiteral("Müller"));
        // Compared as numbers, so the "12,50" typed equals 12.5 whatever decimals the field keeps.
        EXPECT_EQ(m.FIELDGET(sym("BEITEURO")).toNumber(), *rt::Decimal::parse("12.5"));
        EXPECT_EQ(m.FIELDGET(sym("GEBDAT")).toDate(), birth);
        // No sex pressed: the stored code stays; no kind pressed: the declared default.
        EXPECT_EQ(stored(m, "SEX"), QStringLiteral("N"));
        EXPECT_EQ(stored(m, "BEITFRIS"), QStringLiteral("J"));
        EXPECT_EQ(m.FIELDGET(sym("BEMERKUNG")).toString(), QStringLiteral("Zeile 1\r\nZeile 2"));
        EXPECT_TRUE(m.CLOSE());
    }
    auto g = makeForm();
    MITGLIED m;
    ASSERT_TRUE(m.GOTO(recno));
    binding().read(*g, m);
    EXPECT_TRUE(m.CLOSE());
    for (const char *name : {"ENAME", "EPLZ", "EBEM"})
        EXPECT_EQ(findControl<CONTROL>(*g, name)->TEXTVALUE(), findControl<CONTROL>(*w, name)->TEXTVALUE()) << name;
    EXPECT_EQ(findControl<CONTROL>(*g, "EBEITRAG")->TEXTVALUE(), QStringLiteral("12,50"));
    EXPECT_EQ(findControl<CONTROL>(*g, "EGEBDAT")->VALUE().toDate(), birth);
    // "N" has no button here: none is pressed.
    EXPECT_FALSE(findControl<RADIOBUTTON>(*g, "MANN")->PRESSED());
    EXPECT_FALSE(findControl<RADIOBUTTON>(*g, "FRAU")->PRESSED());
    EXPECT_TRUE(findControl<RADIOBUTTON>(*g, "JAHR")->PRESSED());
}

// The binding is declared for MITGLIED but read from AUST, so fields are looked up in the table at
// hand and a missing one is passed over.
TEST_F(FormBindingTest, ReadingKeepsLongTextsWholeAndSkipsFieldsTheTableLacks)
{
    // Forty characters are more than the template's 30, so a control that kept its limit would cut
    // the name and a later write could store the shortened one.
    const QString longName(40, QLatin1Char('L'));
    {
        AUST a;
        ASSERT_TRUE(a.APPEND());
        ASSERT_FALSE(a.FIELDPUT(sym("NAME"), rt::Value(longName)).isNil());
        ASSERT_TRUE(a.COMMIT());
        EXPECT_TRUE(a.CLOSE());
    }
    auto w = makeForm();
    // A marker text: it must survive the read, since a missing field may not blank its control.
    findControl<CONTROL>(*w, "EBEM")->TEXTVALUE(QStringLiteral("unberührt"));
    AUST a;
    ASSERT_TRUE(a.GOTOP());
    binding().read(*w, a);
    EXPECT_TRUE(a.CLOSE());
    EXPECT_EQ(findControl<CONTROL>(*w, "ENAME")->TEXTVALUE(), longName);
    // Reading widened the limit from 30 to the length of the stored name.
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*w, "ENAME")->TEXTLIMIT(), 40);
    EXPECT_EQ(findControl<CONTROL>(*w, "EBEM")->TEXTVALUE(), QStringLiteral("unberührt"));
}

TEST_F(FormBindingTest, ARefusedWriteGivesTheTablesReasonAndTheSnapshotPutsTheBufferBack)
{
    const long long recno = addMember("Alt");
    // A second object on the same table plays the other user: its lock on the record is what
    // refuses the first write.
    MITGLIED other;
    ASSERT_TRUE(other.GOTO(recno));
    ASSERT_TRUE(other.RLOCK());

    auto w = makeForm();
    findControl<CONTROL>(*w, "ENAME")->TEXTVALUE(QStringLiteral("Neu"));
    MITGLIED m;
    ASSERT_TRUE(m.GOTO(recno));
    const framework::WriteResult locked = binding().write(*w, m);
    ASSERT_FALSE(locked.isOk());
    EXPECT_EQ(locked.status().code(), dbf::Code::Locked);
    EXPECT_EQ(locked.reason(), m.ERRORMESSAGE());
    EXPECT_TRUE(locked.reason().contains(QStringLiteral("wird gerade von einem anderen Benutzer bearbeitet")))
        << locked.reason().toStdString();
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.CLOSE());

    // Free now: a text the format cannot take stops the write; the snapshot puts back
    // what the fields before it changed in the buffer.
    ASSERT_TRUE(m.RLOCK());
    // Must be taken before the write, while the buffer still holds "Alt".
    const framework::FormBinding::Snapshot before = binding().snapshot(m);
    findControl<CONTROL>(*w, "EBEITRAG")->TEXTVALUE(QStringLiteral("zwölf"));
    const framework::WriteResult bad = binding().write(*w, m);
    ASSERT_FALSE(bad.isOk());
    // The table refused nothing here, the format did, so the status stays Ok. Success has to be
    // asked from isOk(), not from the status.
    EXPECT_EQ(bad.status().code(), dbf::Code::Ok);
    EXPECT_EQ(bad.reason(), QStringLiteral("Der Wert „zwölf“ passt nicht in das Feld BEITEURO."));
    EXPECT_EQ(stored(m, "NAME"), QStringLiteral("Neu"));
    // Without the restore the COMMIT would store "Neu", although the write as a whole was refused.
    before.restore(m);
    ASSERT_TRUE(m.COMMIT());
    EXPECT_EQ(stored(m, "NAME"), QStringLiteral("Alt"));
    EXPECT_TRUE(m.CLOSE());
}

// The write goes on past a bad field and collects one line per refusal, in the order of the
// binding, so the user sees all of them at once.
TEST_F(FormBindingTest, ValuesAFieldCannotHoldAreRefusedWholeAndEveryOneIsNamed)
{
    const long long recno = addMember("Alt");
    auto w = makeForm();
    // Typing stops at the limit; a text put in by the program is kept whole, not cut.
    const QString tooLong(60, QLatin1Char('L'));
    // Sixty characters against a field of 50 and a control limit of 30.
    findControl<CONTROL>(*w, "ENAME")->TEXTVALUE(tooLong);
    EXPECT_EQ(findControl<CONTROL>(*w, "ENAME")->TEXTVALUE(), tooLong);
    findControl<CONTROL>(*w, "EBEITRAG")->TEXTVALUE(QStringLiteral("zwölf"));
    MITGLIED m;
    ASSERT_TRUE(m.GOTO(recno));
    ASSERT_TRUE(m.RLOCK());
    const framework::WriteResult r = binding().write(*w, m);
    ASSERT_FALSE(r.isOk());
    const QStringList lines = r.reason().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << r.reason().toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("Der Text „%1“ ist für das Feld NAME zu lang (höchstens 50 Zeichen).").arg(tooLong));
    EXPECT_EQ(lines[1], QStringLiteral("Der Wert „zwölf“ passt nicht in das Feld BEITEURO."));

    // A name the table cannot store is named with the table's reason, beside the amount.
    findControl<CONTROL>(*w, "ENAME")->TEXTVALUE(QString::fromUtf8("Ayşe"));
    const framework::WriteResult r2 = binding().write(*w, m);
    ASSERT_FALSE(r2.isOk());
    const QStringList lines2 = r2.reason().split(QLatin1Char('\n'));
    ASSERT_EQ(lines2.size(), 2) << r2.reason().toStdString();
    EXPECT_TRUE(lines2[0].contains(QStringLiteral("NAME"))) << lines2[0].toStdString();
    EXPECT_EQ(lines2[1], QStringLiteral("Der Wert „zwölf“ passt nicht in das Feld BEITEURO."));
    EXPECT_TRUE(m.UNLOCK());
    // Nothing was committed, so going to the record again must show the old name.
    ASSERT_TRUE(m.GOTO(recno));
    EXPECT_EQ(stored(m, "NAME"), QStringLiteral("Alt"));
    EXPECT_TRUE(m.CLOSE());
}

TEST_F(FormBindingTest, AWrongDeclarationStopsTheProgramWithItsName)
{
    // In this style the child process runs the test binary afresh instead of going on from a bare
    // fork, which matters where other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Field names are checked when the binding is built, so a wrong one ends the program before
    // any form exists.
    EXPECT_DEATH(framework::FormBinding("MITGLIED", {{"ENAME", "NAMEN"}}), "no field NAMEN");
    auto w = makeForm();
    // This one can be built, because NAME is a field. The wrong control name shows only when a
    // window is there to search.
    const framework::FormBinding missing("MITGLIED", {{"ENAMEN", "NAME"}});
    EXPECT_DEATH(missing.applyLimits(*w), "no control ENAMEN");
}

} // namespace
