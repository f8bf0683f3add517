#pragma once

#include "core/error.h"

#include <QString>
#include <QXmlStreamAttributes>

#include <optional>
#include <span>
#include <vector>

namespace velmo {

/// Far deeper than any file that a program writes. Every reader of a file from outside refuses
/// deeper ones at once: a search below what was found below the root would take time growing with
/// the square of their size, and even a plain reading freezes its thread for seconds.
inline constexpr int deepest_nesting = 64;

/// A whole XML document from outside. Its elements lie in one list, so no depth of nesting
/// exhausts the stack.
class XmlDocument
{
public:
    class Element;

    /// Elements nest deeper than the reader accepts.
    class TooDeep : public Error
    {
    public:
        using Error::Error;
    };

    /// Parses decoded text: a byte-order mark and the declared encoding do not count. Throws when
    /// the text is not well-formed, and TooDeep, as soon as it is seen, where elements nest more
    /// than `deepest_nesting` levels, the root's being the first.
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
