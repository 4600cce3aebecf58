// The process-wide run-time settings fixed at start-up (deleted records, opening mode,
// dates, decimals, driver, soft seek, separators, currency). Plain C++: the storage engine reads it.
#pragma once

#include <string>

namespace rt {

// Start-up sets these once on the GUI thread; a part that changes one for an operation
// of its own restores it afterwards. Reads from other threads are fine while nobody writes.
// The members start with the German start-up values, so code and tests that never run
// the start-up behave like the program.
struct RuntimeSettings
{
    bool ansi = true;                          // strings are handled in the ANSI code page
    std::string internationalMode = "WINDOWS"; // separators and time format from the locale
    bool deletedHidden = true;                 // records marked deleted are skipped everywhere
    bool exclusive = false;                    // tables open shared
    std::string dateFormat = "DD.MM.YY";       // order and separator of dates
    bool century = true;                       // years are shown with four digits
    bool threeDControls = true;
    int decimals = 2; // decimals of numbers shown without a count
    int digits = 10;  // integer width of numbers shown without a width
    std::string defaultDriver = "DBFCDX";
    std::string nation = "GERMAN.DLL";
    bool softSeek = true;        // a seek for a missing key stops on the next greater key
    char decimalSeparator = ','; // display only: STR and VAL keep '.'
    char thousandsSeparator = '.';
    char timeSeparator = ':';
    // The locale's currency symbol (UTF-8; empty: none) and its place by the amount:
    // 0 before it, 1 after it, 2 before it with a blank, 3 after it with a blank.
    std::string currencySymbol = "\u20ac";
    int currencyPosition = 3;

    // The date format as shown: "DD.MM.YYYY" while `century` is on, else `dateFormat`.
    std::string effectiveDateFormat() const;
    // The two-digit year epoch (kept with the date code, see Date::epoch()).
    int epoch() const;
    void setEpoch(int year) const;
};

// The one settings object of the process.
RuntimeSettings &settings();

// Restores every setting, the epoch 1950 included, to the German start-up values.
void applyGermanDefaults();

} // namespace rt
