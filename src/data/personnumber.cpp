#include "data/personnumber.h"

#include "data/numberinglock.h"

#include <algorithm>

namespace data {

int64_t largestNumberFor(int length)
{
    int64_t value = 0;
    for (int i = 0; i < std::min(length, 18); ++i)
        value = value * 10 + 9;
    return value;
}

dbf::Result<int64_t> nextPersonNumber(int64_t activeMax, int64_t formerMax, int fieldLength)
{
    const int64_t next = std::max<int64_t>({activeMax, formerMax, 0}) + 1;
    if (next > largestNumberFor(fieldLength))
        return dbf::Status(dbf::Code::DoesNotFit, {},
                           "person number " + std::to_string(next) + " exceeds " + std::to_string(fieldLength)
                               + " digits");
    return next;
}

dbf::Result<int64_t> assignPersonNumber(const std::string &activeTablePath, const MaxPersonNumber &activeMax,
                                        const MaxPersonNumber &formerMax, const StoreWithNumber &store,
                                        int fieldLength)
{
    auto lock = NumberingLock::acquire(activeTablePath);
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
        return next.status();
    DBF_RETURN_IF_ERROR(store(*next));
    return *next;
}

} // namespace data
