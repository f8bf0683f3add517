#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <set>
#include <vector>

// What a folder holds. Each function throws an Error that names the folder when it fails.

namespace velmo {

/// A file that a listing passed by, and why: for the log of the job that listed it.
struct PassedBy
{
    std::filesystem::path path; ///< as the file system spells it, which tells one file from another
    QString reason;

    QString text() const;
};

/// What a job has passed by so far, told apart by the path as the file system spells it: the job
/// names each file once, however often it lists it.
class PassedBySoFar
{
public:
    /// Whether the file is new to the job, which then names it.
    bool add(const PassedBy& file) { return m_paths.insert(file.path).second; }

private:
    std::set<std::filesystem::path> m_paths;
};

// The listings of texts pass by every name that is not UTF-8, such as one that a Windows program
// wrote in GBK through a share: no text would name that file.

/// The names of the entries of a folder that begin with `prefix`, whatever their kind, in name
/// order. A large folder costs little when few names begin so.
QStringList list_folder(const QString& path, const QString& prefix = {});

/// The files under `root_dir` whose extension, in lower case, is `ext` (".xml"): a folder's own in
/// name order, then its subfolders'. A folder that cannot be listed counts as empty.
QStringList get_file_list(const QString& root_dir, const QString& ext);
/// Likewise with any of the extensions, and only the files whose name begins with `prefix`. Those
/// of the kind that cannot be taken, for their name or for being no plain file, and the folders of
/// other file systems, go into `passed_by` where it is given.
QStringList get_file_list(const QString& root_dir, const QStringList& ext_list,
                          const QString& prefix = {}, std::vector<PassedBy>* passed_by = nullptr);

// What is in use, or must go, is found by the names as the file system gives them, whatever bytes
// they hold: a listing of texts would pass some by.

/// What an entry is, a link followed.
enum class EntryKind { File, Folder, Missing, Other };

// A walk enters the folders of its own and no other: a link to a folder may lead back up the tree,
// and a folder that another file system is mounted on may hold anything, a share, or through a bind
// mount the program's own folder, whose files would then be the walk's to remove.

struct DiskEntry
{
    std::filesystem::path path; ///< the folder's path joined with the entry's name
    EntryKind kind = EntryKind::Other;
    bool is_own_folder = false;  ///< a folder of the listed one's file system, and no link to one
    bool is_mount_point = false; ///< a folder, no link, that another file system is mounted on

    std::filesystem::path name() const { return path.filename(); }
};

/// Whether an entry of that name is to be listed.
using NameFilter = std::function<bool(const std::filesystem::path& name)>;

/// The entries of a folder whose names begin with `prefix`, or that `wanted` takes, in the order of
/// their bytes. A large folder costs little when few names are taken.
std::vector<DiskEntry> list_entries(const QString& folder, const NameFilter& wanted);
std::vector<DiskEntry> list_entries(const std::filesystem::path& folder, const NameFilter& wanted);
std::vector<DiskEntry> list_entries(const QString& folder, const QString& prefix = {});
std::vector<DiskEntry> list_entries(const std::filesystem::path& folder,
                                    const QString& prefix = {});
inline std::vector<DiskEntry> list_entries(const char* folder, const QString& prefix = {})
{
    return list_entries(QString(folder), prefix);
}

/// The entry at `path`, as a listing of its folder gives it.
DiskEntry disk_entry_at(const std::filesystem::path& path);

/// Why a job passes by an entry where it looks for a file to open, whatever bytes its name holds:
/// empty for a plain file or a link to one. Nothing else is ever opened, for opening a FIFO waits
/// for a writer for good, and opening a device may do anything.
QString reason_not_to_open(const DiskEntry& entry);

/// Why a job passes by an entry where it looks for a file that a text names: as above, and for a
/// name that is no text.
QString reason_to_pass_by(const DiskEntry& entry);

} // namespace velmo
