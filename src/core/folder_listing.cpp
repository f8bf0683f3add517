#include "core/folder_listing.h"

#include "core/disk_names.h"
#include "core/file_errors.h"
#include "core/files.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <optional>
#include <system_error>

namespace velmo {

namespace {

constexpr auto not_text_reason = "文件名不是 UTF-8，已跳过";
constexpr auto mount_point_reason = "这是另一个文件系统的文件夹，已跳过";

using Entry = std::filesystem::directory_entry;

QString extension(const QString& name)
{
    return exact_extension(name).toLower();
}

/// Calls `take` with each entry of `folder` and its name as the file system spells it, and returns
/// the error that ended the listing early. Names are compared in that spelling, and made into texts
/// only where they count, so that a large folder costs little.
std::error_code
for_each_entry(const QString& folder,
               const std::function<void(const Entry&, const std::filesystem::path&)>& take)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(disk_path(folder), error), end;
         !error && entry != end; entry.increment(error))
        take(*entry, entry->path().filename());
    return error;
}

/// Whether the entry is a folder, not a link to one.
bool is_folder_itself(const Entry& entry)
{
#ifdef Q_OS_WIN
    // A junction, a directory link or a mounted volume is a reparse point, which the runtime takes
    // for a folder.
    const DWORD attributes = GetFileAttributesW(long_path(entry.path()).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
           && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code ignored;
    return entry.is_directory(ignored) && !entry.is_symlink(ignored);
#endif
}

/// Tells the folders of one listing that another file system is mounted on. The kernel says where a
/// mount begins, a bind mount of a folder of the same disk too; a device other than the listed
/// folder's says so as well. The listed folder is looked at once, when the first folder is met.
class MountTest
{
public:
    explicit MountTest(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
    }

    /// For an entry that is a folder itself. One that is gone by now is no mount point: listing it
    /// fails, as listing any folder that is gone does.
    bool is_mount_point([[maybe_unused]] const std::filesystem::path& path)
    {
#ifdef Q_OS_WIN
        return false; // a reparse point, which is no folder of a walk's own
#else
        struct statx status = {};
        if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE,
                    &status)
            != 0)
            return false;
        if ((status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
            && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT))
            return true;
        if (!m_device) {
            struct stat folder = {};
            m_device = ::stat(m_folder.c_str(), &folder) == 0 ? folder.st_dev : dev_t(-1);
        }
        return *m_device != dev_t(-1)
               && makedev(status.stx_dev_major, status.stx_dev_minor) != *m_device;
#endif
    }

private:
    std::filesystem::path m_folder;
#ifndef Q_OS_WIN
    std::optional<dev_t> m_device;
#endif
};

/// The entry with the kind of what it leads to.
DiskEntry disk_entry(const Entry& entry, MountTest& mounts)
{
    std::error_code ignored;
    const std::filesystem::file_status status = entry.status(ignored);
    const EntryKind kind = std::filesystem::is_regular_file(status) ? EntryKind::File
                           : std::filesystem::is_directory(status)  ? EntryKind::Folder
                           : !std::filesystem::exists(status)       ? EntryKind::Missing
                                                                    : EntryKind::Other;
    const bool is_folder = is_folder_itself(entry);
    const bool is_mount_point = is_folder && mounts.is_mount_point(entry.path());
    return {entry.path(), kind, is_folder && !is_mount_point, is_mount_point};
}

/// The path of an entry whose name need not be text, in a folder given as text, joined as
/// QDir::filePath() joins it.
std::filesystem::path path_in(const QString& folder, const std::filesystem::path& name)
{
    const QString folder_path = QDir(folder).path();
    std::filesystem::path path =
        disk_path(folder_path.endsWith('/') ? folder_path : folder_path + '/');
    return path += name;
}

std::vector<DiskEntry> entries_of(const std::filesystem::path& folder, const NameFilter& wanted)
{
    std::vector<DiskEntry> entries;
    MountTest mounts(folder);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (wanted(entry->path().filename()))
            entries.push_back(disk_entry(*entry, mounts));
    }
    check(folder, error);
    std::ranges::sort(entries, {}, [](const DiskEntry& entry) { return entry.path.native(); });
    return entries;
}

