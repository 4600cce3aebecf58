// The creditor identifier's check digits (ISO 7064 mod 97-10 over the national part, the
// country and "00"): the published examples of several countries, and the slips the check
// is there to catch.
#include "core/creditorid.h"

#include <gtest/gtest.h>

namespace {

TEST(CreditorIdTest, CheckDigitsAndShape)
{
    const struct
    {
        const char *id;
        bool valid;
        int checkDigits; // computed; 0: none can be computed
    } cases[] = {
        {"DE98ZZZ09999999999", true, 98}, // the Bundesbank's test identifier
        {"AT61ZZZ01234567890", true, 61},
        {"FR72ZZZ123456", true, 72},
        {"ES50ZZZM23456789", true, 50},
        {"IT66ZZZA1B2C3D4E5F6G7H8", true, 66},
        {"DE97ZZZ09999999999", false, 98},          // check digits one off
        {"AT61ZZZ02134567890", false, 69},          // two digits of the national part swapped
        {"DE98ABC09999999999", true, 98},           // the business code is not counted
        {"de98zzz09999999999", true, 98},           // letters of any case
        {"DE18ZZZ0999-999999", true, 18},           // punctuation is left out of the sum
        {"DE98ZZZ0999 999999", false, 0},           // a blank is no identifier character
        {"DE98ZZZ0+?/-:().,'9999999999", true, 98}, // every punctuation the schemas allow
        {"DE98ZZZ0*9999999999", false, 0},          // but no other
        {"DE98ZZZ0;9999999999", false, 0},
        {"DE98ZZZ0_9999999999", false, 0},
        {"DE36ZZZ0", true, 36},                  // the shortest: one character of national part
        {"DE98ZZZ", false, 0},                   // no national part
        {"D198ZZZ09999999999", false, 0},        // the country is not two letters
        {"DE9AZZZ09999999999", false, 98},       // a letter among the check digits
        {"DE98ZZZ0999999999\xc3\xa4", false, 0}, // not ASCII
        {"", false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(banking::creditorIdValid(c.id), c.valid) << c.id;
        EXPECT_EQ(banking::creditorIdCheckDigits(c.id).value_or(0), c.checkDigits) << c.id;
    }
    // 35 characters at most, the check digits right in both.
    const std::string longest = "DE78" + std::string(31, 'Z');
    EXPECT_TRUE(banking::creditorIdValid(longest));
    EXPECT_FALSE(banking::creditorIdValid("DE90" + std::string(32, 'Z')));
}

} // namespace
