// The settings object and its German start-up values.
#include "platform/runtime/settings.h"

#include "platform/runtime/date.h"

namespace rt {

// With century on, a run of Y of whatever length becomes exactly four, so "DD.MM.YY" and
// "DD.MM.YYYY" give the same result.
std::string RuntimeSettings::effectiveDateFormat() const
{
    if (!century)
        return dateFormat;
    std::string out;
    out.reserve(dateFormat.size() + 2);
    for (size_t i = 0; i < dateFormat.size();) {
        if ((dateFormat[i] == 'Y' || dateFormat[i] == 'y')) {
            size_t n = 0;
            while (i + n < dateFormat.size() && (dateFormat[i + n] == 'Y' || dateFormat[i + n] == 'y'))
                ++n;
            out += "YYYY";
            i += n;
        } else {
            out += dateFormat[i++];
        }
    }
    return out;
}

int RuntimeSettings::epoch() const
{
    return Date::epoch();
}

// Changes the epoch of the whole process, not of this object: a saved copy of the settings does
// not bring the epoch back.
void RuntimeSettings::setEpoch(int year) const
{
    Date::setEpoch(year);
}

RuntimeSettings &settings()
{
    static RuntimeSettings s;
    return s;
}

void applyGermanDefaults()
{
    settings() = RuntimeSettings();
    // The epoch is kept in Date, so the assignment above does not reset it.
    Date::setEpoch(1950);
}

} // namespace rt
