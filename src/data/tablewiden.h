// Widening one character field of an existing table, for values that cannot be cut (the
// staff password hash in an old Bearbeit.dbf with its 20-character Passwort). Needs the
// table for itself: it opens the table exclusively, so while another workstation or
// server has it open it changes nothing and reports Locked.
//
// Write order: (1) a complete copy with the wider field is written beside the table and
// synced; (2) it is renamed over the table while the exclusive open still keeps everybody
// out; a failure before (2) removes the copy and leaves the table as it was. Record
// numbers, deleted marks and every other field's bytes stay the same, so the index bag
// stays valid as long as no tag keys on the widened field.
#pragma once

#include "platform/dbf/status.h"

#include <string>
#include <string_view>

namespace data {

// Makes `field` (type C) of the table at `path` at least `width` characters wide. Ok and
// no change when it already is. NotFound for no such field, InvalidArgument when it is not
// a character field or the width exceeds 254, Unsupported for a table with memo fields,
// Locked when the table is open elsewhere.
dbf::Status widenCharacterField(const std::string &path, std::string_view field, int width);

} // namespace data
