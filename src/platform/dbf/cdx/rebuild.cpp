// Tag builds from records: evaluate each record's key (skipping those the FOR clause leaves
// out), sort, write bottom-up; whole bags go through a temporary file and a rename.
#include "platform/dbf/cdx/rebuild.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace dbf::cdx {

Result<TagSpec> specFor(const TagDefinition &tag, std::span<const FieldDef> fields)
{
    auto key = KeyExpr::compile(tag.keyExpr, fields);
    if (!key)
        return key.status();
    if (!tag.forExpr.empty()) {
        auto cond = KeyExpr::compileCondition(tag.forExpr, fields);
        if (!cond)
            return cond.status();
    }
    TagSpec spec;
    spec.name = tag.name;
    spec.keyExpr = tag.keyExpr;
    spec.forExpr = tag.forExpr;
    spec.type = key->type();
    spec.keyLength = key->keyLength();
    spec.unique = tag.unique;
    spec.descending = tag.descending;
    DBF_RETURN_IF_ERROR(validateSpec(spec));
    return spec;
}

namespace {

// Fills a builder from the records; false when cancelled.
Result<bool> collect(TagBuilder &builder, const TagDefinition &tag, std::span<const FieldDef> fields,
                     uint32_t recordCount, const RecordReader &read, const Progress &progress)
{
    auto key = KeyExpr::compile(tag.keyExpr, fields);
    if (!key)
        return key.status();
    std::optional<KeyExpr> cond;
    if (!tag.forExpr.empty()) {
        auto c = KeyExpr::compileCondition(tag.forExpr, fields);
        if (!c)
            return c.status();
        cond.emplace(std::move(*c));
    }
    builder.reserve(recordCount);
    uint8_t buffer[kMaxKeyLength];
    for (uint32_t recno = 1; recno <= recordCount; ++recno) {
        const uint8_t *record = nullptr;
        DBF_RETURN_IF_ERROR(read(recno, record));
        if (!cond || cond->matches(record)) {
            key->evaluate(record, buffer);
            DBF_RETURN_IF_ERROR(builder.add(buffer, recno));
        }
        if (progress && !progress())
            return false;
    }
    return true;
}

std::string directoryOf(const std::string &path)
{
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

} // namespace

Result<bool> buildTag(Bag &bag, const TagDefinition &tag, std::span<const FieldDef> fields, uint32_t recordCount,
                      const RecordReader &read, const Progress &progress)
{
    auto spec = specFor(tag, fields);
    if (!spec)
        return spec.status();
    TagBuilder builder(*spec, TagBuilder::kDefaultMemoryLimit, directoryOf(bag.path()));
    auto complete = collect(builder, tag, fields, recordCount, read, progress);
    if (!complete || !*complete)
        return complete;
    DBF_RETURN_IF_ERROR(bag.addTag(builder));
    return true;
}

Result<bool> writeBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, uint32_t recordCount, const RecordReader &read,
                          const Progress &progress)
{
    // Check every expression before anything is written.
    for (const TagDefinition &t : tags) {
        auto spec = specFor(t, fields);
        if (!spec)
            return spec.status();
    }
    const std::string dir = directoryOf(path);
    std::string temp = dir + "/cdxnewXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return ioError(temp, "create", errno);
    ::close(fd);
    ::unlink(temp.c_str()); // Bag::create wants to make the file itself
    auto fail = [&](Status st) -> Result<bool> {
        ::unlink(temp.c_str());
        return st;
    };
    Bag::Options options;
    options.fields.assign(fields.begin(), fields.end());
    bool complete = true;
    {
        auto bag = Bag::create(temp, options);
        if (!bag)
            return fail(bag.status());
        for (const TagDefinition &t : tags) {
            auto done = buildTag(**bag, t, fields, recordCount, read, progress);
            if (!done)
                return fail(done.status());
            if (!*done) {
                complete = false;
                break;
            }
        }
        if (complete) {
            PageFile sync;
            Status st = sync.open(temp, false, false);
            if (st)
                st = sync.sync();
            if (!st)
                return fail(st);
        }
    }
    if (!complete) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(ioError(path, "rename", errno));
    return true;
}

} // namespace dbf::cdx
