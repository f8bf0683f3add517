/*
 * Parses XML text into one flat list of nodes in document order, and answers queries on it. The
 * constructor gives each node the size of its subtree, so an Element is just a span of the list
 * that begins with its own node. children() jumps from subtree to subtree by these sizes, while
 * find_all() visits every node of the span.
 */
#include "core/xml_document.h"

#include "core/error.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace velmo {

XmlDocument::XmlDocument(QString text)
{
    static const QRegularExpression preamble(R"(\A\x{FEFF}?(<\?xml\s[^>]*\?>)?)");
    QXmlStreamReader xml(text.remove(0, preamble.match(text).capturedLength()));
    // Names keep their prefix as written, and a prefix that is never declared is no error.
    xml.setNamespaceProcessing(false);

    // Indexes of the elements not yet closed, the innermost last.
    std::vector<std::size_t> open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (std::ssize(open) == deepest_nesting)
                throw TooDeep(QString("XML元素嵌套超过%1层。").arg(deepest_nesting));
            open.push_back(m_nodes.size());
            Node& node = m_nodes.emplace_back(Node{.name = xml.qualifiedName().toString()});
            // Copies, because the reader's own attributes keep its whole buffer alive.
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                node.attributes.append(attribute.qualifiedName().toString(),
                                       attribute.value().toString());
        } else if (xml.isEndElement()) {
            // Every node added since the start tag is a descendant. In <a><b><d/></b><c/></a> the
            // nodes are a, b, d, c, and their sizes 4, 2, 1, 1.
            m_nodes[open.back()].size = m_nodes.size() - open.back();
            // Once a child has been added, the open element is no longer the last node, and its
            // later text is dropped. Text that arrives in several pieces before that is joined.
            open.pop_back();
        } else if (xml.isCharacters() && !open.empty() && open.back() + 1 == m_nodes.size()) {
            m_nodes.back().text += xml.text();
        }
    }
    // Errors also end the loop, leaving sizes unset, so the check must come before any use. An
    // accepted document has at least its root, which front() relies on.
    if (xml.hasError() || m_nodes.empty())
        throw Error(QString("XML格式错误（第%1行）：").arg(xml.lineNumber()) + xml.errorString());
}

XmlDocument::Element XmlDocument::root() const
{
    return Element(m_nodes);
}

bool XmlDocument::Element::has_attribute(const char* attribute_name) const
{
    return m_nodes.front().attributes.hasAttribute(QLatin1String(attribute_name));
}

QString XmlDocument::Element::attribute(const char* attribute_name) const
{
    if (!has_attribute(attribute_name))
        throw Error(QString("元素%1缺少属性%2。").arg(name(), attribute_name));
    return m_nodes.front().attributes.value(QLatin1String(attribute_name)).toString();
}

std::vector<XmlDocument::Element> XmlDocument::Element::children() const
{
    std::vector<Element> found;
    // Starts behind the element's own node; with sizes 4, 2, 1, 1 it stops at 1 and 3, skipping
    // the grandchild at 2.
    for (std::size_t index = 1; index < m_nodes.size(); index += m_nodes[index].size)
        found.push_back(Element(m_nodes.subspan(index, m_nodes[index].size)));
    return found;
}

std::optional<QString> XmlDocument::Element::child_text(const char* child_name) const
{
    for (const Element& child : children()) {
        if (child.name() == QLatin1String(child_name))
            return child.text();
    }
    // A child without text gives an empty string instead, so callers can tell it from a missing
    // one.
    return std::nullopt;
}

std::vector<XmlDocument::Element> XmlDocument::Element::find_all(const char* element_name) const
{
    const QLatin1String wanted(element_name);
    std::vector<Element> found;
    // Steps by one node, not by subtree, so an element inside another of the same name is found as
    // well.
    for (std::size_t index = 0; index < m_nodes.size(); ++index) {
        if (m_nodes[index].name == wanted)
            found.push_back(Element(m_nodes.subspan(index, m_nodes[index].size)));
    }
    return found;
}

} // namespace velmo
