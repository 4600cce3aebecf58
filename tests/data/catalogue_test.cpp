// The table catalogue against the tables as the program uses them: field counts and order,
// the widened widths, order numbers by tag and the shell's catalogue.
#include "data/tablecatalogue.h"

#include "platform/dbf/keyexpr.h"
#include "platform/runtime/ansi.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using data::FieldInfo;
using data::TableInfo;

// Positions count from 1 and 0 means the name is unknown, so the index is pos - 1 and is used only
// when pos is above 0. A missing name records a failure and returns a default FieldInfo, which
// lets the caller go on comparing. That default is static because the function returns a
// reference.
const FieldInfo &field(const TableInfo &t, const char *name)
{
    const int pos = data::fieldPosition(t.fields, name);
    EXPECT_GT(pos, 0) << t.className << " lacks " << name;
    static const FieldInfo none;
    return pos > 0 ? t.fields[pos - 1] : none;
}

// What the catalogue must say about one table. The bag is given as the table classes write it,
// without an extension; data::normaliseIndexList adds ".cdx" later.
struct TableShape
{
    const char *className;
    const char *fileName;
    // Need not be the stem of fileName: SPENDERHILF lives in SpendHil.dbf but keeps its tags in
    // the bag SpenderHilf.
    const char *bag;
    size_t fields;
    size_t orders;
};

// One row for each table, 23 in all. HasTheTwentyThreeTables compares the catalogue's size with
// the length of this array, so a table added to the catalogue needs a row here too, and the row
// brings both TableShapeTest checks with it.
const TableShape kShapes[] = {
    {"MITGLIED", "Mitglied.dbf", "Mitglied", 47, 12},
    {"AUST", "Aust.dbf", "Aust", 37, 9},
    {"MITHILF", "Mithilf.dbf", "Mithilf", 37, 2},
    {"SPENDER", "Spender.dbf", "Spender", 47, 11},
    {"EXSPENDE", "ExSpende.dbf", "ExSpende", 37, 9},
    {"SPENDERHILF", "SpendHil.dbf", "SpenderHilf", 43, 10},
    {"BEITRAG", "Beitrag.dbf", "Beitrag", 22, 2},
    {"BEITHILF", "Beithilf.dbf", "Beithilf", 23, 2},
    {"BEITKASS", "BeitKass.dbf", "BeitKass", 27, 1},
    {"SPENDEN", "Spenden.dbf", "Spenden", 9, 2},
    {"SPENDENQUITTUNG", "Spendqui.dbf", "Spendqui", 18, 2},
    {"WIR", "Wir.dbf", "Wir", 69, 1},
    {"VEREINE", "Vereine.dbf", "Vereine", 9, 1},
    {"KASSIERER", "Kassierer.dbf", "Kassierer", 4, 1},
    {"HELFER", "Helfer.dbf", "Helfer", 4, 1},
    {"ORTE", "Orte.dbf", "Orte", 3, 1},
    {"BANKEN", "Banken.dbf", "Banken", 7, 1},
    {"BLZ", "BLZ004.dbf", "BLZ004", 7, 1},
    {"MITARBEITER", "Bearbeit.dbf", "Bearbeit", 41, 7},
    {"TASKLIST", "TaskList.dbf", "TaskList", 4, 1},
    {"MITNR", "MitNr.dbf", "MitNr", 2, 1},
    {"SEPANUM", "SepaNum.dbf", "SepaNum", 2, 1},
    {"GEBLIST", "GebList.dbf", "GebList", 11, 7},
};

class TableShapeTest : public ::testing::TestWithParam<TableShape>
{
};

TEST_P(TableShapeTest, FileBagAndCounts)
{
    const TableShape &s = GetParam();
    const TableInfo *t = data::findTable(s.className);
    // ASSERT, because the lines below read through the pointer and findTable answers an unknown
    // name with nullptr.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fileName, s.fileName);
    EXPECT_EQ(t->fields.size(), s.fields);
    ASSERT_EQ(t->indexes.size(), s.orders);
    for (const auto &entry : t->indexes) {
        EXPECT_EQ(entry.bag, s.bag) << entry.tag;
        // Unset is not the same as false here. normaliseIndexList turns an unset flag into false
        // and leaves a set one alone, so the table classes rely on that step for the value.
        EXPECT_FALSE(entry.createFlag.has_value()) << "table classes leave the creation flag out";
        EXPECT_FALSE(entry.keyText.empty());
    }
}

