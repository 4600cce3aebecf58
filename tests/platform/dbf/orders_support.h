// Helpers of the order tests: a member-like table, walks through a server's order, and a
// dump of every tag of a bag read back by a separate Bag (the oracle for "a fresh reindex
// gives the same bag").
#pragma once

#include "indexdump.h"
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orderstest {

inline std::vector<dbf::TableField> personFields()
{
    return {{"NAME", 'C', 20, 0}, {"VORNAME", 'C', 10, 0}, {"NR", 'N', 6, 0}, {"DAT", 'D', 8, 0}};
}

// Record numbers from the top to the end (bounded: a loop in an order fails the test).
inline std::vector<long long> walkForward(DBSERVER &s)
{
    std::vector<long long> out;
    EXPECT_TRUE(s.GOTOP()) << s.STATUS().toString();
    const long long limit = s.LASTREC() + 2;
    while (!s.EOF_() && static_cast<long long>(out.size()) <= limit) {
        out.push_back(s.RECNO());
        if (!s.SKIP(1)) {
            ADD_FAILURE() << s.STATUS().toString();
            break;
        }
    }
    return out;
}

// From the bottom back to the top, returned in top-to-bottom order.
inline std::vector<long long> walkBackward(DBSERVER &s)
{
    std::vector<long long> out;
    EXPECT_TRUE(s.GOBOTTOM()) << s.STATUS().toString();
    const long long limit = s.LASTREC() + 2;
    while (!s.EOF_() && static_cast<long long>(out.size()) <= limit) {
        out.insert(out.begin(), s.RECNO());
        if (s.BOF())
            break;
        if (!s.SKIP(-1)) {
            ADD_FAILURE() << s.STATUS().toString();
            break;
        }
        if (s.BOF())
            break;
    }
    return out;
}

using TagDump = std::map<std::string, std::vector<std::pair<std::string, uint32_t>>>;

// Every tag's entries in stored order, read by a Bag of its own (and checked against
// index_dump when it is installed).
inline TagDump dumpBag(const std::string &bagPath, const std::string &tablePath)
{
    TagDump out;
    auto table = dbf::Table::open(tablePath, {.shared = true, .readOnly = true});
    EXPECT_TRUE(table) << table.status().toString();
    if (!table)
        return out;
    dbf::cdx::Bag::Options o;
    o.fields = dbf::cdx::keyFields((*table)->fields());
    o.readOnly = true;
    auto bag = dbf::cdx::Bag::open(bagPath, o);
    EXPECT_TRUE(bag) << bag.status().toString();
    if (!bag)
        return out;
    for (size_t t = 0; t < (*bag)->tagCount(); ++t) {
        auto &entries = out[(*bag)->tag(t).name];
        EXPECT_TRUE((*bag)->verify(t)) << (*bag)->tag(t).name;
        dbf::cdx::Cursor c(**bag, t);
        c.setDescending(false);
        EXPECT_TRUE(c.first());
        while (!c.eof()) {
            entries.emplace_back(c.keyString(), c.recno());
            EXPECT_TRUE(c.next());
        }
    }
    // The independent reader sees the same keys.
    indexdump::expectAgrees(bagPath, tablePath);
    return out;
}

} // namespace orderstest
