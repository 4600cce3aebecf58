// Staff passwords: hashed with a salt, verified against trimmed entries, clear values of
// older tables still accepted.
#include "data/password.h"

#include "data/tablecatalogue.h"

#include <gtest/gtest.h>

namespace {

TEST(Password, HashIsSaltedAndFitsTheField)
{
    // The two hashes come from the same text, so a stored value cannot be found again by hashing
    // the entry and comparing strings. It has to go through verifyPassword.
    const auto a = data::hashPassword(QStringLiteral("Geheim"));
    const auto b = data::hashPassword(QStringLiteral("Geheim"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b) << "each hash has its own salt";
    EXPECT_FALSE(a->contains(QStringLiteral("Geheim")));
    EXPECT_TRUE(data::isPasswordHash(*a));
    EXPECT_LE(a->size(), data::kPasswordFieldLength);
    EXPECT_GT(a->size(), 20) << "a hash never fits an old 20-character field";
    for (QChar c : *a)
        EXPECT_LT(c.unicode(), 0x80) << "the stored form is plain ASCII";
    // A fresh hash must not ask for a rehash, or a caller acting on that answer would store a new
    // value again and again.
    EXPECT_FALSE(data::passwordNeedsRehash(*a));
}

// Each row fills either entryAtSave or clearStored. If both were set, clearStored would be
// ignored, because the loop tests entryAtSave first.
struct VerifyCase
{
    const char *name;
    const char *entryAtSave; // nullptr: the stored value is this clear text instead
    const char *clearStored;
    const char *entryAtLogin;
    bool accepted;
};

const VerifyCase kVerifyCases[] = {
    {"hash, same entry", "Geheim", nullptr, "Geheim", true},
    {"hash, blanks around the entry", "  Geheim ", nullptr, "Geheim", true},
    {"hash, blanks at login", "Geheim", nullptr, " Geheim  ", true},
    {"hash, other case", "Geheim", nullptr, "geheim", false},
    {"hash, wrong entry", "Geheim", nullptr, "Geheim1", false},
    {"hash, umlauts", "Grüße-ß", nullptr, "Grüße-ß", true},
    {"hash, empty entry", "Geheim", nullptr, "", false},
    {"clear value of an old table", nullptr, "Geheim              ", "Geheim", true},
    {"clear value, blanks at login", nullptr, "Geheim", "  Geheim ", true},
    {"clear value, wrong entry", nullptr, "Geheim", "Gehei", false},
    {"clear value, prefix only", nullptr, "Geheim", "Geh", false},
};

TEST(Password, Verify)
{
    for (const VerifyCase &c : kVerifyCases) {
        QString stored;
        if (c.entryAtSave) {
            // The stored value is built at run time because the salt makes it differ on each run.
            // fromUtf8 keeps the umlauts of the table intact.
            const auto h = data::hashPassword(QString::fromUtf8(c.entryAtSave));
            ASSERT_TRUE(h) << c.name;
            stored = *h;
        } else {
            stored = QString::fromUtf8(c.clearStored);
        }
        EXPECT_EQ(data::verifyPassword(stored, QString::fromUtf8(c.entryAtLogin)), c.accepted) << c.name;
    }
}

TEST(Password, ClearValuesAskForRehash)
{
    EXPECT_FALSE(data::isPasswordHash(QStringLiteral("Geheim")));
    EXPECT_TRUE(data::passwordNeedsRehash(QStringLiteral("Geheim")));
    // A null string counts as a clear value too, so an empty stored field also asks for a rehash.
    EXPECT_TRUE(data::passwordNeedsRehash(QString()));
}

TEST(Password, TrimBlanksOnly)
{
    EXPECT_EQ(data::trimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // QString's comparison treats null and empty as equal, so this does not fix which of the two
    // comes back.
    EXPECT_EQ(data::trimBlanks(QStringLiteral("   ")), QString());
    // Only spaces are cut. Tabs remain part of the password, on either side.
    EXPECT_EQ(data::trimBlanks(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
}

} // namespace
