// Small helpers of the engine tests: a temporary data directory, raw file edits, a
// standard field list with every field type, another workstation's record locks and a
// table of numbered records.
#pragma once

#include "platform/dbf/engine/format.h"
#include "platform/dbf/engine/table.h"

#include <QTemporaryDir>

#include <fcntl.h>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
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

// An OFD lock on one record's byte through a descriptor of its own: another workstation.
class OtherWorkstation
{
public:
    explicit OtherWorkstation(const std::string &path) : m_fd(::open(path.c_str(), O_RDWR)) {}
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;
    ~OtherWorkstation() { ::close(m_fd); }
    bool lock(uint32_t recno, short type = F_WRLCK) const
    {
        struct flock fl = byteOf(recno, type);
        return ::fcntl(m_fd, F_OFD_SETLK, &fl) == 0;
    }
    void unlock(uint32_t recno) const { static_cast<void>(lock(recno, F_UNLCK)); }
    // Would this workstation meet a lock on the record?
    bool seesLocked(uint32_t recno) const
    {
        struct flock fl = byteOf(recno, F_WRLCK);
        return ::fcntl(m_fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    }

private:
    static struct flock byteOf(uint32_t recno, short type)
    {
        struct flock fl
        {
        };
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(dbf::format::foxRecordLock(recno));
        fl.l_len = 1;
        return fl;
    }
    int m_fd;
};

// A table of `count` records, NAME from `nameOf` and NUMMER the record number, appended in
// batches; its header and record lengths into the last two.
inline void makeTable(const std::string &file, uint16_t nameWidth, uint32_t count,
                      const std::function<std::string(uint32_t)> &nameOf, uint64_t &headerLength,
                      uint64_t &recordLength)
{
    ASSERT_TRUE(dbf::Table::create(file, {{"NAME", 'C', nameWidth, 0}, {"NUMMER", 'N', 8, 0}}).isOk());
    auto opened = dbf::Table::open(file);
    ASSERT_TRUE(opened.isOk());
    dbf::Table &t = **opened;
    headerLength = t.headerLength();
    recordLength = t.recordLength();
    std::string batch;
    for (uint32_t r = 1; r <= count; ++r) {
        std::string rec = t.blankRecord();
        ASSERT_TRUE(t.encode(0, nameOf(r), rec).isOk());
        ASSERT_TRUE(t.encode(1, rt::Decimal(static_cast<long long>(r)), rec).isOk());
        batch += rec;
        if (r % dbf::Table::kMaxBatchRecords == 0 || r == count) {
            ASSERT_TRUE(t.appendBatch(batch).isOk());
            batch.clear();
        }
    }
}

} // namespace dbftest
