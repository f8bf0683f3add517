/*
 * Carries out decimal arithmetic with the decNumber library. Operators go through apply(), which
 * rounds to 28 digits and lets check() turn the library's error flags into an Error. Numbers from
 * texts and doubles come in through read(), which has room for 57 digits and refuses a value that
 * would have to be rounded. Each operation makes its own context, so no rounding mode or error
 * flag carries over from one to the next.
 */
#include "core/decimal.h"

#include "core/error.h"
#include "core/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace velmo {

namespace {

constexpr int precision = 28;

// The fields not named here are zero, among them the traps: the library then only records an error
// in `status` instead of raising a signal, and the caller has to look at it.
decContext make_context(int digits = precision, rounding mode = DEC_ROUND_HALF_EVEN)
{
    return {.digits = digits, .emax = 999'999, .emin = -999'999, .round = mode};
}

void check(decContext context)
{
    // Inexact and rounded results are not among DEC_Errors, so 1 / 3 passes while 1 / 0 throws.
    context.status &= DEC_Errors;
    if (context.status != 0)
        throw Error(QString("decimal: ") + decContextStatusToString(&context));
}

rounding library_rounding(Rounding mode)
{
    if (mode == Rounding::Down)
        return DEC_ROUND_DOWN;
    return mode == Rounding::HalfUp ? DEC_ROUND_HALF_UP : DEC_ROUND_HALF_EVEN;
}

std::weak_ordering compare(const decNumber& left, const decNumber& right)
{
    decContext context = make_context();
    decNumber sign;
    // The result is -1, 0 or 1. Equal values may still differ in their trailing zeros, hence the
    // weak ordering.
    decNumberCompare(&sign, &left, &right, &context);
    if (decNumberIsZero(&sign))
        return std::weak_ordering::equivalent;
    return decNumberIsNegative(&sign) ? std::weak_ordering::less : std::weak_ordering::greater;
}

/// Reads every digit of `ascii`; false for what is no finite number.
bool read(decNumber& number, const char* ascii)
{
    decContext context = make_context(DECNUMDIGITS);
    decNumberFromString(&number, ascii, &context);
    // An infinity spelled out in the text sets no error flag, so it needs the test for special
    // values. Inexact means that digits other than zero were lost.
    return !decNumberIsSpecial(&number) && (context.status & (DEC_Errors | DEC_Inexact)) == 0;
}

} // namespace

template <typename Operation, typename... Operands>
Decimal Decimal::apply(Operation operation, const Operands&... operands)
{
    decContext context = make_context();
    Decimal result;
    operation(&result.m_number, &operands.m_number..., &context);
    check(context);
    return result;
}

Decimal::Decimal(const QString& text)
{
    // Most texts are plain ASCII, as ascii_number() would give them, and need no copy of their own.
    std::array<char, DECNUMDIGITS + 14> buffer;
    // The size must stay below the buffer's 71 so that the closing zero fits. Texts with a leading
    // plus, spaces, underscores or non-ASCII characters go through ascii_number().
    const bool is_plain =
        text.size() < int(buffer.size()) && !text.startsWith('+')
        && std::all_of(text.begin(), text.end(), [](QChar character) {
               return character > ' ' && character < QChar(0x7F) && character != '_';
           });
    if (is_plain) {
        *std::transform(text.begin(), text.end(), buffer.begin(),
                        [](QChar character) { return char(character.unicode()); }) = '\0';
    }
    // What ascii_number() rejects becomes an empty text, which read() refuses too, so both cases
    // end in the same error.
    if (!read(m_number, is_plain ? buffer.data() : ascii_number(text).value_or("").c_str()))
        throw Error(QString("decimal: invalid number “%1”").arg(text));
}

Decimal Decimal::from_integer(qint64 number)
{
    // The library's conversion takes 32 bits; a larger number such as 3000000000 goes through its
    // text.
    if (number != qint32(number))
        return Decimal(QString::number(number));
    Decimal result;
    decNumberFromInt32(&result.m_number, qint32(number));
    return result;
}

Decimal Decimal::from_double(double number)
{
    FloatChars buffer;
    Decimal result;
    if (!read(result.m_number, float_chars(number, buffer)))
        throw Error(
            QString("decimal: invalid number “%1”").arg(QString::fromLatin1(buffer.data())));
    return result;
}

QString Decimal::text() const
{
    // The library asks for 14 characters beyond the digits, for sign, point, exponent and closing
    // zero.
    std::array<char, DECNUMDIGITS + 14> buffer;
    return QString::fromLatin1(decNumberToString(&m_number, buffer.data()));
}

