/*
 * Lays out a bag without records in one byte vector and puts it on disk by renaming a finished
 * temporary file over the target. Tag definitions are compiled to specs, and each spec gets a
 * header and an empty root leaf at an offset computed from its position, so nothing has to be
 * allocated or patched later. The directory leaf comes last, since its entries need the sorted
 * names and the header offsets. Code::DoesNotFit steers the flow: it sends the writer to the
 * general build, while other failures go back to the caller.
 */
#include "platform/dbf/cdx/emptybag.h"

#include "platform/dbf/cdx/bag_internal.h"
#include "platform/dbf/engine/file.h"
#include "platform/dbf/engine/journal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <unistd.h>

namespace dbf::cdx {

using namespace detail;

Result<std::vector<uint8_t>> emptyBagBytes(const std::vector<TagSpec> &tags)
{
    // Each tag takes a header and its root leaf after the directory: 1024 + 512 bytes.
    constexpr uint32_t kTagBytes = kHeaderSize + kPageSize;
    // Tag t starts at 1536 + t * 1536: the first header lies at 1536 with its root at 2560, the
    // second header at 3072.
    const size_t size = kHeaderSize + kPageSize + tags.size() * kTagBytes;
    // Pages must stay below the lock offset, with one page to spare.
    if (size + kPageSize >= uint64_t(kLockOffset))
        return Status(Code::DoesNotFit, {}, "too many tags for one index bag");
    // Zero filling matters: header fields not set below, such as the directory's free list, keep
    // the value 0.
    std::vector<uint8_t> bytes(size, 0);

    Node directory;
    directory.attributes = node::kRootBit | node::kLeafBit;
    directory.keyLength = kTagNameLength;
    directory.offset = kHeaderSize;
    std::vector<std::pair<std::array<uint8_t, kTagNameLength>, uint32_t>> names;

    for (size_t t = 0; t < tags.size(); ++t) {
        const TagSpec &spec = tags[t];
        if (dbf::Status failed = validateSpec(spec); !failed.isOk())
            return failed;
        const auto at = static_cast<uint32_t>(kHeaderSize + kPageSize + t * kTagBytes);
        uint8_t *h = bytes.data() + at;
        const uint32_t root = at + kHeaderSize;
        encodeTagHeader(spec, root, h);

        Node leaf;
        leaf.attributes = node::kRootBit | node::kLeafBit;
        leaf.keyLength = spec.keyLength;
        leaf.offset = root;
        if (!encodeNode(leaf, keyPadByte(spec.type), bytes.data() + root))
            return Status(Code::InvalidArgument, {}, "index node does not fit its page");

        std::array<uint8_t, kTagNameLength> name;
        // Directory keys have a fixed width, so short names are filled with blanks. The copy takes
        // the whole name, which must have at most kTagNameLength bytes by here.
        name.fill(' ');
        const std::string upper = upperAscii(spec.name);
        std::memcpy(name.data(), upper.data(), upper.size());
        for (const auto &[other, offset] : names)
            if (other == name)
                return Status(Code::DoesNotFit, {}, "tag " + upper + " named twice");
        names.emplace_back(name, at);
    }

    // The directory's entries in key order; its header counts one write per tag added.
    std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) {
        // The offset of a tag's header takes the place of the record number in a directory entry.
        // It never decides the order here, as equal names were refused above.
        return compareEntries(a.first.data(), a.second, b.first.data(), b.second, kTagNameLength) < 0;
    });
    for (const auto &[name, offset] : names)
        appendEntry(directory, name.data(), offset, 0, false);
    // Ten-byte names sharing no leading bytes take 3 + 10 bytes each, so 37 of them (481 bytes)
    // still fit the 488 bytes of a leaf.
    if (!encodeNode(directory, ' ', bytes.data() + kHeaderSize))
        return Status(Code::DoesNotFit, {}, "tag names need more than one directory page");
    put32(bytes.data() + header::kRoot, kHeaderSize);
    put32(bytes.data() + header::kCounter, static_cast<uint32_t>(tags.size()));
    put16(bytes.data() + header::kKeyLength, kTagNameLength);
    bytes[header::kOptions] = option::kDirectory | option::kCompound | option::kCompact;
    bytes[header::kSignature] = 1;
    put16(bytes.data() + header::kForLength, 1);
    put16(bytes.data() + header::kKeyExprLength, 1);
    return bytes;
}

Result<std::vector<uint8_t>> emptyBagBytes(const std::vector<TagDefinition> &tags, std::span<const FieldDef> fields)
{
    std::vector<TagSpec> specs;
    specs.reserve(tags.size());
    for (const TagDefinition &t : tags) {
        auto spec = specFor(t, fields);
        if (!spec)
            return spec.status();
        specs.push_back(std::move(*spec));
    }
    return emptyBagBytes(specs);
}

namespace {

// `<bag>.nw` and six letters or digits, made new (never over a file that is there).
Result<std::pair<File, std::string>> createTemporaryFor(const std::string &path)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random(std::random_device{}() ^ (uint64_t(::getpid()) << 32));
    // At most 101 names are tried, and only while the failed name exists; another cause would fail
    // for the next name too.
    for (int attempt = 0;; ++attempt) {
        uint64_t bits = random() ^ counter.fetch_add(1);
        std::string name = path + ".nw";
        // Takes base-62 digits from the low end: 63 gives "BBAAAA".
        for (int i = 0; i < 6; ++i, bits /= 62)
            name += kLetters[bits % 62];
        auto file = File::createNew(name);
        if (file)
            return std::pair<File, std::string>(std::move(*file), std::move(name));
        if (attempt >= 100 || ::access(name.c_str(), F_OK) != 0)
            return file.status(); // not a name taken: the directory refuses
    }
}

} // namespace

Status writeEmptyBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                         std::span<const FieldDef> fields)
{
    auto bytes = emptyBagBytes(tags, fields);
    if (!bytes && bytes.status().code() == Code::DoesNotFit) {
        // With a record count of 0 the general build gets a reader that supplies nothing.
        const RecordReader none = [](uint32_t, const uint8_t *&) { return Status{}; };
        auto built = writeBagFile(path, tags, fields, 0, none);
        return built ? Status{} : built.status();
    }
    if (!bytes)
        return bytes.status();
    // The temporary name extends the target's own path, so both lie in one directory and the
    // rename replaces the bag in a single step.
    auto temp = createTemporaryFor(path);
    if (!temp)
        return temp.status();
    auto &[file, name] = *temp;
    Status st = file.writeAt(0, std::string_view(reinterpret_cast<const char *>(bytes->data()), bytes->size()));
    file.close();
    if (st) {
        dbf::faults::crashPoint("build.written");
        if (::rename(name.c_str(), path.c_str()) != 0)
            st = ioError(path, "rename", errno);
    }
    // After a failed write or rename the old bag is still in place; only the temporary file has to
    // go.
    if (!st)
        ::unlink(name.c_str());
    return st;
}

} // namespace dbf::cdx