TEST_P(TableShapeTest, FieldsAreCreatable)
{
    // Every field must be something a DBF header can declare, and no name may occur twice
    // (a second field of the same name could never be read).
    const TableInfo &t = data::tableInfo(GetParam().className);
    // Names go in as upper case, so two spellings such as "Bic" and "BIC" within one table count
    // as a repeat.
    std::set<std::string> names;
    for (const FieldInfo &f : t.fields) {
        EXPECT_TRUE(names.insert(rt::upperAnsi(f.name)).second) << t.className << " repeats " << f.name;
        // The name slot in a DBF field descriptor has 11 bytes, the last of them for the closing
        // zero, which leaves 10 characters.
        EXPECT_LE(f.name.size(), 10u) << f.name;
        EXPECT_NE(std::string("CNDLM").find(f.type), std::string::npos) << f.name;
        EXPECT_GT(f.length, 0) << f.name;
        // The length is held in a single byte of the field descriptor, and 254 is the customary
        // limit for a character field.
        EXPECT_LE(f.length, 254) << f.name;
        // A date is stored as eight digits, year first, with no separators.
        if (f.type == 'D') {
            EXPECT_EQ(f.length, 8) << f.name;
        }
        // The record holds only a ten-character block number; the memo's text lies in a separate
        // file.
        if (f.type == 'M') {
            EXPECT_EQ(f.length, 10) << f.name;
        }
        // The width includes the decimal point, and at least one digit must remain before it.
        // Length 10 with 2 decimals passes, as 3 is less than 10; length 3 with 2 decimals would
        // fail, as 3 is not less than 3. Whole numbers have no point and skip the check.
        if (f.type == 'N' && f.decimals > 0) {
            EXPECT_LT(f.decimals + 1, f.length) << f.name;
        }
    }
}

// The class name becomes the last part of the test name, so a failure shows its table. Test names
// allow only letters, digits and underscores and must differ, which the class names must therefore
// keep to.
INSTANTIATE_TEST_SUITE_P(AllTables, TableShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto &info) { return std::string(info.param.className); });

TEST(Catalogue, HasTheTwentyThreeTables)
{
    EXPECT_EQ(data::allTables().size(), std::size(kShapes));
    // Compares pointers: both spellings have to lead to the very same entry, not just to equal
    // ones.
    EXPECT_EQ(data::findTable("Mitglied"), data::findTable("MITGLIED"));
    EXPECT_EQ(data::findTable("NOSUCH"), nullptr);
}

// The declaration expected for one field. Length is the full stored width, so for a number it
// includes the point and the decimals.
struct WidthCase
{
    const char *table;
    const char *field;
    char type;
    int length;
    int decimals;
};

// Widths a created table needs so its values are never cut.
const WidthCase kWidths[] = {
    {"WIR", "Iban", 'C', 22, 0},
    {"WIR", "Bic", 'C', 11, 0},
    {"SPENDER", "Bic", 'C', 11, 0},
    {"MITGLIED", "Bic", 'C', 11, 0},
    {"MITGLIED", "Iban", 'C', 22, 0},
    {"BEITKASS", "Lfd_Nr_Per", 'N', 10, 0},
    {"BEITKASS", "Beitrag", 'N', 10, 2},
    {"BEITKASS", "BeitEuro", 'N', 10, 2},
    {"BEITKASS", "BeitOffen", 'N', 10, 2},
    {"BEITKASS", "BeitBez", 'N', 10, 2},
    {"BEITKASS", "Bic", 'C', 11, 0},
    {"BEITKASS", "Iban", 'C', 22, 0},
    {"MITARBEITER", "Passwort", 'C', data::kPasswordFieldLength, 0},
    {"BEITRAG", "Vorname", 'C', 20, 0},
    {"BLZ", "BIC", 'C', 12, 0},
    {"WIR", "LIZ34", 'N', 2, 0},
    {"MITNR", "Zahl", 'C', 13, 0},
    {"SEPANUM", "Ziffer", 'N', 10, 0},
    {"GEBLIST", "Alter1", 'N', 5, 0},
};

