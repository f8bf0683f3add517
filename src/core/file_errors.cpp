#include "core/file_errors.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <cwchar>
#endif

namespace velmo {

Error error_at(const QString& path, const QString& reason)
{
    return Error(reason + ": " + QDir::toNativeSeparators(path));
}

void fail(const QString& path, const QString& reason)
{
    throw error_at(path, reason);
}

QString error_text(const std::error_code& error)
{
#ifdef Q_OS_WIN
    // The runtime reports some failures by errno, which Windows' texts do not number.
    if (error.category() == std::generic_category())
        return QString::fromWCharArray(_wcserror(error.value()));
#endif
    return qt_error_string(error.value());
}

void check(const QString& path, const std::error_code& error)
{
    if (error)
        fail(path, error_text(error));
}

} // namespace velmo
