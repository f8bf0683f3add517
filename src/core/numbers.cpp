/*
 * Turns doubles into text and typed text into numbers, without regard to the locale. Output goes
 * through std::to_chars into a buffer on the stack. Input first passes ascii_number(), which
 * reduces what was typed to plain ASCII, and std::from_chars must then consume all of it.
 */
#include "core/numbers.h"

#include "core/text.h"

#include <QVector>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velmo {

namespace {

template <typename... Format>
char* print(double number, FloatChars& buffer, Format... format)
{
    // The last character is held back for the NUL that float_chars() writes at the returned end.
    return std::to_chars(buffer.begin(), buffer.end() - 1, number, format...).ptr;
}

template <typename... Format>
QString printed(double number, Format... format)
{
    FloatChars buffer;
    const char* end = print(number, buffer, format...);
    return QString::fromLatin1(buffer.data(), int(end - buffer.data()));
}

bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

} // namespace

const char* float_chars(double number, FloatChars& buffer)
{
    const double size = std::abs(number);
    char* end = nullptr;
    // Infinity and NaN take this branch too, so that no ".0" is added to them; zero is kept out of
    // it and becomes "0.0".
    if (!std::isfinite(number) || size >= 1e16 || (size < 1e-4 && size != 0)) {
        end = print(number, buffer, std::chars_format::scientific);
    } else {
        end = print(number, buffer, std::chars_format::fixed);
        if (std::find(buffer.begin(), end, '.') == end) {
            *end++ = '.';
            *end++ = '0';
        }
    }
    *end = '\0';
    return buffer.data();
}

QString float_text(double number)
{
    FloatChars buffer;
    return QString::fromLatin1(float_chars(number, buffer));
}

QString fixed_text(double number, int places)
{
    return printed(number, std::chars_format::fixed, places);
}

QString amount_text(double number)
{
    QString text = fixed_text(number, 2);
    const int first_digit = text.startsWith('-') ? 1 : 0;
    // For "1234567.00" the point is at 7, so commas go in at 4 and then 1, giving "1,234,567.00".
    // "-123.00" stops at once, since position 1 is the first digit.
    for (int position = text.indexOf('.') - 3; position > first_digit; position -= 3)
        text.insert(position, ',');
    return text;
}

double round_to(double number, int places)
{
    // Doubles from 2^53 on are whole and return here, so the buffer below never meets a long
    // integer part.
    if (!std::isfinite(number) || number == std::trunc(number))
        return number;
    std::array<char, 128> buffer;
    // The exact binary value decides: 2.675 lies just below its decimal text and gives 2.67, while
    // the true tie 0.125 gives 0.12.
    const char* end =
        std::to_chars(buffer.begin(), buffer.end(), number, std::chars_format::fixed, places).ptr;
    std::from_chars(buffer.data(), end, number);
    return number;
}

std::optional<std::string> ascii_number(const QString& text)
{
    std::string ascii;
    for (const uint code : strip(text).toUcs4()) {
        if (code > ' ' && code < 0x80)
            ascii += char(code);
        else if (QChar::isDigit(code))
            ascii += char('0' + QChar::digitValue(code));
        else
            return std::nullopt;
    }
    for (std::size_t at = 0; (at = ascii.find('_', at)) != std::string::npos;) {
        // A trailing underscore is caught as well, since a string's element at size() is NUL and
        // no digit.
        if (at == 0 || !is_digit(ascii[at - 1]) || !is_digit(ascii[at + 1]))
            return std::nullopt;
        ascii.erase(at, 1);
    }
    // from_chars takes no plus sign. "+-5" keeps its plus and is refused there, instead of being
    // read as -5.
    if (ascii.starts_with('+') && !ascii.starts_with("+-") && !ascii.starts_with("++"))
        ascii.erase(0, 1);
    return ascii;
}

std::optional<double> parse_double(const QString& text)
{
    const auto ascii = ascii_number(text);
    if (!ascii || ascii->ends_with(')')) // from_chars would take "nan(…)"
        return std::nullopt;
    double number = 0;
    const char* end = ascii->data() + ascii->size();
    const auto [stop, error] = std::from_chars(ascii->data(), end, number);
    // Empty text also stops at its end, so only the error tells it from a number.
    if (stop != end || error == std::errc::invalid_argument)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) // strtod tells zero from infinity
        return std::strtod(ascii->c_str(), nullptr);
    return number;
}

std::optional<qint64> parse_integer(const QString& text)
{
    const auto ascii = ascii_number(text);
    if (!ascii)
        return std::nullopt;
    qint64 number = 0;
    const char* end = ascii->data() + ascii->size();
    const auto [stop, error] = std::from_chars(ascii->data(), end, number);
    // Overflow is refused here, unlike in parse_double(); "1.5" fails because reading stops at the
    // point.
    if (stop != end || error != std::errc())
        return std::nullopt;
    return number;
}

} // namespace velmo