class WidthTest : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(WidthTest, Declared)
{
    const WidthCase &w = GetParam();
    // With a misspelt field name the first failure comes from field(), and the three comparisons
    // below then run against its default FieldInfo.
    const FieldInfo &f = field(data::tableInfo(w.table), w.field);
    EXPECT_EQ(f.type, w.type);
    EXPECT_EQ(f.length, w.length);
    EXPECT_EQ(f.decimals, w.decimals);
}

// No name generator is given, so the cases are told apart by their index in kWidths. Inserting a
// row in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Widths, WidthTest, ::testing::ValuesIn(kWidths));

struct PositionCase
{
    const char *table;
    const char *field;
    // Counted from 1, as fieldPosition does.
    int position;
};

// Four rows name the last field of their table and so agree with the counts in kShapes: Beitfris
// 47 in MITGLIED, Fax 69 in WIR, StdMa 41 in MITARBEITER and Telefon 11 in GEBLIST. A field put in
// or taken out further up shifts the later positions and shows here. The lower-case "lfd_nr_per"
// also checks that case does not matter.
const PositionCase kPositions[] = {
    {"MITGLIED", "lfd_nr_per", 1},
    {"MITGLIED", "Kasse", 28},
    {"MITGLIED", "Bemerkung", 33},
    {"MITGLIED", "Beitfris", 47},
    {"SPENDER", "Bic", 29},
    {"SPENDER", "Kasse", 32},
    {"SPENDER", "Bemerkung", 33},
    {"AUST", "Verein", 10},
    {"AUST", "Austr", 33},
    {"EXSPENDE", "Verein", 10},
    {"MITHILF", "Kasse", 23},
    {"SPENDERHILF", "Kasse", 28},
    {"SPENDERHILF", "Bemerkung", 29},
    {"WIR", "LIZ30", 27},
    {"WIR", "LIZ49", 39},
    {"WIR", "Preis11", 52},
    {"WIR", "Preis16", 53},
    {"WIR", "GlaeuId", 63},
    {"WIR", "Iban", 64},
    {"WIR", "Fax", 69},
    {"BEITHILF", "Druck", 18},
    {"MITARBEITER", "Passwort", 12},
    {"MITARBEITER", "StdMa", 41},
    {"GEBLIST", "Telefon", 11},
};

TEST(Catalogue, FieldPositions)
{
    for (const PositionCase &c : kPositions)
        EXPECT_EQ(data::fieldPosition(data::tableInfo(c.table).fields, c.field), c.position)
            << c.table << "." << c.field;
}

// Position 0 stands for a field the table does not have. The numbers fit the counts in kShapes: 47
// fields in MITGLIED less ten names make 37 for these three tables, and 47 less four make 43 for
// SPENDERHILF.
TEST(Catalogue, FormerAndWorkTablesLackSpouseAndSepaFields)
{
    for (const char *table : {"AUST", "MITHILF", "EXSPENDE"}) {
        const auto &fields = data::tableInfo(table).fields;
        for (const char *missing : {"Namegat", "VornamGat", "Anredgat", "GebGat", "EintrGat", "Iban", "Bic",
                                    "MandatsId", "Mandatab", "Bemerkung"})
            EXPECT_EQ(data::fieldPosition(fields, missing), 0) << table << " has " << missing;
    }
    for (const char *missing : {"Iban", "Bic", "MandatsId", "Mandatab"})
        EXPECT_EQ(data::fieldPosition(data::tableInfo("SPENDERHILF").fields, missing), 0) << missing;
}

