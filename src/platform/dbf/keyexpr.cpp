// Key expression evaluator: walks the compiled node array over the record bytes, writing
// text results into a scratch area laid out at compile time (no allocation per record).
#include "platform/dbf/keyexpr.h"

#include "platform/dbf/keyexpr_program.h"
#include "platform/runtime/ansi.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace dbf {

using namespace keyexpr_detail;

namespace keyexpr_detail {

// Gathers the digits as one integer and divides by a power of ten at the end: " -12.50" becomes
// 1250 with scale 2, then -12.5. Parsing stops at the first byte that doesn't fit; a blank field
// gives 0.
double parseNumber(const uint8_t *p, int len)
{
    int i = 0;
    while (i < len && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < len && (p[i] == '-' || p[i] == '+')) {
        negative = p[i] == '-';
        ++i;
    }
    uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    double big = 0; // past 18 digits precision goes anyway
    bool useBig = false;
    auto addDigit = [&](int d) {
        // Eighteen digits stay below 10^18 and fit a uint64_t; from the nineteenth on the sum
        // continues in a double. Leading zeros count too.
        if (!useBig && digits < 18) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(d);
        } else {
            if (!useBig) {
                big = static_cast<double>(mantissa);
                useBig = true;
            }
            big = big * 10 + d;
        }
        ++digits;
    };
    while (i < len && isDigit(p[i]))
        addDigit(p[i++] - '0');
    if (i < len && p[i] == '.') {
        ++i;
        while (i < len && isDigit(p[i])) {
            addDigit(p[i++] - '0');
            ++scale;
        }
    }
    double value = useBig ? big : static_cast<double>(mantissa);
    if (scale > 0) {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        // Powers of ten up to 1e22 are exact as doubles, so dividing by the table entry adds a
        // single rounding.
        value = scale <= 22 ? value / kPow10[scale] : value / std::pow(10.0, scale);
    }
    return negative ? -value : value;
}

} // namespace keyexpr_detail

namespace {

const std::array<uint8_t, 256> &upperTable()
{
    // Filled once on first use, so upper-casing costs one lookup per byte afterwards.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = rt::upperAnsiByte(static_cast<uint8_t>(i));
        return t;
    }();
    return table;
}

bool validDate(int y, int m, int d)
{
    // The month must be checked before kDays[m - 1] is read; the year limit keeps to the four
    // digits put4 writes.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

// Inverse of julianDay for real dates; callers handle the empty date 0 first. Years run from
// March, which puts the leap day last: 2460370 leads to mm 11 and e 365, giving day 29, month 2,
// year 2024.
void fromJulianDay(int32_t jdn, int &y, int &m, int &d)
{
    const int64_t a = jdn + 32044;
    const int64_t b = (4 * a + 3) / 146097;
    const int64_t c = a - 146097 * b / 4;
    const int64_t dd = (4 * c + 3) / 1461;
    const int64_t e = c - 1461 * dd / 4;
    const int64_t mm = (5 * e + 2) / 153;
    d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
    m = static_cast<int>(mm + 3 - 12 * (mm / 10));
    y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

// Reads YYYYMMDD as a Julian day number: "20240229" gives 2460370. A blank or other non-digit, or
// an impossible date such as 20230229, gives 0, the empty date.
int32_t parseDtos(const uint8_t *p)
{
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (!isDigit(p[i]))
            return 0;
        v[i] = p[i] - '0';
    }
    const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int m = v[4] * 10 + v[5];
    const int d = v[6] * 10 + v[7];
    return julianDay(y, m, d);
}

void put2(uint8_t *out, int v)
{
    out[0] = static_cast<uint8_t>('0' + v / 10 % 10);
    out[1] = static_cast<uint8_t>('0' + v % 10);
}
void put4(uint8_t *out, int v)
{
    put2(out, v / 100);
    put2(out + 2, v % 100);
}

// STR(value, width, decimals): rounded half away from zero, right-aligned; stars when too wide.
void formatNumber(double value, int width, int decimals, uint8_t *out)
{
    char digits[64];
    int n = 0;
    bool ok = std::isfinite(value);
    if (ok) {
        const double scaled = std::fabs(value) * std::pow(10.0, decimals);
        // The nudge absorbs the binary error of decimal texts (2.675 is 2.67499999...).
        const double rounded = std::floor(scaled + 0.5 + scaled * 1e-15);
        // Keeps the cast to uint64_t in range; larger values become stars even if the width would
        // hold them.
        if (rounded >= 1e18) {
            ok = false;
        } else {
            uint64_t r = static_cast<uint64_t>(rounded);
            char rev[24];
            int k = 0;
            do {
                rev[k++] = static_cast<char>('0' + r % 10);
                r /= 10;
            } while (r != 0);
            // Zeros are added until a digit stands before the point: 0.05 with two decimals starts
            // as "5", grows to "500" in reverse and prints as 0.05.
            while (k <= decimals)
                rev[k++] = '0';
            // Testing the rounded value avoids "-0.00" for something like -0.001.
            if (value < 0 && rounded != 0)
                digits[n++] = '-';
            for (int i = k - 1; i >= 0; --i) {
                digits[n++] = rev[i];
                if (i == decimals && decimals > 0)
                    digits[n++] = '.';
            }
        }
    }
    // -2.5 with two decimals takes five characters: width 6 puts one blank in front, width 4 gives
    // four stars.
    if (!ok || n > width) {
        std::memset(out, '*', static_cast<size_t>(width));
        return;
    }
    std::memset(out, ' ', static_cast<size_t>(width - n));
    std::memcpy(out + (width - n), digits, static_cast<size_t>(n));
}

} // namespace

