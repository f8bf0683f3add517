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

/// The fields whose stored values a save leaves in place.
struct KeptFields
{
    bool username = false;
    bool password = false;
    bool sender = false;
    bool smtp_server = false;
    bool smtp_port = false;
    bool client_password = false;
    bool subject = false;
    bool message_body = false;

    /// Every field, as before the page has shown any.
    static constexpr KeptFields all() { return {true, true, true, true, true, true, true, true}; }
};

/// A row as it was read, first adding the defaults if it was missing.
template <typename Stored>
struct Loaded
{
    Stored stored;
    std::optional<QString> cipher_failure; ///< why the password was left empty
};

Loaded<PdfAccount> load_pdf_account(const EncryptData& cipher);
Loaded<Mailbox> load_mailbox(const EncryptData& cipher);

void save_pdf_account(const PdfAccount& account, const EncryptData& cipher, KeptFields kept = {});

/// Throws a Refusal, and stores nothing, for a sender or a port that cannot be right.
void save_mailbox(const Mailbox& mailbox, const EncryptData& cipher, KeptFields kept = {});

struct MailProvider
{
    const char* marker; ///< found in the provider's addresses
    const char* smtp_server;
    const char* smtp_port;
};

/// The provider of a sender's address, if it is a well-known one.
std::optional<MailProvider> find_mail_provider(const QString& sender);

} // namespace velmo
