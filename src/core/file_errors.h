#pragma once

#include "core/error.h"

#include <QString>

#include <filesystem>
#include <system_error>

// How the file functions word a failure: the system's reason, then the path in the platform's
// spelling, as shown_path() shows it.

namespace velmo {

Error error_at(const QString& path, const QString& reason);
Error error_at(const std::filesystem::path& path, const QString& reason);

[[noreturn]] void fail(const QString& path, const QString& reason);

/// The error's text as Qt words it in the file errors that it reports. The standard library's own
/// text would be, on Windows, the system's in the ANSI code page, which a QString takes for UTF-8.
QString error_text(const std::error_code& error);

/// Fails with the error where there is one.
void check(const QString& path, const std::error_code& error);
void check(const std::filesystem::path& path, const std::error_code& error);
/// Likewise for a move.
void check(const std::filesystem::path& from, const std::filesystem::path& to,
           const std::error_code& error);

} // namespace velmo
