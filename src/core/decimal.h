#pragma once

#include <QString>

#include <compare>
#include <concepts>

#define DECNUMDIGITS 57 // room for the digits of a number read from text; fills 48 bytes
extern "C" {
#include <decNumber.h>
}

namespace velmo {

enum class Rounding { HalfUp, HalfEven, Down };

/// An exact decimal number that keeps its trailing zeros: 1.50 equals 1.5, but prints as "1.50".
///
/// Results have 28 significant digits, rounded half to even. A Decimal is always finite: whatever
/// would give an infinity or no number throws an Error.
class Decimal
{
public:
    Decimal() = default;

    /// Integers mix freely with decimals: `1 + slv`, `je > 0`. Doubles do not, on purpose.
    template <std::integral Integer>
    Decimal(Integer number)
        : Decimal(from_integer(qint64(number)))
    {
    }

    /// Reads a typed number, keeping every digit.
    explicit Decimal(const QString& text);

    /// The shortest decimal that reads back as `number`: 0.1 gives 0.1, and 100 gives 100.0.
    static Decimal from_double(double number);

    /// The standard text, which has an exponent where that is shorter: "1.2E-7", "2.0E+2".
    QString text() const;
    /// The same digits without an exponent: "0.00000012", "200".
    QString plain_text() const;
    double to_double() const;

    bool is_zero() const { return m_number.digits == 1 && m_number.lsu[0] == 0; }
    /// The power of ten of the first digit: 2 for 123.4, -2 for 0.012.
    int magnitude() const { return m_number.exponent + m_number.digits - 1; }
    /// The digit that stands for 10^`position`: digit(-1) of 12.34 is 3, and digit(5) is 0.
    int digit(int position) const;
    Decimal abs() const;
    /// The number with exactly `places` decimals.
    Decimal rounded(int places, Rounding rounding) const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& left, const Decimal& right);
    friend Decimal operator-(const Decimal& left, const Decimal& right);
    friend Decimal operator*(const Decimal& left, const Decimal& right);
    friend Decimal operator/(const Decimal& left, const Decimal& right);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    friend std::weak_ordering operator<=>(const Decimal& left, const Decimal& right);
    friend bool operator==(const Decimal& left, const Decimal& right);

    /// Compares with the double's exact binary value: 1.27 is below the double 1.27, and 1.13 is
    /// above the double 1.13.
    std::weak_ordering compare_exactly(double number) const;

private:
    static Decimal from_integer(qint64 number);

    template <typename Operation, typename... Operands>
    static Decimal apply(Operation operation, const Operands&... operands);

    decNumber m_number{.digits = 1};
};

/// Commercial rounding, half away from zero, to exactly `ndigits` places.
inline Decimal my_round(const Decimal& num, int ndigits = 2)
{
    return num.rounded(ndigits, Rounding::HalfUp);
}

} // namespace velmo