NameFilter beginning_with(const QString& prefix)
{
    return [wanted = disk_path(prefix).native()](const std::filesystem::path& name) {
        return name.native().starts_with(wanted);
    };
}

} // namespace

QStringList list_folder(const QString& path, const QString& prefix)
{
    const auto wanted = disk_path(prefix).native();
    QStringList names;
    check(path, for_each_entry(path, [&](const Entry&, const std::filesystem::path& name) {
              if (name.native().starts_with(wanted)) {
                  if (auto text = text_of(name))
                      names << *text;
              }
          }));
    names.sort();
    return names;
}

QStringList get_file_list(const QString& root_dir, const QString& ext)
{
    return get_file_list(root_dir, QStringList{ext});
}

QStringList get_file_list(const QString& root_dir, const QStringList& ext_list,
                          const QString& prefix, std::vector<PassedBy>* passed_by)
{
    const auto wanted = disk_path(prefix).native();
    const auto is_of_kind = [&](const std::filesystem::path& name) {
        return std::ranges::any_of(
            ext_list, [&](const QString& ext) { return ends_with_ascii(name, ext.toStdString()); });
    };
    QStringList names;
    QStringList subfolders;
    std::vector<PassedBy> passed;
    MountTest mounts(disk_path(root_dir));
    std::error_code ignored;
    for_each_entry(root_dir, [&](const Entry& entry, const std::filesystem::path& name) {
        const bool is_folder = is_folder_itself(entry);
        if (is_folder && mounts.is_mount_point(entry.path())) {
            if (passed_by)
                passed.push_back({path_in(root_dir, name), mount_point_reason});
        } else if (is_folder) {
            if (auto text = text_of(name))
                subfolders << *text;
            else if (passed_by)
                passed.push_back({path_in(root_dir, name), not_text_reason});
        } else if (name.native().starts_with(wanted)) {
            const bool is_file = entry.is_regular_file(ignored);
            const auto text = text_of(name);
            if (is_file && text && ext_list.contains(extension(*text)))
                names << *text;
            else if (passed_by && is_of_kind(name) && !(is_file && text))
                passed.push_back(
                    {path_in(root_dir, name), reason_to_pass_by(disk_entry(entry, mounts))});
        }
    });
    names.sort();
    subfolders.sort();
    if (passed_by) {
        std::ranges::sort(passed, {}, &PassedBy::path);
        passed_by->insert(passed_by->end(), passed.begin(), passed.end());
    }

    const QDir root(root_dir);
    QStringList files;
    for (const QString& name : names)
        files << root.filePath(name);
    for (const QString& name : subfolders)
        files << get_file_list(root.filePath(name), ext_list, prefix, passed_by);
    return files;
}

std::vector<DiskEntry> list_entries(const QString& folder, const NameFilter& wanted)
{
    return entries_of(disk_path(folder), wanted);
}

std::vector<DiskEntry> list_entries(const std::filesystem::path& folder, const NameFilter& wanted)
{
    return entries_of(folder, wanted);
}

std::vector<DiskEntry> list_entries(const QString& folder, const QString& prefix)
{
    return entries_of(disk_path(folder), beginning_with(prefix));
}

std::vector<DiskEntry> list_entries(const std::filesystem::path& folder, const QString& prefix)
{
    return entries_of(folder, beginning_with(prefix));
}

QString PassedBy::text() const
{
    return reason + "：" + shown_path(path);
}

DiskEntry disk_entry_at(const std::filesystem::path& path)
{
    std::error_code ignored;
    MountTest mounts(path.has_parent_path() ? path.parent_path() : ".");
    return disk_entry(Entry(path, ignored), mounts);
}

QString reason_not_to_open(const DiskEntry& entry)
{
    if (entry.is_mount_point)
        return mount_point_reason;
    switch (entry.kind) {
    case EntryKind::File:
        return {};
    case EntryKind::Folder:
        return "这是文件夹，不是文件，已跳过";
    case EntryKind::Missing:
        return "链接指向的文件不存在，已跳过";
    case EntryKind::Other:
        break;
    }
    return "不是普通文件，已跳过";
}

QString reason_to_pass_by(const DiskEntry& entry)
{
    if (!entry.is_mount_point && !is_text_name(entry.name()))
        return not_text_reason;
    return reason_not_to_open(entry);
}

} // namespace velmo
