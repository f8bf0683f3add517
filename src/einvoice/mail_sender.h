#pragma once

#include "net/smtp.h"

#include <QString>

namespace velmo {

/// The sender's mailbox and the text of its mails, as typed.
struct Mailbox
{
    QString sender;
    QString smtp_server;
    QString smtp_port;
    QString client_password; ///< the SMTP authorization code
    QString subject;
    QString message_body;

    bool is_complete() const;
    bool operator==(const Mailbox&) const = default;
};

/// Everything that sending needs, but the recipient.
struct Mailer
{
    Mailbox mailbox;
    QString ca_file;
    SmtpCall smtp = smtp_call;
};

struct MailResult
{
    bool is_sent = false;
    QString tip; ///< for the user

    bool operator==(const MailResult&) const = default;
};

/// The regular expression of the addresses that get mail.
inline constexpr auto address_pattern = R"([a-zA-Z0-9_\-.]+@[a-zA-Z0-9_\-]+(\.[a-zA-Z0-9_\-]+)+)";

/// Sends one mail, with the file at `attachment` unless that is empty. Refusals, the server's
/// included, are results; it throws when the server cannot be reached or is not trusted.
MailResult send_email(const Mailer& mailer, const QString& to_addr, const QString& attachment = {});

} // namespace velmo
