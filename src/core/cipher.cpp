/*
 * Turns passwords into base64 text and back with the key of an EncryptData, and makes and checks
 * such keys. encrypt() goes from UTF-8 through AES to base64, and decrypt() takes the same steps
 * backwards; run_aes() serves both directions. A key of the wrong length has its own error, while
 * damaged base64, a failed decipherment and bytes that are not UTF-8 all end in the same one.
 */
#include "core/cipher.h"

#include "core/encoding.h"
#include "core/error.h"

#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace velmo {

namespace {

constexpr int block_size = 16;
constexpr auto undecipherable =
    "velmo.ini 中的 security/cipher_key 无法解密保存的密码。恢复保存这些密码时的 velmo.ini "
    "并重新启动，即可找回它们；某个密码重新保存后，原来的那个就无法再找回。";

enum class Direction { Decipher = 0, Encipher = 1 }; // OpenSSL's values

std::optional<QByteArray> run_aes(const QByteArray& key, const QByteArray& in, Direction direction)
{
    // OpenSSL gets only a pointer to the key and reads 16 bytes from it, so the length must be
    // checked before.
    if (key.size() != block_size)
        throw Error("velmo.ini 中的 security/cipher_key 必须是16个字母或数字。");

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so one more block is enough: 16 bytes of input become 32.
    QByteArray result(in.size() + block_size, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(result.data());
    int size = 0;
    int last_size = 0;
    const bool is_done =
        context
        && EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
                             reinterpret_cast<const uchar*>(key.data()), nullptr, int(direction))
        && EVP_CipherUpdate(context.get(), out, &size, reinterpret_cast<const uchar*>(in.data()),
                            in.size())
        && EVP_CipherFinal_ex(context.get(), out + size, &last_size);
    if (!is_done)
        return std::nullopt;
    return result.left(size + last_size);
}

/// Skips foreign characters such as line breaks, but refuses an incomplete last group.
QByteArray from_base64(QString text)
{
    static const QRegularExpression foreign("[^A-Za-z0-9+/=]");
    // Whole groups of four, then a padded group or the end of the text: QUJD and QUI= match, but
    // QUJDQQ leaves two characters over and does not.
    static const QRegularExpression whole_groups(R"(\A(?:[^=]{4})*(?:[^=]{2}==|[^=]{3}=|\z))");
    const auto match = whole_groups.match(text.remove(foreign));
    if (!match.hasMatch())
        throw Error(undecipherable);
    return QByteArray::fromBase64(match.captured().toLatin1());
}

bool is_key_character(uint code)
{
    // The limit to ASCII keeps a key of 16 characters at 16 bytes in UTF-8, the size that
    // run_aes() demands.
    return code < 0x80 && QChar::isLetterOrNumber(code);
}

} // namespace

EncryptData::EncryptData(const QString& key)
    : m_key(key.toUtf8())
{
}

QString EncryptData::encrypt(const QString& clear_text) const
{
    return run_aes(m_key, clear_text.toUtf8(), Direction::Encipher).value().toBase64();
}

QString EncryptData::decrypt(const QString& stored_text) const
{
    const auto bytes = run_aes(m_key, from_base64(stored_text), Direction::Decipher);
    // A wrong key can leave valid padding by chance; the bytes are then rarely valid UTF-8.
    const auto text = bytes ? from_utf8(*bytes) : std::nullopt;
    if (!text)
        throw Error(undecipherable);
    return *text;
}

QString EncryptData::seal(const QString& password) const
{
    // Enciphering an empty text would give a full block of padding, 24 characters in base64, so
    // "no password" is kept apart here.
    return password.isEmpty() ? "" : encrypt(password);
}

QString EncryptData::unseal(const QString& stored_text) const
{
    return stored_text.isEmpty() ? "" : decrypt(stored_text);
}

QString make_cipher_key()
{
    QString key;
    while (key.size() < block_size) {
        uchar byte = 0;
        if (RAND_bytes(&byte, 1) != 1)
            throw Error("RAND_bytes failed");
        // Unsuitable bytes are dropped instead of mapped onto the 62 characters, which keeps each
        // character equally likely. About 66 draws make a key.
        if (is_key_character(byte))
            key += QChar(byte);
    }
    return key;
}

bool is_cipher_key(const QString& key)
{
    return key.size() == block_size && std::all_of(key.cbegin(), key.cend(), [](QChar character) {
               return is_key_character(character.unicode());
           });
}

} // namespace velmo
