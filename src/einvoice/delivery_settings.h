#pragma once

#include "core/cipher.h"
#include "einvoice/mail_sender.h"

// The stored copy of the e-invoice settings page: row 1 of `invoice_config` and of `email_config`.
// It only feeds the page at the next start; the commands read the page itself.

namespace velmo {

/// The account with the PDF service.
struct PdfAccount
{
    QString username;
    QString password;

    bool operator==(const PdfAccount&) const = default;
};

struct DeliverySettings
{
    PdfAccount account;
    Mailbox mailbox;
    std::optional<QString> cipher_failure; ///< why a password was left empty
};

/// Reads both rows, first adding the defaults of one that is missing.
DeliverySettings load_delivery_settings(const EncryptData& cipher);

void save_pdf_account(const PdfAccount& account, const EncryptData& cipher);

/// Throws a Refusal, and stores nothing, for a sender or a port that cannot be right.
void save_mailbox(const Mailbox& mailbox, const EncryptData& cipher);

struct MailProvider
{
    const char* marker; ///< found in the provider's addresses
    const char* smtp_server;
    const char* smtp_port;
};

/// The provider of a sender's address, if it is a well-known one.
std::optional<MailProvider> find_mail_provider(const QString& sender);

} // namespace velmo
