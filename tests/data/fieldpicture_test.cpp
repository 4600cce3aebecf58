// Pictures the dynamic field specs give each field type.
#include "data/fieldpicture.h"

#include <gtest/gtest.h>

namespace {

struct PictureCase
{
    char type;
    int length;
    int decimals;
    const char *picture; // nullptr: none set
};

// The point counts towards the length: a number of 10 with 2 decimals gets 10 - 2 - 1 = 7 nines,
// the point and two more. Logical and memo fields get no picture at all, which differs from an
// empty one.
const PictureCase kPictures[] = {
    {'C', 3, 0, "XXX"},         {'C', 1, 0, "X"},     {'N', 10, 2, "9999999.99"},
    {'N', 10, 0, "9999999999"}, {'N', 5, 0, "99999"}, {'N', 5, 2, "99.99"},
    {'D', 8, 0, "99.99.9999"},  {'L', 1, 0, nullptr}, {'M', 10, 0, nullptr},
};

TEST(FieldPicture, ByType)
{
    for (const PictureCase &c : kPictures) {
        const auto p = data::defaultPicture(c.type, c.length, c.decimals);
        if (!c.picture)
            EXPECT_FALSE(p.has_value()) << c.type;
        else
            EXPECT_EQ(p, std::optional<std::string>(c.picture)) << c.type << c.length;
    }
    // A long text field is not shortened: 100 characters give 100 X.
    EXPECT_EQ(data::defaultPicture('C', 100, 0), std::optional<std::string>(std::string(100, 'X')));
}

} // namespace
