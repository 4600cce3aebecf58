// The consistency checks a table header must pass before the table may be written: the
// header length against the field descriptors, the record length against the field sizes,
// the record count against the file size, and each descriptor on its own.
#pragma once

#include "platform/dbf/engine/table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dbf {

struct HeaderFacts
{
    uint8_t version = 0;
    uint32_t headerLength = 0; // as stored
    uint16_t recordLength = 0; // as stored
    uint32_t headerCount = 0;  // as stored
    uint64_t fileSize = 0;
    bool terminated = false;              // the descriptors end with the 0x0D mark
    uint8_t lastByte = 0;                 // the header's last byte (its length - 1)
    std::vector<uint32_t> storedOffsets;  // per field, as its descriptor says (VFP)
    std::vector<std::string> storedNames; // per field, the name bytes before the first NUL
};

bool isVfpVersion(uint8_t version);
// 32 + 32 per descriptor + the terminator, and the 263-byte backlink of VFP tables (what
// a damaged header length is replaced with for reading).
uint32_t expectedHeaderLength(uint8_t version, size_t descriptors);
// 1 (the deleted flag) + the field widths.
uint32_t expectedRecordLength(const std::vector<TableField> &fields);

// The first thing about the descriptors that no writer of the format produces, in words
// for the log; empty when there is none.
std::string descriptorProblem(const HeaderFacts &facts, const std::vector<TableField> &fields);
// A header one byte longer than its descriptors (and backlink) need whose last byte is not
// the 0x00 of padding: that byte is the first record's deletion flag.
bool takesInARecordByte(const HeaderFacts &facts, const std::vector<TableField> &fields);
// The same for the stored header and record lengths.
std::string layoutProblem(const HeaderFacts &facts, const std::vector<TableField> &fields);
// The stored count against the records the file holds: a count a cut append left behind
// (one less) or a writer that counts before it writes (one more) is the file's own state;
// any other difference is damage.
std::string countProblem(uint32_t headerCount, uint32_t recordsInFile);

} // namespace dbf
