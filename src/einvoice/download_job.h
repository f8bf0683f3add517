#pragma once

#include "core/sleep.h"
#include "core/worker_report.h"
#include "einvoice/mail_sender.h"
#include "einvoice/pdf_client.h"

namespace velmo {

struct DownloadJob
{
    PdfService pdf_service;
    Mailer mailer;
    Sleep sleep = sleep_thread;
};

/// Walks the issuing program's results: completes each invoice's row, fetches and files its PDF,
/// and mails it where a mail is due. A result and its request go into the history folders only
/// once both PDFs are stored, or when the invoice was not issued; all others wait for the next run.
///
/// A refusal of the PDF service ends the walk, with a `Stopped` report ahead of the returned one.
WorkerReport auto_invoice(const DownloadJob& job, const Reporter& report);

} // namespace velmo
