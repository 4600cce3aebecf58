// The organisation record dialog and its side dialogs: every field round-trips through the
// record, an empty table gets its record, a record another workstation holds is refused
// without losing the input, and the side dialogs edit the record they find.
#include "admintest.h"

#include "admin/dtawir.h"
#include "admin/dtawirside.h"
#include "data/tablecatalogue.h"
#include "data/wir.h"
#include "platform/dbf/dbfilespec.h"

#include <QFile>

using apptest::text;

namespace {

// Each test opens the dialog through the shell's menu, types into its controls by name, presses a
// button and then reads the outcome from a table object opened after the press. The order matters:
// openDialog, the edits, the press, reopenTable, and only then storedText, which dereferences
// m_wir unchecked. Where a message box is expected, its reply is scripted before the press that
// raises it. The table object belongs to the fixture and is closed before the base fixture tears
// down.
class DtaWirTest : public admintest::AdminTest
{
protected:
    // A failed EXPECT does not stop the test, so a null pointer can be returned; callers assert on
    // it before using it.
    DTAWIR *openDialog()
    {
        choose("PSHDTAWIR"); // "&Optionen" > "Stammdaten"
        auto *w = lastChild<DTAWIR>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    QString storedText(const char *field) { return apptest::trimmed(*m_wir, field); }
    void reopenTable()
    {
        // The new object is opened before the assignment destroys the old one, so a loop may call
        // this repeatedly without a reset. A failed ASSERT below leaves only this helper, not the
        // calling test.
        m_wir = std::make_unique<WIR>();
        ASSERT_TRUE(m_wir->USED());
    }
    void TearDown() override
    {
        // Tests that never call reopenTable, such as the one for the edit limits, arrive here with
        // no table object.
        if (m_wir) {
            EXPECT_TRUE(m_wir->CLOSE());
        }
        // Without the reset the object would live until the fixture itself is destroyed, which is
        // after the base class has torn down.
        m_wir.reset();
        AdminTest::TearDown();
    }
    std::unique_ptr<WIR> m_wir;
};

// Every edit of the dialog and the value typed into it.
const struct
{
    // The name serves twice: as the control to type into and as the field to read back, so a row
    // only works where both are called the same.
    const char *control;
    // UTF-8 text with characters such as ü, ß and ·, so it has to go through fromUtf8; a Latin-1
    // conversion would change it.
    const char *value;
} kTyped[] = {
    {"LIZ1", "Kreisverband Nord"},
    {"LIZ2", "Ortsverein Süd"},
    {"LIZ3", "Hauptstraße 1"},
    {"LIZ4", "56130 Bad Ems"},
    {"LIZ5", "02603 1234"},
    {"LIZ6", "Kreisverband Nord · Hauptstraße 1 · 56130 Bad Ems"},
    {"LIZ7", "123456789"},
    {"LIZ8", "Sparkasse Nassau"},
    {"LIZ9", "51050015"},
    {"LIZ10", "Erika Muster"},
    {"LIZ11", "Vorsitzende"},
    {"GLAEUID", "DE98ZZZ09999999999"},
    {"IBAN", "DE02120300000000202051"},
    {"BIC", "BYLADEM1"},
    {"LIZ13", "Montabaur"},
    {"LIZ14", "30/123/45678"},
    {"LIZ15", "Herr Beispiel"},
    {"LIZ19", "01.02.2024"},
    {"LIZ16", "112"},
    {"LIZ17", "02602 100"},
    {"LIZ18", "02602 101"},
};

// LIZ34 is handled apart from the table of edits because it is numeric: it starts as "0" instead
// of empty and is compared as a number after the save.
TEST_F(DtaWirTest, EmptyTableGetsItsRecordWithEveryField)
{
    DTAWIR *w = openDialog();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Stammdaten bearbeiten"));
    for (const auto &t : kTyped)
        EXPECT_TRUE(textOf(*w, t.control).isEmpty()) << t.control;
    EXPECT_EQ(textOf(*w, "LIZ34"), QStringLiteral("0"));

    for (const auto &t : kTyped)
        apptest::setText(*w, t.control, QString::fromUtf8(t.value));
    apptest::setText(*w, "LIZ34", QStringLiteral("8"));
    // The listener is opened before the press, since it has to exist when the save sends its
    // notice.
    auto *listener = openListener();
    press(*w, "PSHOK");
    EXPECT_TRUE(w->isClosed());
    // Asserted, not expected, because the next line indexes the first element.
    ASSERT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->received[0], rt::Symbol("SAVEWIR"));

