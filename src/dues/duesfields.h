// Field access of the dues services by name: the symbols are interned once, so a run over
// a hundred thousand members does not look each name up again.
#pragma once

#include "platform/dbf/dbserver.h"
#include "platform/runtime/value.h"

namespace dues {

// The field name as the value FIELDGET and FIELDPUT take. REQUIRES: `name` is a literal.
const rt::Value &fieldSym(const char *name);

// A field's text as stored (padded) and a numeric field's value.
inline QString text(DBSERVER &s, const char *name)
{
    return s.FIELDGET(fieldSym(name)).toString();
}
inline rt::Decimal number(DBSERVER &s, const char *name)
{
    return s.FIELDGET(fieldSym(name)).toNumber();
}

} // namespace dues
