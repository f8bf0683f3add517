#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

// Every function here throws an Error that names the file when it fails.

namespace velmo {

enum class Access { Ordinary, OwnerOnly };

/// The absolute path in the platform's spelling, for messages.
QString full_path(const QString& path);

/// The file's name from its last dot on, as written; dots at the start of a name do not count.
QString exact_extension(const QString& path);

QByteArray read_bytes(const QString& path);

/// Creates or replaces `path`. The file appears under that name only when it is whole.
void write_bytes(const QString& path, const QByteArray& bytes, Access access = Access::Ordinary);

/// Many files that each appear under their names only when whole, at the cost of one sync: each is
/// written under a name of its own beside its place, all are synced together, and only then are
/// they renamed into place, in order, and their folders synced. What is not placed is removed when
/// the object ends; a killed program leaves it behind, under a name that is_staged_name() knows.
class StagedFiles
{
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles();

    /// Writes the file beside `path`.
    void add(const QString& path, const QByteArray& bytes);

    /// Makes the contents of the files added to all `groups` durable at once, at one sync for each
    /// file system that they are on, so that placing them later waits for no more than their
    /// folders.
    static void sync(std::initializer_list<StagedFiles*> groups);

    /// Puts the first `count` of the files added in place, syncing first what sync() has not; the
    /// others stay staged. When it throws, placed() tells how far it came.
    void place(std::size_t count);
    /// Puts all the files added in place.
    void place() { place(m_files.size()); }

    /// How many of the files, from the first on, are under their names.
    std::size_t placed() const { return m_placed; }
    /// How many of them stay there through a power failure: all that are placed, or none.
    std::size_t durable() const { return m_durable; }

private:
    struct File
    {
        QString path;
        QString staged;
    };

    std::vector<File> m_files;
    std::size_t m_synced = 0;
    std::size_t m_placed = 0;
    std::size_t m_durable = 0;
};

/// Whether a file of that name is one that StagedFiles wrote, and never placed.
bool is_staged_name(const QString& name);
bool is_staged_name(const std::filesystem::path& name);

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

/// A file that a listing passed by, and why: for the log of the job that listed it.
struct PassedBy
{
    QString path; ///< as shown_path() writes it
    QString reason;

    QString text() const { return reason + "：" + path; }
};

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

// The listings pass by every name that is not UTF-8, such as one that a Windows program wrote in
// GBK through a share: no text would name that file.

/// The names of the entries of a folder that begin with `prefix`, whatever their kind, in name
/// order. A large folder costs little when few names begin so.
QStringList list_folder(const QString& path, const QString& prefix = {});

/// The files under `root_dir` whose extension, in lower case, is `ext` (".xml"): a folder's own in
/// name order, then its subfolders'. A folder that cannot be listed counts as empty.
QStringList get_file_list(const QString& root_dir, const QString& ext);
/// Likewise with any of the extensions, and only the files whose name begins with `prefix`. Those
/// of the kind that cannot be taken, for their name or for being a link to nothing, go into
/// `passed_by` where it is given.
QStringList get_file_list(const QString& root_dir, const QStringList& ext_list,
                          const QString& prefix = {}, std::vector<PassedBy>* passed_by = nullptr);

// What is in use, or must go, is found by the names as the file system gives them, whatever bytes
// they hold: a listing of texts would pass some by.

/// What an entry is, a link followed.
enum class EntryKind { File, Folder, Missing, Other };

struct DiskEntry
{
    std::filesystem::path path; ///< the folder's path joined with the entry's name
    EntryKind kind = EntryKind::Other;
    bool is_own_folder = false; ///< a folder, and no link to one, which may lead back up the tree

    std::filesystem::path name() const { return path.filename(); }
};

/// The path as the file system takes it.
std::filesystem::path disk_path(const QString& path);

/// Whether an entry of that name is to be listed.
using NameFilter = std::function<bool(const std::filesystem::path& name)>;

/// The entries of a folder whose names begin with `prefix`, or that `wanted` takes, in the order of
/// their bytes. A large folder costs little when few names are taken.
std::vector<DiskEntry> list_entries(const QString& folder, const NameFilter& wanted);
std::vector<DiskEntry> list_entries(const QString& folder, const QString& prefix = {});
std::vector<DiskEntry> list_entries(const std::filesystem::path& folder,
                                    const QString& prefix = {});
inline std::vector<DiskEntry> list_entries(const char* folder, const QString& prefix = {})
{
    return list_entries(QString(folder), prefix);
}

/// Why a job passes by an entry where it looks for a file: empty for a file whose name is text.
QString reason_to_pass_by(const DiskEntry& entry);

/// The path for messages: each byte of it that is no UTF-8 shows as "\xbc".
QString shown_path(const std::filesystem::path& path);

/// The name's text up to its first byte that is no UTF-8, such as a stamp before a GBK buyer.
QString leading_text(const std::filesystem::path& name);

/// Whether the name is text, and so can name the file in a QString.
bool is_text_name(const std::filesystem::path& name);

/// Whether the name ends in `ending`, ASCII such as ".xml", in any case, as Windows compares.
bool ends_with_ascii(const std::filesystem::path& name, std::string_view ending);

/// Moves an entry, replacing the destination, as move_file() does.
void move_entry(const std::filesystem::path& from, const std::filesystem::path& to);

/// Removes an entry that is no folder, a link itself and not what it leads to.
void remove_entry(const std::filesystem::path& path);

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
