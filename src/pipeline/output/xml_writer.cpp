#include "pipeline/output/xml_writer.h"

#include "core/encoding.h"

namespace velmo {

namespace {

/// What stands for `character` in a text: nothing for a control character that XML forbids, and
/// null where the character stands for itself.
const char* replacement(QChar character)
{
    switch (character.unicode()) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\n':
        return "\r\n";
    case '\t':
    case '\r':
        return nullptr;
    default:
        return character.unicode() < ' ' ? "" : nullptr;
    }
}

} // namespace

XmlWriter::XmlWriter()
{
    m_bytes.reserve(65536); // an invoice of a few dozen lines
    append("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n");
}

void XmlWriter::open(std::string_view tag, const char* attributes)
{
    indent();
    m_bytes += '<';
    append(tag);
    if (attributes) {
        m_bytes += ' ';
        append_gbk(m_bytes, QString(attributes));
    }
    append(">\r\n");
    m_open_tags.push_back(tag);
}

void XmlWriter::close()
{
    const std::string_view tag = m_open_tags.back();
    m_open_tags.pop_back();
    indent();
    append("</");
    append(tag);
    append(">\r\n");
}

void XmlWriter::add_item(std::string_view tag, const QString& text)
{
    indent();
    m_bytes += '<';
    append(tag);
    m_bytes += '>';
    append_text(text);
    append("</");
    append(tag);
    append(">\r\n");
}

QByteArray XmlWriter::finish(const Settings& settings)
{
    while (!m_open_tags.empty())
        close();
    const QString comment = QString("本文件由%1自动生成，想保持更新，请加QQ%2。")
                                .arg(settings.soft_name, settings.soft_qq);
    append("<!--");
    append_text(comment);
    append("-->");
    return QByteArray(m_bytes.data(), int(m_bytes.size()));
}

void XmlWriter::indent()
{
    m_bytes.append(m_open_tags.size() + 1, '\t');
}

void XmlWriter::append(std::string_view ascii)
{
    m_bytes += ascii;
}

/// Escaped as XML wants, with CR LF for every line feed, in GBK without what GBK lacks. Most texts
/// have nothing to escape and go in one piece.
void XmlWriter::append_text(QStringView text)
{
    int start = 0;
    for (int at = 0; at < text.size(); ++at) {
        if (const char* instead = replacement(text[at])) {
            append_gbk(m_bytes, text.mid(start, at - start));
            append(instead);
            start = at + 1;
        }
    }
    append_gbk(m_bytes, text.mid(start));
}

} // namespace velmo
