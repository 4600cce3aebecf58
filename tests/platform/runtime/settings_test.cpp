// The start-up settings: German values from the start, restored by applyGermanDefaults.
#include "platform/runtime/settings.h"

#include "platform/runtime/date.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

// Checks the run-time settings in two ways: through the shared object that settings() returns,
// which applyGermanDefaults has to bring back to the German values, and through a fresh
// RuntimeSettings of its own. The first test leaves the defaults in place, so later users of the
// shared object find them again.
TEST(SettingsTest, GermanDefaultsAreRestored)
{
    RuntimeSettings &s = settings();
    // Three fields are moved off their defaults first, so the checks on them cannot pass on
    // untouched values.
    s.softSeek = false;
    s.decimalSeparator = '.';
    s.setEpoch(1900);
    applyGermanDefaults();
    EXPECT_TRUE(s.ansi);
    EXPECT_TRUE(s.deletedHidden);
    EXPECT_FALSE(s.exclusive);
    EXPECT_EQ(s.epoch(), 1950);
    EXPECT_EQ(s.effectiveDateFormat(), "DD.MM.YYYY");
    EXPECT_EQ(s.decimals, 2);
    EXPECT_EQ(s.defaultDriver, "DBFCDX");
    EXPECT_EQ(s.nation, "GERMAN.DLL");
    EXPECT_TRUE(s.softSeek);
    EXPECT_EQ(s.decimalSeparator, ',');
    EXPECT_EQ(s.thousandsSeparator, '.');
    EXPECT_EQ(s.timeSeparator, ':');
}

TEST(SettingsTest, CenturyDecidesTheDateFormat)
{
    RuntimeSettings s;
    EXPECT_EQ(s.effectiveDateFormat(), "DD.MM.YYYY");
    s.century = false;
    EXPECT_EQ(s.effectiveDateFormat(), "DD.MM.YY");
    s.century = true;
    // The two-letter year grows to YYYY even when written small, while month and day keep their
    // case.
    s.dateFormat = "yy/mm/dd";
    EXPECT_EQ(s.effectiveDateFormat(), "YYYY/mm/dd");
}

} // namespace
