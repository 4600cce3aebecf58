#include "statistics/persons.h"

#include "data/donortables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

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

// The slots' positions in the scanned file.
using FieldPositions = std::array<int, kSlots>;

// Whether a scan reads the field of `slot`: what the figure counts, and the club.
bool reads(FieldSlot slot, Fields fields, bool club)
{
    const bool spouses = has(fields, Fields::Spouses);
    switch (slot) {
    case kAnrede:
        return has(fields, Fields::Salutations);
    case kAnredGat:
        return spouses && has(fields, Fields::Salutations);
    case kGebDat:
        return has(fields, Fields::Births);
    case kGebGat:
        return spouses && has(fields, Fields::Births);
    case kEintr:
        return has(fields, Fields::Entries);
    case kEintrGat:
        return spouses && has(fields, Fields::Entries);
    case kVerein:
        return club;
    case kAmount:
    case kInterval:
        return has(fields, Fields::Amounts);
    case kSlots:
        break;
    }
    return false;
}

// "Her" / "Fra" in the stored bytes: the letters are ASCII, so the bytes of Windows-1252
// hold them exactly where the decoded text would. A plain loop: the field is a few bytes.
bool bytesContain(std::string_view bytes, char a, char b, char c)
{
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == a && bytes[i + 1] == b && bytes[i + 2] == c)
            return true;
    return false;
}

// The club test on the stored bytes. Each byte is one character of the text FIELDGET gives,
// so trimming the bytes whose character is a space and comparing the rest with the club's
// bytes is the test on the trimmed text, without decoding every record.
class ClubTest
{
public:
    explicit ClubTest(const QString &club)
    {
        bool ok = true;
        m_bytes = rt::toAnsi(club, &ok);
        m_possible = ok && rt::fromAnsi(m_bytes) == club; // else no stored text can equal it
    }
    bool passes(std::string_view raw) const
    {
        const auto space = [](char b) { return QChar(char16_t(rt::ansiToUnicode(uint8_t(b)))).isSpace(); };
        while (!raw.empty() && space(raw.front()))
            raw.remove_prefix(1);
        while (!raw.empty() && space(raw.back()))
            raw.remove_suffix(1);
        return m_possible && raw == m_bytes;
    }

private:
    std::string m_bytes;
    bool m_possible = false;
};

Person personOf(const data::FileScan::Record &r, const FieldPositions &pos, Fields fields, FieldSlot salutation,
                FieldSlot born, FieldSlot entered)
{
    Person p;
    if (has(fields, Fields::Salutations)) {
        const std::string_view s = r.raw(pos[salutation]);
        p.man = bytesContain(s, 'H', 'e', 'r');
        p.woman = bytesContain(s, 'F', 'r', 'a');
    }
    if (has(fields, Fields::Births))
        p.born = r.date(pos[born]);
    if (has(fields, Fields::Entries))
        p.entered = r.date(pos[entered]);
    return p;
}

// The interval of a code's one letter, in upper case (0: none, or more than one).
Interval intervalOfLetter(Side side, char16_t letter)
{
    if (side == Side::Members)
        return letter == u'J' ? Interval::Yearly : Interval::Monthly;
    switch (letter) {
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

// intervalOf on the stored bytes, so no record's code is decoded: the codes are ASCII
// letters, and no other character of the code page has one of them as its upper case.
Interval intervalOfBytes(Side side, std::string_view bytes)
{
    char letter = 0;
    for (const char b : bytes) {
        if (b == ' ')
            continue;
        if (letter)
            return intervalOfLetter(side, 0);
        letter = (b >= 'a' && b <= 'z') ? char(b - 'a' + 'A') : b;
    }
    return intervalOfLetter(side, letter >= 'A' && letter <= 'Z' ? char16_t(letter) : 0);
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
    return intervalOfLetter(side, letter.unicode());
}

dbf::Status readPersons(DBSERVER &table, Side side, const std::optional<QString> &club, PersonTable &out, Fields fields,
                        const std::function<void()> &visited)
{
    out = PersonTable{.side = side, .oneClub = club.has_value(), .rows = {}};
    if (!table.USED())
        return data::failureOf(table, "table not open");
    // The file read in blocks, only the fields the figure needs decoded: a walk through the
    // server would decode every field it is asked for and keep the whole file resident.
    auto scan = data::FileScan::open(table);
    if (!scan)
        return scan.status();
    const auto names = fieldNames(side);
    FieldPositions pos;
    for (int i = 0; i < kSlots; ++i) {
        pos[i] = reads(FieldSlot(i), fields, club.has_value()) ? scan->fieldIndex(names[i]) : -1;
        if (pos[i] < 0 && reads(FieldSlot(i), fields, club.has_value()))
            return data::failureOf(table, std::string("no field ") + names[i], dbf::Code::NotFound)
                .withSubject(names[i]);
    }
    const ClubTest clubTest(club ? rt::ALLTRIM(*club) : QString());
    std::vector<PersonRow> rows;
    if (!club)
        rows.reserve(size_t(std::max(0LL, table.LASTREC())));
    const dbf::Status read = scan->forEach([&](const data::FileScan::Record &r) {
        if (visited)
            visited();
        if (club && !clubTest.passes(r.raw(pos[kVerein])))
            return;
        PersonRow row;
        row.main = personOf(r, pos, fields, kAnrede, kGebDat, kEintr);
        if (has(fields, Fields::Spouses))
            row.spouse = personOf(r, pos, fields, kAnredGat, kGebGat, kEintrGat);
        if (has(fields, Fields::Amounts)) {
            row.amount = r.number(pos[kAmount]);
            row.interval = intervalOfBytes(side, r.raw(pos[kInterval]));
        }
        rows.push_back(row);
    });
    if (!read.isOk())
        return read;
    out.rows = std::move(rows);
    return dbf::Status::ok();
}

std::unique_ptr<DBSERVER> openTable(Side side)
{
    if (side == Side::Members)
        return std::make_unique<MITGLIED>();
    return std::make_unique<SPENDER>();
}

dbf::Status readPersons(Side side, const std::optional<QString> &club, PersonTable &out, Fields fields)
{
    std::unique_ptr<DBSERVER> table = openTable(side);
    const dbf::Status read = readPersons(*table, side, club, out, fields);
    if (table->USED())
        data::closeRead(*table);
    return read;
}

} // namespace statistics
