// The German IBAN from bank code and account, the mod-97 check and the IBAN shape, on
// known reference values and a sweep over every check digit.
#include "core/banking.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IbanCase
{
    const char *blz;
    const char *kontonr;
    const char *iban;
};

TEST(Banking, FormsTheGermanIbanFromBankCodeAndAccount)
{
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
        const std::string iban = banking::germanIban(c.blz, c.kontonr);
        EXPECT_EQ(iban, c.iban) << c.blz << " / " << c.kontonr;
        if (iban != banking::kNoIban) {
            EXPECT_EQ(iban.size(), 22u);
            EXPECT_TRUE(banking::ibanChecksumValid(iban)) << c.blz << " / " << c.kontonr;
            EXPECT_TRUE(banking::ibanValid(iban)) << c.blz << " / " << c.kontonr;
        }
    }
}

// Why no IBAN is formed, as the conversion's summary counts it.
TEST(Banking, TheReasonWhyNoIbanIsFormed)
{
    using banking::NoIban;
    const struct
    {
        const char *blz;
        const char *kontonr;
        NoIban why;
    } cases[] = {
        {"37040044", "532013000", NoIban::None},      {"37040044", " 53-2013 000 ", NoIban::None},
        {"", "532013000", NoIban::BankCode},          {"3704004", "", NoIban::BankCode}, // the bank code first
        {"3704A044", "1", NoIban::BankCode},          {"37040044", "", NoIban::NoAccount},
        {"37040044", " - ", NoIban::NoAccount},       {"37040044", "1234/56", NoIban::Account},
        {"37040044", "12345678901", NoIban::Account},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(banking::germanIbanProblem(c.blz, c.kontonr), c.why) << c.blz << " / " << c.kontonr;
        EXPECT_EQ(banking::germanIban(c.blz, c.kontonr) == banking::kNoIban, c.why != NoIban::None) << c.blz;
    }
}

TEST(Banking, EveryComputedIbanPassesTheStandardCheck)
{
    // Walks bank codes and accounts so every remainder 0..96 and so check digits 02..98 occur.
    bool seen[99] = {};
    for (int i = 0; i < 5000; ++i) {
        const std::string blz = std::to_string(10000000 + i * 17911);
        const std::string account = std::to_string(1000 + i * 7919);
        const std::string iban = banking::germanIban(blz, account);
        ASSERT_EQ(iban.size(), 22u) << blz;
        ASSERT_TRUE(banking::ibanChecksumValid(iban)) << iban;
        seen[std::stoi(iban.substr(2, 2))] = true;
    }
    for (int d = 2; d <= 98; ++d)
        EXPECT_TRUE(seen[d]) << d;
    EXPECT_FALSE(banking::ibanChecksumValid("DE88370400440532013000"));
}

// The one rule for a typed IBAN: shape first, then mod-97.
TEST(Banking, IbanShapeAndCheck)
{
    const struct
    {
        const char *iban;
        bool valid;
    } cases[] = {
        {"DE89370400440532013000", true},
        {"de89370400440532013000", true}, // any case
        {"DE89 3704 0044 0532 0130 00", true},
        {" de89 3704 0044 0532 0130 00 ", true},
        {"DE89 3704 0044 0532 0130 0", false}, // a digit short
        {"AT611904300234573201", true},        // 20 characters
        {"DE89370400440532013001", false},
        {"DE88370400440532013000", false},
        {"DE5212345678", false},      // passes mod-97, but too short for an IBAN
        {"1E671234567890123", false}, // passes mod-97, but no country letters
        {"DE8937040044053201300-", false},
        {"", false},
        {"DEXXXXXXXXXX", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(banking::ibanValid(c.iban), c.valid) << c.iban;
    // The bare check knows no shape: that is why forms ask ibanValid.
    EXPECT_TRUE(banking::ibanChecksumValid("DE5212345678"));
    EXPECT_TRUE(banking::ibanChecksumValid("DE52 1234 5678"));
    EXPECT_FALSE(banking::ibanChecksumValid("de5212345678")); // letters of the number in capitals only
    EXPECT_FALSE(banking::ibanChecksumValid("DE52"));
    EXPECT_FALSE(banking::ibanValid(std::string(35, '1')));
}

TEST(Banking, BankCodesCompareTrimmedAndBlankMatchesNothing)
{
    EXPECT_TRUE(banking::sameBankCode("37040044", " 37040044 "));
    EXPECT_TRUE(banking::sameBankCode("37040044   ", "37040044"));
    EXPECT_FALSE(banking::sameBankCode("3704004", "37040044"));
    EXPECT_FALSE(banking::sameBankCode("", ""));
    EXPECT_FALSE(banking::sameBankCode("        ", "   "));
}

} // namespace

namespace {

TEST(BankingTest, BicShape)
{
    const struct
    {
        const char *bic;
        bool valid;
    } cases[] = {
        {"BYLADEM1", true},   {"COBADEFFXXX", true}, {" byladem1 ", true},  // blanks around, any case
        {"BYLADEM", false},   {"BYLADEM1X", false},  {"BYLADEM1XX", false}, // 7, 9 and 10 characters
        {"BYL4DEM1", false},  {"BYLAD3M1", false},                          // digits in bank or country
        {"BYLA DEM1", false}, {"BYLADEM-", false},   {"", false},           {"BYLADEM1\xC3\x84", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(banking::bicValid(c.bic), c.valid) << c.bic;
}

} // namespace
