#include "core/files.h"

#include "core/disk_names.h"
#include "core/encoding.h"
#include "core/file_errors.h"
#include "core/staged_files.h"
#include "core/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <system_error>

namespace velmo {

namespace {

QString with_crlf(QString text)
{
    return text.replace('\n', "\r\n");
}

/// What an open `file` holds.
QByteArray read_open_file(QFile& file, bool is_open, const QString& shown_path)
{
    if (!is_open)
        fail(shown_path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        fail(shown_path, file.errorString());
    return bytes;
}

#ifndef Q_OS_WIN
QString errno_text(int error)
{
    return error_text(std::error_code(error, std::generic_category()));
}

/// Why what has this mode is not read, in the words of a QFile where it has some.
QString not_plain_text(mode_t mode)
{
    return S_ISDIR(mode) ? QIODevice::tr("file to open is a directory") : "不是普通文件";
}

/// A handle of the plain file at `path`, or of the one that a link leads to, opened with `flags`;
/// nothing else is opened. It is looked at first, and opened without waiting, so that a FIFO put in
/// its place in between cannot make the job wait either; then what was opened is looked at again.
int open_plain_file(const std::filesystem::path& path, int flags, const QString& shown_path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            fail(shown_path, not_plain_text(status.st_mode));
    } else if (errno != ENOENT || !(flags & O_CREAT)) {
        fail(shown_path, errno_text(errno));
    }
    const int handle = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (handle < 0)
        fail(shown_path, errno_text(errno));
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        const QString reason = not_plain_text(status.st_mode);
        ::close(handle);
        fail(shown_path, reason);
    }
    return handle;
}

/// Takes a handle that open_plain_file() gave; a plain file is read and written as it would be
/// without O_NONBLOCK.
bool open_handle(QFile& file, int handle, QIODevice::OpenMode mode)
{
    const bool is_open = file.open(handle, mode, QFileDevice::AutoCloseHandle);
    if (!is_open)
        ::close(handle);
    return is_open;
}

QByteArray read_plain_file(const std::filesystem::path& path, const QString& shown_path)
{
    QFile file;
    const int handle = open_plain_file(path, O_RDONLY, shown_path);
    return read_open_file(file, open_handle(file, handle, QIODevice::ReadOnly), shown_path);
}

/// Writes a file whose name is no text, which Qt cannot name, as QSaveFile writes the others: whole
/// under a name of its own beside its place, synced, and only then renamed.
void write_named_by_bytes(const std::filesystem::path& path, const QByteArray& bytes)
{
    std::filesystem::path staged;
    int handle = -1;
    do {
        staged = staged_name_beside(path);
        handle = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EEXIST);
    if (handle < 0)
        fail(shown_path(path), errno_text(errno));
    int error = 0;
    for (qsizetype done = 0; error == 0 && done < bytes.size();) {
        const ssize_t count =
            ::write(handle, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (count > 0)
            done += count;
        else if (count == 0 || errno != EINTR)
            error = count == 0 ? ENOSPC : errno;
    }
    if (error == 0 && ::fdatasync(handle) != 0)
        error = errno;
    if (::close(handle) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(staged.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(staged.c_str());
        fail(shown_path(path), errno_text(error));
    }
}
#endif

} // namespace

QString exact_extension(const QString& path)
{
    return *text_of(exact_extension(disk_path(path)));
}

std::filesystem::path exact_extension(const std::filesystem::path& path)
{
    const std::filesystem::path file_name = path.filename();
    const auto& name = file_name.native();
    const auto dot = name.rfind('.');
    const bool has_stem = dot != name.npos && name.find_first_not_of('.') < dot;
    return has_stem ? name.substr(dot) : std::filesystem::path::string_type();
}

QString full_path(const QString& path)
{
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
}

QByteArray read_bytes(const QString& path)
{
#ifndef Q_OS_WIN
    if (!path.startsWith(u':')) // where Qt finds its resources
        return read_plain_file(disk_path(path), path);
#endif
    QFile file(path);
    return read_open_file(file, file.open(QIODevice::ReadOnly), path);
}

QByteArray read_bytes(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return read_bytes(*text_of(path)); // every name is text
#else
    return read_plain_file(path, shown_path(path));
#endif
}

void write_bytes(const QString& path, const QByteArray& bytes, Access access)
{
    QSaveFile file(path);
    const bool is_written =
        file.open(QIODevice::WriteOnly)
        && (access == Access::Ordinary || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        && file.write(bytes) == bytes.size() && file.flush() && file.commit();
    if (!is_written)
        fail(path, file.errorString());
}

void write_bytes(const std::filesystem::path& path, const QByteArray& bytes)
{
    if (const std::optional<QString> text = text_of(path))
        return write_bytes(*text, bytes);
#ifndef Q_OS_WIN
    write_named_by_bytes(path, bytes);
#endif
}

QString with_line_feeds(QString text)
{
    return text.replace("\r\n", "\n").replace('\r', '\n');
}

QString read_file(const QString& path)
{
    return with_line_feeds(decode_text(read_bytes(path)));
}

void write_file(const QString& text, const QString& path)
{
    write_bytes(path, to_gbk(with_crlf(text + '\n')));
}

void add_log(const QString& text, const QString& path)
{
    const QString now = QLocale::c().toString(QDateTime::currentDateTime(), "yyyy-MM-dd HH:mm:ss");
    const QByteArray line = with_crlf(now + ' ' + text + '\n').toUtf8();
    QFile file(path);
#ifdef Q_OS_WIN
    const bool is_open = file.open(QIODevice::Append);
#else
    const int handle = open_plain_file(disk_path(path), O_WRONLY | O_APPEND | O_CREAT, path);
    const bool is_open = open_handle(file, handle, QIODevice::WriteOnly | QIODevice::Append);
#endif
    if (!is_open || file.write(line) != line.size() || !file.flush())
        fail(path, file.errorString());
}

void ensure_folder(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(disk_path(path), error);
    check(path, error);
}

void create_missing_folders(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            ensure_folder(path);
    }
}

QString windows_name_key(QString name)
{
    for (QChar& unit : name)
        unit = unit.toUpper(); // the simple mapping: "ß" stays, and is no "SS"
    return name;
}

QString get_legal_filename(const QString& filename)
{
    return without(filename, [](QChar character) {
        return character.category() == QChar::Other_Control
               || QStringView(uR"(\/:*?"<>|→)").contains(character);
    });
}

QString get_invoice_filename(const QString& invoice_code, const QString& invoice_number,
                             const QString& buyer_name)
{
    const QString name = invoice_code + '_' + invoice_number + '_' + buyer_name + ".pdf";
    return without(get_legal_filename(name), [](QChar c) { return gbk_size(c) == 0; });
}

} // namespace velmo
