// Generated member tables for benchmarks and demos: the 47 fields of Mitglied.dbf with
// plausible, reproducible contents (names, addresses, dates, amounts, a remark on every
// tenth member). Header-only so the benchmarks can use it without another library.
#pragma once

#include "platform/dbf/engine/table.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace datagen {

// Defines the column layout that generateMemberTable hands to Table::create and that
// MemberGenerator::fill later addresses by name. Rows can change places without touching fill, but
// a renamed or dropped column has to be followed up in its put calls.
inline std::vector<dbf::TableField> memberFields()
{
    // Each row is name, type, width and decimals. The widths bound what fill may write: the ten
    // digits of lfd_nr_per hold the largest uint32_t, 4294967295.
    return {
        {"lfd_nr_per", 'N', 10, 0}, {"GebDat", 'D', 8, 0},    {"Name", 'C', 50, 0},      {"Vorname", 'C', 50, 0},
        {"PLZ", 'C', 6, 0},         {"Strasse", 'C', 50, 0},  {"Ort", 'C', 50, 0},       {"Sex", 'C', 1, 0},
        {"Anrede", 'C', 15, 0},     {"Namegat", 'C', 50, 0},  {"VornamGat", 'C', 50, 0}, {"Anredgat", 'C', 15, 0},
        {"GebGat", 'D', 8, 0},      {"Verein", 'C', 40, 0},   {"Telefon", 'C', 40, 0},   {"StdtTeil", 'C', 30, 0},
        {"Eintr", 'D', 8, 0},       {"EintrGat", 'D', 8, 0},  {"Funktion", 'C', 15, 0},  {"Beitrag", 'N', 10, 2},
        {"BeitEuro", 'N', 10, 2},   {"Kassierer", 'C', 3, 0}, {"Bezahlt", 'C', 4, 0},    {"Mitnummer", 'C', 13, 0},
        {"Eintrag", 'D', 8, 0},     {"BLZ", 'C', 8, 0},       {"Kontonr", 'C', 10, 0},   {"Kasse", 'C', 27, 0},
        {"Iban", 'C', 22, 0},       {"Bic", 'C', 11, 0},      {"MandatsId", 'C', 12, 0}, {"Mandatab", 'D', 8, 0},
        {"Bemerkung", 'M', 10, 0},  {"Job", 'C', 1, 0},       {"Job2", 'C', 25, 0},      {"GebOrt", 'C', 30, 0},
        {"Aend", 'C', 3, 0},        {"AendTag", 'D', 8, 0},   {"Kreis", 'C', 10, 0},     {"KreisTag", 'D', 8, 0},
        {"Zahlweise", 'C', 1, 0},   {"Inhaber", 'C', 1, 0},   {"Austr", 'D', 8, 0},      {"Ausgrund", 'C', 20, 0},
        {"Helfer", 'C', 2, 0},      {"BeitQuar", 'C', 1, 0},  {"Beitfris", 'C', 1, 0},
    };
}

// One generated member record (field codecs of the table); memo text set when not empty.
class MemberGenerator
{
public:
    // mark: what every member's Bezahlt holds ("CASH": booked already; "SOLL" or "": a
    // booking has to write the mark). club: every member's Verein; empty: one of five.
    explicit MemberGenerator(uint32_t seed = 4711, std::string mark = "CASH", std::string club = {})
        : m_rng(seed), m_mark(std::move(mark)), m_club(std::move(club))
    {
    }

