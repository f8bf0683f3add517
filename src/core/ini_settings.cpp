#include "core/ini_settings.h"

#include "core/cipher.h"
#include "core/error.h"
#include "core/files.h"
#include "core/paths.h"

#include <QFile>
#include <QSettings>

namespace velmo {

IniSettings load_ini_settings()
{
    // Made here so that the key is never readable by others; QSettings keeps the permissions.
    if (!QFile::exists(paths::ini))
        write_bytes(paths::ini, {}, Access::OwnerOnly);

    QSettings file(paths::ini, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    const auto load = [&](const char* key, QString& value) {
        if (file.contains(key)) // QSettings takes a comma for a list
            value = file.value(key).toStringList().join(',');
        else if (file.status() == QSettings::NoError)
            file.setValue(key, value);
    };

    IniSettings settings{.cipher_key = make_cipher_key()};
    load("security/cipher_key", settings.cipher_key);
    load("security/ca_file", settings.ca_file);
    load("services/smart_coding_url", settings.smart_coding_url);
    load("services/pdf_url", settings.pdf_url);
    load("services/token_url", settings.token_url);
    load("services/request_salt", settings.request_salt);
    load("services/password_salt", settings.password_salt);
    load("support/qq", settings.my_soft_qq);

    // With a key that was not stored, every password saved in this run would be lost.
    file.sync();
    if (file.status() != QSettings::NoError)
        throw Error(QString("无法读写%1。").arg(paths::ini));
    return settings;
}

} // namespace velmo
