// Key expression compiler and evaluator: a recursive-descent parser builds a small node
// array with static types and lengths; evaluation walks it over the record bytes, writing
// text results into a scratch area laid out at compile time (no allocation per record).
#include "platform/dbf/keyexpr.h"

#include "platform/runtime/ansi.h"

#include <array>
#include <bit>
#include <cmath>
#include <cctype>
#include <cstring>

namespace dbf {

namespace {

constexpr int kMaxTextLength = 240; // a CDX key is at most 240 bytes; so is any text part
constexpr int kDefaultStrWidth = 10;
constexpr int kSignificantNameLength = 10;

const std::array<uint8_t, 256> &upperTable()
{
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = rt::upperAnsiByte(static_cast<uint8_t>(i));
        return t;
    }();
    return table;
}

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Clipper's VAL: leading blanks, a sign, digits, an optional point and digits; stops at anything else.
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
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        value = scale <= 22 ? value / kPow10[scale] : value / std::pow(10.0, scale);
    }
    return negative ? -value : value;
}

bool validDate(int y, int m, int d)
{
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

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
            while (k <= decimals)
                rev[k++] = '0';
            if (value < 0 && rounded != 0)
                digits[n++] = '-';
            for (int i = k - 1; i >= 0; --i) {
                digits[n++] = rev[i];
                if (i == decimals && decimals > 0)
                    digits[n++] = '.';
            }
        }
    }
    if (!ok || n > width) {
        std::memset(out, '*', static_cast<size_t>(width));
        return;
    }
    std::memset(out, ' ', static_cast<size_t>(width - n));
    std::memcpy(out + (width - n), digits, static_cast<size_t>(n));
}

} // namespace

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
    if (bits & (uint64_t(1) << 63))
        bits &= ~(uint64_t(1) << 63);
    else
        bits = ~bits;
    return std::bit_cast<double>(bits);
}

void encodeIntegerKey(int32_t value, uint8_t out[4])
{
    const uint32_t bits = static_cast<uint32_t>(value) ^ 0x80000000u;
    out[0] = static_cast<uint8_t>(bits >> 24);
    out[1] = static_cast<uint8_t>(bits >> 16);
    out[2] = static_cast<uint8_t>(bits >> 8);
    out[3] = static_cast<uint8_t>(bits);
}

int32_t julianDay(int year, int month, int day)
{
    if (!validDate(year, month, day))
        return 0;
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// ---- the compiled program -----------------------------------------------------------

namespace {

enum class Op : uint8_t {
    FieldC, FieldN, FieldI, FieldD, FieldL,
    LitC, LitN, LitL,
    Upper, Left, Concat, DtoC, DtoS, Str,
    Val, Month, Day, Add, Sub, Mul, Neg,
    Deleted, CmpC, CmpN, CmpL, And, Or, Not,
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

} // namespace

struct KeyExpr::Program
{
    std::string text;
    std::vector<Node> nodes;
    int root = -1;
    KeyType type = KeyType::Character;
    int keyLength = 0;
    mutable std::vector<uint8_t> scratch;

    const uint8_t *evalC(int i, const uint8_t *rec) const;
    double evalN(int i, const uint8_t *rec) const;
    int32_t evalD(int i, const uint8_t *rec) const;
    bool evalL(int i, const uint8_t *rec) const;
};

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
            if (w & kHigh) {
                for (int j = 0; j < 8; ++j)
                    buf[k + j] = t[src[k + j]];
                continue;
            }
            const uint64_t aboveZ = w + (0x7F - 'z') * kOnes;  // high bit where byte > 'z'
            const uint64_t fromA = w + (0x80 - 'a') * kOnes;   // high bit where byte >= 'a'
            const uint64_t lower = (fromA ^ aboveZ) & kHigh;
            w ^= lower >> 2; // clears 0x20 of each lower-case letter
            std::memcpy(buf + k, &w, 8);
        }
        for (; k < n.len; ++k)
            buf[k] = t[src[k]];
        return buf;
    }
    case Op::Concat: {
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
        if (left.type == 'D') {
            x = evalD(n.a, rec);
            y = evalD(n.b, rec);
        } else {
            x = evalN(n.a, rec);
            y = evalN(n.b, rec);
        }
        switch (n.cmp) {
        case Cmp::Eq:
        case Cmp::ExactEq: return x == y;
        case Cmp::Ne: return x != y;
        case Cmp::Lt: return x < y;
        case Cmp::Le: return x <= y;
        case Cmp::Gt: return x > y;
        case Cmp::Ge: return x >= y;
        }
        return false;
    }
    case Op::CmpC: {
        const int la = nodes[static_cast<size_t>(n.a)].len;
        const int lb = nodes[static_cast<size_t>(n.b)].len;
        const uint8_t *x = evalC(n.a, rec);
        const uint8_t *y = evalC(n.b, rec);
        if (n.cmp == Cmp::Eq || n.cmp == Cmp::Ne) {
            // Without SET EXACT the right side is compared over its own length.
            const bool eq = lb <= la && std::memcmp(x, y, static_cast<size_t>(lb)) == 0;
            return n.cmp == Cmp::Eq ? eq : !eq;
        }
        // Ordering and "==" compare the texts padded with blanks to equal length.
        const int len = std::max(la, lb);
        int c = 0;
        for (int k = 0; k < len && c == 0; ++k) {
            const uint8_t cx = k < la ? x[k] : ' ';
            const uint8_t cy = k < lb ? y[k] : ' ';
            c = cx < cy ? -1 : (cx > cy ? 1 : 0);
        }
        switch (n.cmp) {
        case Cmp::ExactEq: return c == 0;
        case Cmp::Lt: return c < 0;
        case Cmp::Le: return c <= 0;
        case Cmp::Gt: return c > 0;
        case Cmp::Ge: return c >= 0;
        default: return false;
        }
    }
    default:
        return false;
    }
}

