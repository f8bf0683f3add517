#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

namespace velmo {

/// Unicode white space, and the separators U+001C to U+001F.
bool is_white_space(QChar character);

/// Control characters, and the no-break and ideographic spaces.
bool is_special_character(QChar character);

/// `text` without white space at either end.
QString strip(const QString& text);

/// `text` without the UTF-16 units for which `is_unwanted` holds.
template <typename Predicate>
QString without(QString text, Predicate is_unwanted)
{
    if (std::any_of(text.cbegin(), text.cend(), is_unwanted)) { // most texts need no copy
        QChar* begin = text.data();
        text.truncate(std::remove_if(begin, begin + text.size(), is_unwanted) - begin);
    }
    return text;
}

/// `text` without any blank or tab.
QString without_blanks(const QString& text);

/// The number of code points; QString::size() counts UTF-16 units.
int character_count(QStringView text);

/// The first `count` code points.
QString first_characters(const QString& text, int count);

// Where a text for the operator quotes what may not show as itself, such as a file's name, it
// writes an escape in its place: "\\" for a backslash, "\xbc" for a byte, "<U+DC80>" for a
// character or a UTF-16 unit by its number.

/// Whether the character shows as itself within its line: no control, format character, line or
/// paragraph separator, surrogate or unassigned code point, which would show as nothing, as a box,
/// or as a break.
bool shows_as_itself(char32_t code);

/// "\xbc" for the byte 0xBC.
QString byte_escape(char byte);

/// "<U+DC80>": the number in capitals, of four digits at least.
QString number_escape(char32_t code);

/// A text that a peer sent, such as a server's reply or a file of the issuing program's, or a
/// failure's, as it may go into a box or a log line: its first 500 code points, and "…" where it
/// had more. The cut never ends inside an escape.
QString abridged(const QString& text);

/// A value from outside, such as a cell, a title, a name, a pattern or a line of a file, as a
/// message quotes it: its first 80 code points, "…" where it had more, and each character that
/// shows as nothing, or not as itself, written as its number. A list quotes each of its values.
QString quoted(const QString& text);
QStringList quoted(const QStringList& values);

/// The width in GBK bytes, the unit of the issuing programs' field limits. When GBK lacks one of
/// the characters, every character counts two bytes.
int my_len(QStringView text);

/// The longest beginning of `text` whose width is at most `aim_len`.
QString reduce_str(const QString& text, int aim_len);

/// Strips `text`, then removes the special characters.
QString replace_special_word(const QString& text);

/// The MD5 digest of the UTF-8 bytes, in lower-case hexadecimal.
QString cal_md5(const QString& text);

} // namespace velmo
