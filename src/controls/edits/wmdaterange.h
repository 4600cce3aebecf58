// WMDATERANGE: the first and last date a calendar choice may take. No check ties the two
// together; an empty bound limits nothing on its side.
#pragma once

#include "platform/runtime/date.h"
#include "platform/runtime/value.h"

class WMDATERANGE : public rt::Object
{
public:
    // Each argument a date, a text in the current date format, or NIL; anything else
    // (a number, an unreadable text) gives the empty date.
    explicit WMDATERANGE(const rt::Value &first = {}, const rt::Value &last = {});
    WMDATERANGE(rt::Date first, rt::Date last) : m_min(first), m_max(last) {}
    QString className() const override { return QStringLiteral("WMDATERANGE"); }

    rt::Date MIN() const { return m_min; }
    rt::Date MAX() const { return m_max; }
    rt::Date MIN(rt::Date d) { return m_min = d; }
    rt::Date MAX(rt::Date d) { return m_max = d; }

    // True when d lies before MIN or after MAX (bounds that are set).
    bool excludes(rt::Date d) const;

private:
    rt::Date m_min;
    rt::Date m_max;
};

namespace controls {
// Outside the range; a null range excludes nothing.
inline bool outsideRange(const WMDATERANGE *range, rt::Date d)
{
    return range && range->excludes(d);
}
} // namespace controls
