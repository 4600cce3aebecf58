// Key expressions of the system's tables evaluated on raw record bytes.
#include "platform/dbf/keyexpr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using dbf::FieldDef;
using dbf::KeyExpr;
using dbf::KeyType;

// A record buffer over a field list; fields are laid out after the deleted flag.
class Record
{
public:
    // Overwrites the offsets in the given list, so callers may pass 0 there. Expressions have to
    // be compiled against fields(), which holds the computed offsets, and not against the list
    // passed in.
    explicit Record(std::vector<FieldDef> fields) : m_fields(std::move(fields))
    {
        int offset = 1;
        for (FieldDef &f : m_fields) {
            f.offset = offset;
            offset += f.length;
        }
        // All blank means a record that is not deleted and whose fields are empty.
        m_bytes.assign(static_cast<size_t>(offset), ' ');
    }
    const std::vector<FieldDef> &fields() const { return m_fields; }
    // Raw field text, left-aligned and blank-padded (numbers are given already aligned).
    Record &set(const std::string &name, const std::string &raw)
    {
        // The name must match exactly, including case; an unknown name changes nothing and reports
        // nothing, so a typing error shows only as a wrong key.
        for (const FieldDef &f : m_fields)
            if (f.name == name) {
                // Blanked first, so a shorter value leaves nothing of an earlier one: the date
                // tests set a date and then an empty text on the same record.
                std::memset(&m_bytes[static_cast<size_t>(f.offset)], ' ', static_cast<size_t>(f.length));
                // A longer value is cut at the field's end and cannot reach the next field.
                std::memcpy(&m_bytes[static_cast<size_t>(f.offset)], raw.data(),
                            std::min(raw.size(), static_cast<size_t>(f.length)));
            }
        return *this;
    }
    Record &setDeleted(bool deleted)
    {
        m_bytes[0] = deleted ? '*' : ' ';
        return *this;
    }
    const uint8_t *data() const { return m_bytes.data(); }

private:
    std::vector<FieldDef> m_fields;
    std::vector<uint8_t> m_bytes;
};

// The zero offsets are filled in by Record: lfd_nr_per starts at 1, Name at 11, Vorname at 61, and
// so on up to Aktiv at 192, for a record of 193 bytes.
Record memberRecord()
{
    return Record({{"lfd_nr_per", 'N', 0, 10, 0},
                   {"Name", 'C', 0, 50, 0},
                   {"Vorname", 'C', 0, 50, 0},
                   {"Strasse", 'C', 0, 50, 0},
                   {"Mitnummer", 'C', 0, 13, 0},
                   {"BeitEuro", 'N', 0, 10, 2},
                   {"Dat", 'D', 0, 8, 0},
                   {"Aktiv", 'L', 0, 1, 0}});
}

