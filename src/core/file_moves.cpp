/*
 * Moves and removes directory entries, throwing an Error where the system refuses. Moves go
 * through rename_entry(), which only reports a code; move_file() then decides whether the source
 * is gone, the target lies on another volume, or the error is final. The entry functions take
 * names that may be no text, and move_entry() hands over to move_file() when both names are.
 */
#include "core/file_moves.h"

#include "core/disk_names.h"
#include "core/file_errors.h"
#include "core/files.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#endif

namespace velmo {

namespace {

#ifdef Q_OS_WIN
// Call it straight after the call that failed, since a later system call may overwrite the code.
std::error_code last_error()
{
    return {int(GetLastError()), std::system_category()};
}
#endif

bool is_other_volume(const std::error_code& error)
{
#ifdef Q_OS_WIN
    return error == std::error_code(ERROR_NOT_SAME_DEVICE, std::system_category());
#else
    return error == std::errc::cross_device_link;
#endif
}

/// Whether anything is there, a link to nothing included.
bool exists_at(const QString& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(disk_path(path), ignored));
}

} // namespace

FileGone::FileGone(const QString& path, const QString& text)
    : Error(text)
    , m_path(path)
{
}

PassedBy FileGone::passed_by() const
{
    return {disk_path(m_path), "文件已不存在，已跳过"};
}

std::error_code rename_entry(const std::filesystem::path& from, const std::filesystem::path& to)
{
#ifdef Q_OS_WIN
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, and move_file() does the copy
    // itself.
    if (MoveFileExW(long_path(from).c_str(), long_path(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return {};
    return last_error();
#else
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return {};
    return {errno, std::generic_category()};
#endif
}

void move_file(const QString& from, const QString& to)
{
    const std::error_code error = rename_entry(disk_path(from), disk_path(to));
    // A missing target folder gives the same code, so the source is looked up: if it is still
    // there, the error goes on to check().
    if (error == std::errc::no_such_file_or_directory && !exists_at(from))
        throw FileGone(from, error_at(from + " → " + to, error_text(error)).text());
    if (is_other_volume(error)) { // a working folder may be a link to a share
        // The source goes last: if reading or writing throws, it is still in place.
        write_bytes(to, read_bytes(from));
        remove_file(from);
    } else {
        check(from + " → " + to, error);
    }
}

void remove_file(const QString& path)
{
    std::error_code error;
    // remove() reports no error for a file that is already missing, so that counts as removed.
    std::filesystem::remove(disk_path(path), error);
    check(path, error);
}

void move_entry(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const auto from_text = text_of(from);
    const auto to_text = text_of(to);
    if (from_text && to_text)
        return move_file(*from_text, *to_text);
    // A name that is no text cannot pass through QString, so it gets the plain rename, with no
    // copy to another volume and no FileGone.
    check(from, to, rename_entry(from, to));
}

void remove_entry(const std::filesystem::path& path)
{
    std::error_code error;
#ifdef Q_OS_WIN
    // The runtime's remove() takes a junction or a directory link for a folder, and refuses it.
    const std::wstring long_form = long_path(path);
    WIN32_FIND_DATAW entry{};
    // The search reads the entry itself, without following a link, and gives its reparse tag in
    // dwReserved0.
    const HANDLE found = FindFirstFileExW(long_form.c_str(), FindExInfoBasic, &entry,
                                          FindExSearchNameMatch, nullptr, 0);
    if (found == INVALID_HANDLE_VALUE) {
        error = last_error();
        if (error == std::error_code(ERROR_FILE_NOT_FOUND, std::system_category())
            || error == std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()))
            return; // nothing there
    } else {
        FindClose(found);
        // A link goes as a link, never what it leads to. A folder that a cloud service keeps is a
        // reparse point too, of another tag, and a folder all the same.
        const bool is_folder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        const bool is_link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                             && (entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK
                                 || entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        if (is_folder && !is_link)
            error = std::make_error_code(std::errc::is_a_directory);
        else if (!(is_folder ? RemoveDirectoryW(long_form.c_str())
                             : DeleteFileW(long_form.c_str())))
            error = last_error();
    }
#else
    // symlink_status() does not follow a link, so a link to a folder is removed as a link, while a
    // real folder is refused even when empty. remove() sets `error` anew, so a missing entry is no
    // failure here either.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        error = std::make_error_code(std::errc::is_a_directory);
    else
        std::filesystem::remove(path, error);
#endif
    check(path, error);
}

} // namespace velmo
