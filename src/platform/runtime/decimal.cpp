// Exact decimal arithmetic on a 128-bit mantissa. Rounding is half away from zero
// everywhere, as the xBase run-time rounds amounts.
#include "platform/runtime/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt {

namespace {

using i128 = __int128;

constexpr int kMaxPow = 38;

constexpr i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

struct Pow10Table
{
    i128 v[kMaxPow + 1];
    constexpr Pow10Table() : v()
    {
        for (int i = 0; i <= kMaxPow; ++i)
            v[i] = pow10(i);
    }
};
constexpr Pow10Table kPow10;

i128 p10(int n)
{
    return kPow10.v[n < 0 ? 0 : (n > kMaxPow ? kMaxPow : n)];
}

i128 abs128(i128 v)
{
    return v < 0 ? -v : v;
}

// Divides by 10^digits, rounding half away from zero.
i128 divRound(i128 m, int digits)
{
    if (digits <= 0)
        return m;
    if (digits > kMaxPow)
        return 0;
    const i128 d = p10(digits);
    i128 q = m / d;
    const i128 r = abs128(m % d);
    if (r * 2 >= d)
        q += (m < 0 ? -1 : 1);
    return q;
}

// Brings both mantissas to one scale: the larger one, or, when scaling up would overflow
// the mantissa (values near the 36-digit limit), the smaller one with the finer side rounded.
int align(i128 &a, int sa, i128 &b, int sb)
{
    if (sa == sb)
        return sa;
    if (sa < sb) {
        i128 scaled;
        if (!__builtin_mul_overflow(a, p10(sb - sa), &scaled)) {
            a = scaled;
            return sb;
        }
        b = divRound(b, sb - sa);
        return sa;
    }
    i128 scaled;
    if (!__builtin_mul_overflow(b, p10(sa - sb), &scaled)) {
        b = scaled;
        return sa;
    }
    a = divRound(a, sa - sb);
    return sb;
}

} // namespace

Decimal::Decimal(int value) : m_mantissa(value) {}
Decimal::Decimal(long long value) : m_mantissa(value) {}
Decimal::Decimal(long value) : m_mantissa(value) {}
Decimal::Decimal(unsigned value) : m_mantissa(value) {}
Decimal::Decimal(unsigned long value) : m_mantissa(value) {}
Decimal::Decimal(unsigned long long value) : m_mantissa(value) {}

Decimal Decimal::fromMantissa(__int128 mantissa, int scale)
{
    Decimal d;
    if (scale < 0) {
        d.m_mantissa = mantissa * p10(-scale);
        d.m_scale = 0;
    } else if (scale > kMaxScale) {
        d.m_mantissa = divRound(mantissa, scale - kMaxScale);
        d.m_scale = kMaxScale;
    } else {
        d.m_mantissa = mantissa;
        d.m_scale = scale;
    }
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text, char decimalPoint)
{
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    i128 m = 0;
    int scale = 0, digits = 0, significant = 0;
    bool point = false, roundUp = false, dropped = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == decimalPoint && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        ++digits;
        if (point && scale >= kMaxScale) {
            // Beyond the finest scale: remember the first dropped digit for rounding.
            if (!dropped)
                roundUp = c >= '5';
            dropped = true;
            continue;
        }
        if (m != 0 || c != '0')
            ++significant;
        if (significant > 36)
            return std::nullopt; // would overflow the mantissa
        m = m * 10 + (c - '0');
        if (point)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    if (roundUp)
        m += 1;
    return fromMantissa(negative ? -m : m, scale);
}

Decimal Decimal::fromDouble(double value, int scale)
{
    if (!std::isfinite(value))
        return Decimal();
    if (scale < 0)
        scale = 0;
    if (scale > kMaxScale)
        scale = kMaxScale;
    // The shortest text that reads back as the same double ("2.675", not 2.67499...),
    // then rounded as the user would round that text.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return Decimal();
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    const size_t point = text.find('.');
    if (point != std::string_view::npos && text.size() - point - 1 > static_cast<size_t>(kMaxScale) + 1)
        text = text.substr(0, point + 1 + kMaxScale + 1);
    const auto parsed = parse(text);
    return parsed ? parsed->rounded(scale) : Decimal();
}

Decimal Decimal::abs() const
{
    return fromMantissa(abs128(m_mantissa), m_scale);
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= m_scale)
        return *this;
    if (decimals >= 0)
        return fromMantissa(divRound(m_mantissa, m_scale - decimals), decimals);
    const int digits = m_scale - decimals;
    if (digits > kMaxPow)
        return Decimal();
    return fromMantissa(divRound(m_mantissa, digits) * p10(-decimals), 0);
}

Decimal Decimal::truncated(int decimals) const
{
    if (decimals >= m_scale)
        return *this;
    if (decimals >= 0)
        return fromMantissa(m_mantissa / p10(m_scale - decimals), decimals);
    const int digits = m_scale - decimals;
    if (digits > kMaxPow)
        return Decimal();
    return fromMantissa(m_mantissa / p10(digits) * p10(-decimals), 0);
}

long long Decimal::toLongLong() const
{
    return static_cast<long long>(m_mantissa / p10(m_scale));
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_mantissa) / static_cast<double>(p10(m_scale));
}

