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
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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

// Writes a generated member table of `count` members at path, all of `club` when one is
// given (aborts on failure).
inline void memberTable(const std::string &path, uint32_t count, const std::string &club = {})
{
    if (dbf::Status failed = datagen::generateMemberTable(path, count, 4711, "CASH", club); !failed.isOk()) {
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

// What a benchmark measures in a process of its own: the peak resident memory of that
// process alone (as the child reported it, see reportPeakMemory), the wall time from its
// start and what it printed.
struct ChildRun
{
    bool ok = false;
    double peakMb = 0;
    double anonMb = 0; // at the child's end: its own memory
    double fileMb = 0; // at the child's end: mapped files (tables) resident
    double seconds = 0;
    std::string output;
};

// The environment variable a benchmark program finds its child job in.
inline constexpr const char *kChildJob = "QUENDEL_BENCH_CHILD";

// Runs this benchmark program again with `job` in kChildJob (the program's main hands it to
// its job runner before anything else) and waits for it. With `until`, the time is taken
// when the child prints that line, not when it has exited.
inline ChildRun runChild(const std::string &job, const std::string &until = {})
{
    ChildRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    const auto started = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv(kChildJob, job.c_str(), 1);
        char self[] = "/proc/self/exe";
        char *argv[] = {self, nullptr};
        ::execv(self, argv);
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        return run;
    }
    char buffer[4096];
    bool seen = until.empty();
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, size_t(n));
        if (!seen && run.output.find(until + "\n") != std::string::npos) {
            seen = true;
            run.seconds = secondsSince(started);
        }
    }
    ::close(out[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return run;
    if (until.empty())
        run.seconds = secondsSince(started);
    // Not the child's rusage: that counts the forked copy of this process before the exec.
    const auto megabytes = [&](const char *name) {
        const size_t at = run.output.find(name);
        return at == std::string::npos ? 0.0 : std::strtod(run.output.c_str() + at + 8, nullptr) / 1024.0;
    };
    run.peakMb = megabytes("peak_kb=");
    run.anonMb = megabytes("anon_kb=");
    run.fileMb = megabytes("file_kb=");
    run.ok = seen && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// In a child: prints the peak resident memory of this process since its exec, for runChild.
inline void reportPeakMemory()
{
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            // The peak, and at the end what of it is the program's own and what mapped files.
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                std::printf("peak_kb=%ld\n", std::strtol(line + 6, nullptr, 10));
            else if (std::strncmp(line, "RssAnon:", 8) == 0)
                std::printf("anon_kb=%ld\n", std::strtol(line + 8, nullptr, 10));
            else if (std::strncmp(line, "RssFile:", 8) == 0)
                std::printf("file_kb=%ld\n", std::strtol(line + 8, nullptr, 10));
        }
        std::fclose(status);
    }
    std::fflush(stdout);
}

// The job this process was started for by runChild; empty in the benchmark process itself.
inline std::string childJob()
{
    const char *job = std::getenv(kChildJob);
    return job ? std::string(job) : std::string();
}

} // namespace benchsupport
