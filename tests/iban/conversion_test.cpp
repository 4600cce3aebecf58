// The IBAN and BIC conversion over real member and donor tables: exactly the bank-debit
// payers get their IBAN and BIC (read back by an independent DBF reader), placeholders where
// none can be made, a record locked elsewhere is named and left alone; and the window runs
// it from the menu.
#include "iban/conversion.h"

#include "data/donortables.h"
#include "data/referencetables.h"
#include "iban/dtaibanumsetz.h"
#include "support/apptest.h"
#include "support/dbfreadrows.h"

#include <QFileInfo>

using apptest::text;

namespace {

// Rows as one text, so a failure shows them readably.
std::string rows(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

class ConversionTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        addRecord<BLZ>({{"BLZ", text("37040044")}, {"BIC", text("COBADEFFXXX")}});
        addRecord<BLZ>({{"BLZ", text("50010517")}, {"BIC", text("INGDDEFFXXX")}});
        addRecord<BLZ>({{"BLZ", text("1234567")}, {"BIC", text("SEVENDIGIT1")}});
    }
    template <class Server> void person(const char *name, const char *kassierer, const char *blz, const char *konto)
    {
        addRecord<Server>({{"NAME", text(name)},
                           {"VORNAME", text("Anna")},
                           {"KASSIERER", text(kassierer)},
                           {"BLZ", text(blz)},
                           {"KONTONR", text(konto)},
                           {"IBAN", text("ALT")},
                           {"BIC", text("ALTBIC")}});
    }
    // Both runs over the table, as the window runs them.
    template <class Server> iban::ConversionResult convert(const char *order, iban::Target target)
    {
        Server persons;
        BLZ directory;
        iban::ConversionResult r = iban::convertTable(persons, QString::fromLatin1(order), target, &directory,
                                                      QStringLiteral("IBAN-Nummer für Mitglied "));
        EXPECT_TRUE(persons.CLOSE());
        EXPECT_TRUE(directory.CLOSE());
        return r;
    }
    void fillBoth()
    {
        person<MITGLIED>("Adler", "BLA", "37040044", "532013000");
        person<MITGLIED>("Berger", "bla", "50010517", "12-34 5");   // lower case, typed separators
        person<MITGLIED>("Cramer", "K01", "37040044", "532013000"); // pays his cashier
        person<MITGLIED>("Dorn", "BLA", "1234567", "1234567890");   // seven-digit bank code
        person<MITGLIED>("Eck", "BLA", "99999999", "1234/56");      // unknown bank, not an account
        person<SPENDER>("Adler", "BLA", "50010517", " 12 345 ");
        person<SPENDER>("Berger", "", "37040044", "532013000");
    }
};

TEST_F(ConversionTest, ExactlyTheBankDebitPayersGetIbanAndBic)
{
    fillBoth();
    for (iban::Target target : {iban::Target::Iban, iban::Target::Bic}) {
        const iban::ConversionResult members = convert<MITGLIED>("Miname", target);
        EXPECT_TRUE(members.status.isOk()) << members.status.toString();
        EXPECT_EQ(members.payers, 4);
        EXPECT_EQ(members.written, 4);
        const iban::ConversionResult donors = convert<SPENDER>("Spname", target);
        EXPECT_TRUE(donors.status.isOk()) << donors.status.toString();
        EXPECT_EQ(donors.written, 1);
    }
    const QStringList fields{QStringLiteral("NAME"), QStringLiteral("IBAN"), QStringLiteral("BIC")};
    EXPECT_EQ(rows(testsupport::dbfreadRows(dataPath(QStringLiteral("Mitglied.dbf")), fields)),
              rows({QStringLiteral("Adler|DE89370400440532013000|COBADEFFXXX"),
                    QStringLiteral("Berger|DE04500105170000012345|INGDDEFFXXX"), QStringLiteral("Cramer|ALT|ALTBIC"),
                    // the BIC of the entry with the same numeric bank code
                    QStringLiteral("Dorn|DEXXXXXXXXXX|SEVENDIGIT1"), QStringLiteral("Eck|DEXXXXXXXXXX|XXXXXXXX")}));
    // A donor typed with blanks gets the IBAN of a member with the same bank data.
    EXPECT_EQ(rows(testsupport::dbfreadRows(dataPath(QStringLiteral("Spender.dbf")), fields)),
              rows({QStringLiteral("Adler|DE04500105170000012345|INGDDEFFXXX"), QStringLiteral("Berger|ALT|ALTBIC")}));

    // A second run finds nothing to change and changes nothing.
    const iban::ConversionResult again = convert<MITGLIED>("Miname", iban::Target::Iban);
    EXPECT_EQ(again.payers, 4);
    EXPECT_EQ(again.written, 0);
}

