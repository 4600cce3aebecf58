/*
 * Widens a character field by rebuilding the table. A shared look settles the case with nothing to
 * do; otherwise an exclusive open holds the table while its records are copied into a temporary
 * file with the new layout. Once that file is created, failures pass through one lambda that
 * removes it. The sync, the rename and the close of the old table must keep that order.
 */
#include "data/tablewiden.h"

#include "platform/dbf/engine/table.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace data {

namespace {

dbf::Status syncFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return dbf::ioError(path, "open for sync", errno);
    const int rc = ::fsync(fd);
    // Saved first, because close() may change errno.
    const int err = errno;
    ::close(fd);
    return rc == 0 ? dbf::Status() : dbf::ioError(path, "sync", err);
}

} // namespace

dbf::Status widenCharacterField(const std::string &path, std::string_view field, int width)
{
    if (width < 1 || width > 254)
        return dbf::Status(dbf::Code::InvalidArgument, path, "character width must lie between 1 and 254");
    {
        // A look first, shared: an exclusive open, however short, would make another
        // workstation's open fail, so it is taken only when there is something to do.
        dbf::OpenOptions look;
        look.readOnly = true;
        auto peek = dbf::Table::open(path, look);
        if (!peek)
            return peek.status();
        const int index = (*peek)->fieldIndex(field);
        // A field that is absent or not of type C passes this test and gets its error after the
        // exclusive open.
        if (index >= 0 && (*peek)->fields()[index].type == 'C' && (*peek)->fields()[index].length >= width)
            return {};
    }
    dbf::OpenOptions exclusive;
    exclusive.shared = false;
    auto opened = dbf::Table::open(path, exclusive);
    if (!opened)
        return opened.status();
    dbf::Table &table = **opened;
    // Looked up again, since another workstation may have changed the table between the two opens.
    const int index = table.fieldIndex(field);
    if (index < 0)
        return dbf::Status(dbf::Code::NotFound, table.path(), "no field " + std::string(field));
    const std::vector<dbf::TableField> oldFields = table.fields();
    if (oldFields[index].type != 'C')
        return dbf::Status(dbf::Code::InvalidArgument, table.path(), std::string(field) + " is not a character field");
    if (oldFields[index].length >= width)
        return {};
    // The loop below copies record bytes only, not the contents of a memo file.
    if (table.hasMemoFile())
        return dbf::Status(dbf::Code::Unsupported, table.path(), "widening a table with memo fields");

    std::vector<dbf::TableField> newFields = oldFields;
    newFields[index].length = static_cast<uint16_t>(width);
    const std::string copyPath = table.path() + ".wd" + std::to_string(::getpid());
    // Clears a copy left by a killed run with the same process number, as create refuses a name
    // that exists.
    std::remove(copyPath.c_str());
    // Also sets the offsets in newFields that the copy loop needs: widening 20 to 127 moves the
    // fields behind it by 107 bytes.
    if (dbf::Status failed = dbf::Table::checkFields(newFields, copyPath); !failed.isOk())
        return failed;
    dbf::CreateOptions options;
    options.productionIndex = table.productionIndexFlag();
    if (dbf::Status failed = dbf::Table::create(copyPath, newFields, options); !failed.isOk())
        return failed;

    auto fail = [&](dbf::Status st) {
        std::remove(copyPath.c_str());
        return st;
    };
    {
        auto copy = dbf::Table::open(copyPath, exclusive);
        if (!copy)
            return fail(copy.status());
        auto count = table.refreshRecordCount();
        if (!count)
            return fail(count.status());
        std::string record;
        for (uint32_t r = 1; r <= *count; ++r) {
            dbf::Status st = table.readRecord(r, record);
            if (!st)
                return fail(st);
            std::string out = (*copy)->blankRecord();
            out[0] = record[0]; // the deleted mark
            // A value keeps its old length at its new offset; the rest of the widened field stays
            // as blankRecord() filled it.
            for (size_t i = 0; i < oldFields.size(); ++i)
                out.replace(newFields[i].offset, oldFields[i].length, record, oldFields[i].offset, oldFields[i].length);
            auto appended = (*copy)->append(out);
            if (!appended)
                return fail(appended.status());
        }
        (*copy)->close();
    }
    // Without this before the rename, a power cut could leave the table's name on a file whose
    // records never reached the disk.
    dbf::Status st = syncFile(copyPath);
    if (!st)
        return fail(st);
    if (std::rename(copyPath.c_str(), table.path().c_str()) != 0)
        return fail(dbf::ioError(table.path(), "rename", errno));
    table.close();
    return {};
}

} // namespace data
