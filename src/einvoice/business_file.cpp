#include "einvoice/business_file.h"

#include "core/encoding.h"
#include "core/error.h"
#include "core/files.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace velmo {

namespace {

/// The values of a goods row lie this far below the root, and nothing of use lies deeper.
constexpr int deepest_level = 4;

/// Reads the element whose start the reader has just seen.
XmlElement read_element(QXmlStreamReader& xml, int level)
{
    XmlElement element{.name = xml.name().toString()};
    if (!xml.namespaceUri().isEmpty())
        element.name.prepend('{' + xml.namespaceUri() + '}');

    bool has_children = false;
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.hasError()) {
        if (xml.isCharacters() && !has_children) {
            element.text += xml.text();
        } else if (xml.isStartElement()) {
            has_children = true;
            if (level < deepest_level)
                element.children.push_back(read_element(xml, level + 1));
            else
                xml.skipCurrentElement();
        }
    }
    return element;
}

std::optional<XmlElement> parse(QString text)
{
    // The text is decoded already, whatever encoding it declares.
    static const QRegularExpression declaration(R"(\A<\?xml\s[^>]*\?>)");
    QXmlStreamReader xml(text.remove(declaration));
    if (!xml.readNextStartElement())
        return std::nullopt;
    XmlElement root = read_element(xml, 0);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return root;
}

} // namespace

XmlValue XmlElement::value(const char* child_name) const
{
    for (const XmlElement& child : children) {
        if (child.name == QLatin1String(child_name))
            return child.text;
    }
    return std::nullopt;
}

std::optional<XmlElement> read_business_file(const QString& path, const char* content_name)
{
    try {
        auto root = parse(from_gbk_lenient(read_bytes(path)));
        if (root && root->name == "business" && root->children.size() == 1
            && root->children.front().name == content_name)
            return std::move(root->children.front());
        return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace velmo