std::string keyText(const KeyExpr &expr, const Record &rec)
{
    // evaluate() writes into the caller's buffer, so it is sized from keyLength() first.
    std::string out(static_cast<size_t>(expr.keyLength()), '\0');
    expr.evaluate(rec.data(), reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

// Uses the library's own encoder, so a comparison with it proves agreement and not the byte
// layout; the layout is pinned by the literal bytes in the date and sorting tests.
std::string numberKey(double v)
{
    std::string out(8, '\0');
    dbf::encodeDoubleKey(v, reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

std::string pad(std::string s, size_t n)
{
    s.resize(n, ' ');
    return s;
}

// One field is set and the rest of the record stays blank. The expected text is the complete key,
// including its padding.
struct TextCase
{
    const char *expr;
    const char *field;
    const char *value;
    std::string expected;
};

class KeyExprText : public ::testing::TestWithParam<TextCase>
{
};

// Compiles against the record's field list, then compares the full key, so a wrong key length
// fails as well as wrong text.
TEST_P(KeyExprText, GivesTheKeyBytes)
{
    const TextCase &c = GetParam();
    Record rec = memberRecord();
    rec.set(c.field, c.value);
    auto expr = KeyExpr::compile(c.expr, rec.fields());
    ASSERT_TRUE(expr) << expr.status().toString();
    EXPECT_EQ(expr->type(), KeyType::Character);
    EXPECT_EQ(keyText(*expr, rec), c.expected) << c.expr << " on " << c.value;
}

// Val() reads the number at the start of a text and gives 0 if there is none, and Str() without a
// width gives ten places. "12 Ring" thus ends in 10000 + 12 = 10012 after five blanks, "Hauptstr.
// 5" in 10000. Str() rounds the half up, 2.25 to 2.3 with one decimal, and fills the width with
// stars when the number does not fit, as 12345 in four places. An empty date keeps the points of
// DtoC() but is all blanks in DtoS().
INSTANTIATE_TEST_SUITE_P(
    Tables, KeyExprText,
    ::testing::Values(
        TextCase{"Upper(Strasse)+Str(10000+Val(Strasse))", "Strasse", "Hauptstr. 5",
                 pad("HAUPTSTR. 5", 50) + "     10000"},
        TextCase{"Upper(Strasse)+Str(10000+Val(Strasse))", "Strasse", "12 Ring", pad("12 RING", 50) + "     10012"},
        TextCase{"UPPER(strasse)+STR(10000+VAL(STRASSE))", "Strasse", "  7a Weg", pad("  7A WEG", 50) + "     10007"},
        // ANSI upper case: umlauts fold, sharp s stays.
        TextCase{"Upper(Name)", "Name",
                 "M\xfcller-Stra\xdf"
                 "e",
                 pad("M\xdcLLER-STRA\xdf"
                     "E",
                     50)},
        TextCase{"Left(DtoC(Dat),5)", "Dat", "20241224", "24.12"},
        TextCase{"Left(DtoC(Dat),5)", "Dat", "        ", "  .  "},
        TextCase{"DtoC(Dat)", "Dat", "20000229", "29.02.2000"}, TextCase{"DtoS(Dat)", "Dat", "19950131", "19950131"},
        TextCase{"DtoS(Dat)", "Dat", "        ", "        "},
        TextCase{"DtoS(Dat)", "Dat", "20230229", "        "},                   // no such day: empty date
        TextCase{"Str(BeitEuro)", "BeitEuro", "     12.29", "     12.29"},      // the field's own width
        TextCase{"Str(BeitEuro*2)", "BeitEuro", "     12.29", "        24.58"}, // 10 places, point, 2 decimals
        TextCase{"Str(BeitEuro,8,1)", "BeitEuro", "      2.25", "     2.3"},
        TextCase{"Str(BeitEuro,4)", "BeitEuro", "  12345.00", "****"},
        TextCase{"Str(-Val(Mitnummer),6)", "Mitnummer", "42", "   -42"},
        TextCase{"Left(Name,3)+'-'+Upper(Vorname)", "Name", "Schulz", "Sch-" + pad("", 50)},
        TextCase{"mitnummer", "Mitnummer", "A-17", pad("A-17", 13)}));

// The expected values are compared exactly, without a tolerance.
struct NumberCase
{
    const char *expr;
    const char *field;
    const char *value;
    double expected;
};

class KeyExprNumber : public ::testing::TestWithParam<NumberCase>
{
};

// Checks the encoded key and then decodes it again, so both directions have to agree on the value.
TEST_P(KeyExprNumber, GivesTheSortableDouble)
{
    const NumberCase &c = GetParam();
    Record rec = memberRecord();
    rec.set(c.field, c.value);
    auto expr = KeyExpr::compile(c.expr, rec.fields());
    ASSERT_TRUE(expr) << expr.status().toString();
    EXPECT_EQ(expr->type(), KeyType::Numeric);
    EXPECT_EQ(expr->keyLength(), 8);
    const std::string key = keyText(*expr, rec);
    EXPECT_EQ(key, numberKey(c.expected)) << c.expr << " on \"" << c.value << "\"";
    EXPECT_EQ(dbf::decodeDoubleKey(reinterpret_cast<const uint8_t *>(key.data())), c.expected);
}

// Val() skips leading blanks and stops at the first character that does not belong to the number:
// "0815/2" gives 815 and "-3.5x" gives -3.5. December 24 becomes 12 * 100 + 24 = 1224, and an
// empty date counts as month 0 and day 0. The last case shows that * binds before -: 4 - 1.5 * 2
// is 1, where working from left to right would give 5.
INSTANTIATE_TEST_SUITE_P(Tables, KeyExprNumber,
                         ::testing::Values(NumberCase{"Val(Mitnummer)", "Mitnummer", "  42", 42},
                                           NumberCase{"Val(Mitnummer)", "Mitnummer", "A7", 0},
                                           NumberCase{"Val(Mitnummer)", "Mitnummer", "", 0},
                                           NumberCase{"Val(Mitnummer)", "Mitnummer", "-3.5x", -3.5},
                                           NumberCase{"VAL(Mitnummer)", "Mitnummer", "0815/2", 815},
                                           NumberCase{"Month(Dat)*100+Day(Dat)", "Dat", "20241224", 1224},
                                           NumberCase{"Month(Dat)*100+Day(Dat)", "Dat", "20240229", 229},
                                           NumberCase{"Month(Dat)*100+Day(Dat)", "Dat", "        ", 0},
                                           NumberCase{"lfd_nr_per", "lfd_nr_per", "      4711", 4711},
                                           NumberCase{"LFD_NR_PER", "lfd_nr_per", "          ", 0},
                                           NumberCase{"BeitEuro", "BeitEuro", "    -12.29", -12.29},
                                           NumberCase{"BeitEuro-1.5*2", "BeitEuro", "      4.00", 1}));

// January 31, 1995 is day 2449749. As a big-endian double that starts with the byte 41, and
// setting the sign bit turns it into C1. An empty date gives the key of the number 0, so it sorts
// before every real date.
TEST(KeyExpr, DateKeyIsTheJulianDayAndEmptyIsZero)
{
    Record rec = memberRecord();
    auto expr = KeyExpr::compile("Dat", rec.fields());
    ASSERT_TRUE(expr);
    EXPECT_EQ(expr->type(), KeyType::Date);
    rec.set("Dat", "19950131");
    const std::string key = keyText(*expr, rec);
    EXPECT_EQ(key, std::string("\xC1\x42\xB0\xAA\x80\x00\x00\x00", 8));
    rec.set("Dat", "");
    EXPECT_EQ(keyText(*expr, rec), numberKey(0));
}

TEST(KeyExpr, NumericEncodingSortsAsTheNumbers)
{
    // In ascending order, as each key is compared with the one before it; the values cross zero
    // because negative numbers need a different encoding to sort bytewise.
    const double values[] = {-1e9, -12.5, -2, -0.001, 0, 0.001, 1, 2, 12.5, 1224, 1e9};
    std::string previous;
    for (double v : values) {
        const std::string key = numberKey(v);
        if (!previous.empty()) {
            EXPECT_LT(previous, key) << v;
        }
        previous = key;
    }
    // 2.0 is 40 followed by zero bytes, and with the sign bit set C0. The length is given because
    // the literal contains zero bytes.
    EXPECT_EQ(numberKey(2.0), std::string("\xC0\0\0\0\0\0\0\0", 8));
    // Both zeros compare equal as numbers, so they must share one key or a seek for 0 could miss
    // entries.
    EXPECT_EQ(numberKey(-0.0), numberKey(0.0));
}

// The later year comes first here, which shows that the year has no part in the key: 01.12 sorts
// before 24.12 although 1999 is after 1980.
TEST(KeyExpr, DayMonthTextSortsByDayFirst)
{
    Record rec = memberRecord();
    auto expr = KeyExpr::compile("Left(DtoC(Dat),5)", rec.fields());
    ASSERT_TRUE(expr);
    rec.set("Dat", "19991201");
    const std::string first = keyText(*expr, rec);
    rec.set("Dat", "19801224");
    const std::string second = keyText(*expr, rec);
    EXPECT_EQ(first, "01.12");
    EXPECT_LT(first, second);
}

// The key is 50 bytes of street and 10 of number, and only the number part from byte 50 is
// compared: 10009 sorts before 10012. Over the whole key "12 RING" would come before "9 RING",
// because the text decides first.
TEST(KeyExpr, StreetSuffixOrdersNumberedStreetsByValue)
{
    Record rec = memberRecord();
    auto expr = KeyExpr::compile("Upper(Strasse)+Str(10000+Val(Strasse))", rec.fields());
    ASSERT_TRUE(expr);
    EXPECT_EQ(expr->keyLength(), 60);
    rec.set("Strasse", "12 Ring");
    const std::string twelve = keyText(*expr, rec).substr(50);
    rec.set("Strasse", "9 Ring");
    const std::string nine = keyText(*expr, rec).substr(50);
    EXPECT_LT(nine, twelve);
}

// A single = compares only as far as the right-hand text goes, so 'Mei' matches Meier, while ==
// wants the whole text. The blanks that pad the field to 50 do not count, or == 'Meier' would
// fail. Operators are accepted in upper and lower case.
TEST(KeyExpr, ConditionsEvaluateOnTheRecord)
{
    Record rec = memberRecord();
    rec.set("Name", "Meier").set("BeitEuro", "     12.00").set("Aktiv", "T");
    struct
    {
        const char *text;
        bool expected;
    } cases[] = {
        {"!Deleted()", true},
        {"Deleted()", false},
        {"Name = 'Mei'", true},
        {"Name == 'Mei'", false},
        {"Name == 'Meier'", true},
        {"Name <> 'Schulz' .AND. BeitEuro > 10", true},
        {"BeitEuro >= 12 .AND. .NOT. Aktiv", false},
        {"BeitEuro < 12 .OR. Aktiv", true},
        {"Dat = Dat .and. Aktiv = .T.", true},
    };
    for (const auto &c : cases) {
        auto cond = KeyExpr::compileCondition(c.text, rec.fields());
        ASSERT_TRUE(cond) << c.text << ": " << cond.status().toString();
        EXPECT_EQ(cond->matches(rec.data()), c.expected) << c.text;
    }
    // The same record with only its flag byte changed, so the opposite result comes from Deleted()
    // alone.
    rec.setDeleted(true);
    EXPECT_FALSE(KeyExpr::compileCondition("!Deleted()", rec.fields())->matches(rec.data()));
}

// The first ten characters of contact_type_id are contact_ty, which is the field's name apart from
// case. The key length passed as third argument picks the form of an integer field's key: 4 gives
// the integer form, 8 the sortable double.
TEST(KeyExpr, LongNamesMatchByTheirFirstTenCharacters)
{
    const std::vector<FieldDef> fields = {{"CONTACT_TY", 'I', 1, 4, 0}};
    auto asTag4 = KeyExpr::compile("contact_type_id", fields, 4);
    ASSERT_TRUE(asTag4) << asTag4.status().toString();
    EXPECT_EQ(asTag4->type(), KeyType::Integer);
    // The deleted flag, then the value 2 with its low byte first. The key has the high byte first
    // and the sign bit flipped, 80 00 00 02, so that bytewise order is numeric order.
    const uint8_t rec[] = {' ', 2, 0, 0, 0};
    uint8_t key[4];
    asTag4->evaluate(rec, key);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(key), 4), std::string("\x80\0\0\x02", 4));
    auto asTag8 = KeyExpr::compile("contact_type_id", fields, 8);
    ASSERT_TRUE(asTag8);
    EXPECT_EQ(asTag8->type(), KeyType::Numeric);
}

// Each text has to fail in compile() with InvalidArgument, before a record is read. The last one
// breaks only the length limit: five times 50 bytes make 250.
TEST(KeyExpr, ExpressionsOutsideTheLanguageAreRefused)
{
    Record rec = memberRecord();
    const char *bad[] = {
        "Upper(Nachname)",          // unknown field
        "Trim(Name)",               // unknown function
        "Upper(Name",               // unbalanced
        "Upper(Name)+Val(Name)",    // text plus number
        "Str(Val(Name),Len(Name))", // width not a literal
        "Left(Name)",               // missing count
        "Month(Name)",              // wrong type
        "Name $ 'abc'",             // unknown operator
        "Name Vorname",             // trailing text
        "",                         // nothing
        "Name+Name+Name+Name+Name", // longer than 240
    };
    for (const char *text : bad) {
        auto expr = KeyExpr::compile(text, rec.fields());
        EXPECT_FALSE(expr) << "accepted: " << text;
        // Without this check a text that was wrongly accepted would be asked for an error it does
        // not have.
        if (!expr) {
            EXPECT_EQ(expr.status().code(), dbf::Code::InvalidArgument) << text;
        }
    }
    // Name is a valid key but gives text, and a condition has to give true or false.
    EXPECT_FALSE(KeyExpr::compileCondition("Name", rec.fields()));
    // A tag whose stored key length disagrees with its expression is damaged, not re-interpreted.
    auto mismatch = KeyExpr::compile("Upper(Name)", rec.fields(), 40);
    // The expression gives 50 bytes where 40 are claimed. The code is Corrupt and not
    // InvalidArgument, because the text itself is valid and only the stored length contradicts it.
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(mismatch.status().code(), dbf::Code::Corrupt);
}

// Days that do not exist give 0, the same value an empty date has as a key: 2001 has no February
// 29, and there is no month 13.
TEST(KeyExpr, JulianDays)
{
    EXPECT_EQ(dbf::julianDay(1995, 1, 31), 2449749);
    EXPECT_EQ(dbf::julianDay(2000, 2, 29), 2451604);
    EXPECT_EQ(dbf::julianDay(2001, 2, 29), 0);
    EXPECT_EQ(dbf::julianDay(2024, 13, 1), 0);
}

} // namespace
