#include "einvoice/business_file.h"

#include "core/encoding.h"
#include "core/error.h"
#include "core/files.h"

namespace velmo {

std::optional<BusinessFile> read_business_file(const QString& path, const char* content_name)
{
    try {
        BusinessFile file{XmlDocument(from_gbk_lenient(read_bytes(path)))};
        const XmlDocument::Element root = file.document.root();
        if (root.name() == "business" && !root.has_attribute("xmlns") && root.children().size() == 1
            && file.content().name() == content_name)
            return file;
        return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace velmo
