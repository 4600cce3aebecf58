// The table catalogue: field lists and index lists of the 23 tables of the data directory,
// and the 22 tables the shell opens at start (all but the SEPA file counter).
// Widths follow the tables as they were, widened where a value would not fit (IBAN and BIC
// of the organisation record, the donor BIC, the debit work table's person number and
// amounts, the staff password hash). Existing files keep the widths their headers declare.
#pragma once

#include "data/tableinfo.h"

#include <string_view>
#include <vector>

namespace data {

// Width of `Passwort` in a staff table the system creates: crypto_pwhash_STRBYTES - 1,
// the longest hash string libsodium may produce.
constexpr int kPasswordFieldLength = 127;

// All 23 tables, in the order MITGLIED, BEITRAG, SPENDER, SPENDEN, SPENDENQUITTUNG, BANKEN,
// BLZ, ORTE, VEREINE, KASSIERER, MITARBEITER, HELFER, WIR, MITNR, SEPANUM, TASKLIST, AUST,
// EXSPENDE, BEITHILF, BEITKASS, MITHILF, SPENDERHILF, GEBLIST.
const std::vector<TableInfo> &allTables();

// The table of a class name (without regard to case), or nullptr.
const TableInfo *findTable(std::string_view className);

// The table of a class name. REQUIRES: the class is one of allTables().
const TableInfo &tableInfo(std::string_view className);

// The shell's catalogue, in the order the shell opens the tables.
const std::vector<CatalogueEntry> &shellCatalogue();

// Position (1-based) of a field in a list by name without case; 0 when absent.
int fieldPosition(const FieldList &fields, std::string_view name);

// Position (1-based) of an order by tag name without case; 0 when absent.
int orderPosition(const IndexList &indexes, std::string_view tag);

} // namespace data
