#include "data/tablecreate.h"

#include "data/indexlist.h"
#include "platform/dbf/cdx/emptybag.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/engine/file.h"
#include "platform/dbf/engine/journal.h"
#include "platform/dbf/engine/table.h"
#include "platform/dbf/engine/threads.h"
#include "platform/runtime/ansi.h"
#include "platform/runtime/cp1252.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>

namespace data {

namespace {

std::string upperAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

bool sameNoCase(const std::string &a, const std::string &b)
{
    return upperAscii(a) == upperAscii(b);
}

std::string stemOf(const std::string &fileName)
{
    return QFileInfo(QString::fromStdString(fileName)).completeBaseName().toStdString();
}

std::string directoryOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool existsAlready(const dbf::Status &st)
{
    return st.code() == dbf::Code::InvalidArgument && st.detail() == "file exists";
}

// The file's bytes and its name in the directory, on the disk.
dbf::Status syncFileAndDirectory(const std::string &path, const std::string &dir)
{
    for (const std::string &each : {path, dir}) {
        auto file = dbf::File::open(each, false);
        if (!file)
            return file.status();
        if (dbf::Status failed = file->sync(); !failed.isOk())
            return failed;
    }
    return {};
}

} // namespace

std::vector<BagPlan> bagPlansOf(const IndexList &indexes)
{
    std::vector<BagPlan> plan;
    for (const IndexInfo &e : indexes) {
        auto it =
            std::find_if(plan.begin(), plan.end(), [&](const BagPlan &b) { return sameNoCase(b.fileName, e.bag); });
        if (it == plan.end()) {
            plan.push_back({e.bag, {}});
            it = plan.end() - 1;
        }
        dbf::cdx::TagDefinition tag;
        tag.name = upperAscii(rt::toAnsi(QString::fromStdString(e.tag).trimmed()));
        tag.keyExpr = rt::toAnsi(QString::fromStdString(e.keyText).trimmed());
        tag.unique = e.createFlag.value_or(false);
        it->tags.push_back(std::move(tag));
    }
    return plan;
}

bool isProductionBag(const BagPlan &bag, const std::string &tablePath)
{
    return sameNoCase(stemOf(bag.fileName), stemOf(fileNameOf(tablePath)));
}

namespace {

// The directory's file names, looked up without case as findFileNoCase does.
struct Listing
{
    std::map<std::string, std::string> byUpper; // upper-case name -> smallest spelling

    std::optional<std::string> find(const std::string &name) const
    {
        const auto it = byUpper.find(rt::upperAnsi(name));
        return it == byUpper.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

Listing listingOf(const std::string &dir)
{
    Listing listing;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = it->path().filename().string();
        auto [at, fresh] = listing.byUpper.emplace(rt::upperAnsi(name), name);
        if (!fresh && name < at->second)
            at->second = name;
    }
    return listing;
}

constexpr size_t kCreatingThreads = 4;

// listing: the directory as it was just before (its tables and bags); null: looked up here.
dbf::Status createWithBags(const std::string &path, const FieldList &fields, IndexList indexes, const Listing *listing)
{
    std::vector<dbf::TableField> tableFields;
    for (const FieldInfo &f : fields) {
        dbf::TableField t;
        t.name = f.name;
        t.type = f.type;
        t.length = static_cast<uint16_t>(std::clamp(f.length, 0, 65535));
        t.decimals = static_cast<uint8_t>(std::clamp(f.decimals, 0, 255));
        tableFields.push_back(std::move(t));
    }
    // The offsets are needed for the keys before the table exists.
    std::vector<dbf::TableField> checked = tableFields;
    if (dbf::Status failed = dbf::Table::checkFields(checked, path); !failed.isOk())
        return failed;
    normaliseIndexList(indexes, ".cdx");
    const std::vector<BagPlan> plan = bagPlansOf(indexes);
    const std::vector<dbf::FieldDef> keyFields = dbf::cdx::keyFields(checked);
    // Every key is checked before anything is written: a refused one leaves no file.
    for (const BagPlan &bag : plan)
        for (const dbf::cdx::TagDefinition &t : bag.tags)
            if (auto spec = dbf::cdx::specFor(t, keyFields); !spec.isOk())
                return spec.status();

    const std::string dir = directoryOf(path);
    dbf::CreateOptions options;
    for (const BagPlan &bag : plan)
        if (isProductionBag(bag, path))
            options.productionIndex = true;
    if (!plan.empty()) {
        options.whileHeld = [&](const std::string &) -> dbf::Status {
            for (const BagPlan &bag : plan) {
                // A bag left by an earlier attempt is replaced under the spelling it has.
                const std::optional<std::string> there =
                    listing ? listing->find(bag.fileName) : findFileNoCase(dir, bag.fileName);
                const std::string bagPath = dir + there.value_or(bag.fileName);
                if (dbf::Status failed = dbf::cdx::writeEmptyBagFile(bagPath, bag.tags, keyFields); !failed.isOk())
                    return failed;
                // A new bag needs no sync (a power cut leaves no bag, or a damaged one, built
                // anew at the next open); one that replaced a bag left there (of a table since
                // removed) does: without it a power cut could bring back the old bag, whose
                // keys name records the new table does not have.
                if (there) {
                    if (dbf::Status failed = syncFileAndDirectory(bagPath, dir); !failed.isOk())
                        return failed;
                    dbf::faults::crashPoint("create.replaced");
                }
            }
            return {};
        };
    }
    // The listing showed no table of this name in any spelling; one made since is refused by
    // the create's own publish under its name.
    options.checkedMissing = listing != nullptr;
    return dbf::Table::create(path, std::move(tableFields), options);
}

} // namespace

dbf::Status createTableWithBags(const std::string &path, const FieldList &fields, IndexList indexes)
{
    return createWithBags(path, fields, std::move(indexes), nullptr);
}

std::vector<dbf::Status> createMissingTables(const std::string &directory, const std::vector<const TableInfo *> &tables)
{
    const std::string dir = withTrailingSeparator(directory);
    // One look at the directory for every table and bag, in place of one per name.
    const Listing listing = listingOf(dir);
    std::vector<const TableInfo *> missing;
    for (const TableInfo *t : tables)
        if (t && !listing.find(t->fileName))
            missing.push_back(t);
    std::vector<dbf::Status> results(missing.size());
    // Most of a table's making is waiting for its sync: a few wait side by side. More threads
    // wait no shorter, but cost more to start than the syncs they overlap.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < missing.size(); i = next++)
            results[i] = createWithBags(dir + missing[i]->fileName, missing[i]->fields, missing[i]->indexes, &listing);
    };
    // A thread the system refuses leaves its tables to those there are (this one at least).
    const size_t threads = std::min<size_t>(missing.size(), kCreatingThreads);
    {
        dbf::ThreadGroup pool;
        for (size_t i = 1; i < threads && pool.start(work); ++i) {
        }
        work();
    }
    std::vector<dbf::Status> failures;
    for (const dbf::Status &st : results)
        if (!st.isOk() && !existsAlready(st))
            failures.push_back(st);
    return failures;
}

} // namespace data
