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

constexpr auto not_text_reason = "文件名不是 UTF-8，已跳过";
constexpr auto missing_reason = "链接指向的文件不存在，已跳过";
constexpr auto gone_reason = "文件已不存在，已跳过";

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

#ifndef Q_OS_WIN
/// The length of the UTF-8 sequence that begins `bytes`, or 0 where none does: no overlong form,
/// no surrogate, nothing past U+10FFFF.
std::size_t utf8_length(std::string_view bytes)
{
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || bytes.size() < length)
        return 0;
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte(index) & 0xC0) != 0x80)
            return 0;
    }
    const unsigned char second = byte(1);
    const bool is_sound = (lead != 0xE0 || second >= 0xA0) && (lead != 0xED || second < 0xA0)
                          && (lead != 0xF0 || second >= 0x90) && (lead != 0xF4 || second < 0x90);
    return is_sound ? length : 0;
}
#endif

/// Whether anything is there, a link to nothing included.
bool exists_at(const QString& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(native(path), ignored));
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

/// The entry with the kind of what it leads to.
DiskEntry disk_entry(const Entry& entry)
{
    std::error_code ignored;
    const std::filesystem::file_status status = entry.status(ignored);
    const EntryKind kind = std::filesystem::is_regular_file(status) ? EntryKind::File
                           : std::filesystem::is_directory(status)  ? EntryKind::Folder
                           : !std::filesystem::exists(status)       ? EntryKind::Missing
                                                                    : EntryKind::Other;
    return {entry.path(), kind, is_own_folder(entry)};
}

/// The path of an entry whose name need not be text, in a folder given as text, for messages.
QString shown_in(const QString& folder, const std::filesystem::path& name)
{
    return QDir(folder).filePath(shown_path(name));
}

} // namespace

FileGone::FileGone(const QString& path, const QString& text)
    : Error(text)
    , m_path(path)
{
}

PassedBy FileGone::passed_by() const
{
    return {m_path, gone_reason};
}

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
    return is_staged_name(native(name));
}

bool is_staged_name(const std::filesystem::path& name)
{
    return ends_with_ascii(name, staged_suffix);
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
    if (error == std::errc::no_such_file_or_directory && !exists_at(from))
        throw FileGone(from, error_at(from + " → " + to, error_text(error)).text());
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
                          const QString& prefix, std::vector<PassedBy>* passed_by)
{
    const auto wanted = native(prefix).native();
    const auto is_of_kind = [&](const std::filesystem::path& name) {
        return std::ranges::any_of(
            ext_list, [&](const QString& ext) { return ends_with_ascii(name, ext.toStdString()); });
    };
    QStringList names;
    QStringList subfolders;
    std::vector<PassedBy> passed;
    std::error_code ignored;
    for_each_entry(root_dir, [&](const Entry& entry, const std::filesystem::path& name) {
        if (is_own_folder(entry)) {
            if (auto text = text_of(name))
                subfolders << *text;
            else if (passed_by)
                passed.push_back({shown_in(root_dir, name), not_text_reason});
        } else if (name.native().starts_with(wanted)) {
            const bool is_file = entry.is_regular_file(ignored);
            const auto text = text_of(name);
            if (is_file && text && ext_list.contains(extension(*text)))
                names << *text;
            else if (passed_by && is_of_kind(name) && !(is_file && text))
                passed.push_back({shown_in(root_dir, name), reason_to_pass_by(disk_entry(entry))});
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

std::filesystem::path disk_path(const QString& path)
{
    return native(path);
}

namespace {

std::vector<DiskEntry> entries_of(const std::filesystem::path& folder, const NameFilter& wanted)
{
    std::vector<DiskEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (wanted(entry->path().filename()))
            entries.push_back(disk_entry(*entry));
    }
    check(shown_path(folder), error);
    std::ranges::sort(entries, {}, [](const DiskEntry& entry) { return entry.path.native(); });
    return entries;
}

NameFilter beginning_with(const QString& prefix)
{
    return [wanted = native(prefix).native()](const std::filesystem::path& name) {
        return name.native().starts_with(wanted);
    };
}

} // namespace

std::vector<DiskEntry> list_entries(const QString& folder, const NameFilter& wanted)
{
    return entries_of(native(folder), wanted);
}

std::vector<DiskEntry> list_entries(const QString& folder, const QString& prefix)
{
    return entries_of(native(folder), beginning_with(prefix));
}

std::vector<DiskEntry> list_entries(const std::filesystem::path& folder, const QString& prefix)
{
    return entries_of(folder, beginning_with(prefix));
}

QString reason_to_pass_by(const DiskEntry& entry)
{
    if (!is_text_name(entry.name()))
        return not_text_reason;
    switch (entry.kind) {
    case EntryKind::File:
        return {};
    case EntryKind::Folder:
        return "这是文件夹，不是文件，已跳过";
    case EntryKind::Missing:
        return missing_reason;
    case EntryKind::Other:
        break;
    }
    return "不是普通文件，已跳过";
}

QString shown_path(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return *text_of(path); // its units as they are: a lone surrogate shows as itself
#else
    if (auto text = text_of(path))
        return *text;
    const std::string_view bytes = path.native();
    QString shown;
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t length = utf8_length(bytes.substr(at))) {
            shown += QString::fromUtf8(bytes.data() + at, static_cast<int>(length));
            at += length;
        } else {
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            shown += QString("\\x%1").arg(byte, 2, 16, QChar('0'));
        }
    }
    return shown;
#endif
}

QString leading_text(const std::filesystem::path& name)
{
#ifdef Q_OS_WIN
    return shown_path(name);
#else
    const std::string_view bytes = name.native();
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t length = utf8_length(bytes.substr(end));
        if (length == 0)
            break;
        end += length;
    }
    return QString::fromUtf8(bytes.data(), static_cast<int>(end));
#endif
}

bool is_text_name(const std::filesystem::path& name)
{
    return text_of(name).has_value();
}

bool ends_with_ascii(const std::filesystem::path& name, std::string_view ending)
{
    const auto& units = name.native();
    if (units.size() < ending.size())
        return false;
    const auto lower = [](auto unit) {
        return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
    };
    return std::equal(ending.begin(), ending.end(), units.end() - ending.size(),
                      [&](char wanted, auto unit) { return lower(unit) == lower(wanted); });
}

void move_entry(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const auto from_text = text_of(from);
    const auto to_text = text_of(to);
    if (from_text && to_text)
        return move_file(*from_text, *to_text);
    check(shown_path(from) + " → " + shown_path(to), rename_entry(from, to));
}

void remove_entry(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        error = std::make_error_code(std::errc::is_a_directory);
    else
        std::filesystem::remove(path, error);
    check(shown_path(path), error);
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
