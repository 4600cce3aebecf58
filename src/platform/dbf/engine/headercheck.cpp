// Header checks of the table open; the open turns a problem into a read-only table.
#include "platform/dbf/engine/headercheck.h"

#include <string_view>

namespace dbf {

using namespace format;

bool isVfpVersion(uint8_t version)
{
    return version == kVersionVfp || version == kVersionVfpAuto || version == kVersionVfpVar;
}

uint32_t expectedHeaderLength(uint8_t version, size_t descriptors)
{
    const uint32_t plain = static_cast<uint32_t>(kHeaderSize + kDescriptorSize * descriptors + 1);
    return isVfpVersion(version) ? plain + static_cast<uint32_t>(kVfpBacklinkSize) : plain;
}

uint32_t expectedRecordLength(const std::vector<TableField> &fields)
{
    uint32_t length = 1;
    for (const TableField &f : fields)
        length += f.length;
    return length;
}

namespace {

// The widths writers of the format give each fixed-size type (lenient where real writers
// differ: a table taken for damaged would refuse its user's writes).
bool widthFits(const TableField &f)
{
    switch (f.type) {
    case 'D':
        return f.length == 8;
    case 'L':
        return f.length == 1;
    case 'I':
        return f.length == 4;
    case 'Y':
    case 'T':
        return f.length == 8;
    case 'B': // VFP double, or the binary memo of dBASE IV
        return f.length == 8 || f.length == kMemoPointerWidth;
    case 'M':
    case 'G':
    case 'W':
    case 'P':
        return f.length == kMemoPointerWidth || f.length == kVfpMemoPointerWidth;
    case 'N':
    case 'F':
        return f.decimals <= f.length;
    default:
        return true;
    }
}

bool knownType(char type)
{
    return std::string_view("CNFDLMIYBTGWPVQ0").find(type) != std::string_view::npos;
}

} // namespace

std::string descriptorProblem(const HeaderFacts &facts, const std::vector<TableField> &fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        const TableField &f = fields[i];
        const std::string which = "field " + std::to_string(i + 1);
        const std::string &name = i < facts.storedNames.size() ? facts.storedNames[i] : f.name;
        if (name.empty())
            return which + " has no name";
        for (char c : name) {
            if (static_cast<unsigned char>(c) < 0x20)
                return which + " has a control character in its name";
        }
        if (!knownType(f.type))
            return which + " has the unknown type '" + std::string(1, f.type) + "'";
        if (!widthFits(f))
            return which + " (" + std::string(1, f.type) + ") has the width " + std::to_string(f.length) + "." +
                   std::to_string(f.decimals);
        if (isVfpVersion(facts.version) && i < facts.storedOffsets.size() && facts.storedOffsets[i] != f.offset)
            return which + " says it starts at " + std::to_string(facts.storedOffsets[i]) + ", not at " +
                   std::to_string(f.offset);
    }
    return {};
}

bool takesInARecordByte(const HeaderFacts &facts, const std::vector<TableField> &fields)
{
    const uint32_t plain = expectedHeaderLength(format::kVersionPlain, fields.size());
    const uint32_t h = facts.headerLength;
    return facts.terminated && (h == plain + 1 || h == plain + static_cast<uint32_t>(kVfpBacklinkSize) + 1) &&
           facts.lastByte != 0;
}

std::string layoutProblem(const HeaderFacts &facts, const std::vector<TableField> &fields)
{
    if (!facts.terminated)
        return "the field descriptors have no end mark";
    // One padding byte behind the terminator is common; the 263-byte backlink is written
    // by VFP and by some writers of FoxPro tables too.
    const uint32_t plain = expectedHeaderLength(format::kVersionPlain, fields.size());
    const uint32_t h = facts.headerLength;
    const uint32_t backlink = static_cast<uint32_t>(kVfpBacklinkSize);
    if (h != plain && h != plain + 1 && h != plain + backlink && h != plain + backlink + 1)
        return "header length " + std::to_string(h) + " where the " + std::to_string(fields.size()) + " fields need " +
               std::to_string(expectedHeaderLength(facts.version, fields.size()));
    // Padding is 0x00; anything else there is the first record's deletion flag, and the
    // records would be read and written one byte shifted.
    if (takesInARecordByte(facts, fields))
        return "header length " + std::to_string(h) + " takes in the byte " + std::to_string(facts.lastByte) +
               " behind the header";
    const uint32_t record = expectedRecordLength(fields);
    if (facts.recordLength != record)
        return "record length " + std::to_string(facts.recordLength) + " where the fields need " +
               std::to_string(record);
    return {};
}

std::string countProblem(uint32_t headerCount, uint32_t recordsInFile)
{
    // More records than counted is the lag of a shared writer or a cut append.
    if (headerCount > recordsInFile + 1)
        return "the header counts " + std::to_string(headerCount) + " records, the file holds " +
               std::to_string(recordsInFile);
    return {};
}

} // namespace dbf
