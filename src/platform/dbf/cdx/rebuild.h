// Building tags and whole bags from a table's records: CREATEORDER for one tag, a missing
// bag from the table's tag list, and the reindex that rewrites a bag.
//
// How to use (DBSERVER side):
//   RecordReader read = [&](uint32_t recno, const uint8_t *&rec) { ...; return Status{}; };
//   Progress step = [&] { return progressBlock(); };       // once per record and tag; false cancels
//   auto done = buildTag(*bag, {"Miname", "Upper(Name)+Upper(Vorname)"}, fields, lastRec, read, step);
//   // *done == false: cancelled, the bag is unchanged
//   auto made = writeBagFile(dir + "/Mitglied.cdx", tagList, fields, lastRec, read, step);
// A bag of several tags is made in one pass over the records that feeds every tag. Callers
// that show a progress bar take Progress::steps: it is told the number of records times tags
// done since its last call, a few times per pass rather than once per record.
// writeBagFile writes a temporary file in the bag's directory and renames it over the bag, so
// a bag is never half written. A pass holds at most kPassMemoryBudget (its tags' builders
// share it); past it the builders spill sorted runs to unlinked files beside the bag and
// merge them as each tag is written. REQUIRES: the caller holds the table exclusively (nobody else
// has the bag open); refusing otherwise is the server's job.
#pragma once

#include "platform/dbf/cdx/bag.h"

#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace dbf::cdx {

// What one build pass may hold in memory: the tags' entries, their sorting and the workers'
// runs of records. An office PC with 4 GB builds 100,000 members' 12 tags without a spill
// and 1,000,000 with a few runs per tag, far from swapping.
constexpr size_t kPassMemoryBudget = size_t(256) << 20;

struct TagDefinition
{
    std::string name;
    std::string keyExpr;
    std::string forExpr; // empty: every record
    bool unique = false;
    bool descending = false;
};

// Hands out record `recno` (1-based) as raw bytes valid until the next call.
using RecordReader = std::function<Status(uint32_t recno, const uint8_t *&record)>;
// Reads records first .. first + count - 1 into out, whole records back to back. Called
// from several threads at once: it must keep no state between calls.
using BlockReader = std::function<Status(uint32_t first, uint32_t count, uint8_t *out)>;
// How far a build is. Made from a function called once per record and tag evaluated, or
// (Progress::steps) from one told how many were done since its last call; either answers
// false to cancel the build. An empty Progress is never called.
class Progress
{
public:
    Progress() = default;
    template <typename F>
    requires std::is_invocable_r_v<bool, F &>
    Progress(F perStep) // NOLINT(google-explicit-constructor): a plain callback is a progress
        : m_perStep(std::function<bool()>(std::move(perStep)))
    {
    }
    static Progress steps(std::function<bool(uint64_t steps)> done);
    // Called when tag `index` (of the tags being built) is about to be written.
    Progress &onTag(std::function<void(size_t index)> writing);

    explicit operator bool() const { return m_perStep || m_steps; }
    // `count` more steps done; false: cancel (a per-step function is not called after it said so).
    bool advance(uint64_t count) const;
    void tagWriting(size_t index) const;

private:
    std::function<bool()> m_perStep;
    std::function<bool(uint64_t)> m_steps;
    std::function<void(size_t)> m_tag;
};

// The spec of a tag: key type and length from its compiled expression.
Result<TagSpec> specFor(const TagDefinition &tag, std::span<const FieldDef> fields);

// Adds or replaces one tag of an open bag. Returns false when cancelled (the bag unchanged).
Result<bool> buildTag(Bag &bag, const TagDefinition &tag, std::span<const FieldDef> fields, uint32_t recordCount,
                      const RecordReader &read, const Progress &progress = {});

// The same from runs of records (recordLength bytes each) read and evaluated on several
// threads; the entries, the progress calls and the pages are those of buildTag.
Result<bool> buildTag(Bag &bag, const TagDefinition &tag, std::span<const FieldDef> fields, uint32_t recordCount,
                      const BlockReader &read, size_t recordLength, const Progress &progress = {});

// Writes a new bag holding the tags in this order (their order numbers) in place of path.
// Returns false when cancelled (nothing replaced, the temporary file removed).
Result<bool> writeBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, uint32_t recordCount, const RecordReader &read,
                          const Progress &progress = {});
// The same from runs of records on several threads (see buildTag); the same bytes.
Result<bool> writeBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, uint32_t recordCount, const BlockReader &read,
                          size_t recordLength, const Progress &progress = {});

namespace faults {
// Test seam: the memory budget of the passes that follow (0: kPassMemoryBudget) and the
// directory their runs spill to (empty: beside the bag).
void setPassMemory(size_t budget, std::string spillDir = {});
} // namespace faults

} // namespace dbf::cdx
