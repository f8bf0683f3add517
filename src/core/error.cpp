/*
 * Keeps a failure's text as UTF-8 beside the source place it arose from, and words both for
 * display.
 */
#include "core/error.h"

#include "core/text.h"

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

QString shown_text(const std::exception& failure)
{
    return abridged(QString::fromUtf8(failure.what()));
}

QString describe(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return QString("Error: %1 (%2)").arg(shown_text(*error), error->origin());
    // An exception of another type carries no source place, so only its text is shown.
    return "Exception: " + shown_text(failure);
}

} // namespace velmo