    reopenTable();
    EXPECT_EQ(m_wir->LASTREC(), 1);
    for (const auto &t : kTyped)
        EXPECT_EQ(storedText(t.control), QString::fromUtf8(t.value)) << t.control;
    EXPECT_EQ(m_wir->FIELDGET(apptest::sym("LIZ34")).toNumber(), rt::Decimal(8));
}

// The blanks around the stored name are gone when it is shown. Clearing LIZ34 must overwrite the
// stored 7, so a save that skipped empty edits would fail here.
TEST_F(DtaWirTest, StoredRecordIsShownAndChangedInPlace)
{
    addRecord<WIR>({{"LIZ1", text("  Alter Name  ")}, {"LIZ13", text("Koblenz")}, {"LIZ34", rt::Value(7)}});
    DTAWIR *w = openDialog();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textOf(*w, "LIZ1"), QStringLiteral("Alter Name"));
    EXPECT_EQ(textOf(*w, "LIZ13"), QStringLiteral("Koblenz"));
    EXPECT_EQ(textOf(*w, "LIZ34"), QStringLiteral("7"));
    apptest::setText(*w, "LIZ1", QStringLiteral("Neuer Name"));
    apptest::setText(*w, "LIZ13", QStringLiteral("Montabaur"));
    apptest::setText(*w, "LIZ34", QString());
    press(*w, "PSHOK");
    EXPECT_TRUE(w->isClosed());
    reopenTable();
    EXPECT_EQ(m_wir->LASTREC(), 1); // no second record
    EXPECT_EQ(storedText("LIZ1"), QStringLiteral("Neuer Name"));
    EXPECT_EQ(storedText("LIZ13"), QStringLiteral("Montabaur"));
    EXPECT_EQ(m_wir->FIELDGET(apptest::sym("LIZ34")).toNumber(), rt::Decimal(0)); // an empty row count is 0
}

TEST_F(DtaWirTest, EditLimitsTakeTheWholeIbanAndCutNothing)
{
    DTAWIR *w = openDialog();
    ASSERT_NE(w, nullptr);
    // The IBAN limit leaves room for the printed form: "DE02 1203 0000 0000 2020 51" is 27
    // characters for 22 stored ones, and both fit into 42.
    const struct
    {
        const char *control;
        int limit;
    } limits[] = {{"IBAN", 42}, {"BIC", 8}, {"GLAEUID", 32}, {"LIZ34", 2}, {"LIZ1", 35}, {"LIZ6", 80}};
    for (const auto &l : limits)
        EXPECT_EQ(ctl<SINGLELINEEDIT>(*w, l.control)->TEXTLIMIT(), l.limit) << l.control;
    press(*w, "PSHCANCEL");
    EXPECT_TRUE(w->isClosed());
}