TEST_F(ConversionTest, ABicIsStoredWholeOrAsThePlaceholder)
{
    addRecord<BLZ>({{"BLZ", text("20050550")}, {"BIC", text("HASPDEHH123")}});
    addRecord<BLZ>({{"BLZ", text("20050551")}, {"BIC", text("")}});
    BLZ directory;
    const struct
    {
        const char *blz;
        int width;
        const char *bic;
    } cases[] = {
        {"37040044", 11, "COBADEFFXXX"},
        {"37040044", 8, "COBADEFF"}, // the head office's short form names the same bank
        {"20050550", 8, "XXXXXXXX"}, // a cut branch code would name another branch
        {"20050550", 11, "HASPDEHH123"},
        {"20050551", 8, ""},             // the directory's blank BIC stays blank
        {"01234567", 11, "SEVENDIGIT1"}, // the numeric value of the bank code counts
        {"88888888", 11, "XXXXXXXX"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(iban::payerBic(directory, QString::fromLatin1(c.blz), c.width), QString::fromLatin1(c.bic))
            << c.blz << " " << c.width;
    EXPECT_TRUE(directory.CLOSE());
}

TEST_F(ConversionTest, ARecordLockedElsewhereIsNamedAndLeftAsItWas)
{
    person<MITGLIED>("Adler", "BLA", "37040044", "532013000");
    const int berger = addMember({{"NAME", text("Berger")},
                                  {"VORNAME", text("Bernd")},
                                  {"KASSIERER", text("BLA")},
                                  {"BLZ", text("50010517")},
                                  {"KONTONR", text("12345")}});
    MITGLIED holder; // another window edits Berger
    ASSERT_TRUE(holder.GOTO(berger));
    ASSERT_TRUE(holder.RLOCK());
    const iban::ConversionResult r = convert<MITGLIED>("Miname", iban::Target::Iban);
    EXPECT_TRUE(r.status.isOk());
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.lockedOut, QStringList{QStringLiteral("Berger, Bernd")});
    EXPECT_TRUE(holder.UNLOCK());
    EXPECT_TRUE(holder.CLOSE());
    EXPECT_EQ(rt::RTRIM(stored(berger, "IBAN").toString()), QString());
    EXPECT_EQ(rt::RTRIM(stored(1, "IBAN").toString()), QStringLiteral("DE89370400440532013000"));
    EXPECT_TRUE(lockable<MITGLIED>(1)); // the run gave its locks back
}

TEST_F(ConversionTest, TheWindowRunsFromTheMenuAndNamesLockedDonors)
{
    person<SPENDER>("Adler", "BLA", "37040044", "532013000");
    const int berger = addRecord<SPENDER>(
        {{"NAME", text("Berger")}, {"VORNAME", text("Bea")}, {"KASSIERER", text("BLA")}, {"BLZ", text("123")}});
    auto *w = open<DTASPENDIBANUMSETZ>("PSHDTASPENDIBANUMSETZ");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("SEPA-Nummern aus den Kontodaten erstellen"));
    SPENDER holder;
    ASSERT_TRUE(holder.GOTO(berger));
    ASSERT_TRUE(holder.RLOCK());
    {
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Diese Spender werden gerade bearbeitet und wurden nicht umgesetzt:\nBerger, Bea"),
                    BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHUMSETZ"));
    }
    EXPECT_TRUE(holder.UNLOCK());
    EXPECT_TRUE(holder.CLOSE());
    testsupport::pressButton(*w, QStringLiteral("PSHUMSETZ1"));
    EXPECT_EQ(rows(testsupport::dbfreadRows(dataPath(QStringLiteral("Spender.dbf")),
                                            {QStringLiteral("NAME"), QStringLiteral("IBAN"), QStringLiteral("BIC")})),
              rows({QStringLiteral("Adler|DE89370400440532013000|COBADEFFXXX"), QStringLiteral("Berger||XXXXXXXX")}));
    // Idle again: every button enabled.
    for (const char *button : {"PSHCANCEL", "PSHUMSETZ", "PSHUMSETZ1"})
        EXPECT_TRUE(testsupport::findControl<CONTROL>(*w, QString::fromLatin1(button))->ISENABLED()) << button;
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(w->isClosed());
}

} // namespace
