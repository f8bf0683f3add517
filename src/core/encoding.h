#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace velmo {

/// Makes file names UTF-8 and C's number formats plain, whatever the locale. Call it once the
/// application object exists, because that object adopts the user's locale.
void ignore_locale();

/// The bytes that the character takes in GBK: 1, 2, or 0 when GBK lacks it.
int gbk_size(QChar character);

/// Encodes `text`, dropping the characters that GBK lacks.
QByteArray to_gbk(QStringView text);

/// Appends to_gbk() of `text` to `bytes`.
void append_gbk(std::string& bytes, QStringView text);

/// Strict decoders: nothing when `bytes` are not valid. A byte-order mark stays, as U+FEFF.
std::optional<QString> from_gbk(const QByteArray& bytes);
std::optional<QString> from_utf8(const QByteArray& bytes);

/// Likewise for any encoding that iconv knows by this name. Throws when it knows none.
std::optional<QString> from_encoding(const QByteArray& name, const QByteArray& bytes);

/// Decodes GBK, dropping the bytes that form no character.
QString from_gbk_lenient(const QByteArray& bytes);

/// Decodes a text of unknown encoding: UTF-8 where it says so itself, else GBK, else UTF-8, else
/// whatever it looks like. Throws when there is no decoder for that.
QString decode_text(const QByteArray& bytes);

} // namespace velmo
