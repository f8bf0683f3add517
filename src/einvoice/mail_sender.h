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

enum class MailOutcome {
    NotSent,
    Sent,
    Unknown, ///< the server took the message but gave no answer to it
};

/// The tip of a mail that may have gone out. It stands in the invoice's row while the mail is under
/// way, and stays there when its outcome never became known.
inline constexpr auto unconfirmed_tip =
    "邮件可能已发出，不再自动发送。请核实，需要时选中此发票，点击“发送邮件”。";

struct MailResult
{
    MailOutcome outcome = MailOutcome::NotSent;
    QString tip; ///< for the user

    bool is_sent() const { return outcome == MailOutcome::Sent; }
    bool operator==(const MailResult&) const = default;
};

/// The regular expression of the addresses that get mail. A dot may stand before the at sign, as
/// in the common zhang.san@example.com.
inline constexpr auto address_pattern = R"([a-zA-Z0-9_\-.]+@[a-zA-Z0-9_\-]+(\.[a-zA-Z0-9_\-]+)+)";

/// Sends one mail, with the file at `attachment` unless that is empty. Refusals, the server's
/// included, are results; it throws when the server cannot be reached or is not trusted.
MailResult send_email(const Mailer& mailer, const QString& to_addr, const QString& attachment = {});

} // namespace velmo
