// Generated donor and donation tables for benchmarks: Spender.dbf with the donor table's
// fields and Spenden.dbf with a given number of donations per donor, spread over the
// period fields of two years. Reproducible; header-only like the member generator.
#pragma once

#include "data/tablecatalogue.h"
#include "platform/dbf/engine/table.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace datagen {

// Fills benchmark tables straight through the table engine, one blank record at a time: fields are
// encoded into it by name and the record is appended. Field lists come from the program's own
// catalogue through fieldsOf, so the files follow its layout. Both generators start their own
// random engine from a seed and return the first failed status, leaving the records written so
// far. Donor numbers run from 1 in both tables, so the donations fit a donor table generated with
// at least the same count.
inline std::vector<dbf::TableField> fieldsOf(const char *tableClass)
{
    std::vector<dbf::TableField> out;
    for (const data::FieldInfo &f : data::tableInfo(tableClass).fields)
        out.push_back({f.name, f.type, static_cast<uint16_t>(f.length), static_cast<uint8_t>(f.decimals), 0});
    return out;
}

// Creates `path` (Spender.dbf) with donors 1..count. With `monthlyDebit` every donor gives
// monthly ("P") by bank debit with a valid IBAN, BIC and mandate, as a SEPA run selects him.
// REQUIRES: the file does not exist.
inline dbf::Status generateDonorTable(const std::string &path, uint32_t count, uint32_t seed = 4712,
                                      bool monthlyDebit = false)
{
    if (dbf::Status failed = dbf::Table::create(path, fieldsOf("SPENDER")); !failed.isOk())
        return failed;
    auto t = dbf::Table::open(path, {.shared = false});
    if (!t)
        return t.status();
    static const std::array<const char *, 8> surnames = {"Adler", "Berg",  "Czerny", "Dorn",
                                                         "Engel", "Fuchs", "Graf",   "Hahn"};
    static const std::array<const char *, 6> first = {"Anna", "Bernd", "Carla", "Dieter", "Eva", "Frank"};
    static const std::array<const char *, 4> clubs = {"Nord", "Ost", "West", "Mitte"};
    std::mt19937 rng(seed);
    std::string record;
    for (uint32_t n = 1; n <= count; ++n) {
        // A fresh blank record per donor keeps values of the donor before out of fields not set
        // here.
        record = (*t)->blankRecord();
        auto put = [&](const char *field, dbf::FieldValue v) {
            return (*t)->encode((*t)->fieldIndex(field), std::move(v), record);
        };
        // The list is evaluated from top to bottom, so moving a line that draws a number changes
        // the generated values. Beitrag runs from 5.00 to 54.99.
        const std::pair<const char *, dbf::FieldValue> values[] = {
            {"lfd_nr_per", rt::Decimal(static_cast<long long>(n))},
            {"Name", std::string(surnames[rng() % surnames.size()]) + " " + std::to_string(rng() % 1000)},
            {"Vorname", std::string(first[rng() % first.size()])},
            {"Strasse", std::string("Lindenweg ") + std::to_string(1 + rng() % 99)},
            {"PLZ", std::to_string(10000 + rng() % 89999)},
            {"Ort", std::string("Bad Ems")},
            {"Verein", std::string(clubs[rng() % clubs.size()])},
            {"Kassierer", std::string("BLA")},
            {"Mitnummer", std::to_string(n)},
            {"Zahlweise", std::string(1, "PQRS"[rng() % 4])},
            {"Beitrag", rt::Decimal::fromMantissa(500 + rng() % 5000, 2)},
        };
        for (const auto &[field, value] : values)
            if (dbf::Status failed = put(field, value); !failed.isOk())
                return failed;
        // Nothing is drawn here, so with the same seed both kinds of table agree in the other
        // fields. Zahlweise replaces the drawn letter, the IBAN is the same for all, and the
        // mandate number differs per donor, SP-7 for donor 7.
        if (monthlyDebit) {
            const std::pair<const char *, dbf::FieldValue> debit[] = {
                {"Zahlweise", std::string("P")},
                {"Iban", std::string("DE02120300000000202051")},
                {"Bic", std::string("BYLADEM1001")},
                {"MandatsId", "SP-" + std::to_string(n)},
                {"Mandatab", rt::Date::fromYmd(2014, 2, 1)},
            };
            for (const auto &[field, value] : debit)
                if (dbf::Status failed = put(field, value); !failed.isOk())
                    return failed;
        }
        auto r = (*t)->append(record);
        if (!r)
            return r.status();
    }
    return {};
}

// Creates `path` (Spenden.dbf) with `perDonor` donations for each of donors 1..donors, in
// person-number order: quarters and months of 2025, a yearly record, some of 2024.
inline dbf::Status generateDonationTable(const std::string &path, uint32_t donors, uint32_t perDonor,
                                         uint32_t seed = 4713)
{
    if (dbf::Status failed = dbf::Table::create(path, fieldsOf("SPENDEN")); !failed.isOk())
        return failed;
    auto t = dbf::Table::open(path, {.shared = false});
    if (!t)
        return t.status();
    std::mt19937 rng(seed);
    std::string record;
    // Donors outside, donations inside: this gives the person-number order. With perDonor 0 the
    // table stays empty.
    for (uint32_t n = 1; n <= donors; ++n) {
        for (uint32_t k = 0; k < perDonor; ++k) {
            record = (*t)->blankRecord();
            auto put = [&](const char *field, dbf::FieldValue v) {
                return (*t)->encode((*t)->fieldIndex(field), std::move(v), record);
            };
            // Every fifth donation of a donor, k = 4, 9, 14 and so on, falls in 2024.
            const int year = k % 5 == 4 ? 2024 : 2025;
            const int month = 1 + static_cast<int>(k % 12);
            // Seven characters such as 05.2024 and the closing zero fill the buffer exactly.
            char monat[8];
            std::snprintf(monat, sizeof monat, "%02d.%04d", month, year);
            const char *field = "Monat";
            std::string period = monat;
            // The remainder by 4 picks the one period field to fill. k = 5 is June 2025 and gives
            // Viertel 2.2025; k = 6 gives Halb 2.2025, k = 7 Jahr 2025. Since 12 is a multiple of
            // 4, Monat only sees months 1, 5 and 9, and Viertel never gets quarter 3.
            switch (k % 4) {
            case 1:
                field = "Viertel";
                period = std::to_string(1 + (month - 1) / 3) + "." + std::to_string(year);
                break;
            case 2:
                field = "Halb";
                period = std::to_string(month <= 6 ? 1 : 2) + "." + std::to_string(year);
                break;
            case 3:
                field = "Jahr";
                period = std::to_string(year);
                break;
            default:
                break;
            }
            // The day stops at 28, so the date is valid in February too, and it lies within the
            // period named. Betrag runs from 1.00 to 30.99.
            const std::pair<const char *, dbf::FieldValue> values[] = {
                {"Spendtag", rt::Date::fromYmd(year, month, 1 + static_cast<int>(rng() % 28))},
                {"lfd_nr_per", rt::Decimal(static_cast<long long>(n))},
                {"Betrag", rt::Decimal::fromMantissa(100 + rng() % 3000, 2)},
                {field, period},
                {"Verein", std::string("Nord")},
            };
            for (const auto &[name, value] : values)
                if (dbf::Status failed = put(name, value); !failed.isOk())
                    return failed;
            auto r = (*t)->append(record);
            if (!r)
                return r.status();
        }
    }
    return {};
}

} // namespace datagen
