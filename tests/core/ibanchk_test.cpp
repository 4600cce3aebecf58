// Bank code + account -> IBAN over padding, separators and inputs too short or too long,
// and every IBAN we form is accepted by an independent checker (ktoblzcheck's ibanchk).
#include "core/banking.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *blz;
    const char *kontonr;
    const char *iban;
};

const Case kCases[] = {
    {"12345678", "1234567890", "DE87123456781234567890"},
    {"12345678", "123456", "DE40123456780000123456"},   // padded to ten digits
    {"12345678", "12-34 56", "DE40123456780000123456"}, // hyphen and blank typed
    {"12345678", " 12  34 ", "DE94123456780000001234"}, // blanks around and between
    {"12345678", "11", "DE38123456780000000011"},       // last piece below 97
    {"12345678", "0000000000", "DE44123456780000000000"},
    {"37040044", "532013000", "DE89370400440532013000"},
    {"50010517", "12345", "DE04500105170000012345"}, // check digits below 10
    {"10000000", "9999999999", "DE42100000009999999999"},
    {" 76026000 ", "1234567", "DE84760260000001234567"},     // blanks around the code
    {"1234567", "1234567890", "DEXXXXXXXXXX"},               // bank code of 7 digits
    {"", "1234567890", "DEXXXXXXXXXX"},                      // none
    {"123456789", "1234567890", "DEXXXXXXXXXX"},             // 9 digits
    {"12345678", "12345678901", "DEXXXXXXXXXX"},             // 11 digits would be cut
    {"12345678", "1234/56", "DEXXXXXXXXXX"},                 // another character
    {"1234 678", "123456", "DEXXXXXXXXXX"},                  // blank inside the code
    {"12345678", "", "DEXXXXXXXXXX"},                        // no account: no account to debit
    {"12345678", " - ", "DEXXXXXXXXXX"},                     // only separators
    {"12345678", "12-345-678-90", "DE87123456781234567890"}, // ten digits once the hyphens go
    {"12345678", "1234567890 ", "DE87123456781234567890"},   // the field's trailing blank
    {"1234567A", "1234567890", "DEXXXXXXXXXX"},              // a letter in the code
};

TEST(IbanComputation, TableOfBankCodesAndAccounts)
{
    for (const Case &c : kCases)
        EXPECT_EQ(banking::germanIban(c.blz, c.kontonr), c.iban) << "'" << c.blz << "' / '" << c.kontonr << "'";
}

TEST(IbanComputation, IbanchkAcceptsEveryIbanWeForm)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ibanchk")).isEmpty())
        GTEST_SKIP() << "ibanchk (Debian package ktoblzcheck) is not installed; skipped";
    for (const Case &c : kCases) {
        const std::string iban = banking::germanIban(c.blz, c.kontonr);
        if (iban == banking::kNoIban)
            continue;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("ibanchk"), {QString::fromStdString(iban)});
        ASSERT_TRUE(p.waitForFinished(30000)) << iban;
        EXPECT_EQ(p.exitCode(), 0) << iban << ": " << p.readAll().toStdString();
    }
    // The checker is no echo: it refuses a wrong check digit.
    QProcess p;
    p.start(QStringLiteral("ibanchk"), {QStringLiteral("DE88123456781234567890")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
}

} // namespace
