// LedgerRows: the dues ledger as the quarter bookings append to it. A row is written whole
// in one append (record, journal entry, each index key once, header count), where an empty
// append followed by field writes would write every key twice and the record three times.
// It goes through the same engine write as every append (locks, journal, key maintenance,
// refusal of a table that takes no writes) and holds no record lock afterwards.
#pragma once

#include "data/duestables.h"
#include "platform/dbf/status.h"
#include "platform/runtime/value.h"

#include <initializer_list>
#include <unordered_map>

namespace dues {

class LedgerRows : public BEITRAG
{
public:
    struct Put
    {
        const char *field;
        rt::Value value;
    };
    // Appends a row with these fields set (texts cut to their width, as FIELDPUT does) and
    // every other field blank. On failure nothing is appended and the status says why: an
    // unknown field, a value of the wrong type, a character without a code-page byte, a
    // number that does not fit, or the engine's refusal. Other servers see the row at their
    // next move; this server's own position does not change.
    // Answers the new row's record number.
    dbf::Result<long long> appendRow(std::initializer_list<Put> puts);

private:
    // Field positions by the literal that names them, looked up once per run.
    std::unordered_map<const char *, int> m_positions;
};

} // namespace dues
