#include "core/error.h"

#include <QFileInfo>

namespace velmo {

Error::Error(const QString& text, const char* file, int line)
    : std::runtime_error(text.toStdString())
    , m_file(file)
    , m_line(line)
{
}

QString Error::origin() const
{
    return QFileInfo(m_file).fileName() + ':' + QString::number(m_line);
}

QString describe(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return QString("Error: %1 (%2)").arg(error->text(), error->origin());
    return QString("Exception: ") + failure.what();
}

} // namespace velmo
