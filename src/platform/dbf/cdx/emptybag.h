// The bag of an empty table, made in memory and written in one go: the same bytes the
// general build writes for zero records (directory header and leaf, then each tag's header
// and its empty root leaf, in tag order), without builders, threads or a page cache.
//
// How to use:
//   auto made = writeEmptyBagFile(dir + "/Mitglied.cdx", tagList, fields);
// Like writeBagFile it goes through a temporary file (`<bag>.nw...`, removed by the next
// exclusive open of the table if a kill leaves it) renamed over the bag. No sync: a bag of
// no records holds nothing to lose, one a power cut damaged is built anew at the next open.
// REQUIRES: the caller holds the table exclusively.
#pragma once

#include "platform/dbf/cdx/rebuild.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dbf::cdx {

// The bytes of a bag holding `tags` (checked like any new tag) and no entries. Fails with
// DoesNotFit when the tag names need more than one directory page, or two tags share a
// name (the general build handles both).
Result<std::vector<uint8_t>> emptyBagBytes(const std::vector<TagSpec> &tags);

// The same from tag definitions compiled against the table's fields.
Result<std::vector<uint8_t>> emptyBagBytes(const std::vector<TagDefinition> &tags, std::span<const FieldDef> fields);

// Writes the empty bag in place of `path`; falls back to writeBagFile where emptyBagBytes
// cannot make it.
Status writeEmptyBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                         std::span<const FieldDef> fields);

} // namespace dbf::cdx
