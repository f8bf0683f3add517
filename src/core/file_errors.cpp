/*
 * Turns error codes and paths into Error objects with one wording, the reason before the path. The
 * check() overloads do nothing for a clear code and otherwise throw what error_at() or its helper
 * builds.
 */
#include "core/file_errors.h"

#include "core/disk_names.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <cwchar>
#endif

namespace velmo {

namespace {

Error error_at_shown(const QString& shown, const QString& reason)
{
    return Error(reason + ": " + shown);
}

// Takes the path by value, because make_preferred() rewrites the separators in place.
QString shown_natively(std::filesystem::path path)
{
    return shown_path(path.make_preferred());
}

} // namespace

Error error_at(const QString& path, const QString& reason)
{
    return error_at_shown(shown_path(QDir::toNativeSeparators(path)), reason);
}

Error error_at(const std::filesystem::path& path, const QString& reason)
{
    return error_at_shown(shown_natively(path), reason);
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
    // Outside Windows the generic and system categories both number by errno, so one lookup serves
    // them.
    return qt_error_string(error.value());
}

void check(const QString& path, const std::error_code& error)
{
    if (error)
        fail(path, error_text(error));
}

void check(const std::filesystem::path& path, const std::error_code& error)
{
    if (error)
        throw error_at(path, error_text(error));
}

void check(const std::filesystem::path& from, const std::filesystem::path& to,
           const std::error_code& error)
{
    // Each path is escaped by itself and the arrow added afterwards, so the arrow is never
    // escaped.
    if (error)
        throw error_at_shown(shown_natively(from) + " → " + shown_natively(to), error_text(error));
}

} // namespace velmo
