// The member's IBAN from bank code and account, and the BIC look-up in a real bank table.
#include "members/memberiban.h"

#include "data/referencetables.h"
#include "memberstest.h"

#include <gtest/gtest.h>

using memberstest::MembersTest;
using memberstest::text;

namespace {

// Checks how a bank code and an account become a German IBAN, how a cashier code marks bank debit,
// and how a bank code leads to a BIC. The IBAN and cashier-code tests call the functions directly
// with strings and need no tables. The BIC test derives from the shared fixture, because it adds
// bank records first and then searches them through a server it opens itself.
struct IbanCase
{
    const char *blz;
    const char *kontonr;
    const char *iban;
};

TEST(MemberIban, FormsTheGermanIbanFromBankCodeAndAccount)
{
    // The last eight rows fix what counts as usable input: a bank code of exactly 8 digits and an
    // account of 1 to 10 digits once blanks and hyphens are gone. Anything else gives the
    // placeholder, not a cut or padded number.
    const IbanCase cases[] = {
        {"37040044", "532013000", "DE89370400440532013000"}, // padded with one zero
        {"37040044", "0532013000", "DE89370400440532013000"},
        {"37040044", " 53-2013 000 ", "DE89370400440532013000"}, // blanks and hyphens
        {" 37040044 ", "532013000", "DE89370400440532013000"},   // blanks around the code
        {"50010517", "12345", "DE04500105170000012345"},         // check digits below 10
        {"76026000", "1234567", "DE84760260000001234567"},       // 7 digits: three zeros
        {"12345678", "9999999999", "DE09123456789999999999"},
        {"", "532013000", "DEXXXXXXXXXX"},
        {"3704004", "532013000", "DEXXXXXXXXXX"}, // 7 digits
        {"370400440", "532013000", "DEXXXXXXXXXX"},
        {"3704A044", "532013000", "DEXXXXXXXXXX"},
        {"37040044", "", "DEXXXXXXXXXX"},
        {"37040044", " - ", "DEXXXXXXXXXX"},
        {"37040044", "53201300X", "DEXXXXXXXXXX"},
        {"37040044", "12345678901", "DEXXXXXXXXXX"}, // 11 digits
    };
    for (const IbanCase &c : cases) {
        const QString iban = members::germanIban(QString::fromLatin1(c.blz), QString::fromLatin1(c.kontonr));
        EXPECT_EQ(iban, QString::fromLatin1(c.iban)) << c.blz << " / " << c.kontonr;
        // The placeholder is shorter than 22 characters and carries no check digits, so length and
        // checksum are tested on real IBANs alone.
        if (iban != QLatin1String(members::kNoIban)) {
            EXPECT_EQ(iban.size(), 22);
            EXPECT_TRUE(members::ibanChecksumValid(iban)) << c.blz << " / " << c.kontonr;
        }
    }
}

TEST(MemberIban, EveryComputedIbanPassesTheStandardCheck)
{
    // Walks bank codes and accounts so every remainder 0..96 and so check digits 02..98 occur.
    bool seen[99] = {};
    for (int i = 0; i < 5000; ++i) {
        // The largest values are 10000000 + 4999 * 17911 = 99537089 and 1000 + 4999 * 7919 =
        // 39588081, so the bank code keeps its 8 digits and the account stays within 10.
        const QString blz = QString::number(10000000 + i * 17911);
        const QString account = QString::number(1000 + i * 7919);
        const QString iban = members::germanIban(blz, account);
        ASSERT_EQ(iban.size(), 22) << blz.toStdString();
        ASSERT_TRUE(members::ibanChecksumValid(iban)) << iban.toStdString();
        seen[iban.mid(2, 2).toInt()] = true;
    }
    for (int d = 2; d <= 98; ++d)
        EXPECT_TRUE(seen[d]) << d;
    // A valid IBAN with its check digits lowered from 89 to 88: without this line a check that
    // accepts everything would pass the loop above.
    EXPECT_FALSE(members::ibanChecksumValid(QStringLiteral("DE88370400440532013000")));
}

TEST(MemberIban, CashierCodeBlaInAnyCaseMeansBankDebit)
{
    for (const char *code : {"BLA", "bla", " Bla ", "BLA  "})
        EXPECT_TRUE(members::paysByBankDebit(QString::fromLatin1(code))) << code;
    // "BL" and "BLAU" rule out a prefix match in either direction; "B LA" shows that blanks are
    // dropped around the code but not inside it.
    for (const char *code : {"", "BL", "BLAU", "K01", "B LA"})
        EXPECT_FALSE(members::paysByBankDebit(QString::fromLatin1(code))) << code;
}

class MemberBicTest : public MembersTest
{
protected:
    void addBank(const char *blz, const char *bic) { addRecord<BANKEN>({{"BLZ", text(blz)}, {"BIC", text(bic)}}); }
};

TEST_F(MemberBicTest, FirstBankWithTheCodeInRecordOrderGivesTheBic)
{
    addBank("50010517", "INGDDEFFXXX");
    addBank("37040044", "COBADEFFXXX");
    addBank("37040044", "SECONDXXXXX");
    addBank("", "EMPTYCODEXX");
    BANKEN banks;
    EXPECT_EQ(members::bicForBankCode(banks, QStringLiteral("37040044")), QStringLiteral("COBADEFFXXX"));
    // This bank stands before the one just found, so a look-up has to search from the first record
    // and not from where the last one stopped.
    EXPECT_EQ(members::bicForBankCode(banks, QStringLiteral("50010517")), QStringLiteral("INGDDEFFXXX"));
    EXPECT_EQ(members::bicForBankCode(banks, QStringLiteral("3704004")), std::nullopt);
    EXPECT_EQ(members::bicForBankCode(banks, QStringLiteral("12345678")), std::nullopt);
    // A member without bank code does not take the BIC of a bank without one.
    EXPECT_EQ(members::bicForBankCode(banks, QStringLiteral("        ")), std::nullopt);
    banks.CLOSE();
}

} // namespace
