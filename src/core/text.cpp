/*
 * Measures, cuts, cleans and escapes texts, keeping no state between calls. Counting and cutting
 * go by code points through next_character(), which keeps surrogate pairs whole. Width adds up GBK
 * bytes for my_len() and reduce_str(). quoted() shortens a value and then escapes it, while
 * escape_length() recognises escapes already in a text, so that abridged() cuts between them.
 */
#include "core/text.h"

#include "core/encoding.h"

#include <QCryptographicHash>

namespace velmo {

namespace {

// A surrogate without its partner counts as one character, so the position grows with every call
// and the loops built on it end.
int next_character(QStringView text, int position)
{
    const bool is_pair = text[position].isHighSurrogate() && position + 1 < text.size()
                         && text[position + 1].isLowSurrogate();
    return position + (is_pair ? 2 : 1);
}

/// Measures a text one character at a time.
class Width
{
public:
    void add(QChar character)
    {
        const int bytes = gbk_size(character);
        m_is_encodable = m_is_encodable && bytes > 0;
        m_bytes += bytes;
        ++m_characters;
    }

    // One character that GBK lacks changes the count of all: two ASCII letters measure 2, and with
    // such a character after them 6, not 4. The total never shrinks as characters are added, since
    // GBK takes at most two bytes for each.
    int total() const { return m_is_encodable ? m_bytes : 2 * m_characters; }

private:
    int m_bytes = 0;
    int m_characters = 0;
    bool m_is_encodable = true;
};

/// `text` with each character that shows as nothing, or not as itself, written as its number.
QString visible(const QString& text)
{
    QString shown;
    for (const uint code : text.toUcs4())
        shown += shows_as_itself(code) ? QString::fromUcs4(&code, 1) : number_escape(code);
    return shown;
}

/// The length of the escape that begins at `position`, or 0 where none does.
int escape_length(QStringView text, int position)
{
    const QStringView rest = text.mid(position);
    const auto is_hex_digit = [&](int at) {
        const char16_t unit = rest[at].unicode();
        return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f')
               || (unit >= 'A' && unit <= 'F');
    };
    const auto hex_digits = [&](int from, int most) {
        int end = from;
        while (end < rest.size() && end - from < most && is_hex_digit(end))
            ++end;
        return end - from;
    };
    if (rest.startsWith(u"\\\\"))
        return 2;
    if (rest.startsWith(u"\\x") && hex_digits(2, 2) == 2)
        return 4;
    // Takes four to six digits and the closing bracket: in "<U+DC80>" the digits end at 7, where
    // the bracket stands, so the length is 8.
    if (rest.startsWith(u"<U+")) {
        const int end = 3 + hex_digits(3, 6);
        if (end >= 7 && end < rest.size() && rest[end] == '>')
            return end + 1;
    }
    return 0;
}

} // namespace

bool is_white_space(QChar character)
{
    return character.isSpace() || (character.unicode() >= 0x1C && character.unicode() <= 0x1F);
}

bool is_special_character(QChar character)
{
    const char16_t code = character.unicode();
    return code < 0x20 || code == 0x7F || code == 0xA0 || code == 0x3000;
}

QString strip(const QString& text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && is_white_space(text[begin]))
        ++begin;
    while (begin < end && is_white_space(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString without_blanks(const QString& text)
{
    return without(text, [](QChar character) { return character == ' ' || character == '\t'; });
}

int character_count(QStringView text)
{
    int count = 0;
    for (int position = 0; position < text.size(); position = next_character(text, position))
        ++count;
    return count;
}

QString first_characters(const QString& text, int count)
{
    int end = 0;
    for (; count > 0 && end < text.size(); --count)
        end = next_character(text, end);
    return text.left(end);
}

bool shows_as_itself(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

QString byte_escape(char byte)
{
    // Where char is signed, the byte 0xBC is negative, and without the cast its sign would spread
    // into extra digits.
    return QString("\\x%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar('0'));
}

QString number_escape(char32_t code)
{
    return QString("<U+%1>").arg(uint(code), 4, 16, QChar('0')).toUpper();
}

QString abridged(const QString& text)
{
    constexpr int longest_shown = 500;
    const int cut = first_characters(text, longest_shown).size();
    if (cut == text.size())
        return text;
    // Escapes are read from the start, since "\\" pairs backslashes.
    int end = 0;
    // Ends at the last boundary not beyond the cut: an escape "\xbc" that begins at 498 would
    // reach 502, past a cut at 500, so the text ends at 498.
    for (int next = 0; next <= cut; next = end + std::max(escape_length(text, end), 1))
        end = next;
    return text.left(end) + "…";
}

QString quoted(const QString& text)
{
    constexpr int longest_quoted = 80;
    // Shortened before it is escaped, so the result can be longer than 80: a control character
    // alone grows to eight, as "<U+0001>".
    const QString beginning = first_characters(text, longest_quoted);
    return visible(beginning) + (beginning.size() < text.size() ? "…" : "");
}

QStringList quoted(const QStringList& values)
{
    QStringList quotes;
    quotes.reserve(values.size());
    for (const QString& value : values)
        quotes << quoted(value);
    return quotes;
}

int my_len(QStringView text)
{
    Width width;
    for (int position = 0; position < text.size(); position = next_character(text, position))
        width.add(text[position]);
    return width.total();
}

QString reduce_str(const QString& text, int aim_len)
{
    // No UTF-16 unit is wider than two bytes, so a text this short fits without being measured.
    if (text.size() <= aim_len / 2)
        return text;
    Width width;
    for (int position = 0; position < text.size(); position = next_character(text, position)) {
        width.add(text[position]);
        // As the total never shrinks, the first character past the limit ends the search. With
        // limit 6, "abcd" and a character that GBK lacks jump from 4 to 10, and "abcd" is
        // returned.
        if (width.total() > aim_len)
            return text.left(position);
    }
    return text;
}

QString replace_special_word(const QString& text)
{
    // Tabs and line breaks inside the text go too, but plain blanks there stay: "a\tb" becomes
    // "ab", "a b" is kept.
    return without(strip(text), is_special_character);
}

QString cal_md5(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex();
}

} // namespace velmo
