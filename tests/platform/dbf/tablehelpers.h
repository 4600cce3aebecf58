// Small helpers of the engine tests: a temporary data directory, raw file edits and a
// standard field list with every field type.
#pragma once

#include "platform/dbf/engine/table.h"

#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace dbftest {

inline std::vector<dbf::TableField> allTypes()
{
    return {{"NAME", 'C', 20, 0},  {"BETRAG", 'N', 10, 2}, {"ANZAHL", 'N', 5, 0},
            {"GEBDAT", 'D', 8, 0}, {"AKTIV", 'L', 1, 0},   {"BEMERKUNG", 'M', 10, 0}};
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Overwrites bytes at an offset of an existing file.
inline void corruptAt(const std::string &path, size_t offset, const std::string &bytes)
{
    std::string all = readFile(path);
    if (all.size() < offset + bytes.size())
        all.resize(offset + bytes.size(), '\0');
    all.replace(offset, bytes.size(), bytes);
    writeFile(path, all);
}

inline std::string le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

inline std::string le16(uint16_t v)
{
    return le32(v).substr(0, 2);
}

class DataDir : public ::testing::Test
{
protected:
    std::string path(const std::string &name) const { return m_dir.path().toStdString() + "/" + name; }
    std::string dir() const { return m_dir.path().toStdString(); }
    QTemporaryDir m_dir;
};

} // namespace dbftest
