#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>

namespace velmo {

/// The shortest text that reads back as `number`: "0.1", "100.0", and with an exponent below
/// 0.0001 and from 10^16 on: "1e-05", "1e+16".
QString float_text(double number);

/// Room for the text of any double and a NUL: the largest has 309 digits before the point.
using FloatChars = std::array<char, 400>;

/// The characters of float_text(), ended by a NUL, for readers that need no QString.
const char* float_chars(double number, FloatChars& buffer);

/// `number` with exactly `places` decimals, correctly rounded from its binary value.
QString fixed_text(double number, int places);

/// Two decimals and thousands commas: "-1,234.50".
QString amount_text(double number);

/// The double nearest to `number` rounded to `places` decimals, ties to even.
double round_to(double number, int places);

/// A typed number in ASCII: stripped, digits of any script as 0 to 9, underscores between digits
/// and a leading plus sign dropped. Nothing when it holds characters that no number can.
std::optional<std::string> ascii_number(const QString& text);

/// Reads a typed number, "inf" and "nan" included.
std::optional<double> parse_double(const QString& text);

/// Reads a typed whole number: a sign and digits.
std::optional<qint64> parse_integer(const QString& text);

} // namespace velmo
