#pragma once

#include "core/error.h"
#include "core/folder_listing.h"

#include <QString>

#include <filesystem>
#include <system_error>

// Moving and removing files. Each function throws an Error that names the file when it fails.

namespace velmo {

/// A file that was listed and is no longer there, which a job passes by.
class FileGone : public Error
{
public:
    FileGone(const QString& path, const QString& text);

    QString path() const { return m_path; }
    /// For the log of the job that passes it by.
    PassedBy passed_by() const;

private:
    QString m_path;
};

/// Moves a file, replacing the destination. Throws FileGone where `from` is no longer there.
void move_file(const QString& from, const QString& to);

/// Removes a file if it is there.
void remove_file(const QString& path);

/// Moves an entry, replacing the destination, as move_file() does.
void move_entry(const std::filesystem::path& from, const std::filesystem::path& to);

/// Removes an entry that is no folder, a link itself and not what it leads to.
void remove_entry(const std::filesystem::path& path);

/// Renames a file and nothing else, replacing the destination. MinGW's std::filesystem::rename
/// would copy a file to another volume, and could report success while the source stays.
std::error_code rename_entry(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace velmo
