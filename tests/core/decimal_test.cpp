/*
 * Checks Decimal against Python's decimal module and against tables of cases, then the functions
 * that read and print plain numbers. Results are mostly compared as text, so trailing zeros, the
 * sign of zero and the choice of an exponent count as part of the result. Where a double is
 * involved, it matters whether its exact binary value or its shortest text is used, and the tests
 * pin down which.
 */
#include "core/numbers.h"
#include "core/value.h"
#include "support/testing.h"

#include <cmath>

namespace velmo {
namespace {

TEST(Decimal, AgreesWithAnIndependentImplementation)
{
    // Python prints eleven fields for each pair. Products can need more than the 28 digits of its
    // default context, so the rounding of long results is compared too. A divisor is never zero,
    // as the digits start at 1.
    const QStringList lines = run_python(R"(
import random
from decimal import *
random.seed(7)
def number():
    digits = random.randint(1, 10 ** random.randint(1, 17))
    return Decimal(digits * random.choice([1, -1])).scaleb(random.randint(-20, 2))
for _ in range(2000):
    a, b = number(), number()
    cent = Decimal('0.01')
    print(a, b, a + b, a - b, a * b, a / b, format(a / b, 'f'), int(a < b),
          a.quantize(cent, ROUND_HALF_UP), a.quantize(cent, ROUND_HALF_EVEN), repr(float(a)))
)")
                                  .split('\n', Qt::SkipEmptyParts);

    // Without this, a script that printed nothing would pass, as the loop would have no lines to
    // check.
    ASSERT_EQ(lines.size(), 2000);
    for (const QString& line : lines) {
        const Decimal a(line.section(' ', 0, 0));
        const Decimal b(line.section(' ', 1, 1));
        // Only a and b are read from the line. The other fields are computed here and must stay in
        // the order of the print call.
        const QStringList ours{a.text(),
                               b.text(),
                               (a + b).text(),
                               (a - b).text(),
                               (a * b).text(),
                               (a / b).text(),
                               (a / b).plain_text(),
                               a < b ? "1" : "0",
                               my_round(a).text(),
                               a.rounded(2, Rounding::HalfEven).text(),
                               float_text(a.to_double())};
        ASSERT_EQ(ours.join(' '), line);
    }
}

TEST(Decimal, RoundsHalfAwayFromZeroToExactlyThePlaces)
{
    // Negative places count as none, so 25.5 at -1 gives 26 and not 30. Rounding 0.0000001 to 18
    // places leaves 11 zeros after the 1.
    const struct
    {
        const char* number;
        int places;
        const char* expected;
    } cases[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"},
        {"2.5", 0, "3"},      {"25.5", -1, "26"},
        {"7", 2, "7.00"},     {"-0.001", 2, "-0.00"},
        {"0", 18, "0E-18"},   {"0.0000001", 18, "1.00000000000E-7"},
    };
    for (const auto& [number, places, expected] : cases)
        EXPECT_EQ(my_round(Decimal(number), places).text(), expected);
}

TEST(Decimal, WritesItsDigitsWithoutAnExponent)
{
    // A positive exponent is written out as zeros, but 0E+3 is a single 0; a negative one keeps
    // all its places.
    const std::pair<const char*, const char*> cases[] = {
        {"1.2E+7", "12000000"},
        {"-7E+2", "-700"},
        {"0E+3", "0"},
        {"123.45", "123.45"},
        {"-1.5E-3", "-0.0015"},
        {"-0.00", "-0.00"},
        {"0E-18", "0.000000000000000000"},
    };
    for (const auto& [number, expected] : cases)
        EXPECT_EQ(Decimal(number).plain_text(), expected) << number;
}

TEST(Decimal, TellsItsDigitsByTheirPlace)
{
    const Decimal number("-123.4050");
    EXPECT_EQ(number.magnitude(), 2);
    EXPECT_EQ(Decimal("0.012").magnitude(), -2);
    EXPECT_EQ(Decimal("1.2E+7").magnitude(), 7);
    QString digits;
    // Position 0 is the units. From 3 down to -5 the digits read 0, 123, 4050, 0: the sign is
    // ignored and a place beyond either end gives 0.
    for (int position = 3; position >= -5; --position)
        digits += QString::number(number.digit(position));
    EXPECT_EQ(digits, "012340500");
    EXPECT_EQ(Decimal("1.2E+7").digit(6), 2);
    EXPECT_EQ(Decimal("1.2E+7").digit(5), 0);
}

TEST(Decimal, ThrowsInsteadOfGivingNoNumber)
{
    EXPECT_THROW(1_d / 0, Error);
    EXPECT_THROW(0_d / 0, Error);
    // Ten digits before the point and 18 after make 28, which still fits. The next line needs 29
    // and must throw.
    EXPECT_NO_THROW(my_round(1234567890.5_d, 18));
    EXPECT_THROW(my_round(12345678901.5_d, 18), Error);
    for (const char* text : {"1,000", "5%", "1__0", "_1", "1 0", "+-1", ".", "nan", "Infinity"})
        EXPECT_THROW(text2decimal(text), Error) << text;
    for (const double number : {NAN, -INFINITY})
        EXPECT_THAT(error_of([&] { text2decimal(number); }), HasText(float_text(number))) << number;
}

TEST(Decimal, ReadsStoredValuesThroughTheirText)
{
    // Null and blank text count as zero, and full-width digits and single underscores are
    // accepted. A double goes through its shortest text, so 0.1 stays 0.1 and 100.0 keeps its
    // decimal place.
    const std::pair<Value, const char*> cases[] = {
        {Null(), "0"},      {" \u3000", "0"},
        {" 1.50 ", "1.50"}, {"１２.５", "12.5"},
        {"+1_000", "1000"}, {"1e3", "1E+3"},
        {0.1, "0.1"},       {1e-05, "0.00001"},
        {100.0, "100.0"},   {12345678901234, "12345678901234"},
        {-0.0, "-0.0"},     {-2.5e-07, "-2.5E-7"},
        {1e16, "1E+16"},    {9999999999999998.0, "9999999999999998.0"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(text2decimal(value).text(), expected);
}

TEST(Decimal, ComparesWithTheBinaryValueOfADouble)
{
    // The double nearest to 1.27 lies a little above it and the one nearest to 1.13 a little
    // below, while 0.5 is exact.
    EXPECT_TRUE(std::is_lt((1.27_d).compare_exactly(1.27)));
    EXPECT_TRUE(std::is_gt((1.13_d).compare_exactly(1.13)));
    EXPECT_TRUE(std::is_lt((0.0001_d).compare_exactly(0.0001)));
    EXPECT_TRUE(std::is_eq((0.50_d).compare_exactly(0.5)));
    EXPECT_TRUE(std::is_gt((2_d).compare_exactly(1.27)));
}

TEST(Numbers, PrintAndRoundFromTheBinaryValue)
{
    EXPECT_EQ(amount_text(1234567.891), "1,234,567.89");
    EXPECT_EQ(amount_text(-123456.5), "-123,456.50");
    // 0.125 is an exact half and goes to the even digit; the double 2.675 lies below the half, so
    // it goes down.
    EXPECT_EQ(amount_text(0.125), "0.12");
    EXPECT_EQ(amount_text(2.675), "2.67");
    EXPECT_EQ(round_to(0.1 + 0.2, 12), 0.3);
}

TEST(Numbers, ReadWhatPeopleType)
{
    // Blanks, a plus sign, an underscore and a full-width digit in one: 10.5e1 is 105.
    EXPECT_EQ(parse_double(" +1_0.５e1 "), 105.0);
    // Too large a number is infinity, not a failure to read.
    EXPECT_EQ(parse_double("1e999"), INFINITY);
    EXPECT_EQ(parse_integer(" +42 "), 42);
    for (const char* text : {"", "0x10", "1e", "nan(1)", "10元"})
        EXPECT_EQ(parse_double(text), std::nullopt) << text;
    EXPECT_EQ(parse_integer("42.0"), std::nullopt);
}

} // namespace
} // namespace velmo
