#pragma once

#include <QString>
#include <QXmlStreamAttributes>

#include <optional>
#include <span>
#include <vector>

namespace velmo {

/// A whole XML document. Its elements lie in one list, so no depth of nesting exhausts the stack.
class XmlDocument
{
public:
    class Element;

    /// Parses decoded text: a byte-order mark and the declared encoding do not count. Throws when
    /// the text is not well-formed.
    explicit XmlDocument(QString text);

    Element root() const;

private:
    struct Node
    {
        QString name;
        QString text;
        QXmlStreamAttributes attributes;
        std::size_t size = 1; ///< itself and its descendants, which follow it in the list
    };

    std::vector<Node> m_nodes;
};

/// Valid as long as its document.
class XmlDocument::Element
{
public:
    const QString& name() const { return m_nodes.front().name; }

    /// The character data before the first child element.
    const QString& text() const { return m_nodes.front().text; }

    bool has_attribute(const char* attribute_name) const;
    /// Throws when there is none of that name.
    QString attribute(const char* attribute_name) const;

    std::vector<Element> children() const;
    /// The text of the first child of that name.
    std::optional<QString> child_text(const char* child_name) const;

    /// Those with this name among the element and its descendants, in document order.
    std::vector<Element> find_all(const char* element_name) const;

private:
    friend class XmlDocument;
    explicit Element(std::span<const Node> nodes)
        : m_nodes(nodes)
    {
    }

    std::span<const Node> m_nodes;
};

} // namespace velmo
