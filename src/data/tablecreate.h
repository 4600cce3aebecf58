// Making the tables of a data directory that lacks them. A table is written whole and synced
// before it gets its name, never over a table that is there, and its index bags (as empty
// as the table) are in place before any other open reaches it; so a new table is never
// seen, appended to or opened without its bags. A kill at any step leaves either no table
// (made again at the next start) or a complete one whose missing bag the next start builds.
#pragma once

#include "data/tableinfo.h"
#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/status.h"

#include <string>
#include <vector>

namespace data {

// One bag of an index list: its file name and its tags in list order, names in capitals
// and keys as the table class writes them (ASCII), as CREATEORDER stores them.
struct BagPlan
{
    std::string fileName;
    std::vector<dbf::cdx::TagDefinition> tags;
};

// The bags in the order the list first names them. REQUIRES: the list is normalised.
std::vector<BagPlan> bagPlansOf(const IndexList &indexes);

// The bag the table opens by itself: its name is the table's, letter case aside.
bool isProductionBag(const BagPlan &bag, const std::string &tablePath);

// Creates the table `path` from `fields` with the bags of `indexes` (normalised with
// ".cdx" here) beside it; a bag of that name left there (by a table since removed) is
// replaced, and only then synced with its directory, so a power cut cannot bring it back.
// Fails with "file exists" (InvalidArgument) when the table is there already, and with
// the reason when the field list or a key is refused (nothing is left behind then).
[[nodiscard]] dbf::Status createTableWithBags(const std::string &path, const FieldList &fields, IndexList indexes);

// Creates every table of `tables` that `directory` lacks (file names compared without
// case), several side by side (on fewer threads, or this one, where the system refuses them). Answers the failures, one
// per table that could not be made (a table made meanwhile by another workstation is no failure).
std::vector<dbf::Status> createMissingTables(const std::string &directory,
                                             const std::vector<const TableInfo *> &tables);

} // namespace data
