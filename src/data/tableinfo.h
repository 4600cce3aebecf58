// What a table class states about its table: the field list it creates a missing file
// from and the index entries of its bag. Plain data, shared by the table classes, the
// shell's catalogue and the tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace data {

// One element of FIELDARRAY: name, type letter, length, decimals.
struct FieldInfo
{
    std::string name; // spelled as the file is created; matched without case
    char type = 'C';  // C N D L M
    int length = 0;
    int decimals = 0;

    friend bool operator==(const FieldInfo &, const FieldInfo &) = default;
};

// One element of INDEXARRAY. The key block is the key text itself: the CDX key evaluator
// compiles it against the open table, so text and block cannot disagree.
struct IndexInfo
{
    std::string displayName; // shown in progress texts; may differ in case from the tag
    std::string bag;         // bag file name; the table classes give it without extension
    std::string tag;         // order name inside the bag, matched without case
    std::string keyText;     // key expression, e.g. "Upper(Name)+Upper(Vorname)"
    // The creation flag (unique keys). The table classes leave it out; normalising the
    // index list sets it to false.
    std::optional<bool> createFlag;

    friend bool operator==(const IndexInfo &, const IndexInfo &) = default;
};

using FieldList = std::vector<FieldInfo>;
using IndexList = std::vector<IndexInfo>;

// A table class's statement: its class name, its file in the data directory, fields, orders.
struct TableInfo
{
    std::string className; // "MITGLIED"
    std::string fileName;  // "Mitglied.dbf", the spelling new files get
    FieldList fields;
    IndexList indexes;
};

// One row of the shell's table catalogue: class, alias (equal to the class), display name.
struct CatalogueEntry
{
    std::string className;
    std::string alias;
    std::string displayName;
};

} // namespace data