std::string Decimal::toString(int decimals) const
{
    i128 m = m_mantissa;
    int scale = m_scale;
    if (decimals >= 0) {
        if (decimals < scale) {
            m = divRound(m, scale - decimals);
        } else {
            m *= p10(decimals - scale);
        }
        scale = decimals;
    } else {
        while (scale > 0 && m % 10 == 0) {
            m /= 10;
            --scale;
        }
    }
    // Digits are produced backwards into a fixed buffer: no allocation until the result.
    char buf[64];
    char *end = buf + sizeof buf;
    char *p = end;
    const bool negative = m < 0;
    i128 a = abs128(m);
    int produced = 0;
    // 128-bit division is slow; amounts fit 64 bits, so switch down as soon as possible.
    while (a > static_cast<i128>(UINT64_MAX)) {
        *--p = static_cast<char>('0' + static_cast<int>(a % 10));
        a /= 10;
        ++produced;
        if (produced == scale && scale > 0)
            *--p = '.';
    }
    uint64_t small = static_cast<uint64_t>(a);
    do {
        *--p = static_cast<char>('0' + static_cast<int>(small % 10));
        small /= 10;
        ++produced;
        if (produced == scale && scale > 0)
            *--p = '.';
    } while (small != 0 || produced <= scale);
    if (negative)
        *--p = '-';
    return std::string(p, end);
}

Decimal Decimal::operator-() const
{
    return fromMantissa(-m_mantissa, m_scale);
}

Decimal &Decimal::operator+=(const Decimal &other)
{
    i128 b = other.m_mantissa;
    m_scale = align(m_mantissa, m_scale, b, other.m_scale);
    m_mantissa += b;
    return *this;
}

Decimal &Decimal::operator-=(const Decimal &other)
{
    i128 b = other.m_mantissa;
    m_scale = align(m_mantissa, m_scale, b, other.m_scale);
    m_mantissa -= b;
    return *this;
}

Decimal &Decimal::operator*=(const Decimal &other)
{
    i128 product;
    const int scale = m_scale + other.m_scale;
    if (!__builtin_mul_overflow(m_mantissa, other.m_mantissa, &product)) {
        *this = fromMantissa(product, scale);
        return *this;
    }
    // Long quotients times long quotients: form the exact 256-bit product and give up
    // its finest decimals, rounding half away from zero, until it fits the mantissa.
    using u128 = unsigned __int128;
    const bool negative = (m_mantissa < 0) != (other.m_mantissa < 0);
    const u128 a = static_cast<u128>(abs128(m_mantissa));
    const u128 b = static_cast<u128>(abs128(other.m_mantissa));
    const uint64_t al = static_cast<uint64_t>(a), ah = static_cast<uint64_t>(a >> 64);
    const uint64_t bl = static_cast<uint64_t>(b), bh = static_cast<uint64_t>(b >> 64);
    uint64_t limb[4] = {0, 0, 0, 0}; // little-endian 64-bit limbs
    const uint64_t x[2] = {al, ah}, y[2] = {bl, bh};
    for (int i = 0; i < 2; ++i) {
        u128 carry = 0;
        for (int j = 0; j < 2; ++j) {
            const u128 t = static_cast<u128>(x[i]) * y[j] + limb[i + j] + carry;
            limb[i + j] = static_cast<uint64_t>(t);
            carry = t >> 64;
        }
        limb[i + 2] = static_cast<uint64_t>(carry);
    }
    const auto fits = [&limb] { return limb[3] == 0 && limb[2] == 0 && (limb[1] >> 63) == 0; };
    int s = scale;
    unsigned lastDropped = 0;
    while ((!fits() || s > kMaxScale) && s > 0) {
        u128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            const u128 cur = (rem << 64) | limb[i];
            limb[i] = static_cast<uint64_t>(cur / 10);
            rem = cur % 10;
        }
        lastDropped = static_cast<unsigned>(rem);
        --s;
    }
    // REQUIRES of the type: results stay within 36 digits; beyond that the low bits remain.
    i128 m = static_cast<i128>((static_cast<u128>(limb[1]) << 64) | limb[0]);
    if (lastDropped >= 5)
        m += 1;
    *this = fromMantissa(negative ? -m : m, s);
    return *this;
}

Decimal &Decimal::operator/=(const Decimal &other)
{
    if (other.m_mantissa == 0) {
        *this = Decimal();
        return *this;
    }
    int scale = m_scale > other.m_scale ? m_scale : other.m_scale;
    if (scale < kDivisionScale)
        scale = kDivisionScale;
    // a/10^sa / (b/10^sb) = (a/b) * 10^(sb-sa); the result mantissa is (a/b) * 10^(scale+sb-sa).
    // Long division digit by digit keeps the remainder below |b|, so nothing overflows.
    const int extra = scale + other.m_scale - m_scale; // >= 0 since scale >= m_scale
    const bool negative = (m_mantissa < 0) != (other.m_mantissa < 0);
    const i128 a = abs128(m_mantissa);
    const i128 b = abs128(other.m_mantissa);
    i128 q = a / b;
    i128 r = a % b;
    for (int i = 0; i < extra; ++i) {
        r *= 10;
        q = q * 10 + r / b;
        r %= b;
    }
    if (r * 2 >= b)
        q += 1;
    *this = fromMantissa(negative ? -q : q, scale);
    return *this;
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    i128 x = a.m_mantissa, y = b.m_mantissa;
    align(x, a.m_scale, y, b.m_scale);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace rt
