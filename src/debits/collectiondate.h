// The day a SEPA file asks the banks to collect on. Bank days are those of the euro
// payment system TARGET2: Monday to Friday except 1 January, Good Friday, Easter Monday,
// 1 May and 25 and 26 December. A file handed in today can be collected on the next bank
// day at the earliest, whatever its sequence type (one bank day's lead for every
// sequence of the core scheme); a later day is the user's choice.
#pragma once

#include "platform/runtime/date.h"

#include <QString>

namespace debits {

// Easter Sunday of `year` (Gregorian calendar).
rt::Date easterSunday(int year);

// TRUE when the banks settle on `day`; false for the empty date.
bool isBankDay(const rt::Date &day);

// The first bank day after `day`.
rt::Date nextBankDay(const rt::Date &day);

// The earliest collection date of a file made on `today`: the next bank day.
rt::Date earliestCollectionDate(const rt::Date &today);

// Why `date` cannot be the collection date of a file made on `today` (a day before the
// earliest collection date), naming the earliest one; empty when it can. The empty date
// is the caller's own message.
QString collectionDateProblem(const rt::Date &date, const rt::Date &today);

} // namespace debits