QString Decimal::plain_text() const
{
    Decimal coefficient;
    decNumberCopyAbs(&coefficient.m_number, &m_number);
    // With exponent 0 the library prints the bare digits: 1.50 is stored as 150 with exponent -2
    // and gives "150".
    coefficient.m_number.exponent = 0;
    std::array<char, DECNUMDIGITS + 14> buffer;
    const std::string_view digits = decNumberToString(&coefficient.m_number, buffer.data());

    std::string text = decNumberIsNegative(&m_number) ? "-" : "";
    if (const int places = -m_number.exponent; places > 0) {
        // The count of digits before the point. For 1.50 it is 3 - 2 = 1, giving "1.50"; for 0.012
        // it is 2 - 3 = -1, so one zero goes between "0." and "12".
        const int whole = int(digits.size()) - places;
        if (whole > 0) {
            text.append(digits.substr(0, whole)).append(1, '.').append(digits.substr(whole));
        } else {
            text.append("0.").append(-whole, '0').append(digits);
        }
    } else {
        // 2.0E+2 is 20 with exponent 1 and becomes "200". A zero gets no further zeros, whatever
        // its exponent.
        text.append(digits);
        if (!is_zero())
            text.append(m_number.exponent, '0');
    }
    return QString::fromLatin1(text.data(), int(text.size()));
}

double Decimal::to_double() const
{
    return *parse_double(text());
}

int Decimal::digit(int position) const
{
    // For digit(-1) of 12.34 the exponent is -2, so the index is 1: the 3, one place before the
    // last digit.
    const int index = position - m_number.exponent; // counted from the last digit
    if (index < 0 || index >= m_number.digits)
        return 0;
    // Each unit holds DECDPUN digits, the lowest unit first. With three to a unit, index 4 would
    // be in the second unit, after one division by ten.
    int unit = m_number.lsu[index / DECDPUN];
    for (int skipped = index % DECDPUN; skipped > 0; --skipped)
        unit /= 10;
    return unit % 10;
}

Decimal Decimal::abs() const
{
    // Like the operators, this rounds to 28 digits, so a longer number read from text does not
    // keep them all.
    return apply(decNumberAbs, *this);
}

Decimal Decimal::rounded(int places, Rounding rounding) const
{
    Decimal unit;
    // Only the exponent of `unit` counts: with 2 places, 2.345 becomes 2.35 under HalfUp and 2.34
    // under HalfEven, and 1.5 becomes 1.50. Negative places count as 0.
    unit.m_number.exponent = -std::max(places, 0);
    decContext context = make_context(precision, library_rounding(rounding));
    Decimal result;
    decNumberQuantize(&result.m_number, &m_number, &unit.m_number, &context);
    // A result that needs more than 28 digits is an error, as with 27 digits before the point and
    // 2 places.
    check(context);
    return result;
}

Decimal Decimal::operator-() const
{
    return apply(decNumberMinus, *this);
}

Decimal operator+(const Decimal& left, const Decimal& right)
{
    return Decimal::apply(decNumberAdd, left, right);
}

Decimal operator-(const Decimal& left, const Decimal& right)
{
    return Decimal::apply(decNumberSubtract, left, right);
}

Decimal operator*(const Decimal& left, const Decimal& right)
{
    return Decimal::apply(decNumberMultiply, left, right);
}

Decimal operator/(const Decimal& left, const Decimal& right)
{
    return Decimal::apply(decNumberDivide, left, right);
}

std::weak_ordering operator<=>(const Decimal& left, const Decimal& right)
{
    return compare(left.m_number, right.m_number);
}

bool operator==(const Decimal& left, const Decimal& right)
{
    return std::is_eq(left <=> right);
}

std::weak_ordering Decimal::compare_exactly(double number) const
{
    // Rounding keeps the order, so only a tie needs the double's full expansion.
    if (const double own = to_double(); own != number)
        return own < number ? std::weak_ordering::less : std::weak_ordering::greater;

    constexpr int max_digits = 767; // of any double
    std::array<char, max_digits + 16> digits{};
    // to_chars writes no closing zero; the zeroed array supplies it, with spare room for sign,
    // point and exponent.
    std::to_chars(digits.begin(), digits.end(), number, std::chars_format::general, max_digits);

    // The library lets a number run on into the storage behind it.
    std::array<decNumber, max_digits / DECNUMDIGITS + 1> expansion{};
    // The usual 28 digits would round the expansion and could hide the very difference that is
    // looked for.
    decContext context = make_context(max_digits);
    return compare(m_number, *decNumberFromString(expansion.data(), digits.data(), &context));
}

} // namespace velmo
