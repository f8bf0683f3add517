#include "batch/folders.h"

#include "core/disk_names.h"
#include "core/error.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/folder_listing.h"
#include "core/paths.h"

#include <QDir>

namespace velmo {

namespace {

/// The import files of a folder, by the names that the disk gives them, ".xml" in any case as the
/// issuing program sees them.
std::vector<DiskEntry> xml_entries(const QString& folder)
{
    std::vector<DiskEntry> entries = list_entries(folder);
    std::erase_if(entries,
                  [](const DiskEntry& entry) { return !ends_with_ascii(entry.name(), ".xml"); });
    return entries;
}

/// Logs a folder of another file system, which no job changes, and tells whether it was one.
bool passes_by_mount_point(const DiskEntry& entry, const Log& log)
{
    if (entry.is_mount_point)
        log(PassedBy{std::filesystem::absolute(entry.path), reason_to_pass_by(entry)}.text());
    return entry.is_mount_point;
}

/// Every entry goes, whatever bytes its name holds, but a folder of another file system; any other
/// folder stops it.
void empty_pool(const Log& log)
{
    try {
        for (const DiskEntry& entry : list_entries(paths::pool)) {
            if (!passes_by_mount_point(entry, log))
                remove_entry(entry.path);
        }
    } catch (const Error&) {
        throw Refusal("移动失败。\n请先手动删除“单张发票导入”中的所有文件，再点击“移动文件”。");
    }
}

/// All or nothing: the operator's next try would empty the pool of a part that had arrived.
void move_to_pool(const std::vector<DiskEntry>& files)
{
    const std::filesystem::path pool = disk_path(paths::pool);
    std::vector<const DiskEntry*> moved;
    try {
        for (const DiskEntry& file : files) {
            move_entry(file.path, pool / file.name());
            moved.push_back(&file);
        }
    } catch (const Error&) {
        for (const DiskEntry* file : moved)
            move_entry(pool / file->name(), file->path);
        throw;
    }
}

/// Whatever bytes their names hold, for the issuing program would take those files too.
void delete_files_under(const std::filesystem::path& folder, const Log& log)
{
    std::vector<DiskEntry> entries;
    try {
        entries = list_entries(folder);
    } catch (const Error&) {
        return; // a folder that cannot be listed is passed by
    }
    std::vector<std::filesystem::path> subfolders;
    for (const DiskEntry& entry : entries) {
        if (entry.is_own_folder) {
            subfolders.push_back(entry.path);
        } else if (!passes_by_mount_point(entry, log)) {
            log("正在删除：" + shown_path(entry.name()));
            remove_entry(entry.path);
        }
    }
    log("删除完成。");
    for (const std::filesystem::path& subfolder : subfolders)
        delete_files_under(subfolder, log);
}

} // namespace

void create_batch_folders()
{
    create_missing_folders({paths::pool, paths::imports, paths::backups, paths::results});
}

bool fill_pool(const Log& log)
{
    create_missing_folders({paths::pool, paths::imports});
    // Read before the pool is emptied: a 导入文件 that cannot be read, such as a file of that name,
    // leaves the pool as it was.
    std::vector<DiskEntry> files = xml_entries(paths::imports);
    std::erase_if(files, [&](const DiskEntry& entry) { return passes_by_mount_point(entry, log); });
    if (files.empty())
        return false;
    empty_pool(log);
    move_to_pool(files);
    return true;
}

std::optional<QString> get_next_file_path(std::vector<PassedBy>* passed_by)
{
    std::optional<QString> next;
    for (const DiskEntry& entry : xml_entries(paths::pool)) {
        if (const QString reason = reason_to_pass_by(entry); !reason.isEmpty()) {
            if (passed_by)
                passed_by->push_back({disk_path(full_path(paths::pool)) / entry.name(), reason});
        } else if (!next) {
            next = full_path(*text_of(entry.path));
            if (!passed_by)
                break;
        }
    }
    return next;
}

bool is_pool_empty()
{
    return list_entries(paths::pool).empty();
}

void empty_import_folder(const Log& log)
{
    delete_files_under(disk_path(paths::imports), log);
}

} // namespace velmo