// The organisation's IBAN and BIC pass the checks a member's do; an IBAN typed in its
// printed groups is stored whole without its blanks. A refused one stores nothing and the
// dialog stays with the input.
TEST_F(DtaWirTest, BankDataIsCheckedAndTheIbanStoredWithoutBlanks)
{
    // The first IBAN differs from the valid one only in its last digit, so its length and shape
    // give nothing away. The second shows that the message quotes the IBAN with its blanks already
    // removed. "BYLA1" is too short, while "12LADEM1" has the right length but begins with digits.
    // The row that stores stands last, because each refused row expects a table that still has no
    // record.
    const struct
    {
        const char *iban;
        const char *bic;
        const char *refusal; // empty: stored
    } cases[] = {
        {"DE02120300000000202052", "BYLADEM1",
         "Die IBAN „DE02120300000000202052“ ist nicht gültig. Bitte die IBAN prüfen."},
        {"DE02 1203", "BYLADEM1", "Die IBAN „DE021203“ ist nicht gültig. Bitte die IBAN prüfen."},
        {"DE02120300000000202051", "BYLA1", "Der BIC „BYLA1“ ist nicht gültig. Bitte den BIC prüfen."},
        {"DE02120300000000202051", "12LADEM1", "Der BIC „12LADEM1“ ist nicht gültig. Bitte den BIC prüfen."},
        {"DE02 1203 0000 0000 2020 51", "BYLADEM1", ""},
    };
    for (const auto &c : cases) {
        DTAWIR *w = openDialog();
        ASSERT_NE(w, nullptr);
        apptest::setText(*w, "LIZ1", QStringLiteral("Verband"));
        apptest::setText(*w, "IBAN", QString::fromUtf8(c.iban));
        apptest::setText(*w, "BIC", QString::fromUtf8(c.bic));
        // Looks at the first character: an empty refusal begins with the terminating zero and
        // means that the save has to succeed.
        if (*c.refusal) {
            {
                // The reply must be in place before the press, as the box comes up while the press
                // is being handled. The block limits the script to this one press.
                testsupport::ScriptedReplies r;
                r.box(QString::fromUtf8(c.refusal), BOXREPLYOK);
                press(*w, "PSHOK");
            }
            EXPECT_FALSE(w->isClosed()) << c.iban;
            EXPECT_EQ(textOf(*w, "BIC"), QString::fromUtf8(c.bic));
            // The refused dialog is still open and has to be left before the next case opens its
            // own.
            press(*w, "PSHCANCEL");
            reopenTable();
            EXPECT_EQ(m_wir->LASTREC(), 0) << c.iban;
            continue;
        }
        press(*w, "PSHOK");
        EXPECT_TRUE(w->isClosed());
        reopenTable();
        EXPECT_EQ(storedText("IBAN"), QStringLiteral("DE02120300000000202051"));
        EXPECT_EQ(storedText("BIC"), QStringLiteral("BYLADEM1"));
    }
}

// The creditor id is checked by its check digits when it is stored, so a wrong one never
// reaches a run; an empty one may be stored (an association that collects nothing).
TEST_F(DtaWirTest, TheCreditorIdIsCheckedByItsCheckDigits)
{
    // "DE97…" has wrong check digits and the second id is one digit short. The third is the valid
    // id in printed groups: unlike an IBAN it is refused, and quoted with its blanks. The fourth
    // has the right 18 characters, but the last is no digit. Blanks at the ends are dropped. The
    // refused rows come first because they expect an empty table; the empty id comes last and so
    // has to clear the AT id stored just before it.
    const struct
    {
        const char *typed;
        // Stays unread in the refused rows, which leave the loop body before the comparison.
        const char *stored;  // when taken
        const char *refusal; // empty: stored
    } cases[] = {
        {"DE97ZZZ09999999999", "",
         "Die Gläubiger-ID „DE97ZZZ09999999999“ ist nicht gültig. Bitte die Gläubiger-ID prüfen."},
        {"DE98ZZZ0999999999", "",
         "Die Gläubiger-ID „DE98ZZZ0999999999“ ist nicht gültig. Bitte die Gläubiger-ID prüfen."},
        {"DE98 ZZZ0 9999 9999 99", "",
         "Die Gläubiger-ID „DE98 ZZZ0 9999 9999 99“ ist nicht gültig. Bitte die Gläubiger-ID prüfen."},
        {"DE98ZZZ0999999999Ä", "",
         "Die Gläubiger-ID „DE98ZZZ0999999999Ä“ ist nicht gültig. Bitte die Gläubiger-ID prüfen."},
        {" DE98ZZZ09999999999 ", "DE98ZZZ09999999999", ""},
        {"AT61ZZZ01234567890", "AT61ZZZ01234567890", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        DTAWIR *w = openDialog();
        ASSERT_NE(w, nullptr);
        apptest::setText(*w, "LIZ1", QStringLiteral("Verband"));
        apptest::setText(*w, "GLAEUID", QString::fromUtf8(c.typed));
        if (*c.refusal) {
            {
                testsupport::ScriptedReplies r;
                r.box(QString::fromUtf8(c.refusal), BOXREPLYOK);
                press(*w, "PSHOK");
            }
            EXPECT_FALSE(w->isClosed()) << c.typed;
            // The edit keeps exactly what was typed, inner blanks included, so the user can
            // correct it.
            EXPECT_EQ(textOf(*w, "GLAEUID"), QString::fromUtf8(c.typed));
            press(*w, "PSHCANCEL");
            reopenTable();
            EXPECT_EQ(m_wir->LASTREC(), 0) << c.typed;
            continue;
        }
        press(*w, "PSHOK");
        EXPECT_TRUE(w->isClosed()) << c.typed;
        reopenTable();
        EXPECT_EQ(storedText("GLAEUID"), QString::fromUtf8(c.stored)) << c.typed;
    }
}

TEST_F(DtaWirTest, RecordHeldElsewhereIsRefusedAndTheInputStays)
{
    addRecord<WIR>({{"LIZ1", text("Verband")}});
    DTAWIR *w = openDialog();
    ASSERT_NE(w, nullptr);
    apptest::setText(*w, "LIZ2", QStringLiteral("Getippt"));
    // A second table object in the same process plays the other workstation. The table has a
    // single record, so the lock taken next is on the one the dialog wants to store.
    WIR other;
    ASSERT_TRUE(other.RLOCK());
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        press(*w, "PSHOK");
    }
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(textOf(*w, "LIZ2"), QStringLiteral("Getippt"));
    // Once the lock is released, the second press must store the text without it being typed
    // again.
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.CLOSE());
    press(*w, "PSHOK");
    EXPECT_TRUE(w->isClosed());
    reopenTable();
    EXPECT_EQ(storedText("LIZ2"), QStringLiteral("Getippt"));
}

