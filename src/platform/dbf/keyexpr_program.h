// The compiled form of a key expression, shared by the parser and the evaluator
// (keyexpr_parser.cpp, keyexpr.cpp); not part of the API.
#pragma once

#include "platform/dbf/keyexpr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

namespace keyexpr_detail {

constexpr int kMaxTextLength = 240; // a CDX key is at most 240 bytes; so is any text part
constexpr int kDefaultStrWidth = 10;
constexpr int kSignificantNameLength = 10;

inline char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

inline bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

inline bool isDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// Clipper's VAL: leading blanks, a sign, digits, an optional point and digits; stops at anything else.
double parseNumber(const uint8_t *p, int len);

enum class Op : uint8_t {
    FieldC,
    FieldN,
    FieldI,
    FieldD,
    FieldL,
    LitC,
    LitN,
    LitL,
    Upper,
    Left,
    Concat,
    DtoC,
    DtoS,
    Str,
    Val,
    Month,
    Day,
    Add,
    Sub,
    Mul,
    Neg,
    Deleted,
    CmpC,
    CmpN,
    CmpL,
    And,
    Or,
    Not,
};

enum class Cmp : uint8_t { Eq, ExactEq, Ne, Lt, Le, Gt, Ge };

struct Node
{
    Op op{};
    char type = 'C'; // result: C N D L
    int len = 0;     // C results: byte length
    int dec = 0;     // N results: decimals (Str default)
    int a = -1;
    int b = -1;
    int offset = 0; // field offset, or scratch offset of a C result
    int width = 0;  // Str width
    int places = 0; // Str decimals
    double number = 0;
    Cmp cmp = Cmp::Eq;
    bool isIntegerField = false;
};

} // namespace keyexpr_detail

struct KeyExpr::Program
{
    std::string text;
    std::vector<keyexpr_detail::Node> nodes;
    int root = -1;
    KeyType type = KeyType::Character;
    int keyLength = 0;
    mutable std::vector<uint8_t> scratch;

    const uint8_t *evalC(int i, const uint8_t *rec) const;
    double evalN(int i, const uint8_t *rec) const;
    int32_t evalD(int i, const uint8_t *rec) const;
    bool evalL(int i, const uint8_t *rec) const;
};

namespace keyexpr_detail {
// Parses and lays out the program; the caller sets type and key length.
Result<std::unique_ptr<KeyExpr::Program>> compileProgram(std::string_view text, std::span<const FieldDef> fields);
} // namespace keyexpr_detail

} // namespace dbf
