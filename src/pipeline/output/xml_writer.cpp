#include "pipeline/output/xml_writer.h"

#include "core/encoding.h"
#include "core/text.h"

namespace velmo {

namespace {

bool is_forbidden_in_xml(QChar character)
{
    return character.unicode() < ' ' && character != '\t' && character != '\n' && character != '\r';
}

QByteArray encoded(const QString& text)
{
    return to_gbk(without(text, is_forbidden_in_xml).toHtmlEscaped()).replace('\n', "\r\n");
}

} // namespace

XmlWriter::XmlWriter()
    : m_bytes("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n")
{
}

void XmlWriter::open(const char* tag, const char* attributes)
{
    indent();
    m_bytes.append('<').append(tag);
    if (attributes)
        m_bytes.append(' ').append(to_gbk(QString(attributes)));
    m_bytes.append(">\r\n");
    m_open_tags.push_back(tag);
}

void XmlWriter::close()
{
    const char* tag = m_open_tags.back();
    m_open_tags.pop_back();
    indent();
    m_bytes.append("</").append(tag).append(">\r\n");
}

void XmlWriter::add_item(const char* tag, const QString& text)
{
    indent();
    m_bytes.append('<').append(tag).append('>');
    m_bytes.append(encoded(text));
    m_bytes.append("</").append(tag).append(">\r\n");
}

QByteArray XmlWriter::finish(const Settings& settings)
{
    while (!m_open_tags.empty())
        close();
    const QString comment = QString("本文件由%1自动生成，想保持更新，请加QQ%2。")
                                .arg(settings.soft_name, settings.soft_qq);
    return m_bytes + "<!--" + encoded(comment) + "-->";
}

void XmlWriter::indent()
{
    m_bytes.append(int(m_open_tags.size()) + 1, '\t');
}

} // namespace velmo
