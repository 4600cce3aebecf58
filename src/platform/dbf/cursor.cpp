// Natural record order.
#include "platform/dbf/cursor.h"

namespace dbf {

Result<uint32_t> NaturalCursor::first()
{
    // A known count above zero answers without a refresh; 0 stands for no record.
    if (m_table.recordCount() == 0) {
        auto c = m_table.refreshRecordCount();
        if (!c)
            return c.status();
    }
    return m_table.recordCount() == 0 ? 0u : 1u;
}

Result<uint32_t> NaturalCursor::last()
{
    return m_table.refreshRecordCount();
}

Result<uint32_t> NaturalCursor::next(uint32_t recno, std::string_view)
{
    // With 10 records known, next(10) refreshes and gives 11 if one was appended, else 0.
    if (recno >= m_table.recordCount()) { // look for what others appended
        auto c = m_table.refreshRecordCount();
        if (!c)
            return c.status();
    }
    return recno < m_table.recordCount() ? recno + 1 : 0u;
}

Result<uint32_t> NaturalCursor::prev(uint32_t recno, std::string_view)
{
    if (recno > m_table.recordCount()) {
        auto c = m_table.refreshRecordCount();
        if (!c)
            return c.status();
        // Past the end the answer is the last record: with 10 records, 15 gives 10 here and 11
        // gives 10 below.
        if (recno > m_table.recordCount() + 1)
            return m_table.recordCount();
    }
    return recno > 1 ? recno - 1 : 0u;
}

} // namespace dbf
