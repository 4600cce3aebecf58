// Exact decimal numbers: every amount, sum and numeric field of the system.
// No binary floating point touches money; 12,29 stays 12,29 in words, files and XML.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A signed decimal: mantissa · 10^-scale. Scale runs from 0 to kMaxScale.
// Invariant: the value is exact; only division and rounding choose a scale (and a product
// finer than kMaxScale decimals, which is rounded). Values stay within 36 significant digits.
class Decimal
{
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    Decimal(int value);
    Decimal(long long value);
    Decimal(long value);
    Decimal(unsigned value);
    Decimal(unsigned long value);
    Decimal(unsigned long long value);

    // Reads "12", "-12.5", " 12.50 ", "+3"; the decimal point is given ('.' or ',').
    // Returns nothing for anything else (empty text, letters, two points).
    static std::optional<Decimal> parse(std::string_view text, char decimalPoint = '.');
    // For values that are not money (ratios, key numbers): the shortest text of the double
    // rounded to `scale` decimals. NaN, infinities and values beyond 36 digits give 0.
    static Decimal fromDouble(double value, int scale = 10);
    static Decimal fromMantissa(__int128 mantissa, int scale);

    int scale() const { return m_scale; }
    __int128 mantissa() const { return m_mantissa; }
    bool isZero() const { return m_mantissa == 0; }
    int sign() const { return m_mantissa < 0 ? -1 : (m_mantissa > 0 ? 1 : 0); }
    Decimal abs() const;

    // Rounded half away from zero to `decimals` places (a negative count rounds to tens, hundreds ...).
    Decimal rounded(int decimals) const;
    // Cut toward zero to `decimals` places.
    Decimal truncated(int decimals) const;
    // Whole part, cut toward zero (xBase INT()).
    long long toLongLong() const;
    double toDouble() const;

    // Plain text with '.' as point: all significant decimals when `decimals` < 0
    // ("12.5", "3"), otherwise rounded to exactly that many ("12.50").
    std::string toString(int decimals = -1) const;

    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other);
    Decimal &operator-=(const Decimal &other);
    Decimal &operator*=(const Decimal &other);
    // Division keeps max(scale of either side, kDivisionScale) decimals, rounded half away
    // from zero. REQUIRES: other is not zero (division by zero gives 0, as xBase shows it).
    Decimal &operator/=(const Decimal &other);
    static constexpr int kDivisionScale = 10;

    friend Decimal operator+(Decimal a, const Decimal &b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal &b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal &b) { return a *= b; }
    friend Decimal operator/(Decimal a, const Decimal &b) { return a /= b; }
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b) { return compare(a, b) <=> 0; }

private:
    static int compare(const Decimal &a, const Decimal &b);
    __int128 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace rt
