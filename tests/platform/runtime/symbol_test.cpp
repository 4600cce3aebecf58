// Symbols: interned, upper case, equal without regard to case, safe from many threads.
#include "platform/runtime/symbol.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using rt::Symbol;

namespace {

// Builds symbols from UTF-8 text and compares them, their names and their ids. Spellings that
// differ only in case give one symbol with an upper-case name, and a name has the same id on
// whichever thread it is asked for. The thread test lets several threads intern the same names
// side by side and compares the ids once all are joined.
TEST(SymbolTest, FoldsCaseIncludingUmlauts)
{
    const struct
    {
        const char *a;
        const char *b;
        const char *name;
    } cases[] = {
        {"SaveAdressen", "SAVEADRESSEN", "SAVEADRESSEN"},
        {"dbf", "DBF", "DBF"},
        {"größe", "GRÖßE", "GRÖßE"},
        {"ärger", "ÄRGER", "ÄRGER"},
        {"_x1", "_X1", "_X1"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Symbol(c.a), Symbol(c.b)) << c.a;
        EXPECT_EQ(Symbol(c.a).name(), c.name) << c.a;
    }
    EXPECT_FALSE(Symbol("DBF") == Symbol("DBX"));
    EXPECT_TRUE(Symbol().isEmpty());
    EXPECT_TRUE(Symbol("").isEmpty());
    EXPECT_EQ(Symbol().name(), "");
}

TEST(SymbolTest, InterningIsThreadSafe)
{
    std::vector<std::thread> threads;
    // The outer vector has its full size before the threads start and each thread appends only to
    // its own list, so the test itself needs no lock.
    std::vector<std::vector<uint32_t>> ids(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &ids] {
            for (int i = 0; i < 500; ++i)
                ids[t].push_back(Symbol("threadsym" + std::to_string(i)).id());
        });
    }
    for (auto &th : threads)
        th.join();
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(ids[t], ids[0]);
    EXPECT_EQ(Symbol("THREADSYM7").id(), ids[0][7]);
}

} // namespace