// ---- parser ---------------------------------------------------------------------------

namespace {

enum class Tok { End, Ident, Number, String, LParen, RParen, Comma, Plus, Minus, Star, Cmp, And, Or, Not, True, False };

struct Token
{
    Tok kind = Tok::End;
    std::string_view text;
    Cmp cmp = Cmp::Eq;
    size_t pos = 0;
};

class Parser
{
public:
    Parser(std::string_view text, std::span<const FieldDef> fields, KeyExpr::Program &prog)
        : m_text(text), m_fields(fields), m_prog(prog)
    {
    }

    Status parse(int &root)
    {
        DBF_RETURN_IF_ERROR(next());
        DBF_RETURN_IF_ERROR(parseOr(root));
        if (m_tok.kind != Tok::End)
            return error("unexpected text");
        return {};
    }

private:
    Status error(const std::string &what) const
    {
        return Status(Code::InvalidArgument, {},
                      "key expression \"" + std::string(m_text) + "\": " + what + " at position " +
                          std::to_string(m_tok.pos + 1));
    }

    Status next()
    {
        size_t i = m_pos;
        while (i < m_text.size() && (m_text[i] == ' ' || m_text[i] == '\t'))
            ++i;
        m_tok = Token{};
        m_tok.pos = i;
        if (i >= m_text.size()) {
            m_pos = i;
            return {};
        }
        const char c = m_text[i];
        auto single = [&](Tok kind) {
            m_tok.kind = kind;
            m_tok.text = m_text.substr(i, 1);
            m_pos = i + 1;
            return Status{};
        };
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            size_t j = i;
            while (j < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[j])) || m_text[j] == '_'))
                ++j;
            m_tok.kind = Tok::Ident;
            m_tok.text = m_text.substr(i, j - i);
            m_pos = j;
            return {};
        }
        if (isDigit(static_cast<uint8_t>(c)) || (c == '.' && i + 1 < m_text.size() && isDigit(m_text[i + 1]))) {
            size_t j = i;
            while (j < m_text.size() && isDigit(static_cast<uint8_t>(m_text[j])))
                ++j;
            if (j < m_text.size() && m_text[j] == '.' && j + 1 < m_text.size() && isDigit(m_text[j + 1])) {
                ++j;
                while (j < m_text.size() && isDigit(static_cast<uint8_t>(m_text[j])))
                    ++j;
            }
            m_tok.kind = Tok::Number;
            m_tok.text = m_text.substr(i, j - i);
            m_pos = j;
            return {};
        }
        if (c == '"' || c == '\'') {
            const size_t end = m_text.find(c, i + 1);
            if (end == std::string_view::npos)
                return error("unterminated text literal");
            m_tok.kind = Tok::String;
            m_tok.text = m_text.substr(i + 1, end - i - 1);
            m_pos = end + 1;
            return {};
        }
        if (c == '.') {
            const size_t end = m_text.find('.', i + 1);
            if (end != std::string_view::npos) {
                const std::string_view word = m_text.substr(i + 1, end - i - 1);
                Tok kind = Tok::End;
                if (equalsNoCase(word, "AND"))
                    kind = Tok::And;
                else if (equalsNoCase(word, "OR"))
                    kind = Tok::Or;
                else if (equalsNoCase(word, "NOT"))
                    kind = Tok::Not;
                else if (equalsNoCase(word, "T") || equalsNoCase(word, "Y"))
                    kind = Tok::True;
                else if (equalsNoCase(word, "F") || equalsNoCase(word, "N"))
                    kind = Tok::False;
                if (kind != Tok::End) {
                    m_tok.kind = kind;
                    m_tok.text = m_text.substr(i, end - i + 1);
                    m_pos = end + 1;
                    return {};
                }
            }
            return error("unknown operator");
        }
        auto two = [&](char second) { return i + 1 < m_text.size() && m_text[i + 1] == second; };
        auto cmp = [&](Cmp kind, size_t len) {
            m_tok.kind = Tok::Cmp;
            m_tok.cmp = kind;
            m_tok.text = m_text.substr(i, len);
            m_pos = i + len;
            return Status{};
        };
        switch (c) {
        case '(': return single(Tok::LParen);
        case ')': return single(Tok::RParen);
        case ',': return single(Tok::Comma);
        case '+': return single(Tok::Plus);
        case '-': return single(Tok::Minus);
        case '*': return single(Tok::Star);
        case '=': return two('=') ? cmp(Cmp::ExactEq, 2) : cmp(Cmp::Eq, 1);
        case '#': return cmp(Cmp::Ne, 1);
        case '!': return two('=') ? cmp(Cmp::Ne, 2) : single(Tok::Not);
        case '<':
            if (two('>'))
                return cmp(Cmp::Ne, 2);
            return two('=') ? cmp(Cmp::Le, 2) : cmp(Cmp::Lt, 1);
        case '>': return two('=') ? cmp(Cmp::Ge, 2) : cmp(Cmp::Gt, 1);
        default: break;
        }
        return error(std::string("unknown character '") + c + "'");
    }

    int add(Node node)
    {
        if (node.type == 'C' && node.op != Op::FieldC && node.op != Op::Left) {
            node.offset = m_scratch;
            m_scratch += node.len;
        }
        m_prog.nodes.push_back(node);
        return static_cast<int>(m_prog.nodes.size() - 1);
    }
    const Node &at(int i) const { return m_prog.nodes[static_cast<size_t>(i)]; }

    Status expect(Tok kind, const char *what)
    {
        if (m_tok.kind != kind)
            return error(std::string("expected ") + what);
        return next();
    }

    Status parseOr(int &out)
    {
        DBF_RETURN_IF_ERROR(parseAnd(out));
        while (m_tok.kind == Tok::Or) {
            DBF_RETURN_IF_ERROR(next());
            int rhs;
            DBF_RETURN_IF_ERROR(parseAnd(rhs));
            DBF_RETURN_IF_ERROR(logical(out, rhs, Op::Or));
        }
        return {};
    }
    Status parseAnd(int &out)
    {
        DBF_RETURN_IF_ERROR(parseNot(out));
        while (m_tok.kind == Tok::And) {
            DBF_RETURN_IF_ERROR(next());
            int rhs;
            DBF_RETURN_IF_ERROR(parseNot(rhs));
            DBF_RETURN_IF_ERROR(logical(out, rhs, Op::And));
        }
        return {};
    }
    Status logical(int &out, int rhs, Op op)
    {
        if (at(out).type != 'L' || at(rhs).type != 'L')
            return error("logical operator needs logical values");
        Node n;
        n.op = op;
        n.type = 'L';
        n.a = out;
        n.b = rhs;
        out = add(n);
        return {};
    }
    Status parseNot(int &out)
    {
        if (m_tok.kind == Tok::Not) {
            DBF_RETURN_IF_ERROR(next());
            int arg;
            DBF_RETURN_IF_ERROR(parseNot(arg));
            if (at(arg).type != 'L')
                return error(".NOT. needs a logical value");
            Node n;
            n.op = Op::Not;
            n.type = 'L';
            n.a = arg;
            out = add(n);
            return {};
        }
        return parseCmp(out);
    }
    Status parseCmp(int &out)
    {
        DBF_RETURN_IF_ERROR(parseAdd(out));
        if (m_tok.kind != Tok::Cmp)
            return {};
        const Cmp cmp = m_tok.cmp;
        DBF_RETURN_IF_ERROR(next());
        int rhs;
        DBF_RETURN_IF_ERROR(parseAdd(rhs));
        const char ta = at(out).type, tb = at(rhs).type;
        if (ta != tb)
            return error("comparison of different types");
        Node n;
        n.type = 'L';
        n.cmp = cmp;
        n.a = out;
        n.b = rhs;
        if (ta == 'C')
            n.op = Op::CmpC;
        else if (ta == 'L') {
            if (cmp != Cmp::Eq && cmp != Cmp::ExactEq && cmp != Cmp::Ne)
                return error("logical values are only compared for equality");
            n.op = Op::CmpL;
        } else
            n.op = Op::CmpN;
        out = add(n);
        return {};
    }
    Status parseAdd(int &out)
    {
        DBF_RETURN_IF_ERROR(parseMul(out));
        while (m_tok.kind == Tok::Plus || m_tok.kind == Tok::Minus) {
            const bool plus = m_tok.kind == Tok::Plus;
            DBF_RETURN_IF_ERROR(next());
            int rhs;
            DBF_RETURN_IF_ERROR(parseMul(rhs));
            const Node &l = at(out), &r = at(rhs);
            Node n;
            n.a = out;
            n.b = rhs;
            if (plus && l.type == 'C' && r.type == 'C') {
                n.op = Op::Concat;
                n.type = 'C';
                n.len = l.len + r.len;
                if (n.len > kMaxTextLength)
                    return error("key longer than 240 characters");
            } else if (l.type == 'N' && r.type == 'N') {
                n.op = plus ? Op::Add : Op::Sub;
                n.type = 'N';
                n.dec = std::max(l.dec, r.dec);
            } else {
                return error(plus ? "'+' needs two texts or two numbers" : "'-' needs two numbers");
            }
            out = add(n);
        }
        return {};
    }
    Status parseMul(int &out)
    {
        DBF_RETURN_IF_ERROR(parseUnary(out));
        while (m_tok.kind == Tok::Star) {
            DBF_RETURN_IF_ERROR(next());
            int rhs;
            DBF_RETURN_IF_ERROR(parseUnary(rhs));
            if (at(out).type != 'N' || at(rhs).type != 'N')
                return error("'*' needs two numbers");
            Node n;
            n.op = Op::Mul;
            n.type = 'N';
            n.dec = at(out).dec + at(rhs).dec;
            n.a = out;
            n.b = rhs;
            out = add(n);
        }
        return {};
    }
    Status parseUnary(int &out)
    {
        if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            const bool minus = m_tok.kind == Tok::Minus;
            DBF_RETURN_IF_ERROR(next());
            DBF_RETURN_IF_ERROR(parseUnary(out));
            if (at(out).type != 'N')
                return error("sign needs a number");
            if (minus) {
                Node n;
                n.op = Op::Neg;
                n.type = 'N';
                n.dec = at(out).dec;
                n.a = out;
                out = add(n);
            }
            return {};
        }
        return parsePrimary(out);
    }

    Status parsePrimary(int &out)
    {
        const Token tok = m_tok;
        switch (tok.kind) {
        case Tok::Number: {
            Node n;
            n.op = Op::LitN;
            n.type = 'N';
            n.number = parseNumber(reinterpret_cast<const uint8_t *>(tok.text.data()), static_cast<int>(tok.text.size()));
            const size_t dot = tok.text.find('.');
            n.dec = dot == std::string_view::npos ? 0 : static_cast<int>(tok.text.size() - dot - 1);
            out = add(n);
            return next();
        }
        case Tok::String: {
            if (tok.text.size() > static_cast<size_t>(kMaxTextLength))
                return error("text literal too long");
            Node n;
            n.op = Op::LitC;
            n.type = 'C';
            n.len = static_cast<int>(tok.text.size());
            out = add(n);
            m_literals.emplace_back(out, std::string(tok.text));
            return next();
        }
        case Tok::True:
        case Tok::False: {
            Node n;
            n.op = Op::LitL;
            n.type = 'L';
            n.number = tok.kind == Tok::True ? 1 : 0;
            out = add(n);
            return next();
        }
        case Tok::LParen:
            DBF_RETURN_IF_ERROR(next());
            DBF_RETURN_IF_ERROR(parseOr(out));
            return expect(Tok::RParen, "')'");
        case Tok::Ident:
            break;
        default:
            return error(tok.kind == Tok::End ? "expression ends early" : "unexpected '" + std::string(tok.text) + "'");
        }
        DBF_RETURN_IF_ERROR(next());
        if (m_tok.kind == Tok::LParen)
            return parseCall(tok, out);
        return parseField(tok, out);
    }

    Status parseField(const Token &tok, int &out)
    {
        const FieldDef *found = nullptr;
        for (const FieldDef &f : m_fields)
            if (equalsNoCase(f.name, tok.text)) {
                found = &f;
                break;
            }
        if (!found && tok.text.size() > static_cast<size_t>(kSignificantNameLength)) {
            // xBase keeps ten significant characters of a field name.
            const std::string_view cut = tok.text.substr(0, kSignificantNameLength);
            for (const FieldDef &f : m_fields)
                if (equalsNoCase(f.name, cut)) {
                    found = &f;
                    break;
                }
        }
        if (!found) {
            m_tok.pos = tok.pos;
            return error("unknown field " + std::string(tok.text));
        }
        Node n;
        n.offset = found->offset;
        n.len = found->length;
        n.dec = found->decimals;
        switch (found->type) {
        case 'C': n.op = Op::FieldC; n.type = 'C'; break;
        case 'N':
        case 'F': n.op = Op::FieldN; n.type = 'N'; break;
        case 'I':
            n.op = Op::FieldI;
            n.type = 'N';
            n.dec = 0;
            n.isIntegerField = true;
            break;
        case 'D': n.op = Op::FieldD; n.type = 'D'; break;
        case 'L': n.op = Op::FieldL; n.type = 'L'; break;
        default:
            m_tok.pos = tok.pos;
            return error("field " + found->name + " of type " + std::string(1, found->type) + " cannot be keyed");
        }
        if (n.type == 'C' && n.len > kMaxTextLength)
            return error("field " + found->name + " is longer than a key can be");
        out = add(n);
        return {};
    }

    Status parseArgs(std::vector<int> &args)
    {
        DBF_RETURN_IF_ERROR(next()); // '('
        if (m_tok.kind == Tok::RParen)
            return next();
        for (;;) {
            int arg;
            DBF_RETURN_IF_ERROR(parseOr(arg));
            args.push_back(arg);
            if (m_tok.kind == Tok::Comma) {
                DBF_RETURN_IF_ERROR(next());
                continue;
            }
            return expect(Tok::RParen, "')' or ','");
        }
    }

    // A whole-number literal argument (Str width, Left count).
    Status literalInt(int node, int lo, int hi, int &value, const char *what)
    {
        const Node &n = at(node);
        if (n.op != Op::LitN || n.dec != 0 || n.number < lo || n.number > hi)
            return error(std::string(what) + " must be a whole number literal from " + std::to_string(lo) + " to " +
                         std::to_string(hi));
        value = static_cast<int>(n.number);
        return {};
    }

    Status parseCall(const Token &name, int &out)
    {
        std::vector<int> args;
        DBF_RETURN_IF_ERROR(parseArgs(args));
        const std::string_view f = name.text;
        auto arity = [&](size_t lo, size_t hi) -> Status {
            if (args.size() < lo || args.size() > hi)
                return error(std::string(f) + "() has the wrong number of arguments");
            return {};
        };
        auto argType = [&](size_t i, char type) -> Status {
            if (at(args[i]).type != type)
                return error(std::string(f) + "() argument " + std::to_string(i + 1) + " must be of type " +
                             std::string(1, type));
            return {};
        };
        Node n;
        if (equalsNoCase(f, "UPPER")) {
            DBF_RETURN_IF_ERROR(arity(1, 1));
            DBF_RETURN_IF_ERROR(argType(0, 'C'));
            n.op = Op::Upper;
            n.type = 'C';
            n.len = at(args[0]).len;
        } else if (equalsNoCase(f, "LEFT")) {
            DBF_RETURN_IF_ERROR(arity(2, 2));
            DBF_RETURN_IF_ERROR(argType(0, 'C'));
            int count;
            DBF_RETURN_IF_ERROR(literalInt(args[1], 0, kMaxTextLength, count, "Left() count"));
            n.op = Op::Left;
            n.type = 'C';
            n.len = std::min(count, at(args[0]).len);
        } else if (equalsNoCase(f, "DTOC") || equalsNoCase(f, "DTOS")) {
            DBF_RETURN_IF_ERROR(arity(1, 1));
            DBF_RETURN_IF_ERROR(argType(0, 'D'));
            const bool dtoc = equalsNoCase(f, "DTOC");
            n.op = dtoc ? Op::DtoC : Op::DtoS;
            n.type = 'C';
            n.len = dtoc ? 10 : 8;
        } else if (equalsNoCase(f, "STR")) {
            DBF_RETURN_IF_ERROR(arity(1, 3));
            DBF_RETURN_IF_ERROR(argType(0, 'N'));
            const int dec = at(args[0]).dec;
            n.places = args.size() >= 3 ? 0 : (args.size() == 2 ? 0 : dec);
            n.width = kDefaultStrWidth + (n.places > 0 ? n.places + 1 : 0);
            if (args.size() >= 2)
                DBF_RETURN_IF_ERROR(literalInt(args[1], 1, kMaxTextLength, n.width, "Str() width"));
            if (args.size() == 3)
                DBF_RETURN_IF_ERROR(literalInt(args[2], 0, 18, n.places, "Str() decimals"));
            if (n.places > 0 && n.places + 2 > n.width)
                n.places = std::max(0, n.width - 2);
            n.op = Op::Str;
            n.type = 'C';
            n.len = n.width;
        } else if (equalsNoCase(f, "VAL")) {
            DBF_RETURN_IF_ERROR(arity(1, 1));
            DBF_RETURN_IF_ERROR(argType(0, 'C'));
            n.op = Op::Val;
            n.type = 'N';
        } else if (equalsNoCase(f, "MONTH") || equalsNoCase(f, "DAY")) {
            DBF_RETURN_IF_ERROR(arity(1, 1));
            DBF_RETURN_IF_ERROR(argType(0, 'D'));
            n.op = equalsNoCase(f, "MONTH") ? Op::Month : Op::Day;
            n.type = 'N';
        } else if (equalsNoCase(f, "DELETED")) {
            DBF_RETURN_IF_ERROR(arity(0, 0));
            n.op = Op::Deleted;
            n.type = 'L';
        } else {
            m_tok.pos = name.pos;
            return error("unknown function " + std::string(f) + "()");
        }
        n.a = args.empty() ? -1 : args[0];
        out = add(n);
        return {};
    }

