// The amount of a receipt in words and figures: euros and cents from whole cents, so the
// words always agree with the figures, with the German number words the receipt needs.
#include "donors/receiptamount.h"

#include <gtest/gtest.h>

#include <vector>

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
    // Hyphens fill the line to 60 characters; long words keep no hyphen and are never cut.
    const QString longWords = donors::receiptWords(amount("777777.77"));
    EXPECT_EQ(longWords.trimmed(), donors::amountWords(amount("777777.77")));
    EXPECT_EQ(longWords.trimmed(),
              QStringLiteral("SIEBENHUNDERTUNDSIEBENUNDSIEBZIGTAUSENDSIEBENHUNDERTUNDSIEBENUNDSIEBZIG EUR "
                             "siebenundsiebzig"));
    EXPECT_EQ(donors::receiptWords(amount("1777.77")),
              QStringLiteral("EINTAUSENDSIEBENHUNDERTUNDSIEBENUNDSIEBZIG EUR siebenundsiebzig"));
    EXPECT_EQ(donors::receiptWords(amount("61.66")),
              QStringLiteral("EINUNDSECHZIG EUR sechsundsechzig  ") + QString(25, QLatin1Char('-')));
}

// The words laid into their box, measured as one unit a character per height unit:
// one line while it fits, then two lines split at a blank at a smaller height, and the
// words whole in every case (only hyphens give way).
TEST(ReceiptAmountTest, WordsFitTheirBoxWhole)
{
    const auto widthAt = [](const QString &text, int height) { return int(text.size()) * height; };
    const struct
    {
        const char *amount;
        int width;
        int height;
        std::vector<const char *> lines;
        int hyphens; // after two blanks on the last line
    } cases[] = {
        // Room for the whole line: 34 hyphens.
        {"12.00", 60 * 35, 35, {"ZWÖLF EUR "}, 34},
        // The words fit, only some of the hyphens do.
        {"61.66", 40 * 35, 35, {"EINUNDSECHZIG EUR sechsundsechzig"}, 5},
        // Two lines at the height the box allows (58 / 2).
        {"1777.77", 45 * 29, 29, {"EINTAUSENDSIEBENHUNDERTUNDSIEBENUNDSIEBZIG", "EUR siebenundsiebzig"}, 23},
        // Narrower still: the height shrinks until both lines fit.
        {"9999.99", 700, 17, {"NEUNTAUSENDNEUNHUNDERTUNDNEUNUNDNEUNZIG", "EUR neunundneunzig"}, 21},
        // Too long even at the smallest height: printed whole at it, never cut.
        {"1234567.89", 10 * 35, 14, {}, 0},
    };
    for (const auto &c : cases) {
        const donors::ReceiptWordsLayout layout =
            donors::fitReceiptWords(amount(c.amount), c.width, 35, 58, 14, widthAt);
        EXPECT_EQ(layout.height, c.height) << c.amount;
        QString joined;
        for (const QString &l : layout.lines)
            joined += l + QLatin1Char(' ');
        joined.remove(QLatin1Char('-'));
        EXPECT_EQ(joined.simplified(), donors::amountWords(amount(c.amount)).simplified()) << c.amount;
        if (c.lines.empty())
            continue;
        ASSERT_EQ(layout.lines.size(), qsizetype(c.lines.size())) << c.amount;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            QString line = QString::fromUtf8(c.lines[i]);
            if (i + 1 == c.lines.size())
                line += QStringLiteral("  ") + QString(c.hyphens, QLatin1Char('-'));
            EXPECT_EQ(layout.lines[qsizetype(i)], line) << c.amount;
        }
    }
}

} // namespace
