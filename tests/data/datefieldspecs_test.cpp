// The two fixed field specs.
#include "data/datefieldspecs.h"

#include "platform/gui/hyperlabel.h"

#include <gtest/gtest.h>

namespace {

TEST(DateFieldSpecs, Layout)
{
    DATUM1 d1;
    EXPECT_EQ(d1.TYPE(), QStringLiteral("C"));
    EXPECT_EQ(d1.LENGTH(), 5);
    EXPECT_EQ(d1.DECIMALS(), 0);
    EXPECT_EQ(d1.PICTURE(), QStringLiteral("@99.99"));
    // The label comes back through a base type, and the cast yields null if it is of another
    // class. The ASSERT below therefore has to precede the first use of second.
    const auto second = std::dynamic_pointer_cast<HYPERLABEL>(d1.secondLabel());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->DESCRIPTION(), QStringLiteral("5"));

    DATUM2 d2;
    EXPECT_EQ(d2.LENGTH(), 4);
    // Qt treats a null and an empty string as equal, so this shows that there is no picture text,
    // not which of the two is returned.
    EXPECT_EQ(d2.PICTURE(), QString());
    const auto label = std::dynamic_pointer_cast<HYPERLABEL>(d2.HYPERLABEL());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->NAMESYM(), rt::Symbol("DATUM2"));
    EXPECT_EQ(label->CAPTION(), QStringLiteral("Bezahlt"));
    EXPECT_EQ(label->DESCRIPTION(), QStringLiteral("DATUM2"));
    EXPECT_EQ(label->HELPCONTEXT(), QStringLiteral("MITGLIED_BEZAHLT"));
}

} // namespace
