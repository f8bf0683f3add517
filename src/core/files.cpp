#include "core/files.h"

#include "core/disk_names.h"
#include "core/encoding.h"
#include "core/file_errors.h"
#include "core/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace velmo {

namespace {

QString with_crlf(QString text)
{
    return text.replace('\n', "\r\n");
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
