// The run-time's date functions on QString. DTOC and CTOD follow the settings' date
// format (German "DD.MM.YYYY" at start-up); DTOS/STOD are the fixed "YYYYMMDD" form.
#pragma once

#include "platform/runtime/date.h"

#include <QDate>
#include <QString>

#include <string_view>

namespace rt {

// The date in the current date format; the empty date gives the format with blanks for
// the digits ("  .  .    ").
QString DTOC(Date date);
// The date in the given format ("DD/MM/YYYY", "YYYY-MM-DD"): D, M and Y groups are
// filled, a Y group shorter than four gives the two-digit year; other characters stay.
QString formatDate(Date date, std::string_view format);
// Reads a date in the current format's day, month and year order; any one non-digit
// separates the parts. Two-digit years follow the epoch (01.02.49 is 2049, 01.02.50 is
// 1950). An empty, blank or impossible text gives the empty date.
Date CTOD(const QString &text);
// "YYYYMMDD", or eight blanks for the empty date.
QString DTOS(Date date);
// Reads "YYYYMMDD"; anything else gives the empty date.
Date STOD(const QString &text);

// Parts of the date; 0 for the empty date. DOW: 1 Sunday .. 7 Saturday.
int YEAR(Date date);
int MONTH(Date date);
int DAY(Date date);
int DOW(Date date);

// Between the run-time date and Qt's (calendar widgets); the empty date is a null QDate.
QDate toQDate(Date date);
Date fromQDate(const QDate &date);

// Today from the injectable clock (Date::setToday).
Date TODAY();
// The time of day as "hh:mm:ss" (24 hours), from the clock or the pinned time.
QString TIME();
// Pins the time of day for tests (seconds after midnight); a negative value returns
// to the system clock.
void setTimeOfDay(int secondsAfterMidnight);

} // namespace rt