    // Builds one complete record in `record` but does not append it; the caller does. Random
    // values come from m_rng in statement order, so adding, removing or moving a draw changes what
    // follows it, in this member and in later ones. The first failing field ends the call and
    // leaves `record` partly filled.
    dbf::Status fill(dbf::Table &t, uint32_t personNumber, std::string &record)
    {
        // Bytes are Windows-1252. The literal with \xe4 is split because a hex escape takes in
        // every hex digit after it, and the "f" of "fer" is one.
        static const std::array<const char *, 12> surnames = {"M\xfcller",
                                                              "Schmidt",
                                                              "Schneider",
                                                              "Fischer",
                                                              "Weber",
                                                              "Meyer",
                                                              "Wagner",
                                                              "Becker",
                                                              "Sch\xe4"
                                                              "fer",
                                                              "Koch",
                                                              "Bauer",
                                                              "Richter"};
        static const std::array<const char *, 10> first = {"Anna",   "J\xfcrgen", "Maria", "Klaus",  "Ursula",
                                                           "Stefan", "Monika",    "Peter", "Sabine", "Thomas"};
        static const std::array<const char *, 6> towns = {"K\xf6ln", "Bonn",  "D\xfcsseldorf",
                                                          "Aachen",  "Essen", "M\xfcnster"};
        static const std::array<const char *, 5> clubs = {"Nord",
                                                          "S\xfc"
                                                          "d",
                                                          "Ost", "West", "Mitte"};
        // The caller reuses one string for the whole table, so starting from a blank record keeps
        // the previous member's values out, above all the memo reference that only every tenth
        // member sets. Columns not written below stay blank.
        record = t.blankRecord();
        // Looks the column up by name for each value and encodes into `record`, passing the
        // codec's status on for the caller to check.
        auto put = [&](const char *field, dbf::FieldValue v) { return t.encode(t.fieldIndex(field), v, record); };
        // Costs one draw. The list must not be empty, since its size is the divisor.
        auto pick = [&](auto &list) { return std::string(list[m_rng() % list.size()]); };
        // Both years are included: for 1930 to 2005 the divisor is 76, so a draw of 4000 leaves 48
        // and gives 1978. Days stop at 28, so that every month and year yields a valid date.
        auto date = [&](int from, int to) {
            return rt::Date::fromYmd(from + static_cast<int>(m_rng() % (to - from + 1)), 1 + m_rng() % 12,
                                     1 + m_rng() % 28);
        };
        // Drawn once and kept, because Sex and Anrede must agree.
        const bool female = m_rng() % 2 == 0;
        if (dbf::Status failed = put("lfd_nr_per", rt::Decimal(static_cast<long long>(personNumber))); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("GebDat", date(1930, 2005)); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Name", pick(surnames)); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Vorname", pick(first)); !failed.isOk())
            return failed;
        // Gives 10000 to 99998, so there are always five digits and no leading zero.
        if (dbf::Status failed = put("PLZ", std::to_string(10000 + m_rng() % 89999)); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Strasse", "Hauptstra\xdf"
                                                "e " +
                                                    std::to_string(1 + m_rng() % 200));
            !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Ort", pick(towns)); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Sex", std::string(female ? "W" : "M")); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Anrede", std::string(female ? "Frau" : "Herrn")); !failed.isOk())
            return failed;
        // The pick is drawn either way, so a one-club set differs from the other only there.
        const std::string picked = pick(clubs);
        // m_club has to fit the 40 bytes of Verein; nothing here checks its length.
        if (dbf::Status failed = put("Verein", m_club.empty() ? picked : m_club); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Telefon", "0221 " + std::to_string(100000 + m_rng() % 899999)); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Eintr", date(1970, 2024)); !failed.isOk())
            return failed;
        // The draw counts cents: 100 to 5099 with two decimals is 1.00 to 50.99.
        if (dbf::Status failed = put("BeitEuro", rt::Decimal::fromMantissa(100 + m_rng() % 5000, 2)); !failed.isOk())
            return failed;
        // About one member in three gets "BLA", the others "K01".
        if (dbf::Status failed = put("Kassierer", std::string(m_rng() % 3 == 0 ? "BLA" : "K01")); !failed.isOk())
            return failed;
        // Bezahlt is four bytes wide. The datagen tool rejects longer marks itself; other callers
        // have to keep to that limit.
        if (dbf::Status failed = put("Bezahlt", m_mark); !failed.isOk())
            return failed;
        // The same number as lfd_nr_per, here as text.
        if (dbf::Status failed = put("Mitnummer", std::to_string(personNumber)); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("BLZ", std::string("37050198")); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Kontonr", std::to_string(1000000 + m_rng() % 8999999)); !failed.isOk())
            return failed;
        // A constant for every member, unrelated to the Kontonr drawn above. Its 22 characters
        // fill the column exactly.
        if (dbf::Status failed = put("Iban", std::string("DE89370400440532013000")); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Bic", std::string("COLSDE33XXX")); !failed.isOk())
            return failed;
        // Indexes the literal, so 0, 1 or 2 selects '1', '2' or '4'; the divisor must match the
        // number of characters.
        if (dbf::Status failed = put("Zahlweise", std::string(1, "124"[m_rng() % 3])); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("BeitQuar", std::string(1, "1234"[m_rng() % 4])); !failed.isOk())
            return failed;
        if (dbf::Status failed = put("Beitfris", std::string(m_rng() % 2 ? "M" : "J")); !failed.isOk())
            return failed;
        // Members 10, 20, 30 and so on get a remark. It uses no draw, so changing the interval
        // leaves the other columns as they were.
        if (personNumber % 10 == 0) {
            // Works on `record`, so it has to come before the caller's append.
            if (dbf::Status failed = t.putMemo(t.fieldIndex("Bemerkung"),
                                               "Bemerkung zu Mitglied " + std::to_string(personNumber), record);
                !failed.isOk())
                return failed;
        }
        return {};
    }

private:
    // Runs on across fill calls, so a member's values depend on the seed and on how many members
    // were filled before it.
    std::mt19937 m_rng;
    std::string m_mark;
    std::string m_club;
};

// Creates `path` with `count` members (all of `club` when it is given). REQUIRES: the file
// does not exist.
inline dbf::Status generateMemberTable(const std::string &path, uint32_t count, uint32_t seed = 4711,
                                       const std::string &mark = "CASH", const std::string &club = {})
{
    // A later failure does not remove the file, so it must be deleted before another run with the
    // same path.
    if (dbf::Status failed = dbf::Table::create(path, memberFields()); !failed.isOk())
        return failed;
    // Opened unshared, as this loop is meant to be the table's only user while it fills.
    auto t = dbf::Table::open(path, {.shared = false});
    if (!t)
        return t.status();
    // One generator serves the whole table; a new one per member would restart the seed and repeat
    // the same person.
    MemberGenerator gen(seed, mark, club);
    std::string record;
    // Numbers run from 1 to count without gaps, which seekcount relies on when it seeks numbers
    // between 1 and LASTREC. A count of 0 leaves a table without records.
    for (uint32_t n = 1; n <= count; ++n) {
        if (dbf::Status failed = gen.fill(**t, n, record); !failed.isOk())
            return failed;
        auto r = (*t)->append(record);
        if (!r)
            return r.status();
    }
    return {};
}

} // namespace datagen
