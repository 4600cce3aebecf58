/*
 * Chooses the next person number and has the record stored under one lock. The dialogs' overload
 * finds the two table files and passes their maxima as callbacks to the general overload, which
 * locks, reads both, adds one and calls the store. The maxima are read straight from the files, so
 * the position of an open server does not matter.
 */
#include "data/personnumber.h"

#include "core/globalstore.h"
#include "data/indexlist.h"
#include "data/numberinglock.h"
#include "data/tablecatalogue.h"
#include "platform/dbf/engine/table.h"

#include <filesystem>

#include <algorithm>

namespace data {

int64_t largestNumberFor(int length)
{
    int64_t value = 0;
    // Ten digits give 9999999999. The cap of 18 keeps the value inside int64_t, which 19 nines
    // would overflow; a length of 0 or less gives 0, so no number fits.
    for (int i = 0; i < std::min(length, 18); ++i)
        value = value * 10 + 9;
    return value;
}

dbf::Result<int64_t> nextPersonNumber(int64_t activeMax, int64_t formerMax, int fieldLength)
{
    // Maxima 120 and 135 give 136. The 0 in the list makes numbering start at 1 when both tables
    // are empty.
    const int64_t next = std::max<int64_t>({activeMax, formerMax, 0}) + 1;
    if (next > largestNumberFor(fieldLength))
        return dbf::Status(dbf::Code::DoesNotFit, {},
                           "person number " + std::to_string(next) + " exceeds " + std::to_string(fieldLength) +
                               " digits");
    return next;
}

dbf::Result<int64_t> assignPersonNumber(const std::string &activeTablePath, const MaxPersonNumber &activeMax,
                                        const MaxPersonNumber &formerMax, const StoreWithNumber &store, int fieldLength,
                                        std::chrono::milliseconds patience)
{
    // The lock must come before the maxima are read: otherwise two workstations could see the same
    // maximum and store the same number. As a local it is held across the store and given back on
    // every return path.
    auto lock = NumberingLock::acquire(activeTablePath, patience);
    if (!lock)
        return lock.status();
    auto active = activeMax();
    if (!active)
        return active.status();
    auto former = formerMax();
    if (!former)
        return former.status();
    auto next = nextPersonNumber(*active, *former, fieldLength);
    if (!next)
        return dbf::Status(dbf::Code::DoesNotFit, activeTablePath, next.status().detail()).withSubject("LFD_NR_PER");
    if (dbf::Status failed = store(*next); !failed.isOk())
        return failed;
    return *next;
}

dbf::Result<int64_t> maxPersonNumberInFile(const std::string &path)
{
    dbf::OpenOptions options;
    options.shared = true;
    options.readOnly = true;
    auto table = dbf::Table::open(path, options);
    if (!table)
        return table.status();
    const int field = (*table)->fieldIndex("LFD_NR_PER");
    if (field < 0)
        return dbf::Status(dbf::Code::NotFound, (*table)->path(), "no field LFD_NR_PER");
    // The count is refreshed before the loop so that records appended by others are included.
    auto count = (*table)->refreshRecordCount();
    if (!count)
        return count.status();
    int64_t highest = 0;
    std::string record;
    // The deletion mark is not looked at, so the number of a deleted record is not handed out
    // again. Values that do not decode to a number are passed over.
    for (uint32_t r = 1; r <= *count; ++r) {
        if (dbf::Status failed = (*table)->readRecord(r, record); !failed.isOk())
            return failed;
        const dbf::FieldValue value = (*table)->decode(field, record);
        if (const auto *number = std::get_if<rt::Decimal>(&value))
            highest = std::max<int64_t>(highest, number->toLongLong());
    }
    return highest;
}

namespace {

// The table's file in the data directory, as spelt on disk when it exists.
std::string dataFile(const char *className)
{
    QString dir = GETGLOBAL(rt::Symbol("DBF")).toString();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const std::string directory = dir.isEmpty() ? std::string(".") : dir.toStdString();
    const std::string name = tableInfo(className).fileName;
    const auto found = findFileNoCase(directory, name);
    // When nothing is found the catalogue name is used, so a later open reports the missing file
    // under that name.
    return (std::filesystem::path(directory) / found.value_or(name)).string();
}

} // namespace

dbf::Result<int64_t> assignPersonNumber(PersonKind kind, const StoreWithNumber &store)
{
    const std::string active = dataFile(kind == PersonKind::Member ? "MITGLIED" : "SPENDER");
    const std::string former = dataFile(kind == PersonKind::Member ? "AUST" : "EXSPENDE");
    return assignPersonNumber(
        active, [&] { return maxPersonNumberInFile(active); },
        [&]() -> dbf::Result<int64_t> {
            // Only a missing former table counts as 0. A table that exists but cannot be read
            // still stops the numbering, since its numbers might be given out twice.
            if (!std::filesystem::exists(former))
                return int64_t(0);
            return maxPersonNumberInFile(former);
        },
        store);
}

} // namespace data