// Works in one direction: each field of the five tables must exist in MITGLIED with an equal
// definition, while MITGLIED may have more. Positions may differ, as Kasse does with 28 in
// MITGLIED and 32 in SPENDER. A width changed in one of these tables has to be changed in all that
// share the field.
TEST(Catalogue, PersonTablesShareWidths)
{
    const auto &member = data::tableInfo("MITGLIED").fields;
    for (const char *table : {"AUST", "MITHILF", "SPENDER", "EXSPENDE", "SPENDERHILF"}) {
        for (const FieldInfo &f : data::tableInfo(table).fields) {
            const int pos = data::fieldPosition(member, f.name);
            // Stops the test before pos - 1 could index in front of the first field.
            ASSERT_GT(pos, 0) << table << "." << f.name;
            EXPECT_EQ(member[pos - 1], f) << table << "." << f.name;
        }
    }
}

struct OrderCase
{
    const char *table;
    const char *tagName; // any letter case
    // Counted from 1 in the order the tags are declared; 0 means the table has no such tag.
    int order;
};

// The digit in a tag name is not its order number: GEBLIST1 is order 2, GebList6 is order 5 and
// GebList5 is order 7. The rows expecting 0 show that a tag is looked up only in its own table, as
// with Miname in SPENDER, and that a near miss such as Spename does not match.
const OrderCase kOrders[] = {
    {"MITGLIED", "Miname", 1},      {"MITGLIED", "MINAME", 1},     {"MITGLIED", "MiBLZ", 8},
    {"MITGLIED", "miblz", 8},       {"MITGLIED", "MIPERNUM", 10},  {"MITGLIED", "MiValNum", 12},
    {"AUST", "AuValNum", 9},        {"AUST", "AuPerNum", 8},       {"SPENDER", "SpBlz", 7},
    {"SPENDER", "SPBLZ", 7},        {"SPENDER", "Spblz", 7},       {"SPENDER", "SpNummer", 8},
    {"SPENDER", "SpPerNum", 9},     {"SPENDER", "Spname", 1},      {"SPENDER", "Miname", 0},
    {"SPENDER", "Spename", 0},      {"EXSPENDE", "ExPerNum", 8},   {"SPENDERHILF", "ShValNum", 10},
    {"BEITRAG", "BEITPER", 2},      {"SPENDEN", "SpDatum", 2},     {"SPENDENQUITTUNG", "Quitjahr", 1},
    {"MITARBEITER", "BEALOGNA", 6}, {"MITARBEITER", "BEANAME", 2}, {"GEBLIST", "GEBLIST1", 2},
    {"GEBLIST", "Geblist2", 3},     {"GEBLIST", "GebList6", 5},    {"GEBLIST", "GebList5", 7},
    {"MITHILF", "Strassen", 0},
};

TEST(Catalogue, OrderNumbersByTag)
{
    for (const OrderCase &c : kOrders)
        EXPECT_EQ(data::orderPosition(data::tableInfo(c.table).indexes, c.tagName), c.order)
            << c.table << " " << c.tagName;
}

TEST(Catalogue, DisplayNamesEqualTagsButOne)
{
    for (const TableInfo &t : data::allTables()) {
        for (const auto &entry : t.indexes) {
            // Both comparisons are exact in case, unlike the lookup by tag. The one exception
            // differs from its tag in a single letter's case, and IndexList.TwoDimensionalView
            // relies on that pair too.
            if (t.className == "SPENDER" && entry.tag == "SpBlz")
                EXPECT_EQ(entry.displayName, "Spblz");
            else
                EXPECT_EQ(entry.displayName, entry.tag) << t.className;
        }
    }
}

// The subscripts count from 0, one less than the order number, so indexes[1] of GEBLIST is order
// 2, the tag GEBLIST1. Its key turns 2 January into 102 and 1 December into 1201, which sorts
// birthdays through the year whatever the year of birth.
TEST(Catalogue, KeyTexts)
{
    EXPECT_EQ(data::tableInfo("MITHILF").indexes[1].keyText, "Upper(Strasse)+Str(10000+Val(Strasse))");
    EXPECT_EQ(data::tableInfo("GEBLIST").indexes[1].keyText, "Month(Dat)*100+Day(Dat)");
    EXPECT_EQ(data::tableInfo("GEBLIST").indexes[3].keyText, "Left(DtoC(Dat),5)");
    EXPECT_EQ(data::tableInfo("BLZ").indexes[0].keyText, "VAL(BLZ)");
    EXPECT_EQ(data::tableInfo("MITGLIED").indexes[4].keyText, "Upper(Stdtteil)+Upper(Name)+Upper(Vorname)");
}

