#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string_view>

// Names as the file system gives them, whatever bytes they hold, and their texts. A name that a
// Windows program wrote in GBK through a share is no UTF-8: no text would name that file, yet it is
// there, holds what it holds, and may have to go.

namespace velmo {

/// The path as the file system takes it.
std::filesystem::path disk_path(const QString& path);

/// The name as a text, or nothing where it is no UTF-8: such a text would name no file. A leading
/// byte-order mark is part of the name.
std::optional<QString> text_of(const std::filesystem::path& name);

/// Whether the name is text, and so can name the file in a QString.
bool is_text_name(const std::filesystem::path& name);

/// The path for messages, on one line and told from every other path: each byte that is no UTF-8,
/// and each byte of a character that would not show as itself (a line feed, a control, a byte-order
/// mark), shows as "\xbc", and a backslash as "\\". On Windows, where a backslash separates the
/// names and is in none, such a character, and a UTF-16 unit that is no character, shows as
/// "<U+DC80>" instead, and so does "<", which the names made there lack too.
QString shown_path(const std::filesystem::path& path);
/// The same for a path given as text.
QString shown_path(const QString& path);

/// The name's text up to its first byte that is no UTF-8, such as a stamp before a GBK buyer.
QString leading_text(const std::filesystem::path& name);

#ifdef Q_OS_WIN
/// The path as Windows' own calls take it past MAX_PATH, as Qt's do: made absolute as the system
/// would make it, with "\\?\" before it, or "\\?\UNC\" in place of the "\\" of a share.
std::wstring long_path(const std::filesystem::path& path);
#endif

/// Whether the name ends in `ending`, ASCII such as ".xml", in any case, as Windows compares.
bool ends_with_ascii(const std::filesystem::path& name, std::string_view ending);

} // namespace velmo