TEST_F(DtaWirTest, SideDialogsEditTheRecordTheyFind)
{
    // No record: nothing to edit, nothing stored.
    {
        auto *prices = openDialogOfClass<DTAWIRPREISE>("DTAWIRPREISE");
        ASSERT_NE(prices, nullptr);
        apptest::setText(*prices, "LIZ13", QStringLiteral("Suppe"));
        press(*prices, "PSHOK");
        EXPECT_TRUE(prices->isClosed());
        reopenTable();
        EXPECT_EQ(m_wir->LASTREC(), 0);
        // Closed and reset so that this check does not keep the table open while the record is
        // added and the next dialogs run.
        EXPECT_TRUE(m_wir->CLOSE());
        m_wir.reset();
    }
    addRecord<WIR>({{"LIZ1", text("Verband")}, {"LIZ13", text("Finanzamt Ems")}});
    auto *prices = openDialogOfClass<DTAWIRPREISE>("DTAWIRPREISE");
    ASSERT_NE(prices, nullptr);
    // The dish names share their fields with the receipt group.
    EXPECT_EQ(textOf(*prices, "LIZ13"), QStringLiteral("Finanzamt Ems"));
    apptest::setText(*prices, "LTAGE", QStringLiteral("5"));
    apptest::setText(*prices, "LIZ12", QStringLiteral("Montag"));
    apptest::setText(*prices, "LIZ23", QStringLiteral("Eintopf"));
    // The decimal sign may be a comma or a point: "4,50" here and "12.05" below are both read back
    // as exact decimals.
    apptest::setText(*prices, "PREIS1", QStringLiteral("4,50"));
    apptest::setText(*prices, "PREIS11", QStringLiteral("12.05"));
    {
        // Three digits before the comma do not fit the price field: refused, nothing stored.
        apptest::setText(*prices, "PREIS2", QStringLiteral("123"));
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("passt nicht in das Feld PREIS2"), BOXREPLYOK);
        press(*prices, "PSHOK");
        EXPECT_FALSE(prices->isClosed());
    }
    // With the offending price cleared, the same dialog saves the values typed before the refusal;
    // none of them is entered again.
    apptest::setText(*prices, "PREIS2", QString());
    press(*prices, "PSHOK");
    EXPECT_TRUE(prices->isClosed());

    // Opened after the price dialog has stored, so the checks at the end cover both saves on one
    // record, and LIZ1, which neither edits, must be unchanged.
    auto *firm = openDialogOfClass<DTAWIRFIRMA>("DTAWIRFIRMA");
    ASSERT_NE(firm, nullptr);
    apptest::setText(*firm, "LIZ30", QStringLiteral("Menü & Co"));
    apptest::setText(*firm, "LIZ31", QStringLiteral("Am Hafen 3"));
    apptest::setText(*firm, "LIZ32", QStringLiteral("56068 Koblenz"));
    press(*firm, "PSHOK");
    EXPECT_TRUE(firm->isClosed());

    reopenTable();
    EXPECT_EQ(m_wir->LASTREC(), 1);
    EXPECT_EQ(m_wir->FIELDGET(apptest::sym("LTAGE")).toNumber(), rt::Decimal(5));
    EXPECT_EQ(storedText("LIZ12"), QStringLiteral("Montag"));
    EXPECT_EQ(storedText("LIZ23"), QStringLiteral("Eintopf"));
    EXPECT_EQ(m_wir->FIELDGET(apptest::sym("PREIS1")).toNumber(), *rt::Decimal::parse("4.50"));
    EXPECT_EQ(m_wir->FIELDGET(apptest::sym("PREIS11")).toNumber(), *rt::Decimal::parse("12.05"));
    EXPECT_EQ(storedText("LIZ30"), QStringLiteral("Menü & Co"));
    EXPECT_EQ(storedText("LIZ32"), QStringLiteral("56068 Koblenz"));
    EXPECT_EQ(storedText("LIZ1"), QStringLiteral("Verband"));
}

} // namespace

