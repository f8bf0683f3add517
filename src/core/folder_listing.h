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

} // namespace velmo
