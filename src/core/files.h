#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>

// Reading and writing whole files, and the names they are given. Every function here throws an
// Error that names the file when it fails; staged_files.h, file_moves.h, folder_listing.h and
// disk_names.h hold the rest of what touches the disk.

namespace velmo {

enum class Access { Ordinary, OwnerOnly };

/// The absolute path in the platform's spelling, for messages.
QString full_path(const QString& path);

/// The file's name from its last dot on, as written; dots at the start of a name do not count.
QString exact_extension(const QString& path);
std::filesystem::path exact_extension(const std::filesystem::path& path);

/// The content of a plain file, or of the one that a link leads to, and of nothing else, which is
/// not even opened: opening a FIFO would wait for a writer for good, and opening a device may do
/// anything. A file of Qt's resources is read too.
QByteArray read_bytes(const QString& path);
/// Likewise, whatever bytes its name holds.
QByteArray read_bytes(const std::filesystem::path& path);
inline QByteArray read_bytes(const char* path)
{
    return read_bytes(QString(path));
}

/// Creates or replaces `path`. The file appears under that name only when it is whole.
void write_bytes(const QString& path, const QByteArray& bytes, Access access = Access::Ordinary);
/// Likewise, whatever bytes its name holds.
void write_bytes(const std::filesystem::path& path, const QByteArray& bytes);
inline void write_bytes(const char* path, const QByteArray& bytes, Access access = Access::Ordinary)
{
    write_bytes(QString(path), bytes, access);
}

/// `text` with "\n" for every CR LF and every lone CR.
QString with_line_feeds(QString text);

/// The text of a file in any encoding (see decode_text()), with "\n" for every line end.
QString read_file(const QString& path);

/// Writes `text` and a last line end as GBK with CR LF, the way write_bytes() does.
void write_file(const QString& text, const QString& path);

/// Appends the local time and `text` as one UTF-8 line.
void add_log(const QString& text, const QString& path);

/// Creates the folder, and those above it, where missing.
void ensure_folder(const QString& path);

/// Creates each folder of whose name there is nothing yet; a file of that name is left alone.
void create_missing_folders(const QStringList& paths);

/// Equal for two names that Windows, where the issuing programs run, takes for one file: it
/// ignores case, one UTF-16 unit at a time.
QString windows_name_key(QString name);

/// `filename` without the characters that a Windows file name cannot hold.
QString get_legal_filename(const QString& filename);

/// The name of an invoice's PDF. Characters outside GBK are dropped, so that the request file,
/// which has lost them, and the `invoice` row, which has not, lead to the same name.
QString get_invoice_filename(const QString& invoice_code, const QString& invoice_number,
                             const QString& buyer_name);

} // namespace velmo