// Makes keys whose byte order is the numeric order, highest byte first. Non-negative values get
// the top bit set; negative ones are inverted whole so that larger magnitudes sort lower: -2
// starts 3F FF, -1 starts 40 0F, 1 starts BF F0.
void encodeDoubleKey(double value, uint8_t out[8])
{
    if (value == 0)
        value = 0; // -0 sorts as +0
    uint64_t bits = std::bit_cast<uint64_t>(value);
    if (value >= 0 || value == 0)
        bits |= uint64_t(1) << 63;
    else
        bits = ~bits;
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
}

double decodeDoubleKey(const uint8_t in[8])
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | in[i];
    // A set top bit marks a value that was not negative, which tells which step of encodeDoubleKey
    // to undo. A -0 comes back as +0.
    if (bits & (uint64_t(1) << 63))
        bits &= ~(uint64_t(1) << 63);
    else
        bits = ~bits;
    return std::bit_cast<double>(bits);
}

// Flipping the sign bit puts signed values in unsigned order: -1 becomes 7FFFFFFF, 0 becomes
// 80000000, 1 becomes 80000001. The highest byte goes first so that a byte comparison agrees.
void encodeIntegerKey(int32_t value, uint8_t out[4])
{
    const uint32_t bits = static_cast<uint32_t>(value) ^ 0x80000000u;
    out[0] = static_cast<uint8_t>(bits >> 24);
    out[1] = static_cast<uint8_t>(bits >> 16);
    out[2] = static_cast<uint8_t>(bits >> 8);
    out[3] = static_cast<uint8_t>(bits);
}