TEST(ShellCatalogue, TwentyTwoTablesWithoutSepaNum)
{
    const auto &cat = data::shellCatalogue();
    // ASSERT, because the fixed subscripts 12 and 16 below need the full list.
    ASSERT_EQ(cat.size(), 22u);
    EXPECT_EQ(cat.front().className, "AUST");
    EXPECT_EQ(cat[12].className, "MITGLIED");
    EXPECT_EQ(cat[12].displayName, "Mitglied");
    EXPECT_EQ(cat[16].displayName, "Spendenquittung");
    EXPECT_EQ(cat.back().className, "WIR");
    // Twenty-two different names that all resolve to a table, with SEPANUM ruled out, leave room
    // for exactly the other tables of the catalogue, each listed once.
    std::set<std::string> seen;
    for (const auto &entry : cat) {
        EXPECT_NE(entry.className, "SEPANUM");
        EXPECT_EQ(entry.alias, entry.className);
        EXPECT_NE(data::findTable(entry.className), nullptr) << entry.className;
        EXPECT_TRUE(seen.insert(entry.className).second) << entry.className;
    }
}

} // namespace

// Every key text must compile against its own table's fields, so the bag the registry
// builds from it has the key the orders promise.
namespace {

// The key length is the number of bytes one key takes in the index, not the number of characters
// in the key text.
struct KeyLengthCase
{
    const char *table;
    const char *tag;
    int keyLength;
};

TEST(Catalogue, KeyTextsCompileAgainstTheirFields)
{
    for (const TableInfo &t : data::allTables()) {
        std::vector<dbf::FieldDef> fields;
        // Byte 0 of a DBF record is the deletion mark, so the first field starts at 1. Each
        // further offset adds the lengths before it: a second field after one of length 13 starts
        // at 14.
        int offset = 1;
        for (const FieldInfo &f : t.fields) {
            fields.push_back({f.name, f.type, offset, f.length, f.decimals});
            offset += f.length;
        }
        for (const auto &entry : t.indexes) {
            // Compiling needs only the field layout and no record, so an unknown field name or
            // function in a key text shows up without a table file.
            const auto expr = dbf::KeyExpr::compile(entry.keyText, fields);
            EXPECT_TRUE(expr) << t.className << " " << entry.tag << ": " << expr.status().toString();
        }
    }
    // Character keys are as long as their text. Numeric and date keys take 8 bytes in a CDX bag
    // however wide the field is, which gives MiPerNum and GebList6 their 8, while GebList3 is a
    // text cut to 5 characters.
    const KeyLengthCase lengths[] = {
        {"MITGLIED", "Miname", 100},     {"MITGLIED", "MiOrt", 150}, {"MITGLIED", "MiStadt", 130},
        {"MITGLIED", "MiPerNum", 8},     {"BEITRAG", "Beitrag", 70}, {"BEITKASS", "BeitKass", 55},
        {"MITHILF", "MitStrass", 60},    {"GEBLIST", "GebList3", 5}, {"GEBLIST", "GebList6", 8},
        {"MITARBEITER", "BeaLogNa", 20}, {"WIR", "Wir", 35},
    };
    for (const KeyLengthCase &c : lengths) {
        const TableInfo &t = data::tableInfo(c.table);
        std::vector<dbf::FieldDef> fields;
        int offset = 1;
        for (const FieldInfo &f : t.fields) {
            fields.push_back({f.name, f.type, offset, f.length, f.decimals});
            offset += f.length;
        }
        // orderPosition counts from 1, hence the - 1. A tag listed above must exist in its table,
        // since the 0 for an unknown one would give no valid subscript.
        const auto expr = dbf::KeyExpr::compile(t.indexes[data::orderPosition(t.indexes, c.tag) - 1].keyText, fields);
        // ASSERT, because expr-> on the next line needs a compiled expression.
        ASSERT_TRUE(expr) << c.tag;
        EXPECT_EQ(expr->keyLength(), c.keyLength) << c.table << " " << c.tag;
    }
}

} // namespace
