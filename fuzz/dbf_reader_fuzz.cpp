// Fuzzes the table reader: the input is a DBF file and an FPT memo file (the first two
// bytes give the DBF part's length). The table is opened read-only and every record,
// field and memo is read; any crash, hang or out-of-bounds read is a fault. Damaged
// input must end in a Status, never in undefined behaviour.
#include "platform/dbf/engine/table.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void writeFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

const std::string &workDir()
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/dbf_fuzz_XXXXXX";
        const char *made = ::mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    size_t dbfSize = static_cast<size_t>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
    if (dbfSize > size)
        dbfSize = size;
    const std::string dbfPath = workDir() + "/t.dbf";
    const std::string fptPath = workDir() + "/t.fpt";
    const std::string dbtPath = workDir() + "/t.dbt";
    writeFile(dbfPath, data, dbfSize);
    writeFile(fptPath, data + dbfSize, size - dbfSize);
    writeFile(dbtPath, data + dbfSize, size - dbfSize);

    auto opened = dbf::Table::open(dbfPath, {.shared = true, .readOnly = true});
    if (!opened)
        return 0;
    dbf::Table &t = **opened;
    std::string rec;
    const uint32_t count = t.recordCount();
    for (uint32_t r = 1; r <= count + 1 && r <= 4096; ++r) {
        if (!(r % 2 ? t.readRecord(r, rec) : t.readRecordAhead(r, rec)))
            continue;
        for (size_t f = 0; f < t.fields().size(); ++f) {
            (void)t.decode(static_cast<int>(f), rec);
            const char type = t.fields()[f].type;
            if (type == 'M' || type == 'G' || type == 'W')
                (void)t.readMemo(static_cast<int>(f), rec);
        }
    }
    return 0;
}
