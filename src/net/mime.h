#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace velmo {

struct Attachment
{
    QString name;
    QByteArray content;
};

struct MailMessage
{
    QString from;
    QString to;
    QString subject;
    QString text;
    std::optional<Attachment> attachment;
    QDateTime date = QDateTime::currentDateTime(); ///< written with its offset from UTC
};

/// Whether `address` can stand between angle brackets in a header or an SMTP command: it holds no
/// control character and no such bracket.
bool fits_angle_brackets(const QString& address);

/// The message as multipart/mixed in 7-bit ASCII, under a Message-ID of its own at the sender's
/// domain. Subject and attachment name may be any text; throws when an address is not ASCII or does
/// not fit between angle brackets.
QByteArray to_mime(const MailMessage& message);

} // namespace velmo
