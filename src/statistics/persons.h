// The person rows the member and donor statistics count: one scan of the file of MITGLIED
// or SPENDER reads the few fields a figure needs into plain rows, so that each figure is a pure
// function over them (figures.h) and both sides share one set of rules.
#pragma once

#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DBSERVER;

namespace statistics {

// Which table the rows come from; the two sides count spouses and amounts differently.
enum class Side { Members, Donors };

// The man and woman tests on a salutation: "Her" or "Fra" anywhere in it, case counting
// ("Herrn" passes, "HERRN" does not). A salutation may pass both tests or neither.
bool isMan(const QString &salutation);
bool isWoman(const QString &salutation);

// One person of a record: the member or donor, or the spouse (second person).
struct Person
{
    bool man = false;   // the salutation passes the man test
    bool woman = false; // the salutation passes the woman test
    rt::Date born;      // GEBDAT / GEBGAT; empty when none
    rt::Date entered;   // EINTR / EINTRGAT; empty when none
};

// The payment interval of an amount, as the two tables code it.
enum class Interval : uint8_t {
    Monthly,    // member BEITFRIS other than "J" (also empty); donor ZAHLWEISE "P"
    Quarterly,  // donor "Q"
    HalfYearly, // donor "R"
    Yearly,     // member "J"; donor "S"
    Unknown,    // donor: any other code, also empty
};

struct PersonRow
{
    Person main;
    Person spouse;
    rt::Decimal amount; // member BEITEURO, donor BEITRAG (per interval)
    Interval interval = Interval::Monthly;
};

// The rows of one scan, and whether they are the extract of one club: the one-club runs
// count some persons the all-records runs do not.
struct PersonTable
{
    Side side = Side::Members;
    bool oneClub = false;
    std::vector<PersonRow> rows;
};

// Which fields a scan reads (the rest of a row keeps its defaults): a statistic reads only
// what it counts, so its scan costs little more than a plain scan of those fields.
enum class Fields : uint8_t {
    Salutations = 1, // ANREDE (and ANREDGAT with Spouses)
    Births = 2,      // GEBDAT (GEBGAT)
    Entries = 4,     // EINTR (EINTRGAT)
    Amounts = 8,     // BEITEURO and BEITFRIS, or BEITRAG and ZAHLWEISE
    Spouses = 16,    // the second person's fields of the kinds chosen
    All = 31,
};
constexpr Fields operator|(Fields a, Fields b)
{
    return Fields(uint8_t(a) | uint8_t(b));
}
constexpr bool has(Fields set, Fields f)
{
    return (uint8_t(set) & uint8_t(f)) == uint8_t(f);
}

// The payment interval of a member's BEITFRIS or a donor's ZAHLWEISE (either case).
Interval intervalOf(Side side, const QString &code);

// Reads every record of the file of `table` (a MITGLIED or SPENDER server) not marked
// deleted, in file order, as committed (no figure depends on the order; the server's own
// order, scope and position are neither used nor moved); with a club, only the records
// whose VEREIN, trimmed, equals the trimmed club exactly. On a failed read or a missing
// field `rows` is left empty and the status tells why (dbf::germanMessage gives the
// sentence that names the file). Only the fields of `fields` (and VEREIN for a club) must
// exist. Locks and writes nothing. `visited`, when given, is called for every record the
// scan passes, of the club or not (a run's progress).
[[nodiscard]] dbf::Status readPersons(DBSERVER &table, Side side, const std::optional<QString> &club, PersonTable &rows,
                                      Fields fields = Fields::All, const std::function<void()> &visited = {});

// A new server of the side's table in the data directory (#DBF): MITGLIED or SPENDER.
std::unique_ptr<DBSERVER> openTable(Side side);

// readPersons over a new server of the side's table in the data directory (#DBF).
[[nodiscard]] dbf::Status readPersons(Side side, const std::optional<QString> &club, PersonTable &rows,
                                      Fields fields = Fields::All);

} // namespace statistics
