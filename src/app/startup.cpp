#include "app/startup.h"

#include "core/database.h"
#include "core/error.h"
#include "core/files.h"
#include "core/schema.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdlib>

namespace velmo {

namespace {

constexpr auto running = "1";
constexpr auto failure_prefix = "错误信息：";

bool is_marked_as_running()
{
    QFile marker(paths::run_marker);
    return marker.open(QIODevice::ReadOnly) && marker.read(1) == running;
}

} // namespace

#ifdef Q_OS_WIN
FolderLock::FolderLock()
{
    m_file.emplace(paths::run_lock); // a held file cannot be deleted there
    decide();
}
#else
FolderLock::FolderLock()
    : FolderLock(FileLock::system_lock)
{
}

FolderLock::FolderLock(FileLock::LockCall lock)
{
    // Before any lock: a folder opened for reading is locked on a read-only disk too, and a lock
    // file that is there opens where no file can be made.
    if (const QString failure = creation_failure("."); !failure.isEmpty())
        throw Refusal(QString("无法写入程序文件夹：%1。").arg(failure));
    m_folder.emplace(".", FileLock::Target::Folder, lock);
    if (m_folder->state() != FileLock::State::HeldElsewhere)
        m_file.emplace(paths::run_lock, FileLock::Target::File, lock);
    decide();
}
#endif

void FolderLock::decide() const
{
    const auto is = [](const std::optional<FileLock>& lock, FileLock::State state) {
        return lock && lock->state() == state;
    };
    if (is(m_folder, FileLock::State::HeldElsewhere)
        || is(m_file, FileLock::State::HeldElsewhere)) {
        show_box(nullptr, QMessageBox::Information, "提示", "已有主程序在运行。");
        throw StartAborted{EXIT_SUCCESS};
    }
    if (is(m_folder, FileLock::State::Held) || !is(m_file, FileLock::State::Unusable))
        return;
    const QString& failure = m_file->failure();
    if (failure.isEmpty())
        throw Refusal(
            QString("无法在程序文件夹中建立 %1，请检查该文件夹的写入权限。").arg(paths::run_lock));
    throw Refusal(QString("无法使用程序文件夹中的 %1：%2。").arg(paths::run_lock, failure));
}

ViewConnection::ViewConnection()
{
    if (QFileInfo::exists(paths::database))
        add_missing_indexes();
    else
        database_init();
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE");
    database.setDatabaseName(QDir::current().filePath(paths::database));
    if (!database.open())
        throw Error(database.lastError().text());
}

ViewConnection::~ViewConnection()
{
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

void claim_run_marker(QWidget* window)
{
    if (is_marked_as_running()) {
        const auto answer = show_box(window, QMessageBox::Information, "提示",
                                     "已有主程序在运行。\n选择Yes,强制启动，选择No,退出启动。",
                                     QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::No)
            throw StartAborted{EXIT_SUCCESS};
    }
    guard(window, failure_prefix, [] { write_bytes(paths::run_marker, running); });
}

void reset_goods_tables(QWidget* window)
{
    const bool is_usable = guard(window, failure_prefix, [] {
        if (Database().rows("PRAGMA table_info(main)").empty())
            throw Refusal("主表尚未创建，取值错误。");
    });
    // Without table `main` there is no list to work on: the start fails with status 1, as with a
    // database that cannot be opened, and leaves no marker behind, since nothing runs.
    if (!is_usable) {
        QFile::remove(paths::run_marker);
        throw StartAborted{EXIT_FAILURE};
    }
    my_sqlite("DELETE FROM main");
    my_sqlite("DELETE FROM shadow");
}

} // namespace velmo
