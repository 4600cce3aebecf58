// The banking rules for QString callers: the typed-IBAN check every form applies, the
// cashier code of bank debit and the BIC look-up in a real bank table.
#include "data/bankdata.h"

#include "core/globalstore.h"
#include "data/referencetables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(BankData, TypedIbanCheckIsTheOneRuleOfEveryForm)
{
    for (const char *fine : {"", "   ", "DEXXXXXXXXXX", "DE89370400440532013000", "de89370400440532013000",
                             " DE89 3704 0044 0532 0130 00 ", "AT611904300234573201"})
        EXPECT_EQ(data::ibanInputProblem(QString::fromLatin1(fine)), QString()) << fine;
    for (const char *bad : {"DE89370400440532013001", "DE5212345678", "1E671234567890123"})
        EXPECT_EQ(data::ibanInputProblem(QString::fromLatin1(bad)),
                  QStringLiteral("Die IBAN „%1“ ist nicht gültig. Bitte die IBAN prüfen.").arg(QLatin1String(bad)))
            << bad;
    // A digit of another script is no IBAN digit, nor does it fold onto an ASCII one.
    EXPECT_FALSE(data::ibanInputProblem(QStringLiteral("DE8937040044053201300") + QChar(0xFF10)).isEmpty());
    EXPECT_EQ(data::germanIban(QStringLiteral("3704004") + QChar(0x0664), QStringLiteral("532013000")), data::noIban());
    EXPECT_EQ(data::germanIban(QStringLiteral(" 37040044"), QStringLiteral("53-2013000")),
              QStringLiteral("DE89370400440532013000"));
}

TEST(BankData, CashierCodeBlaInAnyCaseMeansBankDebit)
{
    for (const char *code : {"BLA", "bla", " Bla ", "BLA  "})
        EXPECT_TRUE(data::paysByBankDebit(QString::fromLatin1(code))) << code;
    for (const char *code : {"", "BL", "BLAU", "K01", "B LA"})
        EXPECT_FALSE(data::paysByBankDebit(QString::fromLatin1(code))) << code;
}

class BankBicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
    }
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString())); }
    void addBank(const char *blz, const char *bic)
    {
        BANKEN s;
        ASSERT_TRUE(s.APPEND());
        ASSERT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol("BLZ")), rt::Value(QString::fromLatin1(blz))).isNil());
        ASSERT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol("BIC")), rt::Value(QString::fromLatin1(bic))).isNil());
        ASSERT_TRUE(s.COMMIT());
        EXPECT_TRUE(s.CLOSE());
    }
    QTemporaryDir m_dir;
};

TEST_F(BankBicTest, FirstBankWithTheCodeInRecordOrderGivesTheBic)
{
    addBank("50010517", "INGDDEFFXXX");
    addBank("37040044", "COBADEFFXXX");
    addBank("37040044", "SECONDXXXXX");
    addBank("", "EMPTYCODEXX");
    BANKEN banks;
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("37040044")), QStringLiteral("COBADEFFXXX"));
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("50010517")), QStringLiteral("INGDDEFFXXX"));
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("3704004")), std::nullopt);
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("12345678")), std::nullopt);
    // A member without bank code does not take the BIC of a bank without one.
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("        ")), std::nullopt);
    EXPECT_TRUE(banks.CLOSE());
}

} // namespace