// An invalid date gives 0. Real dates give numbers far above that, so 0 can stand for the empty
// date and sorts first.
int32_t julianDay(int year, int month, int day)
{
    if (!validDate(year, month, day))
        return 0;
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// Returns the node's text, n.len bytes without a terminator. The pointer leads into the record or
// the program's scratch, so copy the text out before the record changes or the next evaluation
// overwrites it.
const uint8_t *KeyExpr::Program::evalC(int i, const uint8_t *rec) const
{
    const Node &n = nodes[static_cast<size_t>(i)];
    uint8_t *buf = scratch.data() + n.offset;
    switch (n.op) {
    case Op::FieldC:
        return rec + n.offset;
    case Op::LitC:
        return buf;
    case Op::Left:
        return evalC(n.a, rec); // a prefix of the argument
    case Op::Upper: {
        const uint8_t *src = evalC(n.a, rec);
        const auto &t = upperTable();
        int k = 0;
        // Eight ASCII bytes at a time; anything with the high bit goes through the ANSI table.
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
        for (; k + 8 <= n.len; k += 8) {
            uint64_t w;
            std::memcpy(&w, src + k, 8);
            // A byte with the high bit set could carry into its neighbour in the additions below,
            // so such a block goes byte by byte.
            if (w & kHigh) {
                for (int j = 0; j < 8; ++j)
                    buf[k + j] = t[src[k + j]];
                continue;
            }
            const uint64_t aboveZ = w + (0x7F - 'z') * kOnes; // high bit where byte > 'z'
            const uint64_t fromA = w + (0x80 - 'a') * kOnes;  // high bit where byte >= 'a'
            // The high bit stays only for 'a' to 'z'. For 'a' (0x61) fromA holds 0x80 and aboveZ
            // 0x66, so flipping 0x20 leaves 0x41; for '{' both have the high bit and cancel out.
            const uint64_t lower = (fromA ^ aboveZ) & kHigh;
            w ^= lower >> 2; // clears 0x20 of each lower-case letter
            std::memcpy(buf + k, &w, 8);
        }
        for (; k < n.len; ++k)
            buf[k] = t[src[k]];
        return buf;
    }
    case Op::Concat: {
        // The left part keeps its full fixed length, blanks included: with lengths 10 and 3 the
        // right part starts at byte 10.
        const int la = nodes[static_cast<size_t>(n.a)].len;
        std::memcpy(buf, evalC(n.a, rec), static_cast<size_t>(la));
        std::memcpy(buf + la, evalC(n.b, rec), static_cast<size_t>(n.len - la));
        return buf;
    }
    case Op::DtoC: {
        const int32_t jdn = evalD(n.a, rec);
        if (jdn == 0) {
            std::memcpy(buf, "  .  .    ", 10);
        } else {
            int y, m, d;
            fromJulianDay(jdn, y, m, d);
            put2(buf, d);
            buf[2] = '.';
            put2(buf + 3, m);
            buf[5] = '.';
            put4(buf + 6, y);
        }
        return buf;
    }
    // With the year first, byte order is date order, and the blanks of an empty date sort before
    // any digit.
    case Op::DtoS: {
        const int32_t jdn = evalD(n.a, rec);
        if (jdn == 0) {
            std::memset(buf, ' ', 8);
        } else {
            int y, m, d;
            fromJulianDay(jdn, y, m, d);
            put4(buf, y);
            put2(buf + 4, m);
            put2(buf + 6, d);
        }
        return buf;
    }
    case Op::Str:
        formatNumber(evalN(n.a, rec), n.width, n.places, buf);
        return buf;
    default:
        return buf;
    }
}

double KeyExpr::Program::evalN(int i, const uint8_t *rec) const
{
    const Node &n = nodes[static_cast<size_t>(i)];
    switch (n.op) {
    case Op::FieldN:
        return parseNumber(rec + n.offset, n.len);
    case Op::FieldI: {
        uint32_t v = 0;
        std::memcpy(&v, rec + n.offset, 4); // little-endian on disk and on our targets
        return static_cast<double>(static_cast<int32_t>(v));
    }
    case Op::LitN:
        return n.number;
    case Op::Val:
        return parseNumber(evalC(n.a, rec), nodes[static_cast<size_t>(n.a)].len);
    case Op::Month:
    case Op::Day: {
        const int32_t jdn = evalD(n.a, rec);
        if (jdn == 0)
            return 0;
        int y, m, d;
        fromJulianDay(jdn, y, m, d);
        return n.op == Op::Month ? m : d;
    }
    case Op::Add:
        return evalN(n.a, rec) + evalN(n.b, rec);
    case Op::Sub:
        return evalN(n.a, rec) - evalN(n.b, rec);
    case Op::Mul:
        return evalN(n.a, rec) * evalN(n.b, rec);
    case Op::Neg:
        return -evalN(n.a, rec);
    default:
        return 0;
    }
}

// Gives a Julian day number, or 0 for the empty date. A date field is the one source of dates
// here; other nodes give 0.
int32_t KeyExpr::Program::evalD(int i, const uint8_t *rec) const
{
    const Node &n = nodes[static_cast<size_t>(i)];
    return n.op == Op::FieldD ? parseDtos(rec + n.offset) : 0;
}

bool KeyExpr::Program::evalL(int i, const uint8_t *rec) const
{
    const Node &n = nodes[static_cast<size_t>(i)];
    switch (n.op) {
    case Op::FieldL: {
        const uint8_t c = rec[n.offset];
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case Op::LitL:
        return n.number != 0;
    case Op::Deleted:
        // The record starts with its deletion flag, so field offsets count from that byte.
        return rec[0] == '*';
    case Op::Not:
        return !evalL(n.a, rec);
    case Op::And:
        return evalL(n.a, rec) && evalL(n.b, rec);
    case Op::Or:
        return evalL(n.a, rec) || evalL(n.b, rec);
    case Op::CmpL: {
        const bool x = evalL(n.a, rec), y = evalL(n.b, rec);
        return n.cmp == Cmp::Ne ? x != y : x == y;
    }
    case Op::CmpN: {
        const Node &left = nodes[static_cast<size_t>(n.a)];
        double x, y;
        // The left side's type decides how both sides are read. Day numbers are exact in a double,
        // and an empty date is less than any real one.
        if (left.type == 'D') {
            x = evalD(n.a, rec);
            y = evalD(n.b, rec);
        } else {
            x = evalN(n.a, rec);
            y = evalN(n.b, rec);
        }
        switch (n.cmp) {
        case Cmp::Eq:
        case Cmp::ExactEq:
            return x == y;
        case Cmp::Ne:
            return x != y;
        case Cmp::Lt:
            return x < y;
        case Cmp::Le:
            return x <= y;
        case Cmp::Gt:
            return x > y;
        case Cmp::Ge:
            return x >= y;
        }
        return false;
    }
    case Op::CmpC: {
        const int la = nodes[static_cast<size_t>(n.a)].len;
        const int lb = nodes[static_cast<size_t>(n.b)].len;
        const uint8_t *x = evalC(n.a, rec);
        const uint8_t *y = evalC(n.b, rec);
        // "Smith" = "Sm" holds, but "Sm" = "Smith" doesn't, as its right side is longer. A right
        // side of length 0 equals everything.
        if (n.cmp == Cmp::Eq || n.cmp == Cmp::Ne) {
            // Without SET EXACT the right side is compared over its own length.
            const bool eq = lb <= la && std::memcmp(x, y, static_cast<size_t>(lb)) == 0;
            return n.cmp == Cmp::Eq ? eq : !eq;
        }
        // Ordering and "==" compare the texts padded with blanks to equal length.
        const int len = std::max(la, lb);
        int c = 0;
        // Bytes compare as unsigned values, not by a language's sort order, and the first
        // difference ends the loop. "Ab" and "Ab  " come out equal.
        for (int k = 0; k < len && c == 0; ++k) {
            const uint8_t cx = k < la ? x[k] : ' ';
            const uint8_t cy = k < lb ? y[k] : ' ';
            c = cx < cy ? -1 : (cx > cy ? 1 : 0);
        }
        switch (n.cmp) {
        case Cmp::ExactEq:
            return c == 0;
        case Cmp::Lt:
            return c < 0;
        case Cmp::Le:
            return c <= 0;
        case Cmp::Gt:
            return c > 0;
        case Cmp::Ge:
            return c >= 0;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

// These members are defined here, where Program is a complete type, because std::unique_ptr needs
// that to delete it. A moved-from KeyExpr holds no program, so its methods must not be called
// until it is assigned again.
KeyExpr::KeyExpr(std::unique_ptr<Program> program) : m_program(std::move(program)) {}
KeyExpr::KeyExpr(KeyExpr &&) noexcept = default;
KeyExpr &KeyExpr::operator=(KeyExpr &&) noexcept = default;
KeyExpr::~KeyExpr() = default;

// The root node's type settles the key type and length. A tagKeyLength other than 0 must match
// that length, or the result is Corrupt; 0 skips the check.
Result<KeyExpr> KeyExpr::compile(std::string_view text, std::span<const FieldDef> fields, int tagKeyLength)
{
    auto compiled = compileProgram(text, fields);
    if (!compiled)
        return compiled.status();
    std::unique_ptr<Program> prog = std::move(*compiled);
    const Node &root = prog->nodes[static_cast<size_t>(prog->root)];
    switch (root.type) {
    case 'C':
        prog->type = KeyType::Character;
        prog->keyLength = root.len;
        break;
    case 'N':
        prog->type = KeyType::Numeric;
        prog->keyLength = 8;
        // Four-byte keys need both an integer field as root and a tag length of 4; with
        // tagKeyLength 0 the same field gets an eight-byte double key.
        if (root.isIntegerField && tagKeyLength == 4) {
            prog->type = KeyType::Integer;
            prog->keyLength = 4;
        }
        break;
    case 'D':
        prog->type = KeyType::Date;
        prog->keyLength = 8;
        break;
    default:
        prog->type = KeyType::Logical;
        prog->keyLength = 1;
        break;
    }
    if (prog->keyLength == 0)
        return Status(Code::InvalidArgument, {}, "key expression \"" + std::string(text) + "\" gives an empty key");
    if (tagKeyLength != 0 && tagKeyLength != prog->keyLength)
        return Status(Code::Corrupt, {},
                      "key length " + std::to_string(tagKeyLength) + " of the tag does not match " +
                          std::to_string(prog->keyLength) + " of \"" + std::string(text) + "\"");
    return KeyExpr(std::move(prog));
}

// Type and length are set here as well, so evaluate also works on a condition and writes 'T' or
// 'F'.
Result<KeyExpr> KeyExpr::compileCondition(std::string_view text, std::span<const FieldDef> fields)
{
    auto compiled = compileProgram(text, fields);
    if (!compiled)
        return compiled.status();
    std::unique_ptr<Program> prog = std::move(*compiled);
    if (prog->nodes[static_cast<size_t>(prog->root)].type != 'L')
        return Status(Code::InvalidArgument, {}, "condition \"" + std::string(text) + "\" is not logical");
    prog->type = KeyType::Logical;
    prog->keyLength = 1;
    return KeyExpr(std::move(prog));
}

const std::string &KeyExpr::text() const
{
    return m_program->text;
}
KeyType KeyExpr::type() const
{
    return m_program->type;
}
int KeyExpr::keyLength() const
{
    return m_program->keyLength;
}

// out needs room for keyLength() bytes, and record must point at the deletion flag, not at the
// first field. The encodings let keys of one expression be ordered by plain byte comparison, with
// false before true.
void KeyExpr::evaluate(const uint8_t *record, uint8_t *out) const
{
    const Program &p = *m_program;
    switch (p.type) {
    case KeyType::Character: {
        const uint8_t *src = p.evalC(p.root, record);
        std::memcpy(out, src, static_cast<size_t>(p.keyLength));
        break;
    }
    case KeyType::Numeric:
        encodeDoubleKey(p.evalN(p.root, record), out);
        break;
    case KeyType::Integer:
        // The value comes from an int32_t field, so the way through double loses nothing.
        encodeIntegerKey(static_cast<int32_t>(p.evalN(p.root, record)), out);
        break;
    case KeyType::Date:
        encodeDoubleKey(static_cast<double>(p.evalD(p.root, record)), out);
        break;
    case KeyType::Logical:
        out[0] = p.evalL(p.root, record) ? 'T' : 'F';
        break;
    }
}

// Lists the record bytes the expression reads, as offset and length pairs in node order. A field
// used twice appears twice, and one inside Left is listed with its full width.
std::vector<std::pair<int, int>> KeyExpr::inputs() const
{
    using keyexpr_detail::Op;
    std::vector<std::pair<int, int>> out;
    for (const keyexpr_detail::Node &n : m_program->nodes) {
        switch (n.op) {
        case Op::FieldC:
        case Op::FieldN:
        case Op::FieldI:
        case Op::FieldD:
        case Op::FieldL:
            out.emplace_back(n.offset, n.len);
            break;
        case Op::Deleted:
            out.emplace_back(0, 1);
            break;
        default:
            break;
        }
    }
    return out;
}

// Needs a logical root, which compileCondition checks; for any other root evalL falls to its
// default and gives false.
bool KeyExpr::matches(const uint8_t *record) const
{
    const Program &p = *m_program;
    return p.evalL(p.root, record);
}

} // namespace dbf
