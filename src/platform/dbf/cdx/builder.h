// Collects the (key, record number) pairs of one tag in any order and hands them back
// sorted, spilling sorted runs to temporary files past a memory limit (external merge sort).
//
// How to use: TagBuilder b(spec); for each record: b.add(key, recno) (call your progress
// callback here; to cancel just drop the builder: nothing has been written); then
// bag.addTag(b) writes the tree bottom-up and adds or replaces the tag.
#pragma once

#include "platform/dbf/keyexpr.h"
#include "platform/dbf/status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbf::cdx {

// What a new tag is.
struct TagSpec
{
    std::string name;    // at most 10 characters; stored in upper case
    std::string keyExpr; // stored text
    std::string forExpr; // empty: no FOR clause
    KeyType type = KeyType::Character;
    int keyLength = 0;       // 1..240
    bool unique = false;     // keeps the first record of each key only
    bool descending = false; // stored ascending, traversed in reverse
    bool candidate = false;
};

// Checks name, key length and expression sizes; InvalidArgument with the reason.
Status validateSpec(const TagSpec &spec);

class TagBuilder
{
public:
    static constexpr size_t kDefaultMemoryLimit = size_t(64) << 20;

    // tempDir: where runs are spilled (the bag's directory is a good choice); empty: /tmp.
    explicit TagBuilder(TagSpec spec, size_t memoryLimit = kDefaultMemoryLimit, std::string tempDir = {});
    TagBuilder(const TagBuilder &) = delete;
    TagBuilder &operator=(const TagBuilder &) = delete;
    ~TagBuilder();

    const TagSpec &spec() const { return m_spec; }
    uint64_t count() const { return m_count; }
    uint32_t maxRecno() const { return m_maxRecno; }
    size_t runCount() const { return m_runs.size(); }

    // REQUIRES: key holds spec().keyLength bytes.
    Status add(const uint8_t *key, uint32_t recno);
    // Room for this many entries up front (within the memory limit), e.g. the record count.
    void reserve(uint64_t entries);

    // Sorts what is held now (spilling it too when runs were spilled before), so that drain
    // only emits; builders of one pass are prepared side by side, each on one thread
    // (parallel false), a lone one with several (true). Optional: drain sorts otherwise.
    Status prepare(bool parallel);

    // Calls sink for every entry in index order (duplicates of a unique tag dropped).
    // The builder is spent afterwards.
    Status drain(const std::function<Status(const uint8_t *key, uint32_t recno)> &sink);

private:
    Status spill(bool parallel = true);
    void sortBuffer(std::vector<uint32_t> &order, bool parallel) const;

    TagSpec m_spec;
    size_t m_entrySize;
    size_t m_memoryLimit;
    std::string m_tempDir;
    std::vector<uint8_t> m_buffer; // entries: key bytes, then recno (host order); m_used bytes valid
    size_t m_used = 0;
    std::vector<int> m_runs; // spilled run files (already unlinked)
    bool m_prepared = false; // the held entries stand in index order
    uint64_t m_count = 0;
    uint32_t m_maxRecno = 0;
};

} // namespace dbf::cdx
