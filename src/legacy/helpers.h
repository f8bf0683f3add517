#pragma once

#include <QString>

namespace velmo::legacy {

/// The account with the outside e-invoice platform.
struct PlatformAccount
{
    QString tax_num;
    QString app_key;
    QString app_secret;
};

/// Reads the account from the JSON file `config.txt`.
PlatformAccount get_config();

/// The hook for upgrading a database from before table `invoice`. It upgrades nothing, and tells
/// whether the table is there.
bool update_database();

/// The SHA-512 digest of the UTF-8 bytes, in lower-case hexadecimal.
QString cal_sha512(const QString& text);

/// Puts Unicode text on the system clipboard.
void set_clipboard_old(const QString& text);

} // namespace velmo::legacy