namespace {

// An older organisation table declares IBAN and BIC narrower; the dialog still stores the
// whole IBAN, since the table is widened when it is opened while nobody else has it.
TEST_F(DtaWirTest, OlderTableIsWidenedForTheWholeIban)
{
    // Asserted because the fixture's current table must really be gone; the index file may be
    // missing, so its removal is not checked.
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("Wir.dbf"))));
    QFile::remove(dataPath(QStringLiteral("Wir.cdx")));
    // Every field of the table class, as an older table has them, but Iban and Bic narrow.
    rt::Array structure;
    // Taking the structure from the catalogue keeps the two narrowed fields the only difference,
    // also when fields are added to the table class later.
    for (const data::FieldInfo &f : data::tableInfo("WIR").fields) {
        int length = f.length;
        // 11 characters hold only half of the 22-character IBAN used below, so the save can
        // succeed only on a widened field.
        if (f.name == "Iban")
            length = 11;
        else if (f.name == "Bic")
            length = 8;
        structure.push_back(
            rt::Value::array({QString::fromStdString(f.name), QString(QLatin1Char(f.type)), length, f.decimals}));
    }
    DBFILESPEC spec(dataPath(QStringLiteral("Wir.dbf")));
    // The narrow table has to exist before the dialog is opened, because opening the table is what
    // widens it.
    ASSERT_TRUE(spec.CREATE(dataPath(QStringLiteral("Wir.dbf")), rt::Value::array(structure)));
    DTAWIR *w = openDialog();
    ASSERT_NE(w, nullptr);
    apptest::setText(*w, "LIZ1", QStringLiteral("Verband"));
    apptest::setText(*w, "IBAN", QStringLiteral("DE02120300000000202051"));
    apptest::setText(*w, "BIC", QStringLiteral("BYLADEM1"));
    press(*w, "PSHOK");
    EXPECT_TRUE(w->isClosed());
    reopenTable();
    // Twice the 11 the table was created with, and exactly the length of the IBAN stored here.
    EXPECT_EQ(m_wir->FIELDINFO(3, apptest::sym("IBAN")).toNumber(), rt::Decimal(22));
    EXPECT_EQ(storedText("IBAN"), QStringLiteral("DE02120300000000202051"));
    EXPECT_EQ(storedText("BIC"), QStringLiteral("BYLADEM1"));
}

} // namespace
