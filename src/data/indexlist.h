// The table-server base's bookkeeping of file and bag names: the default table extension,
// the normalised index list, which bags are missing and how many keys they need.
// Plain functions so the rules are tested without a table behind them.
#pragma once

#include "data/tableinfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// The file name with ".DBF" appended when its name part holds no "." (a dot in a directory
// name does not count, so "/daten.v2/Orte" still becomes "/daten.v2/Orte.DBF").
std::string withTableExtension(std::string file);

// Appends `bagExtension` (with its dot, e.g. ".cdx") to every bag name without a dot and
// sets every missing creation flag to false. Running it twice changes nothing more.
void normaliseIndexList(IndexList &indexes, std::string_view bagExtension);

// The directory with exactly one trailing separator; "./" for no directory.
std::string withTrailingSeparator(std::string directory);

// Number of bags a table keeps: 1 for a CDX table (one compound bag), else one per entry.
size_t bagCount(const IndexList &indexes, bool isCdx);

struct IndexCheckResult
{
    bool checked = true;      // every bag the table needs exists
    uint64_t missingKeys = 0; // keys still to build for the missing bags
};

// Which bags are missing below `indexDirectory` (ending in a separator) and how many keys
// they need for a table of `lastRec` records. `exists` tests a full path.
IndexCheckResult checkIndexBags(const IndexList &indexes, bool isCdx, const std::string &indexDirectory,
                                uint64_t lastRec, const std::function<bool(const std::string &)> &exists);

// The two-column view: display name and order name (the tag for a CDX table, else the bag
// cut before its first dot).
std::vector<std::pair<std::string, std::string>> indexArray2Dim(const IndexList &indexes, bool isCdx);

// The name of the file `name` in `directory` as it exists on disk, found without regard to
// letter case (existing data directories spell MITGLIED.DBF or Mitglied.dbf); nothing when
// no such file exists. An exact match wins over a case-folded one.
std::optional<std::string> findFileNoCase(const std::string &directory, std::string_view name);

// True when `path` (directory part taken as is, file part without case) names a file.
bool fileExistsNoCase(const std::string &path);

} // namespace data
