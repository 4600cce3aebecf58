// The sorted runs of index entries that one tag's build spills past its memory share, one
// after the other in one file: written once front to back, then read back in pieces for
// the merge (one descriptor per tag however many runs).
//
// The file is unlinked right after it is made, so it goes with its descriptor however the
// build ends (error, cancel, exception, a kill). Its name is `<stem>` and six letters or
// digits; with the stem "<bag>.nw" it is one that the next exclusive open of the table
// removes (removeLeftovers) should it outlive that, which it only does between the create
// and the unlink, or where the file system refused the unlink (then the destructor tries).
// Writes go through dbf::File, so the full-disk seam of the tests reaches them.
#pragma once

#include "platform/dbf/engine/file.h"
#include "platform/dbf/status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dbf::cdx {

class SpillFile
{
public:
    // A new empty file named stem + six characters, e.g. "/data/Mitglied.cdx.nw".
    static Result<std::unique_ptr<SpillFile>> create(const std::string &stem);
    ~SpillFile();
    SpillFile(const SpillFile &) = delete;
    SpillFile &operator=(const SpillFile &) = delete;

    // Buffered; finish() writes what is still held and lets the buffer go.
    Status append(const uint8_t *bytes, size_t length);
    Status finish();
    // Up to length bytes at offset; fewer at the end.
    Result<size_t> readAt(uint64_t offset, uint8_t *out, size_t length) const;
    uint64_t size() const { return m_size; }

private:
    SpillFile() = default;
    Status flush();

    File m_file;
    std::string m_linkedName; // non-empty while the name still exists
    std::vector<uint8_t> m_pending;
    uint64_t m_written = 0;
    uint64_t m_size = 0;
};

} // namespace dbf::cdx
