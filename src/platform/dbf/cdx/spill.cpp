/*
 * Appends collect in one memory block that is written out front to back, while reads go straight
 * to the file. Bytes still held in the block are not visible to readAt, so finish() has to succeed
 * before the merge reads. m_size counts what was appended and m_written what reached the file;
 * they agree after a successful flush.
 */
#include "platform/dbf/cdx/spill.h"

#include <atomic>
#include <cstring>
#include <random>
#include <unistd.h>

namespace dbf::cdx {

namespace {

constexpr size_t kWriteBlock = size_t(1) << 20;

// Takes base-62 digits lowest first: bits of 63 would give "BBAAAA".
std::string randomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random(std::random_device{}() ^ (uint64_t(::getpid()) << 32));
    uint64_t bits = random() ^ counter.fetch_add(1);
    std::string out;
    for (int i = 0; i < 6; ++i, bits /= 62)
        out += kLetters[bits % 62];
    return out;
}

} // namespace

Result<std::unique_ptr<SpillFile>> SpillFile::create(const std::string &stem)
{
    for (int attempt = 0;; ++attempt) {
        const std::string name = stem + randomSuffix();
        auto made = File::createNew(name);
        if (!made) {
            // Only a name that exists is tried again, at most 100 times; other failures return at
            // once.
            if (attempt < 100 && ::access(name.c_str(), F_OK) == 0)
                continue; // the name was taken
            return made.status();
        }
        std::unique_ptr<SpillFile> run(new SpillFile());
        run->m_file = std::move(*made);
        if (::unlink(name.c_str()) != 0)
            run->m_linkedName = name;
        return run;
    }
}

SpillFile::~SpillFile()
{
    m_file.close();
    if (!m_linkedName.empty())
        ::unlink(m_linkedName.c_str());
}

Status SpillFile::append(const uint8_t *bytes, size_t length)
{
    if (m_pending.capacity() < kWriteBlock)
        m_pending.reserve(kWriteBlock);
    // A piece is not split between two flushes: with 1,000,000 bytes held, 60,000 more would pass
    // 1,048,576, so the held ones go out first.
    if (!m_pending.empty() && m_pending.size() + length > kWriteBlock) {
        if (dbf::Status failed = flush(); !failed.isOk())
            return failed;
    }
    m_pending.insert(m_pending.end(), bytes, bytes + length);
    m_size += length;
    return {};
}

Status SpillFile::flush()
{
    if (m_pending.empty())
        return {};
    Status st = m_file.writeAt(m_written, {reinterpret_cast<const char *>(m_pending.data()), m_pending.size()});
    if (!st)
        return st;
    // Reached only after a full success: a failed write keeps the bytes and their offset for the
    // next flush.
    m_written += m_pending.size();
    m_pending.clear();
    return {};
}

Status SpillFile::finish()
{
    Status st = flush();
    std::vector<uint8_t>().swap(m_pending); // a run kept for the merge holds no write buffer
    return st;
}

Result<size_t> SpillFile::readAt(uint64_t offset, uint8_t *out, size_t length) const
{
    return m_file.readAt(offset, out, length);
}

} // namespace dbf::cdx
