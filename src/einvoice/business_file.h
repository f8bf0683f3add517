#pragma once

#include "core/xml_document.h"

#include <optional>

namespace velmo {

/// The text of an element: nothing when the element is missing, which is not the same as empty.
using XmlValue = std::optional<QString>;

/// Requests and responses share one frame: GBK text whose root `business` has a single child.
struct BusinessFile
{
    XmlDocument document;

    XmlDocument::Element content() const { return document.root().children().front(); }
};

/// Nothing for a file that cannot be read, that nests deeper than `deepest_nesting` levels, or
/// whose content is not named `content_name`.
std::optional<BusinessFile> read_business_file(const QString& path, const char* content_name);

} // namespace velmo
