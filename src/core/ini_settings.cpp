#include "core/ini_settings.h"

#include "core/cipher.h"
#include "core/encoding.h"
#include "core/error.h"
#include "core/files.h"
#include "core/paths.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace velmo {

namespace {

struct IniKey
{
    const char* path;
    QString IniSettings::*value;
};

constexpr IniKey ini_keys[] = {
    {"security/cipher_key", &IniSettings::cipher_key},
    {"security/ca_file", &IniSettings::ca_file},
    {"services/smart_coding_url", &IniSettings::smart_coding_url},
    {"services/pdf_url", &IniSettings::pdf_url},
    {"services/token_url", &IniSettings::token_url},
    {"services/request_salt", &IniSettings::request_salt},
    {"services/password_salt", &IniSettings::password_salt},
    {"support/qq", &IniSettings::my_soft_qq},
};

[[noreturn]] void refuse(const QString& reason)
{
    throw Refusal(
        QString("无法读取 %1：%2。请修正或从备份恢复该文件后再启动。").arg(paths::ini, reason));
}

/// QSettings passes over a line that it cannot parse, and a stray byte makes another key of a
/// known one. A key that some line names must therefore have been read.
void check_key_lines(const QString& text, const QSettings& file)
{
    const QStringList lines = text.split('\n');
    for (int index = 0; index < lines.size(); ++index) {
        const QString named = lines[index].section('=', 0, 0);
        for (const IniKey& key : ini_keys) {
            const QString name = QString(key.path).section('/', 1);
            if (named.contains(name, Qt::CaseInsensitive) && !file.contains(key.path))
                refuse(QString("第 %1 行的 %2 无法读出").arg(QString::number(index + 1), name));
        }
    }
}

} // namespace

IniSettings load_ini_settings()
{
    const QByteArray stored = QFile::exists(paths::ini) ? read_bytes(paths::ini) : QByteArray();
    const std::optional<QString> text = from_utf8(stored);
    if (!text || text->contains(QChar(0))) // UTF-16 is valid UTF-8 where it holds only ASCII
        refuse("文件编码须为 UTF-8");

    // QSettings works on a copy of the bytes checked above, so that what it writes rests on them
    // alone and never reaches velmo.ini by itself. The folder is readable by its owner only.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(folder.errorString());
    const QString copy = folder.filePath(paths::ini);
    // QSettings reads behind a byte-order mark, but reports an error once it has written there.
    write_bytes(copy, text->startsWith(u'\uFEFF') ? stored.mid(3) : stored);
    IniSettings settings{.cipher_key = make_cipher_key()};
    bool is_complete = true;
    {
        QSettings file(copy, QSettings::IniFormat);
        file.setIniCodec("UTF-8");
        if (file.status() != QSettings::NoError)
            refuse("文件格式有误");
        check_key_lines(*text, file);
        for (const auto& [path, value] : ini_keys) {
            if (file.contains(path)) { // QSettings takes a comma for a list
                settings.*value = file.value(path).toStringList().join(',');
            } else {
                file.setValue(path, settings.*value);
                is_complete = false;
            }
        }
        file.sync();
        if (file.status() != QSettings::NoError)
            throw Error(QString("无法读写%1。").arg(paths::ini));
    }

    // With a key that was not stored, every password saved in this run would be lost.
    if (!is_complete)
        write_bytes(paths::ini, read_bytes(copy), Access::OwnerOnly);
    return settings;
}

} // namespace velmo
