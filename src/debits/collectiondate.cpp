/*
 * Works out bank days from the calendar alone: weekends and fixed holidays are tested directly,
 * the moving ones are counted from a computed Easter Sunday. The earliest collection date is found
 * by stepping forward a day at a time from today until a day passes that test, and an earlier date
 * gets a German message naming it.
 */
#include "debits/collectiondate.h"

namespace debits {

rt::Date easterSunday(int year)
{
    // The anonymous Gregorian computus (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2025, h is 23, l is 6 and m is 0, so the sum is 143: month 143 / 31 = 4, day 143 % 31 +
    // 1 = 20.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return rt::Date::fromYmd(year, month, day);
}

bool isBankDay(const rt::Date &day)
{
    if (day.isEmpty())
        return false;
    const int dow = day.dow(); // 1 Sunday .. 7 Saturday
    if (dow == 1 || dow == 7)
        return false;
    const int month = day.month(), dayOfMonth = day.day();
    if ((month == 1 && dayOfMonth == 1) || (month == 5 && dayOfMonth == 1) ||
        (month == 12 && (dayOfMonth == 25 || dayOfMonth == 26)))
        return false;
    const rt::Date easter = easterSunday(day.year());
    return day != easter.addDays(-2) && day != easter.addDays(1);
}

rt::Date nextBankDay(const rt::Date &day)
{
    // The empty date is never a bank day, so it must not reach the loop.
    if (day.isEmpty())
        return {};
    // From Thursday 17 April 2025 this passes Good Friday, the weekend and Easter Monday and stops
    // at Tuesday the 22nd.
    rt::Date next = day.addDays(1);
    while (!isBankDay(next)) // at most four days in a row are closed
        next = next.addDays(1);
    return next;
}

rt::Date earliestCollectionDate(const rt::Date &today)
{
    return nextBankDay(today);
}

QString collectionDateProblem(const rt::Date &date, const rt::Date &today)
{
    const rt::Date earliest = earliestCollectionDate(today);
    if (date.isEmpty() || date >= earliest)
        return {};
    return QStringLiteral("Am %1 kann nicht mehr abgebucht werden: Die Bank bucht frühestens am %2 ab, dem nächsten "
                          "Bankarbeitstag. Bitte geben Sie dieses oder ein späteres Datum ein.")
        .arg(QString::fromStdString(date.toText()), QString::fromStdString(earliest.toText()));
}

} // namespace debits
