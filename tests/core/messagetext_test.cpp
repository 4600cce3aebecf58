// Numbers in message texts: amounts with thousands points and the decimal comma, counts
// with the noun in singular or plural.
#include "core/messagetext.h"

#include <gtest/gtest.h>

TEST(MessageText, AmountsAndCounts)
{
    const struct
    {
        const char *amount;
        const char *shown;
    } amounts[] = {
        {"2078526.96", "2.078.526,96"},
        {"0.5", "0,50"},
        {"999.99", "999,99"},
        {"1000", "1.000,00"},
        {"-1234.5", "-1.234,50"},
        {"-0.001", "0,00"},
        {"123456789.005", "123.456.789,01"},
    };
    for (const auto &c : amounts)
        EXPECT_EQ(core::messageAmount(*rt::Decimal::parse(c.amount)), QString::fromUtf8(c.shown)) << c.amount;
    const struct
    {
        long long count;
        const char *shown;
    } counts[] = {{0, "0 Beiträge"}, {1, "1 Beitrag"}, {2, "2 Beiträge"}, {1250, "1250 Beiträge"}, {-1, "-1 Beitrag"}};
    for (const auto &c : counts)
        EXPECT_EQ(core::countOf(c.count, QStringLiteral("Beitrag"), QStringLiteral("Beiträge")),
                  QString::fromUtf8(c.shown))
            << c.count;
}
