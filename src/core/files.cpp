#include "core/files.h"

#include "core/disk_sync.h"
#include "core/encoding.h"
#include "core/error.h"
#include "core/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>

#ifdef Q_OS_WIN
#include <windows.h>

#include <cwchar>
#else
#include <cerrno>
#include <cstdio>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace velmo {

namespace {

/// Ends the names of staged files. Neither they nor Windows' short names of them end in ".xml", so
/// that no search for import files finds them.
constexpr auto staged_suffix = ".velmo-tmp";

Error error_at(const QString& path, const QString& reason)
{
    return Error(reason + ": " + QDir::toNativeSeparators(path));
}

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw error_at(path, reason);
}

/// The error's text as Qt words it in the file errors that it reports. The standard library's own
/// text would be, on Windows, the system's in the ANSI code page, which a QString takes for UTF-8.
QString error_text(const std::error_code& error)
{
#ifdef Q_OS_WIN
    // The runtime reports some failures by errno, which Windows' texts do not number.
    if (error.category() == std::generic_category())
        return QString::fromWCharArray(_wcserror(error.value()));
#endif
    return qt_error_string(error.value());
}

void check(const QString& path, const std::error_code& error)
{
    if (error)
        fail(path, error_text(error));
}

std::filesystem::path native(const QString& path)
{
    return path.toStdU16String();
}

QString with_crlf(QString text)
{
    return text.replace('\n', "\r\n");
}

QString extension(const QString& name)
{
    return exact_extension(name).toLower();
}

/// Renames a file and nothing else, replacing the destination. MinGW's std::filesystem::rename
/// would copy a file to another volume, and could report success while the source stays.
std::error_code rename_entry(const std::filesystem::path& from, const std::filesystem::path& to)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return {};
    return {int(GetLastError()), std::system_category()};
#else
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return {};
    return {errno, std::generic_category()};
#endif
}

bool is_other_volume(const std::error_code& error)
{
#ifdef Q_OS_WIN
    return error == std::error_code(ERROR_NOT_SAME_DEVICE, std::system_category());
#else
    return error == std::errc::cross_device_link;
#endif
}

/// Why a file could not be renamed to `path`. A folder in the way is named in Qt's words, as a file
/// saved through QSaveFile names it.
QString rename_error_text(const QString& path, const std::error_code& error)
{
    if (QFileInfo(path).isDir())
        return QSaveFile::tr("Filename refers to a directory");
    return error_text(error);
}

using Entry = std::filesystem::directory_entry;

/// Calls `take` with each entry of `folder` and its name as the file system spells it, and returns
/// the error that ended the listing early. Names are compared in that spelling, and made into texts
/// only where they count, so that a large folder costs little.
std::error_code
for_each_entry(const QString& folder,
               const std::function<void(const Entry&, const std::filesystem::path&)>& take)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(native(folder), error), end;
         !error && entry != end; entry.increment(error))
        take(*entry, entry->path().filename());
    return error;
}

/// The name as a text, or nothing where it is no UTF-8: such a text would name no file, and listing
/// passes it by. A leading byte-order mark is part of the name.
std::optional<QString> text_of(const std::filesystem::path& name)
{
#ifdef Q_OS_WIN
    // The system's names are UTF-16 already, and are taken unit by unit: QString::fromStdWString()
    // would drop a leading U+FEFF, and swap the bytes of a name that begins with U+FFFE.
    const std::wstring& units = name.native();
    return QString(reinterpret_cast<const QChar*>(units.data()), int(units.size()));
#else
    static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
    const std::string& bytes = name.native();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = utf8->toUnicode(bytes.data(), static_cast<int>(bytes.size()), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return std::nullopt;
    return text;
#endif
}

/// Whether the entry is a folder of its own, not a link to one, which may lead back up the tree.
bool is_own_folder(const Entry& entry)
{
#ifdef Q_OS_WIN
    // A junction or a directory link is a reparse point, which the runtime takes for a folder.
    const DWORD attributes = GetFileAttributesW(entry.path().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
           && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code ignored;
    return entry.is_directory(ignored) && !entry.is_symlink(ignored);
#endif
}

} // namespace

QString exact_extension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf('.');
    const bool has_stem = dot > 0 && name.leftRef(dot).count('.') < dot;
    return has_stem ? name.mid(dot) : QString();
}

