#include "batch/folders.h"

#include "core/error.h"
#include "core/files.h"
#include "core/paths.h"

#include <QDir>

namespace velmo {

namespace {

QStringList xml_names(const QString& folder)
{
    QStringList names;
    for (const QString& name : list_folder(folder)) {
        if (name.endsWith(".xml"))
            names << name;
    }
    return names;
}

void empty_pool()
{
    QDir pool(paths::pool);
    for (const QString& name : list_folder(paths::pool)) {
        if (!pool.remove(name))
            throw Refusal("移动失败。\n请先手动删除“单张发票导入”中的所有文件，再点击“移动文件”。");
    }
}

/// All or nothing: the operator's next try would empty the pool of a part that had arrived.
void move_to_pool(const QStringList& names)
{
    const QDir imports(paths::imports);
    const QDir pool(paths::pool);
    QStringList moved;
    try {
        for (const QString& name : names) {
            move_file(imports.filePath(name), pool.filePath(name));
            moved << name;
        }
    } catch (const Error&) {
        for (const QString& name : moved)
            move_file(pool.filePath(name), imports.filePath(name));
        throw;
    }
}

void delete_files_under(const QDir& folder, const Log& log)
{
    if (!folder.exists() || !folder.isReadable())
        return;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        log("正在删除：" + name);
        remove_file(folder.filePath(name));
    }
    log("删除完成。");
    const auto subfolders = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    for (const QString& name : folder.entryList(subfolders, QDir::Name))
        delete_files_under(folder.filePath(name), log);
}

} // namespace

void create_batch_folders()
{
    create_missing_folders({paths::pool, paths::imports, paths::backups, paths::results});
}

bool fill_pool()
{
    create_missing_folders({paths::pool, paths::imports});
    const QStringList names = xml_names(paths::imports);
    if (names.isEmpty())
        return false;
    empty_pool();
    move_to_pool(names);
    return true;
}

std::optional<QString> get_next_file_path()
{
    const QStringList names = xml_names(paths::pool);
    if (names.isEmpty())
        return std::nullopt;
    return full_path(QDir(paths::pool).filePath(names.first()));
}

void empty_import_folder(const Log& log)
{
    delete_files_under(QDir(paths::imports), log);
}

} // namespace velmo
