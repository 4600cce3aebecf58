// Index key expressions: the key and FOR texts stored in a bag, compiled once against a
// table's fields and evaluated on raw record bytes into the bytes a CDX tag stores.
//
// How to use (DBSERVER side):
//   std::vector<dbf::FieldDef> fields = ...;          // from the table header, offsets incl. flag byte
//   auto expr = dbf::KeyExpr::compile("Upper(Name)+Upper(Vorname)", fields);
//   if (!expr) -> expr.status() is InvalidArgument with the reason (unknown function, field ...)
//   std::vector<uint8_t> key(expr->keyLength());
//   expr->evaluate(recordBuffer, key.data());          // deleted flag at [0], fields at their offsets
// Opening a bag: compile with the tag's key length (compile(text, fields, tagKeyLength)); a length
// the expression cannot give is an error, so no tag is ever kept with silently wrong keys.
// FOR conditions: KeyExpr::compileCondition(text, fields) and matches(record).
// Covered: field names in any case (names longer than 10 characters match by their first ten),
// Upper, Val, Str(n[,width[,decimals]]), Left, DtoC (dd.mm.yyyy), DtoS, Month, Day, Deleted(),
// + on text and numbers, - and * on numbers, numeric and text literals, .T./.F., comparisons
// and .AND./.OR./.NOT. for conditions. Anything else is refused at compile.
// Every text part has a length fixed at compile time: Str() without a width gives a numeric
// field its own width, any other number 10 places (plus point and decimals); Val() counts as
// a number without decimals there. Numbers are doubles, as the numeric keys store them.
// Evaluation allocates nothing; a KeyExpr is not thread-safe (it owns its scratch buffer).
#pragma once

#include "platform/dbf/status.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dbf {

// A table field as the evaluator needs it.
struct FieldDef
{
    std::string name; // as in the header; matched without case
    char type = 'C';  // C N F D L I (I: VFP 4-byte integer); others cannot be keyed
    int offset = 0;   // byte offset in the record buffer, the deleted flag being byte 0
    int length = 0;
    int decimals = 0;
};

// Key type of a tag, deciding encoding and the padding byte of compressed leaves.
enum class KeyType : char {
    Character = 'C', // code-page bytes padded with blanks
    Numeric = 'N',   // 8-byte sortable double
    Date = 'D',      // 8-byte sortable double of the Julian day number (0 when empty)
    Logical = 'L',   // one byte 'T' or 'F'
    Integer = 'I',   // 4-byte big-endian with the sign bit flipped (VFP integer fields)
};

// Padding byte of trailing-compressed key bytes of this type.
inline uint8_t keyPadByte(KeyType type)
{
    return type == KeyType::Character ? ' ' : 0x00;
}

// Sortable encodings shared with the cdx layer and seek-key builders.
void encodeDoubleKey(double value, uint8_t out[8]);
double decodeDoubleKey(const uint8_t in[8]);
void encodeIntegerKey(int32_t value, uint8_t out[4]);
// Julian day number of a date, 0 for an invalid or empty one.
int32_t julianDay(int year, int month, int day);

class KeyExpr
{
public:
    KeyExpr(KeyExpr &&) noexcept;
    KeyExpr &operator=(KeyExpr &&) noexcept;
    ~KeyExpr();

    // Compiles a key expression. tagKeyLength 0: the expression's own length; otherwise the key
    // length of an existing tag, which must agree with the expression (character keys of another
    // length are an error; a VFP integer field gives 4 bytes when the tag has 4, else 8).
    static Result<KeyExpr> compile(std::string_view text, std::span<const FieldDef> fields, int tagKeyLength = 0);
    // Compiles a FOR condition (logical result).
    static Result<KeyExpr> compileCondition(std::string_view text, std::span<const FieldDef> fields);

    const std::string &text() const;
    KeyType type() const;
    int keyLength() const;

    // Writes exactly keyLength() bytes. REQUIRES: record holds the whole record buffer.
    void evaluate(const uint8_t *record, uint8_t *out) const;
    // For conditions: the logical value (for key expressions of type L as well).
    bool matches(const uint8_t *record) const;
    // The record bytes the value may depend on, as (offset, length) pairs: the fields it
    // reads, and the deleted flag (0, 1) where it asks Deleted(). A record write that changes
    // none of them leaves the value as it was.
    std::vector<std::pair<int, int>> inputs() const;

    struct Program; // opaque; defined in keyexpr.cpp

private:
    explicit KeyExpr(std::unique_ptr<Program> program);
    std::unique_ptr<Program> m_program;
};

} // namespace dbf
