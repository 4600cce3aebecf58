// The amount of a receipt in words and figures: euros and cents from whole cents, so the
// words always agree with the figures, with the German number words the receipt needs.
#include "donors/receiptamount.h"

#include <gtest/gtest.h>

namespace {

rt::Decimal amount(const char *text)
{
    return *rt::Decimal::parse(text);
}

TEST(ReceiptAmountTest, WordsAgreeWithTheFigures)
{
    const struct
    {
        const char *amount;
        const char *words;
    } cases[] = {
        {"0.50", " EUR fünfzig"},
        {"12.00", "ZWÖLF EUR "},
        {"19.99", "NEUNZEHN EUR neunundneunzig"},
        {"16.16", "SECHZEHN EUR sechzehn"},
        {"60.60", "SECHZIG EUR sechzig"},
        {"61.66", "EINUNDSECHZIG EUR sechsundsechzig"},
        {"70.10", "SIEBZIG EUR zehn"},
        {"101.01", "EINHUNDERTUNDEINS EUR eins"},
        {"1000.00", "EINTAUSEND EUR "},
        {"1016.30", "EINTAUSENDUNDSECHZEHN EUR dreißig"},
        {"2050.00", "ZWEITAUSENDUNDFÜNFZIG EUR "},
        {"0.07", " EUR sieben"},
        {"0.29", " EUR neunundzwanzig"},
        {"12.29", "ZWÖLF EUR neunundzwanzig"},
        {"999999.99", "NEUNHUNDERTUNDNEUNUNDNEUNZIGTAUSENDNEUNHUNDERTUNDNEUNUNDNEUNZIG EUR neunundneunzig"},
        {"0.00", " EUR "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(donors::amountWords(amount(c.amount)), QString::fromUtf8(c.words)) << c.amount;
}

TEST(ReceiptAmountTest, FiguresAndWordsAsPrinted)
{
    EXPECT_EQ(donors::receiptFigures(amount("120")), QStringLiteral("120,00 € --------"));
    EXPECT_EQ(donors::receiptFigures(amount("0.5")), QStringLiteral("0,50 € --------"));
    const QString hyphens = QString(34, QLatin1Char('-'));
    EXPECT_EQ(donors::receiptWords(amount("12.00")), QStringLiteral("ZWÖLF EUR   ") + hyphens);
    // Words and hyphens are cut together at 60 characters: long words leave no hyphen.
    const QString longWords = donors::receiptWords(amount("777777.77"));
    EXPECT_EQ(longWords.size(), 60);
    EXPECT_FALSE(longWords.contains(QLatin1Char('-')));
    EXPECT_TRUE(longWords.startsWith(QStringLiteral("SIEBENHUNDERTUNDSIEBENUNDSIEBZIGTAUSEND")));
    EXPECT_EQ(donors::receiptWords(amount("61.66")),
              QStringLiteral("EINUNDSECHZIG EUR sechsundsechzig  ") + QString(25, QLatin1Char('-')));
}

} // namespace
