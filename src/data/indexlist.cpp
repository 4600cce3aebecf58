/*
 * Works out file and bag names for table servers and counts the index keys still to be built. The
 * functions keep no state; existence tests come in as a callback or go to the file system. A name
 * is first completed with its extension and then looked up without regard to case, so catalogue
 * spellings find files spelt otherwise on disk.
 */
#include "data/indexlist.h"

#include "platform/runtime/ansi.h"

#include <filesystem>
#include <system_error>

namespace data {

std::string withTableExtension(std::string file)
{
    // The search for a dot starts after the last separator of either kind, so "C:\a.b\Orte" gets
    // ".DBF" while "Orte.dbf" stays as it is.
    const size_t nameStart = file.find_last_of("/\\");
    const size_t dot = file.find('.', nameStart == std::string::npos ? 0 : nameStart + 1);
    if (dot == std::string::npos)
        file += ".DBF";
    return file;
}

void normaliseIndexList(IndexList &indexes, std::string_view bagExtension)
{
    for (IndexInfo &entry : indexes) {
        if (entry.bag.find('.') == std::string::npos)
            entry.bag += bagExtension;
        if (!entry.createFlag)
            entry.createFlag = false;
    }
}

std::string withTrailingSeparator(std::string directory)
{
    if (directory.empty())
        return "./"; // a table named without a directory lies in the current one
    if (directory.back() != '/')
        directory += '/';
    return directory;
}

size_t bagCount(const IndexList &indexes, bool isCdx)
{
    if (isCdx)
        return indexes.empty() ? 0 : 1;
    return indexes.size();
}

// With 200 records and three entries, a missing CDX bag needs 600 keys, since all tags live in the
// first entry's bag. Separate bags count one by one: two of three missing give 400. A table
// without indexes counts as checked.
IndexCheckResult checkIndexBags(const IndexList &indexes, bool isCdx, const std::string &indexDirectory,
                                uint64_t lastRec, const std::function<bool(const std::string &)> &exists)
{
    IndexCheckResult result;
    if (indexes.empty())
        return result;
    if (isCdx) {
        if (!exists(indexDirectory + indexes.front().bag)) {
            result.checked = false;
            result.missingKeys = lastRec * indexes.size();
        }
        return result;
    }
    for (const IndexInfo &entry : indexes) {
        if (!exists(indexDirectory + entry.bag)) {
            result.checked = false;
            result.missingKeys += lastRec;
        }
    }
    return result;
}

std::vector<std::pair<std::string, std::string>> indexArray2Dim(const IndexList &indexes, bool isCdx)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const IndexInfo &entry : indexes) {
        // For a separate bag "ORT.NTX" the order is "ORT"; a name without a dot is kept whole.
        std::string order = isCdx ? entry.tag : entry.bag.substr(0, entry.bag.find('.'));
        rows.emplace_back(entry.displayName, std::move(order));
    }
    return rows;
}

std::optional<std::string> findFileNoCase(const std::string &directory, std::string_view name)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = directory.empty() ? fs::path(".") : fs::path(directory);
    if (fs::is_regular_file(dir / std::string(name), ec))
        return std::string(name);
    const std::string wanted = rt::upperAnsi(name);
    std::optional<std::string> found;
    // An unreadable or missing directory sets ec and ends the loop, so the caller gets no name
    // instead of an exception.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (candidate.size() == wanted.size() && rt::upperAnsi(candidate) == wanted && it->is_regular_file(ec)) {
            // Directory order is arbitrary: take the smallest name so the choice is stable.
            if (!found || candidate < *found)
                found = candidate;
        }
    }
    return found;
}

bool fileExistsNoCase(const std::string &path)
{
    const std::filesystem::path p(path);
    return findFileNoCase(p.parent_path().string(), p.filename().string()).has_value();
}

} // namespace data
