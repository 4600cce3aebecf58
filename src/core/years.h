// Whole years between two dates, as the lists, the birthday lists and the statistics count
// ages and years of membership: one rule for every place that shows such a number.
#pragma once

#include "platform/runtime/date.h"

namespace core {

// Whole years from `from` to `at`: a year counts from its anniversary on; an anniversary
// on 29 February counts from 1 March in a common year. Negative when `from` lies after
// `at`. REQUIRES: neither date is empty.
int wholeYears(rt::Date from, rt::Date at);

} // namespace core
