#pragma once

#include <QByteArray>
#include <QString>

namespace velmo {

/// The cipher of the passwords in the working database: AES-128-ECB, PKCS #7 padding, base64.
class EncryptData
{
public:
    /// `key` must be 16 bytes in UTF-8; otherwise both operations throw.
    explicit EncryptData(const QString& key);

    QString encrypt(const QString& clear_text) const;

    /// Throws when `stored_text` is damaged or was made with another key.
    QString decrypt(const QString& stored_text) const;

    /// The same for a password in the database, where none is stored as the empty text.
    QString seal(const QString& password) const;
    QString unseal(const QString& stored_text) const;

private:
    QByteArray m_key;
};

/// A new key of 16 random letters and digits.
QString make_cipher_key();

/// Whether `key` is one that make_cipher_key() could have made.
bool is_cipher_key(const QString& key);

} // namespace velmo
