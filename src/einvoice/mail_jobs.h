#pragma once

#include "core/database.h"
#include "core/worker_report.h"
#include "einvoice/invoice_files.h"
#include "einvoice/mail_sender.h"

namespace velmo {

struct MailJob
{
    Mailer mailer;
    std::vector<InvoiceRecord> invoice_list;
};

/// Mails the invoice that the operator chose, also when it has been mailed before.
WorkerReport send_invoice_email(const MailJob& job, const Reporter& report);

/// Mails what unsent_invoices() found.
WorkerReport auto_send_invoice_email(const MailJob& job, const Reporter& report);

/// The issued invoices that have an address and no successful mail, oldest first.
std::vector<InvoiceRecord> unsent_invoices();

/// The step that the automatic jobs share: mails the stored PDF, and records the outcome in the
/// invoice's row, in a progress line and in the mail log. An invoice whose last mail has no
/// known outcome is reported instead: only the operator may send that one again.
void mail_invoice_once(const Mailer& mailer, const InvoiceRecord& invoice, Database& database,
                       const Reporter& report);

} // namespace velmo
