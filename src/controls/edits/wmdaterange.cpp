#include "controls/edits/wmdaterange.h"

#include "platform/runtime/datefunctions.h"

namespace {

rt::Date dateOf(const rt::Value &v)
{
    if (v.isDate())
        return v.toDate();
    if (v.isString())
        return rt::CTOD(v.toString());
    return {};
}

} // namespace

WMDATERANGE::WMDATERANGE(const rt::Value &first, const rt::Value &last) : m_min(dateOf(first)), m_max(dateOf(last)) {}

bool WMDATERANGE::excludes(rt::Date d) const
{
    // An empty MAX would otherwise shut out every date of a range with only MIN set.
    if (!m_min.isEmpty() && d < m_min)
        return true;
    return !m_max.isEmpty() && d > m_max;
}
