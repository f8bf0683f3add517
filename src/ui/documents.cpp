#include "ui/documents.h"

#include "core/files.h"

// The linker drops a static library's resources unless they are named, outside any namespace.
static void link_resources()
{
    Q_INIT_RESOURCE(resources);
}

namespace velmo {

QString read_document(const QString& name)
{
    link_resources();
    return QString::fromUtf8(read_bytes(":/documents/" + name));
}

} // namespace velmo
