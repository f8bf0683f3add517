#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace velmo {

/// The text of an element: nothing when the element is missing, which is not the same as empty.
using XmlValue = std::optional<QString>;

struct XmlElement
{
    QString name; ///< "{namespace}name" where there is a namespace
    QString text; ///< up to the first child, untrimmed
    std::vector<XmlElement> children;

    /// The text of the first child of that name.
    XmlValue value(const char* child_name) const;
};

/// Requests and responses share one frame: GBK text whose root `business` has a single child.
/// Gives that child if it is named `content_name`; nothing for any other or an unreadable file.
std::optional<XmlElement> read_business_file(const QString& path, const char* content_name);

} // namespace velmo
