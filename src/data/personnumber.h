// Person numbers (LFD_NR_PER) of new members and donors: one more than the highest number
// in the active and the former table together (MITGLIED and AUST, SPENDER and EXSPENDE),
// chosen and stored under the numbering lock of the active table, so no number is given
// twice, neither to two workstations at once nor again after a person has left.
#pragma once

#include "data/numberinglock.h"
#include "platform/dbf/status.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace data {

// The highest person number of one table, deleted records included; 0 for an empty table.
using MaxPersonNumber = std::function<dbf::Result<int64_t>()>;
// Appends and commits the new record with the given number; must not return before the
// record is on disk, since the lock ends with the call.
using StoreWithNumber = std::function<dbf::Status(int64_t number)>;

// Width of LFD_NR_PER in the person tables.
constexpr int kPersonNumberLength = 10;

// Largest number an N field of `length` digits and no decimals holds.
int64_t largestNumberFor(int length);

// Next free number after the two maxima. DoesNotFit when it would exceed `fieldLength`.
dbf::Result<int64_t> nextPersonNumber(int64_t activeMax, int64_t formerMax, int fieldLength = kPersonNumberLength);

// Takes the numbering lock of `activeTablePath`, reads both maxima, calls `store` with the
// next number and releases the lock. Returns the number stored, or the first failure
// (Locked when another workstation keeps numbering; the failure of a maximum or of
// `store`); on failure nothing was stored by this routine.
dbf::Result<int64_t> assignPersonNumber(const std::string &activeTablePath, const MaxPersonNumber &activeMax,
                                        const MaxPersonNumber &formerMax, const StoreWithNumber &store,
                                        int fieldLength = kPersonNumberLength,
                                        std::chrono::milliseconds patience = kNumberingLockPatience);

// Which pair of tables a new person is numbered over.
enum class PersonKind {
    Member, // MITGLIED and AUST
    Donor,  // SPENDER and EXSPENDE
};

// The highest LFD_NR_PER in the table file at `path`, deleted records included, read from
// the file itself (no server's position moves). 0 for an empty table; NotFound when the
// file or the field is missing.
dbf::Result<int64_t> maxPersonNumberInFile(const std::string &path);

// The routine for the new-member and new-donor dialogs: numbers over the two tables of
// `kind` in the data directory (#DBF); a former table that does not exist yet counts 0.
// `store` appends and commits the new person with the number it is given.
dbf::Result<int64_t> assignPersonNumber(PersonKind kind, const StoreWithNumber &store);

} // namespace data
