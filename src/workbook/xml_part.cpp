/*
 * Walks forward through one XML file of a package and limits its nesting, attributes, token size
 * and total text. Every move goes through next_token, which keeps the depth and the attributes of
 * the current element up to date. The other methods build on that depth: skip() and text() run
 * until the end tag of the current element is consumed, and next_child() stops at a start tag or
 * at the end of the parent.
 */
#include "workbook/xml_part.h"

#include "core/xml_document.h"
#include "workbook/bounds.h"
#include "workbook/failures.h"

#include <QIODevice>

namespace velmo::workbook {

namespace {

constexpr qint64 max_token_size = megabyte / 2; // the longest text, every character a reference
constexpr qint64 max_total_text_size = 64 * megabyte;
constexpr int max_attribute_count = 128;

} // namespace

/// Feeds the parser, which holds a whole token in memory, and fails when a token does not end.
class XmlPart::Device : public QIODevice
{
public:
    explicit Device(ZipMember member)
        : m_member(std::move(member))
    {
        // Unbuffered, so that readData sees the requests of the parser and not read-ahead by
        // QIODevice.
        QIODevice::open(ReadOnly | Unbuffered);
    }

    bool isSequential() const override { return true; }
    void start_token() { m_token_size = 0; }
    void verify() { m_member.verify(); }

protected:
    qint64 readData(char* data, qint64 max_size) override
    {
        // Counts what is asked for, which can be more than what arrives. Tokens served from data
        // the parser already holds add nothing.
        m_token_size += max_size;
        return m_token_size > max_token_size ? -1 : m_member.read(data, max_size);
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    ZipMember m_member;
    qint64 m_token_size = 0;
};

XmlPart::XmlPart(const Zip& package, const QString& path)
    : m_device(std::make_unique<Device>(package.open(path)))
    , m_xml(m_device.get())
{
    // Moves to the root element, so that is() and attribute() work on it at once.
    next_child();
}

XmlPart::~XmlPart() = default;

QXmlStreamReader::TokenType XmlPart::next_token()
{
    m_attributes = {}; // they share the parser's buffers, which it would have to copy
    m_device->start_token();
    const auto token = m_xml.readNext();
    switch (token) {
    case QXmlStreamReader::StartElement:
        m_attributes = m_xml.attributes();
        if (++m_depth > deepest_nesting || m_attributes.size() > max_attribute_count)
            throw Error(failures::damaged);
        return token;
    case QXmlStreamReader::EndElement:
        // The root element has closed. A caller that stops before this point does not reach the
        // verification.
        if (--m_depth == 0)
            m_device->verify();
        return token;
    case QXmlStreamReader::DTD: // no workbook has one, and only it can declare entities
    case QXmlStreamReader::EndDocument:
    case QXmlStreamReader::Invalid:
        throw Error(failures::damaged);
    default:
        return token;
    }
}

// The previous child must have been used up to its end tag; otherwise this goes down into its
// children. False means that the end tag of the parent has been consumed.
bool XmlPart::next_child()
{
    for (;;) {
        const auto token = next_token();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement)
            return token == QXmlStreamReader::StartElement;
    }
}

bool XmlPart::next_child(QStringView name)
{
    while (next_child()) {
        if (is(name))
            return true;
        skip();
    }
    return false;
}

QStringView XmlPart::attribute(QStringView name) const
{
    for (const QXmlStreamAttribute& candidate : m_attributes) {
        // name() leaves out the prefix, so "id" finds r:id. The value is valid until the next
        // move.
        if (candidate.name() == name)
            return candidate.value();
    }
    return {};
}

void XmlPart::skip()
{
    // The depth is kept from the start: at depth 3 the loop runs until an end tag makes it 2,
    // whatever is nested between.
    for (const int depth = m_depth; m_depth >= depth;)
        next_token();
}

QString XmlPart::text()
{
    QString text;
    for (const int depth = m_depth; m_depth >= depth;) {
        if (next_token() != QXmlStreamReader::Characters)
            continue;
        // Text of nested elements is included.
        text += m_xml.text();
        // The sum runs over the whole file, not over one call, so many short texts reach the limit
        // too.
        m_text_size += m_xml.text().size();
        if (m_text_size > max_total_text_size)
            throw Error(failures::too_large);
    }
    return text;
}

} // namespace velmo::workbook
