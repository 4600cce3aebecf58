// The birthday tests' fixture: the list fixture (organisation record, today 18.12.2026) with
// members and donors by date of birth or entry, and GEBLIST read back row by row.
#pragma once

#include "lists/listtest.h"

#include "data/geblist.h"
#include "data/referencetables.h"
#include "platform/runtime/strings.h"

#include <ostream>
#include <vector>

namespace birthdaystest {

using apptest::text;
using liststest::at;
using liststest::hasAt;
using liststest::textsWith;
using testsupport::ScriptedReplies;

inline rt::Value date(int y, int m, int d)
{
    return rt::Value(rt::Date::fromYmd(y, m, d));
}

// A GEBLIST row as the lists print it.
struct Row
{
    QString first;
    QString name;
    QString date;
    long long years = 0;
    bool operator==(const Row &) const = default;
};
inline std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << r.first.toStdString() << " " << r.name.toStdString() << " " << r.date.toStdString() << " " << r.years;
}

class BirthdaysTest : public liststest::ListTest
{
protected:
    // The visible rows of GEBLIST in record order.
    static std::vector<Row> rows()
    {
        GEBLIST work;
        std::vector<Row> out;
        EXPECT_TRUE(work.SETORDER(rt::Value(0)));
        bool moved = work.GOTOP();
        while (moved && !work.EOF_()) {
            out.push_back({apptest::trimmed(work, "VORNAME"), apptest::trimmed(work, "NAME"),
                           QString::fromStdString(apptest::field(work, "DAT").toDate().toText()),
                           apptest::field(work, "ALTER1").toNumber().toLongLong()});
            moved = work.SKIP(1);
        }
        EXPECT_TRUE(work.CLOSE());
        return out;
    }
    // A member `name` ("Anna") with the fields given.
    int person(const QString &name, std::initializer_list<apptest::FieldValue> more, const char *club = "Nord")
    {
        liststest::Person p{name};
        p.club = QString::fromUtf8(club);
        return member(p, more);
    }
};

} // namespace birthdaystest