QString full_path(const QString& path)
{
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
}

QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        fail(path, file.errorString());
    return bytes;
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

StagedFiles::~StagedFiles()
{
    for (std::size_t index = m_placed; index < m_files.size(); ++index)
        QFile::remove(m_files[index].staged);
}

void StagedFiles::add(const QString& path, const QByteArray& bytes)
{
    // A name of its own: neither another run's file nor one that a killed run left is met.
    QFile file;
    bool is_open = false;
    do {
        const quint32 number = QRandomGenerator::system()->generate();
        file.setFileName(path + '.' + QString::number(number, 36) + staged_suffix);
        is_open = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    } while (!is_open && file.exists());
    if (!is_open)
        fail(path, file.errorString());
    m_files.push_back({path, file.fileName()});
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        file.remove();
        m_files.pop_back();
        fail(path, reason);
    }
}

void StagedFiles::sync(std::initializer_list<StagedFiles*> groups)
{
    QStringList staged;
    for (const StagedFiles* group : groups) {
        for (std::size_t index = group->m_synced; index < group->m_files.size(); ++index)
            staged << group->m_files[index].staged;
    }
    sync_files(staged);
    for (StagedFiles* group : groups)
        group->m_synced = group->m_files.size();
}

void StagedFiles::place(std::size_t count)
{
    sync({this});

    QSet<QString> folders;
    std::optional<Error> failure;
    for (; m_placed < std::min(count, m_files.size()); ++m_placed) {
        const File& file = m_files[m_placed];
        if (const std::error_code error = rename_entry(native(file.staged), native(file.path))) {
            failure = error_at(file.path, rename_error_text(file.path, error));
            break;
        }
        folders.insert(QFileInfo(file.path).absolutePath());
    }
    for (const QString& folder : std::as_const(folders))
        sync_folder(folder);
    m_durable = m_placed;
    if (failure)
        throw *failure;
}

bool is_staged_name(const QString& name)
{
    return name.endsWith(staged_suffix);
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
    if (!file.open(QIODevice::Append) || file.write(line) != line.size() || !file.flush())
        fail(path, file.errorString());
}

void ensure_folder(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(native(path), error);
    check(path, error);
}

void create_missing_folders(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            ensure_folder(path);
    }
}

void move_file(const QString& from, const QString& to)
{
    const std::error_code error = rename_entry(native(from), native(to));
    if (is_other_volume(error)) { // a working folder may be a link to a share
        write_bytes(to, read_bytes(from));
        remove_file(from);
    } else {
        check(from + " → " + to, error);
    }
}

void remove_file(const QString& path)
{
    std::error_code error;
    std::filesystem::remove(native(path), error);
    check(path, error);
}

QStringList list_folder(const QString& path, const QString& prefix)
{
    const auto wanted = native(prefix).native();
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
                          const QString& prefix)
{
    const auto wanted = native(prefix).native();
    QStringList names;
    QStringList subfolders;
    std::error_code ignored;
    for_each_entry(root_dir, [&](const Entry& entry, const std::filesystem::path& name) {
        if (is_own_folder(entry)) {
            if (auto text = text_of(name))
                subfolders << *text;
        } else if (name.native().starts_with(wanted) && entry.is_regular_file(ignored)) {
            if (auto text = text_of(name); text && ext_list.contains(extension(*text)))
                names << *text;
        }
    });
    names.sort();
    subfolders.sort();

    const QDir root(root_dir);
    QStringList files;
    for (const QString& name : names)
        files << root.filePath(name);
    for (const QString& name : subfolders)
        files << get_file_list(root.filePath(name), ext_list, prefix);
    return files;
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