public:
    int scratchSize() const { return m_scratch; }
    const std::vector<std::pair<int, std::string>> &literals() const { return m_literals; }

private:
    std::string_view m_text;
    std::span<const FieldDef> m_fields;
    KeyExpr::Program &m_prog;
    size_t m_pos = 0;
    Token m_tok;
    int m_scratch = 0;
    std::vector<std::pair<int, std::string>> m_literals;
};

Result<std::unique_ptr<KeyExpr::Program>> compileProgram(std::string_view text, std::span<const FieldDef> fields)
{
    auto prog = std::make_unique<KeyExpr::Program>();
    prog->text = std::string(text);
    Parser parser(text, fields, *prog);
    int root = -1;
    Status st = parser.parse(root);
    if (!st)
        return st;
    prog->root = root;
    prog->scratch.assign(static_cast<size_t>(parser.scratchSize()) + 1, 0);
    for (const auto &[node, literal] : parser.literals())
        std::memcpy(prog->scratch.data() + prog->nodes[static_cast<size_t>(node)].offset, literal.data(),
                    literal.size());
    return prog;
}

} // namespace

KeyExpr::KeyExpr(std::unique_ptr<Program> program) : m_program(std::move(program)) {}
KeyExpr::KeyExpr(KeyExpr &&) noexcept = default;
KeyExpr &KeyExpr::operator=(KeyExpr &&) noexcept = default;
KeyExpr::~KeyExpr() = default;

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

const std::string &KeyExpr::text() const { return m_program->text; }
KeyType KeyExpr::type() const { return m_program->type; }
int KeyExpr::keyLength() const { return m_program->keyLength; }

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

bool KeyExpr::matches(const uint8_t *record) const
{
    const Program &p = *m_program;
    return p.evalL(p.root, record);
}

} // namespace dbf
