// The order a server walks its table in. DBSERVER navigates only through a Cursor:
// natural record order is NaturalCursor below; an index tag (with its scope and
// direction) is another implementation, added by the index engine.
//
// Contract: record numbers run 1..LASTREC; 0 means "none" (before the first or after
// the last record of the order). The cursor knows nothing of deleted records: the server
// steps on past those while the run-time setting hides them. `record` is the current
// record's bytes, so an index cursor can compute the key it stands on.
#pragma once

#include "platform/dbf/engine/table.h"
#include "platform/dbf/status.h"

#include <cstdint>
#include <string_view>

namespace dbf {

class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual Result<uint32_t> first() = 0;
    virtual Result<uint32_t> last() = 0;
    virtual Result<uint32_t> next(uint32_t recno, std::string_view record) = 0;
    virtual Result<uint32_t> prev(uint32_t recno, std::string_view record) = 0;
    // True when recno (with these bytes) lies inside the order's scope; GOTO may land
    // outside it, as in xBase, but LOCKSELECTION and DELETEALL ask.
    virtual bool contains(uint32_t recno, std::string_view record) = 0;
    // True when next() walks record numbers upward, so reading ahead pays.
    virtual bool sequential() const { return false; }
    // The order gave recno, which lies past the end of the table even after the count was
    // read again: Ok when that is the order's end (records another program cut off),
    // else why not (an index entry for no record is damage).
    virtual Status pastTheEnd(uint32_t /*recno*/) { return {}; }
};

// Record-number order over the whole table; sees records other workstations append.
class NaturalCursor final : public Cursor
{
public:
    explicit NaturalCursor(Table &table) : m_table(table) {}
    Result<uint32_t> first() override;
    Result<uint32_t> last() override;
    Result<uint32_t> next(uint32_t recno, std::string_view record) override;
    Result<uint32_t> prev(uint32_t recno, std::string_view record) override;
    bool contains(uint32_t, std::string_view) override { return true; }
    bool sequential() const override { return true; }

private:
    Table &m_table;
};

} // namespace dbf
