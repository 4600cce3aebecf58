// The pro-rata dues rule of the data layer (shared with the debit runs), under the names
// the dues code has always used.
#pragma once

#include "data/beitberech.h"

namespace dues {

using data::BEITBERECH;
using data::codeNumber;
using data::ProRata;

} // namespace dues
