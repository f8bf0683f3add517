#include "core/text.h"

#include "core/encoding.h"

#include <QCryptographicHash>

namespace velmo {

namespace {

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
    for (const uint code : text.toUcs4()) {
        switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += QString("<U+%1>").arg(code, 4, 16, QChar('0')).toUpper();
            break;
        default:
            shown += QString::fromUcs4(&code, 1);
        }
    }
    return shown;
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

QString abridged(const QString& text)
{
    constexpr int longest_shown = 500;
    const QString beginning = first_characters(text, longest_shown);
    return beginning.size() < text.size() ? beginning + "…" : beginning;
}

QString quoted(const QString& text)
{
    constexpr int longest_quoted = 80;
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
    if (text.size() <= aim_len / 2)
        return text;
    Width width;
    for (int position = 0; position < text.size(); position = next_character(text, position)) {
        width.add(text[position]);
        if (width.total() > aim_len)
            return text.left(position);
    }
    return text;
}

QString replace_special_word(const QString& text)
{
    return without(strip(text), is_special_character);
}

QString cal_md5(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex();
}

} // namespace velmo
