#include "statistics/persons.h"

#include "data/donortables.h"
#include "data/membertables.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <algorithm>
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

// Fields by symbol: the server looks a symbol's field up once per table.
using FieldKeys = std::array<rt::Value, kSlots>;

Person personOf(DBSERVER &t, const FieldKeys &pos, Fields fields, FieldSlot salutation, FieldSlot born,
                FieldSlot entered)
{
    Person p;
    if (has(fields, Fields::Salutations)) {
        const QString s = t.FIELDGET(pos[salutation]).toString();
        p.man = isMan(s);
        p.woman = isWoman(s);
    }
    if (has(fields, Fields::Births))
        p.born = t.FIELDGET(pos[born]).toDate();
    if (has(fields, Fields::Entries))
        p.entered = t.FIELDGET(pos[entered]).toDate();
    return p;
}

} // namespace

namespace {

// A plain search for three letters: every record asks it twice or four times, and the
// general string search costs more than the scan itself for such short texts.
bool containsThree(const QString &text, char16_t a, char16_t b, char16_t c)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0, n = text.size() - 2; i < n; ++i)
        if (p[i] == a && p[i + 1] == b && p[i + 2] == c)
            return true;
    return false;
}

} // namespace

bool isMan(const QString &salutation)
{
    return containsThree(salutation, u'H', u'e', u'r');
}

bool isWoman(const QString &salutation)
{
    return containsThree(salutation, u'F', u'r', u'a');
}

Interval intervalOf(Side side, const QString &code)
{
    // One letter in a one-character field; read without a trimmed copy, as every record asks.
    QChar letter;
    for (const QChar c : code) {
        if (c == u' ')
            continue;
        if (!letter.isNull())
            return side == Side::Members ? Interval::Monthly : Interval::Unknown;
        letter = c.toUpper();
    }
    if (side == Side::Members)
        return letter == u'J' ? Interval::Yearly : Interval::Monthly;
    switch (letter.unicode()) {
    case u'P':
        return Interval::Monthly;
    case u'Q':
        return Interval::Quarterly;
    case u'R':
        return Interval::HalfYearly;
    case u'S':
        return Interval::Yearly;
    default:
        return Interval::Unknown;
    }
}

dbf::Status readPersons(DBSERVER &table, Side side, const std::optional<QString> &club, PersonTable &out, Fields fields)
{
    out = PersonTable{.side = side, .oneClub = club.has_value(), .rows = {}};
    if (!table.USED())
        return table.STATUS();
    const auto names = fieldNames(side);
    FieldKeys pos;
    for (int i = 0; i < kSlots; ++i) {
        pos[i] = rt::Value(rt::Symbol(names[i]));
        if (table.FIELDPOS(pos[i]) <= 0)
            return dbf::Status(dbf::Code::NotFound,
                               table.FILESPEC() ? table.FILESPEC()->FULLPATH().toStdString() : std::string(),
                               std::string("no field ") + names[i])
                .withSubject(names[i]);
    }
    const QString wantedClub = club ? rt::ALLTRIM(*club) : QString();
    std::vector<PersonRow> rows;
    if (!club)
        rows.reserve(size_t(std::max(0LL, table.LASTREC())));
    if (!table.GOTOP() && !table.EOF_())
        return table.STATUS();
    while (!table.EOF_()) {
        if (!club || QStringView(table.FIELDGET(pos[kVerein]).toString()).trimmed() == wantedClub) {
            PersonRow row;
            row.main = personOf(table, pos, fields, kAnrede, kGebDat, kEintr);
            if (has(fields, Fields::Spouses))
                row.spouse = personOf(table, pos, fields, kAnredGat, kGebGat, kEintrGat);
            if (has(fields, Fields::Amounts)) {
                row.amount = table.FIELDGET(pos[kAmount]).toNumber();
                row.interval = intervalOf(side, table.FIELDGET(pos[kInterval]).toString());
            }
            rows.push_back(row);
        }
        // A skip that fails would end the scan early and count too few unnoticed.
        if (!table.SKIP(1) && !table.EOF_())
            return table.STATUS();
    }
    out.rows = std::move(rows);
    return dbf::Status::ok();
}

dbf::Status readPersons(Side side, const std::optional<QString> &club, PersonTable &out, Fields fields)
{
    if (side == Side::Members) {
        MITGLIED members;
        return readPersons(members, side, club, out, fields);
    }
    SPENDER donors;
    return readPersons(donors, side, club, out, fields);
}

} // namespace statistics
