// Field access of the dues services: the record module's, under the names the dues code
// has always used.
#pragma once

#include "data/records.h"

namespace dues {

using data::number;
using data::text;

// The field name as the value FIELDGET and FIELDPUT take. REQUIRES: `name` is a literal.
inline const rt::Value &fieldSym(const char *name)
{
    return data::field(name);
}

} // namespace dues
