// The donor due rule of the data layer (shared with the debit runs), under the names the
// donor code has always used.
#pragma once

#include "data/donordue.h"

namespace donors {

using data::donor::BEITBERECH;
using data::donor::Due;
using data::donor::dueInQuarter;

} // namespace donors
