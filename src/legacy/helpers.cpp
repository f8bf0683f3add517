/*
 * Independent helpers around the platform account, the database, hashing and the clipboard, with
 * no shared state.
 */
#include "legacy/helpers.h"

#include "core/database.h"
#include "core/error.h"
#include "core/files.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>

#include <nlohmann/json.hpp>

namespace velmo::legacy {

PlatformAccount get_config()
{
    constexpr auto path = "config.txt";
    if (!QFile::exists(path))
        throw Refusal("找不到config.txt文件。");
    // Broken JSON, or a member that is missing or not a string, throws the JSON library's own
    // exception, not a `Refusal`.
    const auto json = nlohmann::json::parse(read_bytes(path).toStdString());
    const auto member = [&](const char* key) { return QString::fromStdString(json.at(key)); };
    return {member("tax_num"), member("app_key"), member("app_secret")};
}

bool update_database()
{
    // Indexes and triggers of a table carry its `tbl_name` too, so the count can exceed 1.
    return Database().count("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'invoice'") > 0;
}

QString cal_sha512(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha512).toHex();
}

void set_clipboard_old(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace velmo::legacy
