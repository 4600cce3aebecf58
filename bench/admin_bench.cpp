// The administration runs that read every member: the search of the accounting transfer
// (about a third of the generated members pay by direct debit and go into BeitKass) and
// the clubs from member data. Generated member tables of 100,000 records, and of
// 1,000,000 when QUENDEL_BENCH_LARGE is set; the data directories are removed at exit.
#include "admin/clubsfrommembers.h"
#include "admin/transferfile.h"
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/referencetables.h"
#include "datagen/membertable.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One data directory per size with a generated Mitglied.dbf, made on first use.
class DataDirs
{
public:
    static DataDirs &instance()
    {
        static DataDirs dirs;
        return dirs;
    }
    // Makes the directory of `count` members the data directory (#DBF).
    void use(uint32_t count)
    {
        auto it = m_dirs.find(count);
        if (it == m_dirs.end()) {
            const fs::path dir = m_root / std::to_string(count);
            fs::create_directories(dir);
            const dbf::Status st = datagen::generateMemberTable((dir / "Mitglied.dbf").string(), count);
            if (!st.isOk()) {
                std::fprintf(stderr, "%s\n", st.toString().c_str());
                std::abort();
            }
            it = m_dirs.emplace(count, dir).first;
        }
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(it->second.string() + "/")));
    }

private:
    DataDirs() : m_root(fs::temp_directory_path() / ("admin_bench_" + std::to_string(::getpid()))) {}
    ~DataDirs() { fs::remove_all(m_root); }
    fs::path m_root;
    std::map<uint32_t, fs::path> m_dirs;
};

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000);
    if (benchsupport::largeRequested())
        b->Arg(1000000);
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

void BM_TransferSearch(benchmark::State &state)
{
    DataDirs::instance().use(uint32_t(state.range(0)));
    for (auto _ : state) {
        BEITKASS work;
        const framework::WriteResult r = admin::fillTransferTable(work, admin::memberTransfer());
        if (!r.isOk())
            state.SkipWithError(r.reason().toStdString().c_str());
        state.counters["rows"] = double(work.LASTREC());
        static_cast<void>(work.CLOSE());
    }
}
BENCHMARK(BM_TransferSearch)->Apply(sizes);

void BM_ClubsFromMembers(benchmark::State &state)
{
    DataDirs::instance().use(uint32_t(state.range(0)));
    for (auto _ : state) {
        const admin::ClubsFromMembersResult r = admin::clubsFromMembers();
        if (!r.written.isOk())
            state.SkipWithError(r.written.reason().toStdString().c_str());
        state.counters["added"] = r.added;
    }
}
BENCHMARK(BM_ClubsFromMembers)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
