#include "statistics/persons.h"

#include "data/donortables.h"
#include "data/membertables.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <array>

namespace statistics {

namespace {

// The fields a scan reads, by position, looked up once per scan.
enum FieldSlot { kAnrede, kAnredGat, kGebDat, kGebGat, kEintr, kEintrGat, kVerein, kAmount, kInterval, kSlots };

std::array<const char *, kSlots> fieldNames(Side side)
{
    if (side == Side::Members)
        return {"ANREDE", "ANREDGAT", "GEBDAT", "GEBGAT", "EINTR", "EINTRGAT", "VEREIN", "BEITEURO", "BEITFRIS"};
    return {"ANREDE", "ANREDGAT", "GEBDAT", "GEBGAT", "EINTR", "EINTRGAT", "VEREIN", "BEITRAG", "ZAHLWEISE"};
}

Person personOf(DBSERVER &t, const std::array<int, kSlots> &pos, FieldSlot salutation, FieldSlot born,
                FieldSlot entered)
{
    const QString s = t.FIELDGET(rt::Value(pos[salutation])).toString();
    return Person{.man = isMan(s),
                  .woman = isWoman(s),
                  .born = t.FIELDGET(rt::Value(pos[born])).toDate(),
                  .entered = t.FIELDGET(rt::Value(pos[entered])).toDate()};
}

} // namespace

bool isMan(const QString &salutation)
{
    return salutation.contains(QLatin1String("Her"), Qt::CaseSensitive);
}

bool isWoman(const QString &salutation)
{
    return salutation.contains(QLatin1String("Fra"), Qt::CaseSensitive);
}

Interval intervalOf(Side side, const QString &code)
{
    const QString c = rt::ALLTRIM(code).toUpper();
    if (side == Side::Members)
        return c == QLatin1String("J") ? Interval::Yearly : Interval::Monthly;
    if (c == QLatin1String("P"))
        return Interval::Monthly;
    if (c == QLatin1String("Q"))
        return Interval::Quarterly;
    if (c == QLatin1String("R"))
        return Interval::HalfYearly;
    if (c == QLatin1String("S"))
        return Interval::Yearly;
    return Interval::Unknown;
}

dbf::Status readPersons(DBSERVER &table, Side side, const std::optional<QString> &club, PersonTable &out)
{
    out = PersonTable{.side = side, .oneClub = club.has_value(), .rows = {}};
    if (!table.USED())
        return table.STATUS();
    const auto names = fieldNames(side);
    std::array<int, kSlots> pos{};
    for (int i = 0; i < kSlots; ++i) {
        pos[i] = table.FIELDPOS(rt::Value(rt::Symbol(names[i])));
        if (pos[i] <= 0)
            return dbf::Status(dbf::Code::NotFound,
                               table.FILESPEC() ? table.FILESPEC()->FULLPATH().toStdString() : std::string(),
                               std::string("field missing: ") + names[i]);
    }
    const QString wantedClub = club ? rt::ALLTRIM(*club) : QString();
    std::vector<PersonRow> rows;
    if (!table.GOTOP() && !table.EOF_())
        return table.STATUS();
    while (!table.EOF_()) {
        if (!club || rt::ALLTRIM(table.FIELDGET(rt::Value(pos[kVerein])).toString()) == wantedClub) {
            PersonRow row;
            row.main = personOf(table, pos, kAnrede, kGebDat, kEintr);
            row.spouse = personOf(table, pos, kAnredGat, kGebGat, kEintrGat);
            row.amount = table.FIELDGET(rt::Value(pos[kAmount])).toNumber();
            row.interval = intervalOf(side, table.FIELDGET(rt::Value(pos[kInterval])).toString());
            rows.push_back(row);
        }
        // A skip that fails would end the scan early and count too few unnoticed.
        if (!table.SKIP(1) && !table.EOF_())
            return table.STATUS();
    }
    out.rows = std::move(rows);
    return dbf::Status::ok();
}

dbf::Status readPersons(Side side, const std::optional<QString> &club, PersonTable &out)
{
    if (side == Side::Members) {
        MITGLIED members;
        return readPersons(members, side, club, out);
    }
    SPENDER donors;
    return readPersons(donors, side, club, out);
}

} // namespace statistics
