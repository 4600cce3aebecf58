// seekcount: SEEKs on a member table in its number order, for counting what one SEEK asks
// of the system:
//   seekcount <Mitglied.dbf> <seeks> [tag=MiPerNum]
// builds the tag when the table has none, opens the table shared, then seeks <seeks>
// random member numbers. Run it under `strace -c -f` with <seeks> 0 and N: the difference
// divided by N is the calls per SEEK.
#include "platform/dbf/dbserver.h"
#include "platform/runtime/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: seekcount <Mitglied.dbf> <seeks> [tag]\n");
        return 2;
    }
    rt::applyGermanDefaults();
    const QString table = QString::fromLocal8Bit(argv[1]);
    const long seeks = std::strtol(argv[2], nullptr, 10);
    const QString tag = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("MiPerNum");
    {
        DBSERVER s(table, false);
        if (!s.USED()) {
            std::fprintf(stderr, "seekcount: %s\n", s.STATUS().toString().c_str());
            return 1;
        }
        if (!s.SETORDER(tag) && !s.CREATEORDER(tag, {}, QStringLiteral("Lfd_Nr_Per"))) {
            std::fprintf(stderr, "seekcount: %s\n", s.STATUS().toString().c_str());
            return 1;
        }
    }
    DBSERVER s(table, true);
    if (!s.USED() || !s.SETORDER(tag)) {
        std::fprintf(stderr, "seekcount: %s\n", s.STATUS().toString().c_str());
        return 1;
    }
    const long long records = s.LASTREC();
    std::mt19937 rng(1);
    long found = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < seeks; ++i)
        found += s.SEEK(rt::Decimal(static_cast<long long>(1 + rng() % uint64_t(records)))) ? 1 : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%ld seeks, %ld found, %.3f us per seek\n", seeks, found, seeks ? seconds * 1e6 / double(seeks) : 0.0);
    return 0;
}
