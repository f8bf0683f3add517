#pragma once

#include <QString>

namespace velmo {

/// The settings of the installation, which no window shows: the content of `velmo.ini`.
struct IniSettings
{
    QString cipher_key;
    QString ca_file; ///< certificates to trust besides the system's

    QString smart_coding_url;
    QString pdf_url;
    QString token_url;
    QString request_salt = "velmo-request-1";
    QString password_salt = "velmo-account-salt-01";

    QString my_soft_qq = "0000"; ///< the support contact
};

/// Reads `velmo.ini` as the operator wrote it, first adding to its text a line with the default of
/// every key that it lacks. A file that cannot be read soundly is left as it is, and a Refusal
/// names the line and what is wrong; so is a file without a cipher key where the working database
/// holds a password that the key sealed.
IniSettings load_ini_settings();

} // namespace velmo
