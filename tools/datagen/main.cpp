// datagen: writes demo and benchmark data sets.
//   datagen <directory> [members=100000] [seed=4711] [mark=CASH] [club]
// creates <directory>/Mitglied.dbf (+ .fpt) with generated members; mark is every member's
// Bezahlt ("SOLL" or "-" for blank: members a quarter booking has to mark); with a club,
// every member is of that club (Windows-1252 bytes as given), else of one of five.
#include "datagen/membertable.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: datagen <directory> [members] [seed] [mark] [club]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const uint32_t count = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 100000;
    const uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 4711;
    std::string mark = argc > 4 ? argv[4] : "CASH";
    if (mark == "-")
        mark.clear();
    if (mark.size() > 4) {
        std::fprintf(stderr, "datagen: a mark has at most 4 characters\n");
        return 2;
    }
    const std::string club = argc > 5 ? argv[5] : "";
    const dbf::Status st = datagen::generateMemberTable(dir + "/Mitglied.dbf", count, seed, mark, club);
    if (!st) {
        std::fprintf(stderr, "datagen: %s\n", st.toString().c_str());
        return 1;
    }
    std::printf("%s/Mitglied.dbf: %u members\n", dir.c_str(), count);
    return 0;
}
