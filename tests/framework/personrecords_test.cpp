// The person-record steps the member and donor dialogs share: the namesake comparison, the
// number counter's next text and when it moves, the places table and the stand after a
// delete, on real tables of a temporary data directory.
#include "framework/personrecords.h"

#include "data/referencetables.h"
#include "frameworktest.h"
#include "platform/runtime/strings.h"

// Both stored names are compared with both entered ones; one differing part is enough to make it
// another person. Umlauts must fold as well: "MÜLLER   " equals "Müller". Two wholly empty names
// count as the same.
TEST(PersonRecordsTest, NamesakesCompareUpperCaseWithoutTrailingBlanks)
{
    const struct
    {
        const char *storedName, *storedFirst, *name, *first;
        bool same;
    } cases[] = {
        {"MÜLLER   ", "hans", "Müller", "Hans ", true},
        {" Müller", "Hans", "Müller", "Hans", false}, // a leading blank counts
        {"Müller", "Hans", "Müller", "Hanna", false},
        {"", "", "", "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(framework::sameName(QString::fromUtf8(c.storedName), QString::fromUtf8(c.storedFirst),
                                      QString::fromUtf8(c.name), QString::fromUtf8(c.first)),
                  c.same)
            << c.storedName << "/" << c.name;
}

TEST(PersonRecordsTest, TheCounterContinuesRightAlignedAndNeverMovesBack)
{
    // 99 gives 100, padded on the left to 13 places. Text that is not a number has no successor,
    // and neither have thirteen nines, whose successor would need 14 places.
    EXPECT_EQ(framework::nextNumberText(QStringLiteral(" 99 ")), rt::PADL(QStringLiteral("100"), 13));
    EXPECT_FALSE(framework::nextNumberText(QStringLiteral("12a")));
    EXPECT_FALSE(framework::nextNumberText(QStringLiteral("   ")));
    EXPECT_FALSE(framework::nextNumberText(QStringLiteral("9999999999999")));
    // The first text is the counter's stand, the second the number just used. A stand that is no
    // number, such as "abc", gives way to a number.
    EXPECT_TRUE(framework::counterMovesTo(QStringLiteral("  99"), QStringLiteral(" 100")));
    EXPECT_FALSE(framework::counterMovesTo(QStringLiteral(" 100"), QStringLiteral("  50")));
    EXPECT_TRUE(framework::counterMovesTo(QStringLiteral("abc"), QStringLiteral("5")));
}

class PersonPlacesTest : public fwtest::DataDirTest
{
};

TEST_F(PersonPlacesTest, APlaceIsAddedOnceAndOnlyWithPostcodeAndTown)
{
    // Opens the table anew for each count, so it sees what was really written.
    const auto count = [] {
        ORTE o;
        const long long n = o.LASTREC();
        EXPECT_TRUE(o.CLOSE());
        return n;
    };
    // An empty answer means no error, not that a place was added; the count tells the two apart.
    EXPECT_EQ(framework::addPlaceIfMissing(QStringLiteral("28195"), QStringLiteral("Bremen")), QString());
    EXPECT_EQ(count(), 1);
    // Case and outer blanks make no new place.
    EXPECT_EQ(framework::addPlaceIfMissing(QStringLiteral(" 28195"), QStringLiteral("BREMEN ")), QString());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(framework::addPlaceIfMissing(QStringLiteral("28195"), QStringLiteral("Bremen-Nord")), QString());
    EXPECT_EQ(framework::addPlaceIfMissing(QStringLiteral("     "), QStringLiteral("Bremen")), QString());
    EXPECT_EQ(framework::addPlaceIfMissing(QStringLiteral("28195"), QString()), QString());
    // Of the last three calls one adds a record: the same postcode with another town is a new
    // place, while a blank postcode or town is passed over without an error.
    EXPECT_EQ(count(), 2);
}
