// Helpers of the index tests: temporary directories, a minimal DBF reader for the shared
// fixtures, key builders and a full ordered read of a tag.
#pragma once

#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/cursor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace cdxtest {

namespace fs = std::filesystem;

// The directory exists exactly as long as the object, so bags and tables in it must not be needed
// after its scope ends.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string;
        // each object gets a directory of its own.
        std::string pattern = (fs::temp_directory_path() / "cdxtestXXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        // With an error code remove_all does not throw on a file system error, which in a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string file(const std::string &name) const { return (fs::path(m_path) / name).string(); }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// Just enough of a DBF reader for fixture tables: fields with offsets and the raw records.
struct DbfTable
{
    std::vector<dbf::FieldDef> fields;
    std::vector<std::vector<uint8_t>> records;
};

// Appends to out without clearing it. False means fewer than the 32 bytes of the fixed header; a
// file cut later still gives true with the records that are whole.
inline bool readDbf(const std::string &path, DbfTable &out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 32)
        return false;
    auto u16 = [&](size_t at) { return size_t(b[at] | (b[at + 1] << 8)); };
    // Widened before shifting, since a top byte of 128 or more shifted by 24 would overflow an
    // int.
    const size_t count = size_t(b[4]) | (size_t(b[5]) << 8) | (size_t(b[6]) << 16) | (size_t(b[7]) << 24);
    const size_t headerLength = u16(8), recordLength = u16(10);
    // Byte 0 of a record is the deleted flag, so the first field starts at 1.
    int offset = 1;
    // Descriptors are 32 bytes each and end at 0x0D, or where no full one is left.
    for (size_t at = 32; at + 32 <= b.size() && b[at] != 0x0D; at += 32) {
        dbf::FieldDef f;
        f.name.assign(reinterpret_cast<const char *>(&b[at]), strnlen(reinterpret_cast<const char *>(&b[at]), 11));
        f.type = static_cast<char>(b[at + 11]);
        f.length = b[at + 16];
        f.decimals = b[at + 17];
        f.offset = offset;
        offset += f.length;
        out.fields.push_back(f);
    }
    for (size_t r = 0; r < count; ++r) {
        const size_t at = headerLength + r * recordLength;
        if (at + recordLength > b.size())
            break;
        out.records.emplace_back(b.begin() + static_cast<ptrdiff_t>(at),
                                 b.begin() + static_cast<ptrdiff_t>(at + recordLength));
    }
    return true;
}

using Entry = std::pair<std::string, uint32_t>;

// Every entry of a tag in traversal order, read through a cursor.
inline std::vector<Entry> readAll(dbf::cdx::Cursor &c, bool backwards = false)
{
    std::vector<Entry> out;
    dbf::Status st = backwards ? c.last() : c.first();
    EXPECT_TRUE(st) << st.toString();
    // Forwards the walk ends at eof, backwards at bof.
    while (st && c.onEntry() && !c.eof() && !(backwards && c.bof())) {
        out.emplace_back(c.keyString(), c.recno());
        st = backwards ? c.prev() : c.next();
        EXPECT_TRUE(st) << st.toString();
        // Ends the walk if a cursor keeps going round without reaching an end.
        if (out.size() > 10000000)
            break;
    }
    return out;
}

inline std::string numKey(double v)
{
    std::string k(8, '\0');
    dbf::encodeDoubleKey(v, reinterpret_cast<uint8_t *>(k.data()));
    return k;
}

// Pads with blanks or cuts, so the key has exactly the tag's length.
inline std::string charKey(std::string s, size_t length)
{
    s.resize(length, ' ');
    return s;
}

// The pointer is good only while the string lives; a temporary lasts until the call it is passed
// to returns.
inline const uint8_t *bytes(const std::string &s)
{
    return reinterpret_cast<const uint8_t *>(s.data());
}

} // namespace cdxtest
