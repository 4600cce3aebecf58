// What the benchmarks share: temporary directories that remove themselves, the record
// counts to measure at (100,000; 1,000,000 as well with QUENDEL_BENCH_LARGE=1), generated
// member tables and a main for benchmarks that need a QApplication.
#pragma once

#include "datagen/membertable.h"
#include "platform/runtime/settings.h"

#include <QApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A new directory under the system's temporary directory, removed with everything in it.
class TempDir
{
public:
    explicit TempDir(const std::string &stem)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_path = pattern;
    }
    TempDir(TempDir &&other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
    TempDir &operator=(TempDir &&) = delete;
    TempDir(const TempDir &) = delete;
    ~TempDir()
    {
        if (m_path.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// The one switch for the large sizes of every benchmark: QUENDEL_BENCH_LARGE set to anything
// but "" or "0".
inline bool largeRequested()
{
    const char *large = std::getenv("QUENDEL_BENCH_LARGE");
    return large && *large && std::string(large) != "0";
}

// The sizes a benchmark whose cost grows with the data runs at.
inline std::vector<int64_t> recordCounts()
{
    std::vector<int64_t> counts{100000};
    if (largeRequested())
        counts.push_back(1000000);
    return counts;
}

// Writes a generated member table of `count` members at path (aborts on failure).
inline void memberTable(const std::string &path, uint32_t count)
{
    if (dbf::Status failed = datagen::generateMemberTable(path, count); !failed.isOk()) {
        std::fprintf(stderr, "%s\n", failed.toString().c_str());
        std::abort();
    }
}

// main for benchmarks over windows: the offscreen platform, German settings, then the
// benchmarks registered by `registerAll`.
inline int runGuiBenchmarks(int argc, char **argv, const std::function<void()> &registerAll)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    rt::applyGermanDefaults();
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
