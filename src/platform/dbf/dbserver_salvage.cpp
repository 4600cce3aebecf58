// The tag list of a bag the engine refuses to open (a damaged tag page): read from the tag
// directory and the tag headers alone, so a reindex can build the same tags again.
#include "platform/dbf/dbserver_orders.h"

#include "platform/dbf/cdx/node.h"
#include "platform/dbf/engine/file.h"

#include <algorithm>
#include <map>

namespace dbf {

namespace {

uint32_t get32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t get16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// A text of the expression pool, within the pool.
std::string poolText(const uint8_t *h, int start, int length)
{
    if (length <= 1 || start < 0 || start + length > cdx::header::kPoolSize)
        return {};
    const char *from = reinterpret_cast<const char *>(h + cdx::header::kPool + start);
    return std::string(from, strnlen(from, static_cast<size_t>(length)));
}

} // namespace

Result<std::vector<cdx::TagDefinition>> salvageTagDefinitions(const std::string &path)
{
    auto file = File::open(path, false);
    if (!file)
        return file.status();
    auto size = file->size();
    if (!size)
        return size.status();
    auto read = [&](uint64_t at, uint8_t *out, size_t n) -> Status {
        if (at + n > *size)
            return Status(Code::Corrupt, path, "page outside the file", static_cast<int64_t>(at));
        return file->readExact(at, out, n);
    };
    uint8_t h[cdx::kHeaderSize];
    if (dbf::Status failed = read(0, h, sizeof h); !failed.isOk())
        return failed;
    // The directory's leaves from its root down (a directory is small: a few levels at most).
    std::map<uint32_t, std::string> tags; // header offset -> name
    std::vector<uint32_t> pending{get32(h + cdx::header::kRoot)};
    uint8_t page[cdx::kPageSize];
    for (int visited = 0; !pending.empty(); ++visited) {
        if (visited > 64)
            return Status(Code::Corrupt, path, "tag directory too deep");
        const uint32_t at = pending.back();
        pending.pop_back();
        if (dbf::Status failed = read(at, page, sizeof page); !failed.isOk())
            return failed;
        cdx::Node n;
        if (dbf::Status failed = cdx::decodeNode(page, at, cdx::kTagNameLength, ' ', path, n); !failed.isOk())
            return failed;
        for (size_t i = 0; i < n.count(); ++i) {
            if (n.isLeaf()) {
                std::string name(reinterpret_cast<const char *>(n.key(i)), cdx::kTagNameLength);
                name.erase(name.find_last_not_of(' ') + 1);
                tags[n.recnos[i]] = name;
            } else {
                pending.push_back(n.children[i]);
            }
        }
    }
    std::vector<cdx::TagDefinition> defs;
    for (const auto &[offset, name] : tags) { // creation order is header order
        if (dbf::Status failed = read(offset, h, sizeof h); !failed.isOk())
            return failed;
        cdx::TagDefinition d;
        d.name = name;
        d.keyExpr = poolText(h, get16(h + cdx::header::kKeyStart), get16(h + cdx::header::kKeyExprLength));
        if (h[cdx::header::kOptions] & cdx::option::kHasFor)
            d.forExpr = poolText(h, get16(h + cdx::header::kForStart), get16(h + cdx::header::kForLength));
        d.unique = (h[cdx::header::kOptions] & cdx::option::kUnique) != 0;
        d.descending = get16(h + cdx::header::kDescending) != 0;
        if (d.keyExpr.empty())
            return Status(Code::Corrupt, path, "tag " + name + " without a key expression", offset);
        defs.push_back(std::move(d));
    }
    return defs;
}

} // namespace dbf
